// HrvResults.h - the HRV measures of one analysed test part: thirteen floats.
#ifndef TAVIMO_ANALYSIS_HRVRESULTS_H
#define TAVIMO_ANALYSIS_HRVRESULTS_H

#include <cassert>

/// Indexes of HrvResults (the order of the record).
enum HrvIndex {
    HRV_MEAN_HR = 0, HRV_MEAN_RR = 1, HRV_SDNN = 2, HRV_RESERVED_3 = 3, HRV_RMSSD = 4,
    HRV_TP = 5, HRV_VLF = 6, HRV_LF = 7, HRV_LF_NU = 8, HRV_HF = 9, HRV_HF_NU = 10,
    HRV_LF_HF = 11, HRV_RESERVED_12 = 12,
};

/// Powers are sums of spectral density lines in ms^2 (window loss compensated).
struct HrvResults {
    static constexpr int kCount = 13;

    float meanHeartRate = 0.0f;  ///< 60000 / mean R-R, 1/min
    float meanRR = 0.0f;         ///< ms
    float sdnn = 0.0f;           ///< sample standard deviation of the R-R intervals, ms
    float reserved3 = 0.0f;      ///< always 0
    float rmssd = 0.0f;          ///< ms
    float totalPower = 0.0f;     ///< band "TP", ms^2
    float vlfPower = 0.0f;       ///< band "VLF", ms^2
    float lfPower = 0.0f;        ///< band "LF", ms^2
    float lfNormalised = 0.0f;   ///< LF x 100 / (TP - VLF), %
    float hfPower = 0.0f;        ///< band "HF", ms^2
    float hfNormalised = 0.0f;   ///< HF x 100 / (TP - VLF), %
    float lfHfRatio = 0.0f;      ///< LF / HF
    float reserved12 = 0.0f;     ///< always 0

    /// The value at an index of HrvIndex.
    float& operator[](int index) { return this->*Field(index); }
    float operator[](int index) const { return this->*Field(index); }

private:
    static float HrvResults::*Field(int index);
};
static_assert(sizeof(HrvResults) == HrvResults::kCount * sizeof(float), "thirteen floats");

inline float HrvResults::*HrvResults::Field(int index) {
    static constexpr float HrvResults::*kFields[kCount] = {
        &HrvResults::meanHeartRate, &HrvResults::meanRR,   &HrvResults::sdnn,         &HrvResults::reserved3,
        &HrvResults::rmssd,         &HrvResults::totalPower, &HrvResults::vlfPower,   &HrvResults::lfPower,
        &HrvResults::lfNormalised,  &HrvResults::hfPower,  &HrvResults::hfNormalised, &HrvResults::lfHfRatio,
        &HrvResults::reserved12};
    assert(index >= 0 && index < kCount && "HrvResults index out of range");
    return kFields[index];
}

#endif
