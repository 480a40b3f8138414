// SignalData.h - the live or loaded data of one data source.
//
// While recording, rrIntervals, rawRRIntervals, beatPositions and beatTimes
// always have the same length (one entry per beat); the two signal arrays
// have the same length as each other and grow independently of the beats.
#ifndef TAVIMO_DEVICES_SIGNALDATA_H
#define TAVIMO_DEVICES_SIGNALDATA_H

#include <cstdint>
#include <vector>

struct SignalData {
    int16_t displayMin = 0;                // display range of the signal
    int16_t displayMax = 0;
    std::vector<float> signal;             // samples as delivered
    std::vector<int16_t> signal16;         // the same, truncated to 16 bits
    std::vector<int16_t> rrIntervals;      // ms, after the three-beat correction
    std::vector<int16_t> rawRRIntervals;   // ms, as they arrived
    std::vector<int32_t> beatPositions;    // sample index; negative = excluded from analysis
    std::vector<uint32_t> beatTimes;       // ms: tick at arrival, or position x 1000 / rate
};

#endif
