// CHrvAnalysis.cpp - spectral and time-domain HRV measures of one R-R series.
#include "CHrvAnalysis.h"

#include "CRRResampler.h"
#include "LinFit.h"
#include "MeanSD.h"
#include "PeriodogramOrdinates.h"

#include <cmath>
#include <numbers>

CHrvAnalysis::CHrvAnalysis(int rate, int lengthSeconds, bool resample)
    : m_resample(resample), m_rate(rate), m_lengthSeconds(lengthSeconds) {}

bool CHrvAnalysis::Analyse(const std::vector<float>& seriesMs) {
    if (static_cast<int>(seriesMs.size()) < kMinIntervals) return false;
    if (!m_resample) {
        if (!ComputeSpectrum(seriesMs, m_lengthSeconds)) return false;
    } else {
        CRRResampler resampler(static_cast<float>(m_rate));
        resampler.Resample(0.0f, seriesMs);
        std::vector<float> values;
        resampler.GetValues(values);
        const int length = resampler.GetDurationSeconds();
        if (!ComputeSpectrum(values, length)) return false;
        m_lengthSeconds = length;
    }
    m_series = seriesMs;
    return true;
}

bool CHrvAnalysis::ComputeSpectrum(const std::vector<float>& x, int lengthSeconds) {
    const int n = static_cast<int>(x.size());
    if (n < 3 || lengthSeconds <= 0 || m_rate <= 0) return false;  // a Hann window of n < 3 is all zero

    // Detrend against the sample index, then y(i) = residual x 0.5 (1 - cos(2 pi i / (n - 1))).
    std::vector<float> index(n);
    for (int i = 0; i < n; ++i) index[i] = static_cast<float>(i);
    float slope = 0.0f, intercept = 0.0f, r = 0.0f, slopeError = 0.0f, interceptError = 0.0f;
    LinFit(index.data(), x.data(), slope, intercept, r, slopeError, interceptError, n);
    std::vector<float> y(n);
    double sumSquares = 0.0;
    for (int i = 0; i < n; ++i) {
        const double w = 0.5 * (1.0 - std::cos(2.0 * std::numbers::pi * i / (n - 1)));
        y[i] = static_cast<float>((x[i] - (slope * index[i] + intercept)) * w);
        sumSquares += w * w;
    }
    return Periodogram(y, lengthSeconds, static_cast<float>(sumSquares / n));
}

// P(k) = I(k) / rate / length / U for k = 0 .. h-1, f(k) = (k / h) x rate / 2 for
// k = 0 .. h, h = n / 2; I(k) from the series centred on its single-precision mean.
bool CHrvAnalysis::Periodogram(const std::vector<float>& y, int lengthSeconds, float windowMeanSquare) {
    const int n = static_cast<int>(y.size());
    const int h = n / 2;
    float sum = 0.0f;
    for (float v : y) sum += v;
    std::vector<float> ordinates;
    PeriodogramOrdinates(y.data(), n, sum / static_cast<float>(n), ordinates);
    if (static_cast<int>(ordinates.size()) != h + 1) return false;

    m_power.assign(h, 0.0f);
    for (int k = 0; k < h; ++k) m_power[k] = ordinates[k] / m_rate / lengthSeconds / windowMeanSquare;
    m_frequency.assign(h + 1, 0.0f);
    const float nyquist = static_cast<float>(m_rate) * 0.5f;
    for (int k = 0; k <= h; ++k) m_frequency[k] = static_cast<float>(k) / static_cast<float>(h) * nyquist;
    return true;
}

void CHrvAnalysis::BandPowers(std::vector<FrequencyBand>& bands) const {
    for (FrequencyBand& b : bands) b.power = 0.0f;
    // The last frequency line (half the rate) has no power value.
    for (size_t k = 0; k < m_power.size(); ++k) {
        const float f = m_frequency[k];
        for (FrequencyBand& b : bands)
            if (b.lowHz <= f && f < b.highHz) b.power += m_power[k];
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
    const int n = static_cast<int>(m_series.size());
    MeanSD(m_series.data(), r.meanRR, r.sdnn, n);
    // RMSSD = sqrt(sum(d_i^2) / (n - 1)), n intervals, d_i = RR[i+1] - RR[i].
    double sum = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        const double d = static_cast<double>(m_series[i]) - m_series[i + 1];
        sum += d * d;
    }
    if (n > 1) r.rmssd = static_cast<float>(std::sqrt(sum / (n - 1)));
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
    spectrum.clear();
    spectrum.reserve(m_power.size());
    for (size_t k = 0; k < m_power.size(); ++k) spectrum.push_back(SpectrumPoint{m_power[k], m_frequency[k]});
}
