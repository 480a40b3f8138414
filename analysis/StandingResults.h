// StandingResults.h - the measures of an orthostatic (standing) part: eight floats.
#ifndef TAVIMO_ANALYSIS_STANDINGRESULTS_H
#define TAVIMO_ANALYSIS_STANDINGRESULTS_H

#include <cassert>

/// Indexes of StandingResults (the order of the record).
enum StandingIndex {
    STND_MIN_HR = 0, STND_MAX_HR = 1, STND_MIN_RR = 2, STND_MAX_RR = 3, STND_RATIO_30_15 = 4,
    STND_RATIO_30_15_HR = 5, STND_TIME_TO_MAX_HR = 6, STND_RECOVERY_TIME = 7,
};

/// All over the beats of the standing part.
struct StandingResults {
    static constexpr int kCount = 8;

    float lowestHeartRate = 0.0f;   ///< 1/min
    float highestHeartRate = 0.0f;  ///< 1/min
    float shortestRR = 0.0f;        ///< ms
    float longestRR = 0.0f;         ///< ms
    float ratio30to15 = 0.0f;       ///< 30:15 ratio
    float ratio30to15Hr = 0.0f;     ///< the same ratio from heart rates
    float timeToMaxHr = 0.0f;       ///< first standing beat to the highest heart rate, s
    float recoveryTime = 0.0f;      ///< s

    /// The value at an index of StandingIndex.
    float& operator[](int index) { return this->*Field(index); }
    float operator[](int index) const { return this->*Field(index); }

private:
    static float StandingResults::*Field(int index);
};
static_assert(sizeof(StandingResults) == StandingResults::kCount * sizeof(float), "eight floats");

inline float StandingResults::*StandingResults::Field(int index) {
    using R = StandingResults;
    static constexpr float R::*kFields[kCount] = {&R::lowestHeartRate, &R::highestHeartRate, &R::shortestRR,
                                                  &R::longestRR,       &R::ratio30to15,      &R::ratio30to15Hr,
                                                  &R::timeToMaxHr,     &R::recoveryTime};
    assert(index >= 0 && index < kCount && "StandingResults index out of range");
    return kFields[index];
}

#endif
