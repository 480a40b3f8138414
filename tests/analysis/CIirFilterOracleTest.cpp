// Tests for CIirFilter against scipy (golden tables of oracles/make_oracles.py).
//
// Test organization:
//   Design.*      for every case (the detector's band-pass at 250 and 256 Hz,
//                 Butterworth and elliptic orders 1-6 of each band): prototype,
//                 band-transformed and digital poles and zeros against
//                 scipy.signal (buttap/ellipap, lp2*_zpk, bilinear_zpk with the
//                 prewarp constant), and the complex frequency response
//   Noise.*       a noise sequence through the filter against sosfilt of
//                 scipy's own sections (golden) and of our sections (at test
//                 time, with the tests' Python)
//   Elliptic.*    K, F and sn against scipy.special
#include "CIirFilter.h"
#include "TestNoise.h"
#include "EllipticMath.h"
#include "OracleTable.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>

namespace {
using Complex = std::complex<double>;

// Loads the golden scipy table on the first call and hands the same one to the design, noise and
// elliptic tests, which assert Loaded() before they read rows. The design and noise tests turn its
// "case." rows into filters through Cases() and look up further rows by case name. The last test
// does without the table: it passes the filter's own sections to scipy at run time, which checks
// the filtering separately from the design.
const OracleTable& Oracles() {
    static const OracleTable table("iir-oracles.txt");
    return table;
}

/// Every root of the entries (both members of a pair).
std::vector<Complex> Expand(const std::vector<RootEntry>& entries) {
    std::vector<Complex> roots;
    for (const RootEntry& e : entries) {
        roots.push_back(e.value);
        // An entry that is not real stands for a conjugate pair, so one such entry and one real
        // entry expand to three roots.
        if (e.type != ROOT_REAL) roots.push_back(std::conj(e.value));
    }
    return roots;
}

/// Matches the two root sets one to one, nearest first; tolerance relative to max(1, |root|).
::testing::AssertionResult SameRoots(const std::vector<Complex>& expected, const std::vector<RootEntry>& actualEntries,
                                     double tolerance) {
    std::vector<Complex> actual = Expand(actualEntries);
    // Equal counts also keep the loop below in range: it removes one actual root for each expected
    // one, so index 0 exists on every pass.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " roots, expected " << expected.size();
    for (const Complex& e : expected) {
        size_t best = 0;
        for (size_t i = 1; i < actual.size(); ++i)
            if (std::abs(actual[i] - e) < std::abs(actual[best] - e)) best = i;
        // With a tolerance of 1e-9, a root of magnitude 250 may be off by 2.5e-7, while roots
        // inside the unit circle get the plain 1e-9.
        const double d = std::abs(actual[best] - e);
        if (d > tolerance * std::max(1.0, std::abs(e)))
            return ::testing::AssertionFailure() << "root " << e << " nearest " << actual[best] << " off by " << d;
        // A matched root is used up, so a double root in the table needs two roots in the filter.
        actual.erase(actual.begin() + static_cast<long>(best));
    }
    return ::testing::AssertionSuccess();
}

/// Response of the loaded cascade at z.
Complex CascadeResponse(const CIirFilter& f, Complex z) {
    const Complex zi = 1.0 / z;
    Complex h = 1.0;
    for (int i = 0; i < f.GetSectionCount(); ++i) {
        const CIirFilter::Section& s = f.GetSection(i);
        // c0 and c1 are stored with the sign of the feedback sum, hence the minus signs in the
        // denominator. At 0 Hz, where z = 1, a section gives c4 (1 + c2 + c3) / (1 - c0 - c1).
        h *= s.c4 * (1.0 + s.c2 * zi + s.c3 * zi * zi) / (1.0 - s.c0 * zi - s.c1 * zi * zi);
    }
    return h;
}

// One filter design from the table; the name is also the prefix of its result rows.
struct Case {
    std::string name;
    FilterParams params;
    int rate = 0;
};

std::vector<Case> Cases() {
    // Rows "case.<name>": kind band order low high transition rate.
    std::vector<Case> cases;
    for (const std::string& key : Oracles().Keys("case.")) {
        const std::vector<double>& v = Oracles().Get(key);
        Case c;
        // Drops the five characters of "case.", leaving the prefix used for rows such as name +
        // ".proto.poles".
        c.name = key.substr(5);
        // A row must hold seven values. The edges and transition are narrowed to float, the type
        // FilterParams is given in the other test too.
        c.params = FilterParams{static_cast<int>(v[0]),   static_cast<int>(v[1]),   static_cast<int>(v[2]),
                                static_cast<float>(v[3]), static_cast<float>(v[4]), static_cast<float>(v[5])};
        c.rate = static_cast<int>(v[6]);
        cases.push_back(c);
    }
    return cases;
}
}  // namespace

