// IirDesign.cpp - the design steps of CIirFilter.
#include "IirDesign.h"

#include "EllipticMath.h"
#include "FilterParams.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
using Complex = std::complex<double>;
// Designs a recursive filter by moving poles and zeros from a low-pass prototype to second-order
// sections. The data passes through a prototype function, TransformBand, BilinearTransform and
// MakeSections in that order, each reading the record of the step before. A conjugate pair is
// stored once, by its upper member, and its type tells the later steps to count it twice. The
// record steps set the gain for unit response at a reference frequency. Every step returns false
// when it cannot finish, and its output may then be partly filled.
constexpr double kPi = std::numbers::pi;
constexpr double kRootTolerance = 1e-6;  // |im| <= tol |re|: real; |re| <= tol |im|: imaginary
constexpr double kCoefficientTolerance = 1e-5;
constexpr int kMaxAddedZeros = 30;  // zeros at z = -1 added by the bilinear transform

// The tolerance is relative, so exact zero passes as real and as imaginary; a pair at 0 therefore
// does not pass FitsType.
bool IsReal(Complex c) { return std::abs(c.imag()) <= kRootTolerance * std::abs(c.real()); }
bool IsImaginary(Complex c) { return std::abs(c.real()) <= kRootTolerance * std::abs(c.imag()); }

// Catches roots that a mapping made non-finite or moved off the line their type stands for.
bool FitsType(const RootEntry& e) {
    if (!std::isfinite(e.value.real()) || !std::isfinite(e.value.imag())) return false;
    switch (e.type) {
    case ROOT_REAL: return IsReal(e.value);
    case ROOT_PAIR: return !IsReal(e.value);
    case ROOT_IMAGINARY_PAIR: return IsImaginary(e.value);
    default: return false;
    }
}

bool AllFit(const std::vector<RootEntry>& roots) {
    return std::all_of(roots.begin(), roots.end(), FitsType);
}

bool AddEntry(std::vector<RootEntry>& list, int& order, int type, Complex value) {
    // The limit counts stored entries, not the order, which grows by 2 for a pair.
    if (static_cast<int>(list.size()) >= RootRecord::kMaxEntries) return false;
    if (type != ROOT_REAL && value.imag() < 0.0) value = std::conj(value);  // keep the upper member
    list.push_back({type, value});
    order += type == ROOT_REAL ? 1 : 2;
    return true;
}

/// Sets the record's gain so that |H| = 1 at x (s on the imaginary axis or z on the unit circle).
bool NormaliseGain(RootRecord& r, Complex x) {
    // A zero exactly at x makes the quotient infinite, and the finite check then refuses the
    // design.
    r.gain = 1.0 / std::abs(RootResponse(r.zeros, r.poles, x));
    return std::isfinite(r.gain);
}

/// Roots of s^2 - r bw s + w0^2 = 0 for every root r of the list (the band-pass map).
bool BandPassRoots(const std::vector<RootEntry>& in, double w0, double bw, bool poles, RootRecord& out) {
    for (const RootEntry& e : in) {
        const Complex c = e.value * bw;
        const Complex d = std::sqrt(c * c / 4.0 - w0 * w0);
        const Complex plus = c / 2.0 + d;
        const Complex minus = c / 2.0 - d;
        std::vector<RootEntry>& list = poles ? out.poles : out.zeros;
        int& order = poles ? out.poleOrder : out.zeroOrder;
        bool ok = true;
        if (e.type == ROOT_REAL) {
            if (IsReal(plus)) {
                // A real root whose images are real (a band wider than 2 w0) gives two real roots.
                ok = AddEntry(list, order, ROOT_REAL, plus.real()) && AddEntry(list, order, ROOT_REAL, minus.real());
            } else {
                ok = AddEntry(list, order, ROOT_PAIR, plus);  // the conjugate is the other root
            }
        } else {
            // The two images of the stored member suffice, because the images of its conjugate are
            // their conjugates.
            ok = AddEntry(list, order, e.type, plus) && AddEntry(list, order, e.type, minus);
        }
        if (!ok) return false;
    }
    return true;
}

