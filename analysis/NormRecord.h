// NormRecord.h - one record of norm values: twelve floats, one per HRV measure.
//
// The layout is shared with the norm library ("norm.dll"), which fills records
// through its exports; keep it twelve 32-bit floats in this entry order.
#ifndef TAVIMO_ANALYSIS_NORMRECORD_H
#define TAVIMO_ANALYSIS_NORMRECORD_H

/// Entries in use. Spectral powers and LF/HF are natural logarithms; RMSSD is
/// a natural logarithm as the library delivers it and ms after CNorms::Lookup.
enum NormEntry {
    NORM_HEART_RATE = 0,  ///< mean heart rate, beats per minute
    NORM_SDNN = 1,        ///< ms
    NORM_RMSSD = 3,
    NORM_TOTAL_POWER = 4,
    NORM_VLF = 5,
    NORM_LF = 6,
    NORM_HF = 8,
    NORM_LF_HF = 10,
    NORM_ENTRY_COUNT = 12
};

struct NormRecord {
    float entry[NORM_ENTRY_COUNT] = {};  // entries 2, 7, 9 and 11 carry no norm
};

static_assert(sizeof(NormRecord) == 12 * sizeof(float), "the norm library fills twelve floats");

/// Exports of the norm library; each fills *result and returns result.
extern "C" {
typedef NormRecord* (*NormByTypeFn)(NormRecord* result, int kind, int age, int sex, int durationSeconds);
typedef NormRecord* (*NormPlainFn)(NormRecord* result, int age, int sex, int durationSeconds);
typedef NormRecord* (*NormHighPlainFn)(NormRecord* result, int age, int sex, int durationSeconds, int zero);
}

#endif
