// CArtifactDetector.h - artifact rejection on R-R intervals.
//
// CorrectMiddle() is the three-beat correction applied while recording.
// Test() is the statistical artifact test of the beat editor: outliers of the
// detrended series (|r - mean| / deviation above the critical value for the
// series length) are artifacts unless they follow an included value closely.
#ifndef TAVIMO_ANALYSIS_CARTIFACTDETECTOR_H
#define TAVIMO_ANALYSIS_CARTIFACTDETECTOR_H

#include "BeatRecord.h"

#include <cstdint>
#include <vector>

/// Stateless; the operations use nothing of the object.
class CArtifactDetector {
public:
    CArtifactDetector() = default;
    virtual ~CArtifactDetector() = default;

    /// Replaces an implausible middle value by (previous + next) / 2: when it is
    /// below 2/3 or above 4/3 of both neighbours and the neighbours agree, or
    /// when it lies outside 300 .. 2000 ms (heartRates: 30 .. 200 per minute).
    /// True when middle was replaced.
    static bool CorrectMiddle(float previous, float& middle, float next, bool heartRates);

    /// Runs Test() (detrended) on the intervals; when it finds an artifact,
    /// writes every verdict into the records' included flags and returns true.
    /// False, records untouched, when the list is empty or nothing is flagged.
    bool Detect(std::vector<BeatRecord>& records);

    /// flags[i] = 1 included, 0 artifact. True when any flag is 0.
    static bool Test(const std::vector<float>& values, std::vector<uint8_t>& flags, bool detrend);

    /// Critical value of the test for a series of count values.
    static double CriticalValue(int count);
};

#endif
