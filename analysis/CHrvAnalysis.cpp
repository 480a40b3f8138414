// CHrvAnalysis.cpp - spectral and time-domain HRV measures of one R-R series.
#include "CHrvAnalysis.h"

#include "CRRResampler.h"
#include "LinFit.h"
#include "MeanSD.h"
#include "PeriodogramOrdinates.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

/// What depends only on the series length n and the rate: the Hann window
/// with its mean square, and the line frequencies. Made once per (n, rate)
/// and only read afterwards.
struct LengthTables {
    std::vector<float> window;     ///< 0.5 (1 - cos(2 pi i / (n - 1))), from double
    float windowMeanSquare = 0.0f; ///< sum(w^2) / n
    std::vector<float> frequency;  ///< Hz, n/2 + 1 lines
};

LengthTables MakeTables(int n, int rate) {
    LengthTables t;
    t.window.resize(n);
    double sumSquares = 0.0;
    for (int i = 0; i < n; ++i) {
        const double w = 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * i / (n - 1)));
        t.window[i] = static_cast<float>(w);
        sumSquares += w * w;
    }
    t.windowMeanSquare = static_cast<float>(sumSquares / n);
    const int h = n / 2;
    t.frequency.resize(h + 1);
    const float nyquist = static_cast<float>(rate) * 0.5f;
    for (int k = 0; k <= h; ++k) t.frequency[k] = static_cast<float>(k) / static_cast<float>(h) * nyquist;
    return t;
}

/// Tables by (n, rate) for the process; a thread keeps a pointer to the ones it
/// used last. Entries live until exit (a run sees a few hundred lengths at most).
const LengthTables& TablesFor(int n, int rate) {
    thread_local const LengthTables* last = nullptr;
    thread_local int lastN = 0, lastRate = 0;
    if (last && lastN == n && lastRate == rate) return *last;
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::unique_ptr<const LengthTables>> tables;
    std::lock_guard<std::mutex> lock(mutex);
    auto& entry = tables[{n, rate}];
    if (!entry) entry = std::make_unique<const LengthTables>(MakeTables(n, rate));
    last = entry.get();
    lastN = n;
    lastRate = rate;
    return *last;
}

/// Working arrays of one thread, reused from call to call.
struct Workspace {
    std::optional<CRRResampler> resampler;
    int resamplerRate = 0;
    std::vector<float> windowed;
    std::vector<float> ordinates;

    CRRResampler& Resampler(int rate) {
        if (!resampler || resamplerRate != rate) {
            resampler.emplace(static_cast<float>(rate));
            resamplerRate = rate;
        }
        return *resampler;
    }
};

Workspace& ThreadWorkspace() {
    thread_local Workspace w;
    return w;
}

/// Sum of (x[i] - x[i+1])^2 in double, four running lanes.
double SquaredDifferences(const float* x, int n) {
    int i = 0;
    double sum = 0.0;
#ifdef __SSE2__
    __m128d a = _mm_setzero_pd(), b = _mm_setzero_pd();
    for (; i + 5 <= n; i += 4) {
        const __m128 now = _mm_loadu_ps(x + i), next = _mm_loadu_ps(x + i + 1);
        const __m128d d0 = _mm_sub_pd(_mm_cvtps_pd(now), _mm_cvtps_pd(next));
        const __m128d d1 = _mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(now, now)), _mm_cvtps_pd(_mm_movehl_ps(next, next)));
        a = _mm_add_pd(a, _mm_mul_pd(d0, d0));
        b = _mm_add_pd(b, _mm_mul_pd(d1, d1));
    }
    double lanes[2];
    _mm_storeu_pd(lanes, _mm_add_pd(a, b));
    sum = lanes[0] + lanes[1];
#endif
    for (; i + 1 < n; ++i) {
        const double d = static_cast<double>(x[i]) - x[i + 1];
        sum += d * d;
    }
    return sum;
}

}  // namespace

CHrvAnalysis::CHrvAnalysis(int rate, int lengthSeconds, bool resample)
    : m_resample(resample), m_rate(rate), m_lengthSeconds(lengthSeconds) {}

bool CHrvAnalysis::Analyse(const std::vector<float>& seriesMs) {
    if (static_cast<int>(seriesMs.size()) < kMinIntervals) return false;
    if (!m_resample) {
        if (!ComputeSpectrum(seriesMs, m_lengthSeconds)) return false;
    } else {
        CRRResampler& resampler = ThreadWorkspace().Resampler(m_rate);
        resampler.Resample(0.0f, seriesMs);
        const int length = resampler.GetDurationSeconds();
        if (!ComputeSpectrum(resampler.GetResampled(), length)) return false;
        m_lengthSeconds = length;
    }
    // The time-domain measures use the intervals themselves.
    const int n = static_cast<int>(seriesMs.size());
    MeanSD(seriesMs.data(), m_meanRR, m_sdnn, n);
    // RMSSD = sqrt(sum(d_i^2) / (n - 1)), n intervals, d_i = RR[i+1] - RR[i].
    m_rmssd = n > 1 ? static_cast<float>(std::sqrt(SquaredDifferences(seriesMs.data(), n) / (n - 1))) : 0.0f;
    return true;
}

