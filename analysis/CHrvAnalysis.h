// CHrvAnalysis.h - spectral and time-domain HRV measures of one R-R series.
//
// Analyse() resamples the intervals onto an even grid (CRRResampler), removes
// the least-squares line, applies a Hann window that is zero at both ends and
// turns the periodogram into a power spectral density in ms^2 per line:
//   P(k) = I(k) / rate / length / U,  U = sum(w^2) / n (the window's mean square)
// for k = 0 .. n/2 - 1, at f(k) = (k / (n/2)) x rate / 2 Hz. Band powers are
// sums of lines (no multiplication by the line spacing). The time-domain
// measures use the intervals themselves, never the resampled values.
//
// Lives for one analysis on the caller's stack; owns its results. The working
// arrays (resampled grid, windowed series, periodogram) belong to the calling
// thread and are reused; the window and the line frequencies are made once per
// length (the line frequencies are that table itself). A warm call on a
// reused object allocates nothing, on a new one only its powers. The sums of
// the time-domain measures and of the detrending line are exact doubles where
// ExactSums proves it, which changes no result. Call order:
// Analyse, and only when it returned true: BandPowers, GetResults, GetSpectrum.
#ifndef TAVIMO_ANALYSIS_CHRVANALYSIS_H
#define TAVIMO_ANALYSIS_CHRVANALYSIS_H

#include "FrequencyBand.h"
#include "HrvResults.h"
#include "SpectrumPoint.h"

#include <vector>

class CHrvAnalysis {
public:
    /// Fewest intervals that are analysed.
    static constexpr int kMinIntervals = 16;

    /// rate: resampling rate (samples per second); lengthSeconds: the length
    /// that scales the density when the series is not resampled.
    CHrvAnalysis(int rate, int lengthSeconds, bool resample);
    virtual ~CHrvAnalysis() = default;

    /// Computes the spectrum of the R-R intervals (ms). False, with nothing
    /// computed, for fewer than 16 intervals, or when the series to transform
    /// is too short to window (fewer than 3 values) or lasts 0 s.
    [[nodiscard]] bool Analyse(const std::vector<float>& seriesMs);
    /// Sets every band's power to the sum of the lines with low <= f < high.
    void BandPowers(std::vector<FrequencyBand>& bands) const;
    /// The measures; band powers come from the list by exact name ("TP",
    /// "VLF", "LF", "HF"; a missing band gives 0).
    HrvResults GetResults(const std::vector<FrequencyBand>& bands) const;
    /// Empties spectrum and fills it with the n/2 lines from 0 Hz upwards.
    void GetSpectrum(std::vector<SpectrumPoint>& spectrum) const;

    const std::vector<float>& GetPowers() const { return m_power; }         ///< ms^2 per line
    /// Hz, one more than powers; empty before a successful Analyse.
    const std::vector<float>& GetFrequencies() const;
    int GetLengthSeconds() const { return m_lengthSeconds; }

private:
    /// Detrend, window and periodogram of x; false when x cannot be windowed.
    bool ComputeSpectrum(const std::vector<float>& x, int lengthSeconds);
    /// Density of the windowed series y centred on its single-precision mean;
    /// windowMeanSquare is U = sum(w^2) / n of its window, frequency the n/2 + 1
    /// line frequencies.
    bool Periodogram(const std::vector<float>& y, float centre, int lengthSeconds, float windowMeanSquare,
                     const std::vector<float>& frequency);

    bool m_resample;
    int m_rate;                      ///< samples per second
    std::vector<float> m_power;      ///< ms^2 per line, n/2 values
    const std::vector<float>* m_frequency = nullptr;  ///< Hz, n/2 + 1 values, the length's own table
    float m_meanRR = 0.0f;           ///< of the R-R intervals, ms
    float m_sdnn = 0.0f;             ///< ms
    float m_rmssd = 0.0f;            ///< ms
    int m_lengthSeconds;
};

#endif
