// CBandTable.h - the data-quality score of a recording.
//
// QualityScore() resamples the heart rate (60000 / R-R) onto a 0.5 s grid with
// CLagrangeResampler and measures how far it jumps around its local six-point
// average, leaving out local outliers: a score of at most 5 is good, at most 10
// fair, anything above poor.
#ifndef TAVIMO_ANALYSIS_CBANDTABLE_H
#define TAVIMO_ANALYSIS_CBANDTABLE_H

#include "FrequencyBand.h"

#include <cstdint>
#include <vector>

/// Lives on the stack for one score; holds the four frequency bands of its own.
class CBandTable {
public:
    CBandTable();
    virtual ~CBandTable() = default;

    /// Score (beats per minute) of R-R intervals (ms) and their beat times (ms).
    /// Below 40 intervals: 100.0, meanHeartRate untouched. Otherwise
    /// meanHeartRate = mean of 60000 / R-R over the positive intervals but the last
    /// (0 when there is none).
    double QualityScore(const std::vector<int16_t>& rrIntervalsMs, const std::vector<uint32_t>& beatTimesMs,
                        float& meanHeartRate) const;

    /// Smoothed residual of an even heart-rate series (the score's last step).
    static double SmoothedResidual(const std::vector<float>& heartRate);

private:
    std::vector<FrequencyBand> m_bands;
};

#endif
