// CNorms.cpp - norm lookup through the norm library or the built-in table.
#include "CNorms.h"

#include "DynamicLibrary.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

struct BuiltInEntry {
    int entry;
    float low;
    float high;
};

// Defaults of the built-in table (entry 3 stays a logarithm here).
constexpr BuiltInEntry kBuiltInDefaults[] = {
    {NORM_HEART_RATE, 59.5f, 95.5f}, {NORM_SDNN, 78.4f, 220.5f}, {2, 0.0f, 0.0f},
    {NORM_RMSSD, 2.7f, 4.2f},        {NORM_TOTAL_POWER, 7.2f, 9.1f}, {NORM_VLF, 6.6f, 8.6f},
    {NORM_LF, 5.9f, 8.0f},           {7, 0.0f, 0.0f},               {NORM_HF, 3.8f, 7.0f},
    {9, 0.0f, 0.0f},                 {NORM_LF_HF, 0.6f, 2.4f},
};

// Age bands of the built-in table: low / high of entries 4, 5, 6, 8 and 10.
struct AgeBand {
    // An age of 30 still uses the first row and 31 the second.
    int maxAge;  // years, inclusive
    float low[5];
    float high[5];
};

// The order must match the columns of kAgeBands, since LookupBuiltIn() pairs both by position.
constexpr int kBandEntries[5] = {NORM_TOTAL_POWER, NORM_VLF, NORM_LF, NORM_HF, NORM_LF_HF};

// Rows must rise by maxAge because the search takes the first one that is not below the age. The
// largest int in the last row guarantees that the search ends inside the table.
constexpr AgeBand kAgeBands[] = {
    {30, {7.57f, 7.04f, 6.24f, 4.56f, 0.2f}, {9.47f, 8.98f, 8.3f, 7.79f, 1.99f}},
    {40, {7.36f, 6.84f, 6.08f, 4.19f, 0.41f}, {9.27f, 8.77f, 8.14f, 7.42f, 2.21f}},
    {50, {7.16f, 6.64f, 5.93f, 3.82f, 0.63f}, {9.07f, 8.57f, 7.99f, 7.05f, 2.42f}},
    {std::numeric_limits<int>::max(), {6.96f, 6.43f, 5.77f, 3.45f, 0.84f}, {8.87f, 8.37f, 7.83f, 6.68f, 2.64f}},
};

void CopyOut(const NormRecord& record, float out[NORM_ENTRY_COUNT]) {
    std::copy(std::begin(record.entry), std::end(record.entry), out);
}

}  // namespace

CNorms::CNorms(std::string normLibraryPath) : m_normLibraryPath(std::move(normLibraryPath)) {}

void CNorms::GetLow(float low[NORM_ENTRY_COUNT]) const { CopyOut(m_low, low); }
void CNorms::GetHigh(float high[NORM_ENTRY_COUNT]) const { CopyOut(m_high, high); }

// The validity flag drops first, so a refused or failed lookup can't keep the flag of an earlier
// one. Kind 1 is valid even for age 0, while the other kinds need both a duration and an age and
// otherwise return before the library is loaded.
void CNorms::Lookup(int kind, int durationSeconds, int age, int sex) {
    m_valid = false;
    if (kind == 1) {
        LookupBuiltIn(age);
        m_valid = true;
        return;
    }
    if (durationSeconds == 0 || age == 0) return;
    m_valid = LookupLibrary(kind, durationSeconds, age, sex);
}

// Writes the defaults first and then replaces the five age-dependent entries. Age 35 picks the row
// up to 40, so LF runs from 6.08 to 8.14, while heart rate, SDNN and RMSSD keep their defaults.
// Age 0 means unknown and leaves all the defaults in place.
void CNorms::LookupBuiltIn(int age) {
    for (const BuiltInEntry& e : kBuiltInDefaults) {
        m_low.entry[e.entry] = e.low;
        m_high.entry[e.entry] = e.high;
    }
    if (age == 0) return;
    const AgeBand* band = &kAgeBands[0];
    while (age > band->maxAge) ++band;
    for (int k = 0; k < 5; ++k) {
        m_low.entry[kBandEntries[k]] = band->low[k];
        m_high.entry[kBandEntries[k]] = band->high[k];
    }
    m_low.entry[7] = m_high.entry[7] = 0.0f;
    m_low.entry[9] = m_high.entry[9] = 0.0f;
}

// Can return false after the records have been written, so their contents count only when the
// result is true.
bool CNorms::LookupLibrary(int kind, int durationSeconds, int age, int sex) {
    DynamicLibrary library;
    if (!library.Load(m_normLibraryPath)) return false;

    auto lowByType = library.Function<NormByTypeFn>("GetNormLowByType");
    auto highByType = library.Function<NormByTypeFn>("GetNormHighByType");
    auto meanByType = library.Function<NormByTypeFn>("GetNormMeanByType");
    bool exponentiate = true;
    // The typed functions are used only as a complete set of three; if one is missing, all three
    // values come from the plain functions, which aren't given the kind.
    if (lowByType && highByType && meanByType) {
        lowByType(&m_low, kind, age, sex, durationSeconds);
        highByType(&m_high, kind, age, sex, durationSeconds);
        meanByType(&m_mean, kind, age, sex, durationSeconds);
        // Typed answers are converted for kind 0 only; answers of the plain functions are always
        // converted.
        exponentiate = kind == 0;
    } else {
        auto low = library.Function<NormPlainFn>("GetNormLow");
        auto high = library.Function<NormHighPlainFn>("GetNormHigh");
        auto mean = library.Function<NormPlainFn>("GetNormMean");
        if (!low || !high || !mean) return false;
        low(&m_low, age, sex, durationSeconds);
        high(&m_high, age, sex, durationSeconds, 0);
        mean(&m_mean, age, sex, durationSeconds);
    }

    // A usable answer has ln HF low, ln LF high and ln TP mean set.
    if (m_low.entry[NORM_HF] == 0.0f || m_high.entry[NORM_LF] == 0.0f || m_mean.entry[NORM_TOTAL_POWER] == 0.0f)
        return false;
    // Runs after the zero test, so a rejected answer is never converted. A logarithm of 3.0
    // becomes about 20.1 ms, and an entry of 0 would become 1.
    if (exponentiate) {
        // The library delivers ln RMSSD; callers compare RMSSD in ms.
        for (NormRecord* r : {&m_low, &m_high, &m_mean})
            r->entry[NORM_RMSSD] = std::exp(r->entry[NORM_RMSSD]);
    }
    return true;
}