bool BandPass(const RootRecord& in, double w0, double bw, RootRecord& out) {
    if (!BandPassRoots(in.poles, w0, bw, true, out) || !BandPassRoots(in.zeros, w0, bw, false, out)) return false;
    // The check has to come before the zeros at 0 are added, since repeated zeros are stored as
    // pairs with a real value, which FitsType rejects. A second-order Butterworth prototype gives
    // four poles and two zeros at 0 here; the bilinear step adds the other two zeros.
    if (!AllFit(out.poles) || !AllFit(out.zeros)) return false;
    return out.AddRepeatedZeros(0.0, in.poleOrder - in.zeroOrder);
}

/// r -> edge / r, then zeros at s = 0 up to the pole order.
bool HighPass(const RootRecord& in, double edge, RootRecord& out) {
    for (const RootEntry& e : in.poles)
        if (!out.AddPole(e.type, edge / e.value)) return false;
    for (const RootEntry& e : in.zeros)
        if (!out.AddZero(e.type, edge / e.value)) return false;
    // Checked before the zeros at 0 are added, for the same reason as in BandPass.
    if (!AllFit(out.poles) || !AllFit(out.zeros)) return false;
    return out.AddRepeatedZeros(0.0, out.poleOrder - out.zeroOrder);
}

/// Empties the record and gives it the design's band edges and rate.
void StartRecord(const DesignSpec& spec, int kind, RootRecord& out) {
    out.Clear();
    out.kind = kind;
    out.rate = spec.rate;
    out.lowRadS = spec.lowRadS;
    out.highRadS = spec.highRadS;
    out.transitionRadS = spec.transitionRadS;
}

/// Product of (z - r) over the roots (both members of a pair), ascending powers.
std::vector<Complex> Polynomial(const std::vector<RootEntry>& roots) {
    std::vector<Complex> p{1.0};
    auto multiply = [&p](Complex r) {
        p.push_back(0.0);
        // Runs downward so that p[i - 1] is still the old coefficient. Two roots at -1 take {1} to
        // {1, 1} and then to {1, 2, 1}.
        for (size_t i = p.size() - 1; i > 0; --i) p[i] = p[i - 1] - r * p[i];
        p[0] = -r * p[0];
    };
    for (const RootEntry& e : roots) {
        multiply(e.value);
        if (e.type != ROOT_REAL) multiply(std::conj(e.value));
    }
    return p;
}

/// Real coefficients of a section polynomial; false when one is complex.
bool RealCoefficients(const std::vector<Complex>& p, double* out) {
    const double lowest = std::abs(p[0]);
    for (size_t i = 0; i < p.size(); ++i) {
        // An imaginary part counts only if it is large against its real part and the coefficient
        // is not tiny against the constant term. This lets rounding noise in a coefficient that
        // should vanish pass.
        if (std::abs(p[i].imag()) > kRootTolerance * std::abs(p[i].real()) &&
            std::abs(p[i]) > kCoefficientTolerance * lowest)
            return false;
        out[i] = p[i].real();
    }
    return true;
}

/// Real entries first, then pairs; within each group the farthest from the nearer reference point first.
std::vector<RootEntry> SortedForSections(const std::vector<RootEntry>& roots, Complex ref1, Complex ref2) {
    std::vector<RootEntry> sorted = roots;
    auto distance = [&](const RootEntry& e) { return std::min(std::abs(e.value - ref1), std::abs(e.value - ref2)); };
    // Real entries come first so that MakeSections can join neighbours into one section. Roots
    // nearest a band edge end up in the last sections, for poles and zeros alike.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const RootEntry& a, const RootEntry& b) {
        const bool aReal = a.type == ROOT_REAL;
        const bool bReal = b.type == ROOT_REAL;
        if (aReal != bReal) return aReal;
        return distance(a) > distance(b);
    });
    return sorted;
}
}  // namespace

void RootRecord::Clear() { *this = RootRecord(); }

bool RootRecord::AddPole(int type, std::complex<double> value) { return AddEntry(poles, poleOrder, type, value); }

bool RootRecord::AddZero(int type, std::complex<double> value) { return AddEntry(zeros, zeroOrder, type, value); }

