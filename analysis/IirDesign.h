// IirDesign.h - the design steps of CIirFilter: analog prototype, band
// transformation, bilinear transform, split into sections, section gains.
//
// All frequencies are angular (rad/s) in double precision. Roots are stored as
// entries: a real root, or one member of a conjugate pair (the member with the
// non-negative imaginary part; the other member is implied). Every step returns
// false when the design cannot go on; CIirFilter then runs without sections.
#ifndef TAVIMO_ANALYSIS_IIRDESIGN_H
#define TAVIMO_ANALYSIS_IIRDESIGN_H

#include <complex>
#include <vector>

/// Type of a root entry.
enum RootType {
    ROOT_REAL = 1,            ///< one real root
    ROOT_PAIR = 3,            ///< a complex-conjugate pair, value = one member
    ROOT_IMAGINARY_PAIR = 4,  ///< a conjugate pair on the imaginary axis (analog zeros)
};

struct RootEntry {
    int type = ROOT_REAL;
    std::complex<double> value;
    /// Number of roots the entry stands for: 1 for a real root, 2 for a pair.
    int Order() const { return type == ROOT_REAL ? 1 : 2; }
};

enum RecordKind { RECORD_PROTOTYPE = 0, RECORD_ANALOG = 1, RECORD_DIGITAL = 2 };

/// Poles and zeros of one design stage, at most kMaxEntries entries each.
struct RootRecord {
    static constexpr int kMaxEntries = 30;
    std::vector<RootEntry> poles;
    std::vector<RootEntry> zeros;
    int poleOrder = 0;  ///< roots, a pair counts 2
    int zeroOrder = 0;
    double lowRadS = 0.0;
    double highRadS = 0.0;
    double transitionRadS = 0.0;
    int rate = 0;        ///< samples per second
    int kind = RECORD_PROTOTYPE;
    double gain = 1.0;

    void Clear();
    /// Appends a pole or zero entry; false when the record is full.
    bool AddPole(int type, std::complex<double> value);
    bool AddZero(int type, std::complex<double> value);
    /// Appends count zeros at the real value v as pairs, plus one real zero
    /// when count is odd; false when the record is full.
    bool AddRepeatedZeros(double v, int count);
};

enum PrototypeCode { PROTOTYPE_NONE = 0, PROTOTYPE_BUTTERWORTH = 1, PROTOTYPE_ELLIPTIC = 2 };

/// What the design works from (the adjusted filter parameters).
struct DesignSpec {
    int order = 0;
    int prototype = PROTOTYPE_NONE;
    int band = 0;                  ///< FilterBand code, 0 = none
    double lowRadS = 0.0;          ///< wl = 2 pi low
    double highRadS = 0.0;         ///< wh = 2 pi high
    double transitionRadS = 0.0;   ///< wt, the stop-band edge of the elliptic prototype
    double rippleDb = 1.0;
    double attenuationDb = 60.0;
    double gainDb = 0.0;
    int rate = 0;                  ///< samples per second
};

/// One section of order 1 or 2: roots, polynomials and gain.
struct DesignSection {
    std::vector<RootEntry> poles;  ///< at most 2 roots
    std::vector<RootEntry> zeros;
    int poleOrder = 0;
    int zeroOrder = 0;
    double gain = 1.0;
    double numerator[3] = {0.0, 0.0, 0.0};    ///< ascending powers of z, highest = 1
    double denominator[3] = {0.0, 0.0, 0.0};
};

/// Value of prod(x - zero) / prod(x - pole) over every root (both members of a pair).
std::complex<double> RootResponse(const std::vector<RootEntry>& zeros, const std::vector<RootEntry>& poles,
                                  std::complex<double> x);

/// Butterworth prototype of the given order, cutoff 1 rad/s, no zeros.
bool ButterworthPrototype(int order, RootRecord& out);

/// Elliptic prototype of spec.order, passband edge 1 rad/s, with the
/// selectivity from the design's edges, ripple 1 dB and attenuation 60 dB.
bool EllipticPrototype(const DesignSpec& spec, RootRecord& out);

/// The gain-normalising reference frequency, rad/s: 0 for low-pass and
/// band-stop, sqrt(wl wh) for band-pass, pi x rate for high-pass.
double ReferenceFrequency(const DesignSpec& spec);

/// Low-pass to the design's band (low-pass, high-pass, band-pass, band-stop).
bool TransformBand(const DesignSpec& spec, const RootRecord& prototype, RootRecord& out);

/// The prewarp constant K = w / tan(w / (2 rate)) at the band's reference point.
double PrewarpConstant(const DesignSpec& spec);

/// Bilinear transform z = (K + s) / (K - s) with the prewarp constant, plus
/// zeros at z = -1 up to the pole order.
bool BilinearTransform(const DesignSpec& spec, const RootRecord& analog, RootRecord& out);

/// Sorts and groups the digital roots into sections of order <= 2, builds
/// their polynomials and sets each section's gain to 1 at the reference frequency.
bool MakeSections(const DesignSpec& spec, const RootRecord& digital, std::vector<DesignSection>& out);

#endif
