// PulseFraming.cpp - telling the pulse-wave unit's two framings apart.
#include "PulseFraming.h"

// Searches the whole read for the frame pattern before trying pairs, because frame data can also
// happen to pass the pair test.
std::optional<PulseFraming> DetectPulseFraming(const uint8_t* data, size_t n) {
    for (size_t p = 0; p + kPulseFrameBytes < n; ++p) {
        if (data[p] == kPulseFrameStart && data[p + kPulseFrameBytes] == kPulseFrameStart)
            return PULSE_FRAMING_FRAMES;
    }
    for (size_t w = 0; w < n / 2; ++w) {
        // Either byte may carry the top bit, so a read that begins in the middle of a pair still
        // passes.
        unsigned word = data[2 * w] | (data[2 * w + 1] << 8);
        unsigned tops = word & 0x8080u;
        if (tops != 0x8000u && tops != 0x0080u)
            return std::nullopt;
    }
    return PULSE_FRAMING_PAIRS;
}
