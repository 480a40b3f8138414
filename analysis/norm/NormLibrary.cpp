// NormLibrary.cpp - the norm library: resting HRV norms by age band and sex.
//
// Six C exports fill a NormRecord (twelve floats) and return the pointer they
// were given. Ages 6 to 99, sex 1 (male) or 0 (female), any positive test
// length (the rows are 5-minute norms, also used for longer tests). Anything
// else gives an all-zero record, which the program reads as "no norms".
// Entry 3 is ln RMSSD; entries 4, 5, 6, 8 (band powers, ln of ms²) and 10
// (LF/HF) are natural logarithms.
#include "NormRecord.h"

namespace {

/// One age band and sex; values per measure in the order HR (bpm), SDNN (ms),
/// ln RMSSD, ln TP, ln VLF, ln LF, ln HF, ln LF/HF.
struct NormRow {
    int ageFrom;  // years, inclusive
    int ageTo;    // years, inclusive
    int sex;      // 1 male, 0 female
    float low[8];
    float mean[8];
    float high[8];
};

#include "NormTable.inc"

constexpr int kEntryOf[8] = {NORM_HEART_RATE, NORM_SDNN, NORM_RMSSD, NORM_TOTAL_POWER,
                             NORM_VLF,        NORM_LF,   NORM_HF,    NORM_LF_HF};

enum Bound { BOUND_LOW, BOUND_MEAN, BOUND_HIGH };

NormRecord* Fill(NormRecord* result, Bound bound, int age, int sex, int durationSeconds) {
    if (!result) return result;
    *result = NormRecord{};
    if (durationSeconds <= 0 || (sex != 0 && sex != 1)) return result;
    for (const NormRow& row : kNormRows) {
        if (row.sex != sex || age < row.ageFrom || age > row.ageTo) continue;
        const float* values = bound == BOUND_LOW ? row.low : bound == BOUND_MEAN ? row.mean : row.high;
        for (int m = 0; m < 8; ++m) result->entry[kEntryOf[m]] = values[m];
        break;
    }
    return result;
}

// Only kind 0 (the resting norms) is known to the by-type exports.
NormRecord* FillByType(NormRecord* result, Bound bound, int kind, int age, int sex, int durationSeconds) {
    if (kind != 0) {
        if (result) *result = NormRecord{};
        return result;
    }
    return Fill(result, bound, age, sex, durationSeconds);
}

}  // namespace

#define NORM_EXPORT extern "C" __attribute__((visibility("default")))

NORM_EXPORT NormRecord* GetNormLowByType(NormRecord* result, int kind, int age, int sex, int durationSeconds) {
    return FillByType(result, BOUND_LOW, kind, age, sex, durationSeconds);
}
NORM_EXPORT NormRecord* GetNormHighByType(NormRecord* result, int kind, int age, int sex, int durationSeconds) {
    return FillByType(result, BOUND_HIGH, kind, age, sex, durationSeconds);
}
NORM_EXPORT NormRecord* GetNormMeanByType(NormRecord* result, int kind, int age, int sex, int durationSeconds) {
    return FillByType(result, BOUND_MEAN, kind, age, sex, durationSeconds);
}
NORM_EXPORT NormRecord* GetNormLow(NormRecord* result, int age, int sex, int durationSeconds) {
    return Fill(result, BOUND_LOW, age, sex, durationSeconds);
}
NORM_EXPORT NormRecord* GetNormHigh(NormRecord* result, int age, int sex, int durationSeconds, int /*zero*/) {
    return Fill(result, BOUND_HIGH, age, sex, durationSeconds);
}
NORM_EXPORT NormRecord* GetNormMean(NormRecord* result, int age, int sex, int durationSeconds) {
    return Fill(result, BOUND_MEAN, age, sex, durationSeconds);
}
