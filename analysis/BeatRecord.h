// BeatRecord.h - one beat interval handed to the artifact test.
#ifndef TAVIMO_ANALYSIS_BEATRECORD_H
#define TAVIMO_ANALYSIS_BEATRECORD_H

struct BeatRecord {
    float intervalMs = 0.0f;  // R-R interval ending at this beat
    bool included = true;     // false: artifact, excluded from analysis
};

#endif