TEST(CIirFilterOracleTest, DesignMatchesScipy) {
    ASSERT_TRUE(Oracles().Loaded());
    const std::vector<Case> cases = Cases();
    // The table states its own number of cases, so a lost row fails here and does not just shorten
    // the loop.
    ASSERT_EQ(static_cast<double>(cases.size()), Oracles().GetScalar("cases"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool elliptic = c.params.kind == FILTER_ELLIPTIC;
        // Elliptic: the prototype comes from the edges (float) and Simpson integrals.
        const double rootTol = elliptic ? 2e-5 : 1e-9;
        CIirFilter f;
        f.SetParameters(c.params, c.rate);
        ASSERT_GT(f.GetSectionCount(), 0);
        // True for names that do not begin with "detector"; those must keep the requested
        // transition unchanged.
        if (c.name.rfind("detector", 0) != 0) {  // the detector's transition grows to 1 % of 40 Hz
            EXPECT_EQ(f.GetParameters().transition, c.params.transition);
        }
        // The stages are checked in design order with EXPECT, so the first one reported shows
        // where a design departs from scipy: prototype, band transform or bilinear step.
        EXPECT_TRUE(SameRoots(Oracles().GetComplex(c.name + ".proto.poles"), f.GetPrototype().poles, rootTol));
        EXPECT_TRUE(SameRoots(Oracles().GetComplex(c.name + ".proto.zeros"), f.GetPrototype().zeros, rootTol));
        EXPECT_TRUE(SameRoots(Oracles().GetComplex(c.name + ".analog.poles"), f.GetTransformed().poles, rootTol));
        EXPECT_TRUE(SameRoots(Oracles().GetComplex(c.name + ".analog.zeros"), f.GetTransformed().zeros, rootTol));
        EXPECT_TRUE(SameRoots(Oracles().GetComplex(c.name + ".digital.poles"), f.GetDigital().poles, rootTol));
        EXPECT_TRUE(SameRoots(Oracles().GetComplex(c.name + ".digital.zeros"), f.GetDigital().zeros, rootTol));

        const std::vector<double>& hz = Oracles().Get(c.name + ".response.hz");
        const std::vector<Complex> expected = Oracles().GetComplex(c.name + ".response");
        ASSERT_EQ(hz.size(), expected.size());
        for (size_t i = 0; i < hz.size(); ++i) {
            // The frequency as a point on the unit circle: at a rate of 250, 125 Hz lands on z =
            // -1.
            const Complex h = CascadeResponse(f, std::polar(1.0, 2.0 * std::numbers::pi * hz[i] / c.rate));
            // The distance between complex values, so a phase error counts as well as a gain
            // error.
            EXPECT_LE(std::abs(h - expected[i]), elliptic ? 1e-4 : 1e-9) << hz[i] << " Hz: " << h << " vs " << expected[i];
        }
    }
}

TEST(CIirFilterOracleTest, NoiseMatchesSosfilt) {
    ASSERT_TRUE(Oracles().Loaded());
    int compared = 0;
    for (const Case& c : Cases()) {
        const std::string key = c.name + ".noise.output";
        // Only some cases have a stored noise output; the count after the loop keeps the test from
        // passing with nothing compared.
        if (!Oracles().Has(key)) continue;
        SCOPED_TRACE(c.name);
        const std::vector<double>& expected = Oracles().Get(key);
        // A new filter for each case, so no samples of the previous case remain in its sections.
        CIirFilter f;
        f.SetParameters(c.params, c.rate);
        // The stored outputs belong to this exact noise sequence; a change to LcgNoise means
        // making the table again.
        const std::vector<float> x = LcgNoise(static_cast<int>(expected.size()));
        // The tolerance follows the largest output, since one relative to each sample would shrink
        // to nothing at zero crossings.
        double peak = 0.0;
        for (double e : expected) peak = std::max(peak, std::abs(e));
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_NEAR(f.Filter(x[i]), expected[i], 1e-6 * peak) << "sample " << i;
        ++compared;
    }
    EXPECT_GE(compared, 6);
}

TEST(CIirFilterOracleTest, EllipticFunctionsMatchScipy) {
    ASSERT_TRUE(Oracles().Loaded());
    // Simpson with 100 intervals: close for moderate m, looser towards m = 1.
    const std::vector<double>& k = Oracles().Get("ellipk");
    // Rows are flat lists, here pairs of m and K(m). Writing the bound as i + 1 < size() skips an
    // incomplete tail and avoids unsigned wrap-around on an empty row.
    for (size_t i = 0; i + 1 < k.size(); i += 2)
        EXPECT_NEAR(EllipticK(k[i]), k[i + 1], (k[i] < 0.95 ? 1e-10 : 1e-6) * k[i + 1]) << "m " << k[i];
    const std::vector<double>& f = Oracles().Get("ellipf");
    // Triples of phi, m and F(phi, m).
    for (size_t i = 0; i + 2 < f.size(); i += 3)
        EXPECT_NEAR(EllipticF(f[i], f[i + 1]), f[i + 2], 1e-6 * f[i + 2]) << "phi " << f[i] << " m " << f[i + 1];
    const std::vector<double>& j = Oracles().Get("ellipj");
    // Groups of u, m, sn, cn and dn. The tolerance is absolute because sn and cn pass through
    // zero, as sn does at u = 0.
    for (size_t i = 0; i + 4 < j.size(); i += 5) {
        const JacobiValues v = JacobiElliptic(j[i], j[i + 1]);
        EXPECT_NEAR(v.sn, j[i + 2], 1e-13) << "u " << j[i] << " m " << j[i + 1];
        EXPECT_NEAR(v.cn, j[i + 3], 1e-13) << "u " << j[i] << " m " << j[i + 1];
        EXPECT_NEAR(v.dn, j[i + 4], 1e-13) << "u " << j[i] << " m " << j[i + 1];
    }
}

TEST(CIirFilterOracleTest, SameSectionsThroughSosfilt) {
    const std::string python = testenv::Python();
    const FilterParams cases[] = {{FILTER_BUTTERWORTH_5, BAND_BAND_PASS, 2, 5.0f, 40.0f, 0.1f},
                                  {FILTER_BUTTERWORTH, BAND_HIGH_PASS, 5, 10.0f, 60.0f, 1.0f},
                                  {FILTER_BUTTERWORTH, BAND_BAND_PASS, 3, 5.0f, 40.0f, 1.0f},
                                  {FILTER_ELLIPTIC, BAND_LOW_PASS, 4, 5.0f, 30.0f, 3.0f}};
    const std::vector<float> x = LcgNoise(2000);
    std::string noise;
    char line[256];
    for (float v : x) {
        std::snprintf(line, sizeof line, "%.9g\n", v);  // float values round-trip in 9 digits
        noise += line;
    }
    // Written once, since all cases filter the same noise. The Python command reads it back as
    // float32 and so gets the very values passed to Filter.
    ASSERT_TRUE(testenv::WriteFile("x.txt", noise));
    for (const FilterParams& p : cases) {
        SCOPED_TRACE(std::to_string(p.kind) + " " + std::to_string(p.band) + " " + std::to_string(p.order));
        CIirFilter f;
        f.SetParameters(p, 250);
        ASSERT_GT(f.GetSectionCount(), 0);
        // Section i: b = c4 (1, c2, c3), a = (1, -c0, -c1).
        std::string sos;
        for (int i = 0; i < f.GetSectionCount(); ++i) {
            const CIirFilter::Section& s = f.GetSection(i);
            // sosfilt wants b0 b1 b2 a0 a1 a2 with a0 = 1, so the gain c4 is multiplied into the
            // numerator and the feedback signs are turned. 17 digits carry a double through text
            // unchanged.
            std::snprintf(line, sizeof line, "%.17g %.17g %.17g 1 %.17g %.17g\n", s.c4, s.c4 * s.c2, s.c4 * s.c3, -s.c0,
                          -s.c1);
            sos += line;
        }
        // Overwritten for each case, so it has to be complete before the command below runs.
        ASSERT_TRUE(testenv::WriteFile("sos.txt", sos));
        // Starts as a failure, so a status that is never set does not pass for success.
        int status = -1;
        // ndmin=2 keeps a cascade of one section as a table with one row, the shape sosfilt needs.
        // The doubled backslash lets Python, not C++, read the line break.
        const std::string out = testenv::RunCommand(
            python + " -c 'import numpy as n, scipy.signal as s; "
                     "y = s.sosfilt(n.loadtxt(\"sos.txt\", ndmin=2), n.loadtxt(\"x.txt\", dtype=n.float32)); "
                     "print(\"\\n\".join(\"%.17g\" % v for v in y))'",
            &status);
        ASSERT_EQ(status, 0) << out;
        std::istringstream in(out);
        std::vector<double> expected;
        for (double v; in >> v;) expected.push_back(v);
        // Reading stops at the first text that is not a number, so a stray message in the output
        // shows up as a short count.
        ASSERT_EQ(expected.size(), x.size());
        double peak = 0.0;
        for (double e : expected) peak = std::max(peak, std::abs(e));
        // ASSERT stops at the first bad sample, as the feedback would carry the error into the
        // samples after it.
        for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(f.Filter(x[i]), expected[i], 1e-6 * peak) << "sample " << i;
    }
}
