// FakeNormLibrary.cpp - norm libraries with chosen export sets, for CNorms tests.
//
// Built several times with FAKE_BY_TYPE, FAKE_BY_TYPE_NO_MEAN, FAKE_PLAIN,
// FAKE_LOW_HIGH_ONLY and FAKE_ZERO_BOUND / FAKE_ZERO_ENTRY (that entry of the
// record with that bound is 0). Each record echoes its arguments: entry 0 age,
// 1 sex, 2 length (s), 11 kind (-1 on the plain exports), 7 the fifth argument
// of GetNormHigh; entry 3 = 3.0 (ln RMSSD); entries 4, 6, 8 = 1 (by type) or
// 2 (plain); entry 5 = the bound: 10 low, 20 high, 30 mean.
#include "NormRecord.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
NormRecord* Echo(NormRecord* r, float path, float bound, int kind, int age, int sex, int seconds, int fifth) {
    *r = NormRecord{};
    r->entry[0] = static_cast<float>(age);
    r->entry[1] = static_cast<float>(sex);
    r->entry[2] = static_cast<float>(seconds);
    r->entry[3] = 3.0f;
    r->entry[4] = r->entry[6] = r->entry[8] = path;
    r->entry[5] = bound;
    r->entry[7] = static_cast<float>(fifth);
    r->entry[11] = static_cast<float>(kind);
#if defined(FAKE_ZERO_BOUND) && defined(FAKE_ZERO_ENTRY)
    if (bound == FAKE_ZERO_BOUND) r->entry[FAKE_ZERO_ENTRY] = 0.0f;
#endif
    return r;
}
}  // namespace

#ifdef FAKE_BY_TYPE
FAKE_EXPORT NormRecord* GetNormLowByType(NormRecord* r, int kind, int age, int sex, int seconds) {
    return Echo(r, 1, 10, kind, age, sex, seconds, 0);
}
FAKE_EXPORT NormRecord* GetNormHighByType(NormRecord* r, int kind, int age, int sex, int seconds) {
    return Echo(r, 1, 20, kind, age, sex, seconds, 0);
}
#ifndef FAKE_BY_TYPE_NO_MEAN
FAKE_EXPORT NormRecord* GetNormMeanByType(NormRecord* r, int kind, int age, int sex, int seconds) {
    return Echo(r, 1, 30, kind, age, sex, seconds, 0);
}
#endif
#endif

#if defined(FAKE_PLAIN) || defined(FAKE_LOW_HIGH_ONLY)
FAKE_EXPORT NormRecord* GetNormLow(NormRecord* r, int age, int sex, int seconds) {
    return Echo(r, 2, 10, -1, age, sex, seconds, 0);
}
FAKE_EXPORT NormRecord* GetNormHigh(NormRecord* r, int age, int sex, int seconds, int fifth) {
    return Echo(r, 2, 20, -1, age, sex, seconds, fifth);
}
#endif
#ifdef FAKE_PLAIN
FAKE_EXPORT NormRecord* GetNormMean(NormRecord* r, int age, int sex, int seconds) {
    return Echo(r, 2, 30, -1, age, sex, seconds, 0);
}
#endif
