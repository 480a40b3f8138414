// CIirFilter.cpp - recursive (IIR) filter that designs itself from FilterParams.
#include "CIirFilter.h"

#include <numbers>

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The third and fifth Butterworth kinds share one prototype because the order reaches the design
// through the params, not through the kind. An unlisted kind gives PROTOTYPE_NONE, which makes
// Design() fail and the filter pass its input through.
int PrototypeFor(int kind) {
    switch (kind) {
    case FILTER_BUTTERWORTH:
    case FILTER_BUTTERWORTH_3:
    case FILTER_BUTTERWORTH_5: return PROTOTYPE_BUTTERWORTH;
    case FILTER_ELLIPTIC: return PROTOTYPE_ELLIPTIC;
    default: return PROTOTYPE_NONE;
    }
}
}  // namespace

CIirFilter::CIirFilter() { Reset(); }

void CIirFilter::SetParameters(const FilterParams& params, int sampleRate) {
    m_sampleRate = sampleRate;
    m_params = params;
    Reset();
}

// Every section goes back to zero, not just those in use: Design() leaves c1 and c3 of a
// first-order section unwritten and relies on the zeros set here.
void CIirFilter::Reset() {
    for (Section& s : m_running) s = Section();
    m_sectionCount = 0;
    if (!Design()) m_sectionCount = 0;
}

double CIirFilter::Filter(float input) {
    double x = input;
    for (int i = 0; i < m_sectionCount; ++i) {
        Section& s = m_running[i];
        const double w = x + s.c0 * s.w1 + s.c1 * s.w2;
        const double y = (w + s.c2 * s.w1 + s.c3 * s.w2) * s.c4;
        // The older delay value must take w1 before w1 is overwritten; the other order would make
        // both delays equal to w.
        s.w2 = s.w1;
        s.w1 = w;
        x = y;
    }
    return x;
}

// Edges stay single-precision values: high <= rate / 2 (integer division),
// low <= high x 0.999, transition >= 1 % of the band's edge.
void CIirFilter::AdjustEdges() {
    // Works on m_params itself, so a later Reset() starts from the clamped edges. The high edge
    // goes first because the limit of low depends on it. At rate 32, a high of 1000 becomes 16,
    // low may reach 15.984, and a low-pass transition is at least 0.16.
    FilterParams& p = m_params;
    const int nyquist = m_sampleRate / 2;
    if (static_cast<float>(nyquist) < p.high) p.high = static_cast<float>(nyquist);
    if (p.high * 0.999f < p.low) p.low = p.high * 0.999f;
    const float e = (p.band == BAND_HIGH_PASS ? p.low : p.high) * 0.01f;
    if (e > p.transition) p.transition = e;
}

bool CIirFilter::Design() {
    m_prototype.Clear();
    m_transformed.Clear();
    m_digital.Clear();
    m_sections.clear();
    if (m_params.kind != FILTER_PASS) AdjustEdges();

    const FilterParams& p = m_params;
    m_spec = DesignSpec();
    m_spec.order = p.order;
    m_spec.prototype = PrototypeFor(p.kind);
    m_spec.band = p.band >= BAND_LOW_PASS && p.band <= BAND_BAND_STOP ? p.band : BAND_NONE;
    m_spec.lowRadS = kTwoPi * p.low;
    m_spec.highRadS = kTwoPi * p.high;
    switch (p.band) {
    // The far end of the transition lies below the low edge here: low 0.5 with transition 0.1
    // gives 0.4 Hz, times two pi. A band stop measures upwards from its low edge, the other bands
    // upwards from the high one.
    case BAND_HIGH_PASS: m_spec.transitionRadS = kTwoPi * (static_cast<double>(p.low) - p.transition); break;
    case BAND_BAND_STOP: m_spec.transitionRadS = kTwoPi * (static_cast<double>(p.transition) + p.low); break;
    default: m_spec.transitionRadS = kTwoPi * (static_cast<double>(p.transition) + p.high); break;
    }
    m_spec.rate = m_sampleRate;

    if (m_spec.prototype == PROTOTYPE_NONE || m_spec.band == BAND_NONE || m_sampleRate <= 0) return false;
    const bool prototypeOk = m_spec.prototype == PROTOTYPE_BUTTERWORTH
                                 ? ButterworthPrototype(m_spec.order, m_prototype)
                                 : EllipticPrototype(m_spec, m_prototype);
    if (!prototypeOk || !TransformBand(m_spec, m_prototype, m_transformed) ||
        !BilinearTransform(m_spec, m_transformed, m_digital) || !MakeSections(m_spec, m_digital, m_sections))
        return false;
    // Must precede the loop, which indexes the fixed array m_running by section number.
    if (static_cast<int>(m_sections.size()) > kMaxSections) return false;

    for (size_t i = 0; i < m_sections.size(); ++i) {
        const DesignSection& d = m_sections[i];
        Section& s = m_running[i];
        if (d.poleOrder == 2) {
            // The design stores coefficients by rising power of z, so for order 2 index 1 belongs
            // to z^-1 and index 0 to z^-2. For order 1, index 0 is already z^-1.
            s.c0 = -d.denominator[1];
            s.c1 = -d.denominator[0];
            s.c2 = d.numerator[1];
            s.c3 = d.numerator[0];
        } else {
            s.c0 = -d.denominator[0];
            s.c2 = d.numerator[0];
        }
        s.c4 = d.gain;
    }
    // Set last, so that a design that failed earlier leaves the count at the 0 from Reset().
    m_sectionCount = static_cast<int>(m_sections.size());
    return true;
}
