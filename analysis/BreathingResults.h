// BreathingResults.h - the measures of a metronomic breathing part: fourteen floats.
#ifndef TAVIMO_ANALYSIS_BREATHINGRESULTS_H
#define TAVIMO_ANALYSIS_BREATHINGRESULTS_H

#include <cassert>

/// Indexes of BreathingResults (the order of the record).
enum BreathingIndex {
    BRTH_MEAN_HR = 0, BRTH_MIN_HR = 1, BRTH_MAX_HR = 2, BRTH_SD_HR = 3, BRTH_MAX_HR_SWING = 4,
    BRTH_MEAN_HR_SWING = 5, BRTH_EI_RATIO = 6, BRTH_FREQUENCY = 7, BRTH_MEAN_RR = 8, BRTH_MIN_RR = 9,
    BRTH_MAX_RR = 10, BRTH_SD_RR = 11, BRTH_RR_SWING = 12, BRTH_MEAN_RR_SWING = 13,
};

struct BreathingResults {
    static constexpr int kCount = 14;

    float meanHeartRate = 0.0f;    ///< over all beats, 1/min
    float lowestHeartRate = 0.0f;  ///< the smallest cycle minimum, 1/min
    float highestHeartRate = 0.0f; ///< the largest cycle maximum, 1/min
    float sdHeartRate = 0.0f;      ///< standard deviation of the heart rate (n-1), 1/min
    float maxHrSwing = 0.0f;       ///< largest cycle maximum minus minimum, 1/min
    float meanHrSwing = 0.0f;      ///< mean heart-rate swing of the cycles, 1/min
    float eiRatio = 0.0f;          ///< E/I ratio
    float breathingHz = 0.0f;      ///< breathing frequency, Hz
    float meanRR = 0.0f;           ///< ms
    float shortestRR = 0.0f;       ///< 60000 / highestHeartRate, ms
    float longestRR = 0.0f;        ///< 60000 / lowestHeartRate, ms
    float sdRR = 0.0f;             ///< standard deviation of the R-R intervals (n-1), ms
    float rrSwing = 0.0f;          ///< R-R swing of the cycle with the largest heart-rate swing, ms
    float meanRRSwing = 0.0f;      ///< mean R-R swing of the cycles, ms

    /// The value at an index of BreathingIndex.
    float& operator[](int index) { return this->*Field(index); }
    float operator[](int index) const { return this->*Field(index); }

private:
    static float BreathingResults::*Field(int index);
};
static_assert(sizeof(BreathingResults) == BreathingResults::kCount * sizeof(float), "fourteen floats");

inline float BreathingResults::*BreathingResults::Field(int index) {
    using R = BreathingResults;
    static constexpr float R::*kFields[kCount] = {
        &R::meanHeartRate, &R::lowestHeartRate, &R::highestHeartRate, &R::sdHeartRate, &R::maxHrSwing,
        &R::meanHrSwing,   &R::eiRatio,         &R::breathingHz,      &R::meanRR,      &R::shortestRR,
        &R::longestRR,     &R::sdRR,            &R::rrSwing,          &R::meanRRSwing};
    assert(index >= 0 && index < kCount && "BreathingResults index out of range");
    return kFields[index];
}

#endif
