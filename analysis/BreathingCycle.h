// BreathingCycle.h - heart-rate extremes of one breathing cycle.
#ifndef TAVIMO_ANALYSIS_BREATHINGCYCLE_H
#define TAVIMO_ANALYSIS_BREATHINGCYCLE_H

struct BreathingCycle {
    float highestHeartRate = 0.0f;  ///< 1/min
    float lowestHeartRate = 0.0f;   ///< 1/min
    int highestIndex = 0;           ///< index of the beat with the highest rate
    int lowestIndex = 0;            ///< index of the beat with the lowest rate
};

#endif
