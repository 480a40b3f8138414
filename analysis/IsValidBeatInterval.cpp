// IsValidBeatInterval.cpp - acceptance test for beat intervals reported by devices.
#include "IsValidBeatInterval.h"

bool IsValidBeatInterval(int16_t intervalMs, uint32_t& beatTimeMs, int16_t previousIntervalMs,
                         uint32_t previousBeatTimeMs) {
    if (intervalMs == 0 || intervalMs < 285.7143f || intervalMs > 2000) return false;
    if (intervalMs != previousIntervalMs) return true;
    // A repeated value is the device still reporting the last beat unless
    // about one and a half intervals have passed. Tick differences wrap.
    const uint32_t elapsedMs = beatTimeMs - previousBeatTimeMs;
    const int64_t limitMs = previousIntervalMs + previousIntervalMs / 2;
    if (static_cast<int64_t>(elapsedMs) <= limitMs) return false;
    beatTimeMs = previousBeatTimeMs + static_cast<uint32_t>(previousIntervalMs);
    return true;
}