// Stores two equal real zeros as one pair entry: users of a pair apply the value and its
// conjugate, which are the same here. A count of 3 gives one pair and one real zero; zero or a
// negative count adds nothing.
bool RootRecord::AddRepeatedZeros(double v, int count) {
    for (int i = 0; i + 1 < count; i += 2)
        if (!AddZero(ROOT_PAIR, v)) return false;
    if (count > 0 && count % 2 == 1) return AddZero(ROOT_REAL, v);
    return true;
}

// The record's gain is not part of the result, which is why NormaliseGain can derive the gain from
// it.
std::complex<double> RootResponse(const std::vector<RootEntry>& zeros, const std::vector<RootEntry>& poles,
                                  std::complex<double> x) {
    Complex h = 1.0;
    for (const RootEntry& e : zeros) {
        h *= x - e.value;
        if (e.type != ROOT_REAL) h *= x - std::conj(e.value);
    }
    for (const RootEntry& e : poles) {
        h /= x - e.value;
        if (e.type != ROOT_REAL) h /= x - std::conj(e.value);
    }
    return h;
}

// Places the poles evenly on the left half of the unit circle and adds no zeros. Order 2 gives one
// pair at 135 degrees; order 3 gives the real pole -1 and a pair at 120 degrees.
bool ButterworthPrototype(int order, RootRecord& out) {
    out.Clear();
    out.kind = RECORD_PROTOTYPE;
    out.lowRadS = out.highRadS = 1.0;
    if (order < 1) return false;
    if (order % 2 == 1) {
        if (!out.AddPole(ROOT_REAL, -1.0)) return false;
        for (int k = 1; k <= (order - 1) / 2; ++k)
            if (!out.AddPole(ROOT_PAIR, std::polar(1.0, kPi - k * kPi / order))) return false;
    } else {
        for (int k = 0; k < order / 2; ++k)
            if (!out.AddPole(ROOT_PAIR, std::polar(1.0, kPi - (2 * k + 1) * kPi / (2.0 * order)))) return false;
    }
    return NormaliseGain(out, 0.0);
}

bool EllipticPrototype(const DesignSpec& spec, RootRecord& out) {
    out.Clear();
    out.kind = RECORD_PROTOTYPE;
    out.lowRadS = out.highRadS = 1.0;
    const int n = spec.order;
    if (n < 1) return false;
    const double wl = spec.lowRadS, wh = spec.highRadS, wt = spec.transitionRadS;
    // Selectivity: stop-band edge over pass-band edge of the equivalent low-pass.
    const double bandPass = std::abs(wt * wt - wl * wh) / ((wh - wl) * wt);
    double s = 0.0;
    switch (spec.band) {
    case BAND_LOW_PASS: s = wt / wh; break;
    case BAND_HIGH_PASS: s = wl / wt; break;
    case BAND_BAND_PASS: s = bandPass; break;
    case BAND_BAND_STOP: s = bandPass == 0.0 ? 0.0 : 1.0 / bandPass; break;
    default: return false;
    }
    // For a low-pass with edges 100 and 125 rad/s, s = 1.25 and m = 0.64. A ratio of 1 or less
    // gives m >= 1, where K is not finite; the roots become NaN and AllFit refuses them.
    const double m = 1.0 / (s * s);
    const double k = 1.0 / s;
    // A ripple of 1 dB gives eps of about 0.509, and 60 dB attenuation then gives k1 of about
    // 0.000509.
    const double eps = std::sqrt(std::pow(10.0, spec.rippleDb / 10.0) - 1.0);
    const double k1 = eps / std::sqrt(std::pow(10.0, spec.attenuationDb / 10.0) - 1.0);
    const double m1 = k1 * k1;
    const double capK = EllipticK(m);
    const double q = EllipticF(std::atan(1.0 / eps), 1.0 - m1) * capK / (n * EllipticK(m1));
    const JacobiValues v = JacobiElliptic(q, 1.0 - m);
    // Even orders use j = 1, 3, .. and have pairs only. Odd orders start at j = 0, which gives the
    // one real pole and no zero, since w.sn is 0 there.
    for (int j = n % 2 == 0 ? 1 : 0; j < n; j += 2) {
        const double u = j * capK / n;
        const JacobiValues w = JacobiElliptic(u, m);
        // sn(u + i q | m) from the values at u (parameter m) and at q (parameter 1 - m).
        const Complex sn = Complex(w.sn * v.dn, w.cn * w.dn * v.sn * v.cn) /
                           (v.cn * v.cn + m * w.sn * w.sn * v.sn * v.sn);
        const Complex pole = Complex(0.0, 1.0) * sn;
        if (j == 0) {
            if (!out.AddPole(ROOT_REAL, pole.real())) return false;
        } else {
            if (!out.AddPole(ROOT_PAIR, pole)) return false;
            if (!out.AddZero(ROOT_IMAGINARY_PAIR, Complex(0.0, 1.0 / (k * w.sn)))) return false;
        }
    }
    if (!AllFit(out.poles) || !AllFit(out.zeros)) return false;
    return NormaliseGain(out, 0.0);
}

