// IsValidBeatInterval.h - acceptance test for beat intervals reported by devices.
#ifndef TAVIMO_ANALYSIS_ISVALIDBEATINTERVAL_H
#define TAVIMO_ANALYSIS_ISVALIDBEATINTERVAL_H

#include <cstdint>

/// Decides whether a candidate interval (ms) is a new beat. Rejects 0 and
/// intervals outside 285.7143 .. 2000 ms (210 .. 30 beats per minute). An
/// interval equal to the previous one is a new beat only when beatTimeMs lies
/// more than previous + previous / 2 ms after previousBeatTimeMs; beatTimeMs
/// then becomes previousBeatTimeMs + previousIntervalMs.
bool IsValidBeatInterval(int16_t intervalMs, uint32_t& beatTimeMs, int16_t previousIntervalMs,
                         uint32_t previousBeatTimeMs);

#endif