bool CHrvAnalysis::ComputeSpectrum(const std::vector<float>& x, int lengthSeconds) {
    const int n = static_cast<int>(x.size());
    if (n < 3 || lengthSeconds <= 0 || m_rate <= 0) return false;  // a Hann window of n < 3 is all zero
    const LengthTables& t = TablesFor(n, m_rate);

    // Detrend against the sample index, then y(i) = residual x w(i).
    float slope = 0.0f, intercept = 0.0f;
    LineAgainstIndex(x.data(), slope, intercept, n);
    std::vector<float>& y = ThreadWorkspace().windowed;
    y.resize(n);
    const float* w = t.window.data();
    const float* in = x.data();
    float* out = y.data();
    int i = 0;
    float sum = 0.0f;
#ifdef __SSE2__
    // Four at a time, summed in eight running lanes for the centre. Indices
    // below 2^24 are exact floats.
    const __m128 b4 = _mm_set1_ps(slope), a4 = _mm_set1_ps(intercept), eight = _mm_set1_ps(8.0f);
    __m128 index0 = _mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f), index1 = _mm_set_ps(7.0f, 6.0f, 5.0f, 4.0f);
    __m128 sum0 = _mm_setzero_ps(), sum1 = _mm_setzero_ps();
    const int vectorEnd = std::min(n, 1 << 24);
    for (; i + 8 <= vectorEnd; i += 8) {
        const __m128 y0 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(in + i), _mm_add_ps(_mm_mul_ps(b4, index0), a4)),
                                     _mm_loadu_ps(w + i));
        const __m128 y1 = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(in + i + 4), _mm_add_ps(_mm_mul_ps(b4, index1), a4)),
                                     _mm_loadu_ps(w + i + 4));
        _mm_storeu_ps(out + i, y0);
        _mm_storeu_ps(out + i + 4, y1);
        sum0 = _mm_add_ps(sum0, y0);
        sum1 = _mm_add_ps(sum1, y1);
        index0 = _mm_add_ps(index0, eight);
        index1 = _mm_add_ps(index1, eight);
    }
    float lanes[4];
    _mm_storeu_ps(lanes, _mm_add_ps(sum0, sum1));
    sum = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
#endif
    for (; i < n; ++i) {
        out[i] = (in[i] - (slope * static_cast<float>(i) + intercept)) * w[i];
        sum += out[i];
    }
    return Periodogram(y, sum / static_cast<float>(n), lengthSeconds, t.windowMeanSquare, t.frequency);
}

// P(k) = I(k) / rate / length / U for k = 0 .. h-1, f(k) = (k / h) x rate / 2 for
// k = 0 .. h, h = n / 2; I(k) from the series centred on the given value.
bool CHrvAnalysis::Periodogram(const std::vector<float>& y, float centre, int lengthSeconds, float windowMeanSquare,
                               const std::vector<float>& frequency) {
    const int n = static_cast<int>(y.size());
    const int h = n / 2;
    std::vector<float>& ordinates = ThreadWorkspace().ordinates;
    PeriodogramOrdinates(y.data(), n, centre, ordinates);
    if (static_cast<int>(ordinates.size()) != h + 1) return false;

    m_power.resize(h);
    // The same three divisions as written, on local values so that they run side by side.
    const float rate = static_cast<float>(m_rate), length = static_cast<float>(lengthSeconds);
    const float* __restrict in = ordinates.data();
    float* __restrict out = m_power.data();
    int k = 0;
#ifdef __SSE2__
    // Four lines at a time; packed division rounds as the scalar one.
    const __m128 r4 = _mm_set1_ps(rate), l4 = _mm_set1_ps(length), u4 = _mm_set1_ps(windowMeanSquare);
    for (; k + 4 <= h; k += 4)
        _mm_storeu_ps(out + k, _mm_div_ps(_mm_div_ps(_mm_div_ps(_mm_loadu_ps(in + k), r4), l4), u4));
#endif
    for (; k < h; ++k) out[k] = in[k] / rate / length / windowMeanSquare;
    m_frequency = &frequency;
    return true;
}

const std::vector<float>& CHrvAnalysis::GetFrequencies() const {
    static const std::vector<float> kNone;
    return m_frequency ? *m_frequency : kNone;
}

void CHrvAnalysis::BandPowers(std::vector<FrequencyBand>& bands) const {
    // The line frequencies rise, so a band's lines (low <= f < high) are one
    // run; each band adds them in frequency order, as a running float sum.
    // The last frequency line (half the rate) has no power value.
    const float* f = GetFrequencies().data();
    const float* end = f + m_power.size();
    for (FrequencyBand& b : bands) {
        const float low = b.lowHz, high = b.highHz;
        const float* first = std::partition_point(f, end, [low](float v) { return !(low <= v); });
        float sum = 0.0f;
        for (const float* k = first; k < end && *k < high; ++k) sum += m_power[k - f];
        b.power = sum;
    }
}

namespace {
float BandPower(const std::vector<FrequencyBand>& bands, const char* name) {
    for (const FrequencyBand& b : bands)
        if (b.name == name) return b.power;
    return 0.0f;
}
}  // namespace

HrvResults CHrvAnalysis::GetResults(const std::vector<FrequencyBand>& bands) const {
    HrvResults r;
    r.meanRR = m_meanRR;
    r.sdnn = m_sdnn;
    r.rmssd = m_rmssd;
    r.meanHeartRate = 60000.0f / r.meanRR;
    r.totalPower = BandPower(bands, "TP");
    r.vlfPower = BandPower(bands, "VLF");
    r.lfPower = BandPower(bands, "LF");
    r.hfPower = BandPower(bands, "HF");
    // TP == VLF or HF == 0 give non-finite values, shown as they come out.
    r.lfNormalised = r.lfPower * 100.0f / (r.totalPower - r.vlfPower);
    r.hfNormalised = r.hfPower * 100.0f / (r.totalPower - r.vlfPower);
    r.lfHfRatio = r.lfPower / r.hfPower;
    return r;
}

void CHrvAnalysis::GetSpectrum(std::vector<SpectrumPoint>& spectrum) const {
    spectrum.resize(m_power.size());
    const float* f = GetFrequencies().data();
    for (size_t k = 0; k < m_power.size(); ++k) spectrum[k] = SpectrumPoint{m_power[k], f[k]};
}