// The frequency where each band kind should pass: the geometric centre of a band-pass, half the
// sampling rate for a high-pass, and 0 for low-pass and band-stop.
double ReferenceFrequency(const DesignSpec& spec) {
    switch (spec.band) {
    case BAND_BAND_PASS: return std::sqrt(spec.lowRadS * spec.highRadS);
    case BAND_HIGH_PASS: return kPi * spec.rate;
    default: return 0.0;
    }
}

bool TransformBand(const DesignSpec& spec, const RootRecord& prototype, RootRecord& out) {
    StartRecord(spec, RECORD_ANALOG, out);
    const double wp = 1.0;  // prototype cutoff
    const double wl = spec.lowRadS, wh = spec.highRadS;
    const double w0 = std::sqrt(wl * wh);
    const double bw = (wh - wl) / wp;
    bool ok = false;
    switch (spec.band) {
    case BAND_LOW_PASS:
        ok = true;
        for (const RootEntry& e : prototype.poles) ok = ok && out.AddPole(e.type, e.value * (wh / wp));
        for (const RootEntry& e : prototype.zeros) ok = ok && out.AddZero(e.type, e.value * (wh / wp));
        ok = ok && AllFit(out.poles) && AllFit(out.zeros);
        break;
    case BAND_HIGH_PASS:
        ok = HighPass(prototype, wl * wp, out);
        break;
    case BAND_BAND_PASS:
        ok = BandPass(prototype, w0, bw, out);
        break;
    case BAND_BAND_STOP: {
        RootRecord inverted;
        // The prototype is first turned into a high-pass with edge 1; the band-pass map then moves
        // its zeros at 0 to the band centre, where they form the notch.
        ok = HighPass(prototype, 1.0, inverted) && BandPass(inverted, w0, bw, out);
        break;
    }
    default:
        return false;
    }
    return ok && NormaliseGain(out, Complex(0.0, ReferenceFrequency(spec)));
}

// Chooses the constant so that the analog frequency w lands exactly on the digital angle w / rate.
// At a quarter of the sampling rate the tangent is 1 and k = w, so s = i w maps to z = i, an angle
// of pi/2. Other frequencies are warped.
double PrewarpConstant(const DesignSpec& spec) {
    double w = 0.0;
    switch (spec.band) {
    case BAND_LOW_PASS: w = spec.highRadS; break;
    case BAND_HIGH_PASS: w = spec.lowRadS; break;
    default: w = std::sqrt(spec.lowRadS * spec.highRadS); break;
    }
    return w / std::tan(w / (2.0 * spec.rate));
}

bool BilinearTransform(const DesignSpec& spec, const RootRecord& analog, RootRecord& out) {
    StartRecord(spec, RECORD_DIGITAL, out);
    const double k = PrewarpConstant(spec);
    auto map = [k](Complex s) { return (k + s) / (k - s); };
    // An imaginary pair lands on the unit circle, so it becomes an ordinary pair.
    auto mapType = [](int type) { return type == ROOT_REAL ? ROOT_REAL : ROOT_PAIR; };
    for (const RootEntry& e : analog.poles)
        if (!out.AddPole(mapType(e.type), map(e.value))) return false;
    for (const RootEntry& e : analog.zeros)
        if (!out.AddZero(mapType(e.type), map(e.value))) return false;
    // Zeros missing against the poles lie at infinity in s, which this map takes to z = -1. If the
    // cap cuts some off, MakeSections refuses the design for unequal orders.
    const int extra = std::clamp(out.poleOrder - out.zeroOrder, 0, kMaxAddedZeros);
    if (!out.AddRepeatedZeros(-1.0, extra)) return false;
    return NormaliseGain(out, std::polar(1.0, ReferenceFrequency(spec) / spec.rate));
}

bool MakeSections(const DesignSpec& spec, const RootRecord& digital, std::vector<DesignSection>& out) {
    out.clear();
    Complex ref1 = 1.0, ref2 = 1.0;
    switch (spec.band) {
    case BAND_LOW_PASS: break;
    case BAND_HIGH_PASS: ref1 = ref2 = std::polar(1.0, spec.lowRadS / spec.rate); break;
    case BAND_BAND_PASS:
    case BAND_BAND_STOP:
        ref1 = std::polar(1.0, spec.lowRadS / spec.rate);
        ref2 = std::polar(1.0, spec.highRadS / spec.rate);
        break;
    default: return false;
    }
    const std::vector<RootEntry> poles = SortedForSections(digital.poles, ref1, ref2);
    const std::vector<RootEntry> zeros = SortedForSections(digital.zeros, ref1, ref2);
    size_t nextPole = 0, nextZero = 0;
    // Each section takes one pole pair or up to two real poles, then zeros as far as its order
    // allows. A third-order low-pass gives a first-order section with the real zero, then a
    // second-order one with the zero pair.
    while (nextPole < poles.size()) {
        DesignSection s;
        s.poles.push_back(poles[nextPole++]);
        s.poleOrder = s.poles.back().Order();
        if (s.poleOrder == 1 && nextPole < poles.size() && poles[nextPole].type == ROOT_REAL) {
            s.poles.push_back(poles[nextPole++]);
            s.poleOrder = 2;
        }
        if (nextZero < zeros.size() && zeros[nextZero].Order() <= s.poleOrder) {
            s.zeros.push_back(zeros[nextZero++]);
            s.zeroOrder = s.zeros.back().Order();
            if (nextZero < zeros.size() && s.zeroOrder + zeros[nextZero].Order() <= s.poleOrder) {
                s.zeros.push_back(zeros[nextZero++]);
                s.zeroOrder += s.zeros.back().Order();
            }
        }
        for (const RootEntry& e : s.poles)
            if (e.type != ROOT_REAL && e.type != ROOT_PAIR) return false;
        for (const RootEntry& e : s.zeros)
            if (e.type != ROOT_REAL && e.type != ROOT_PAIR) return false;
        const std::vector<Complex> den = Polynomial(s.poles);
        const std::vector<Complex> num = Polynomial(s.zeros);
        // Equal orders are required, so each section has at most three coefficients per
        // polynomial.
        if (static_cast<int>(den.size()) - 1 != s.poleOrder || static_cast<int>(num.size()) - 1 != s.poleOrder)
            return false;
        if (!RealCoefficients(den, s.denominator) || !RealCoefficients(num, s.numerator)) return false;
        out.push_back(std::move(s));
    }
    // Unit gain of every section at the reference frequency.
    const Complex ref = std::polar(1.0, ReferenceFrequency(spec) / spec.rate);
    for (DesignSection& s : out) {
        s.gain = 1.0 / std::abs(RootResponse(s.zeros, s.poles, ref));
        if (!std::isfinite(s.gain)) return false;
    }
    // The requested gain goes on the last section alone; as the others have unit gain at the
    // reference, it is the gain of the whole chain there. For example, 20 dB is a factor of 10.
    // Only the sign of the digital record's gain is used, not its size.
    if (!out.empty()) out.back().gain *= std::pow(10.0, spec.gainDb / 20.0) * (digital.gain < 0.0 ? -1.0 : 1.0);
    return !out.empty();
}
