// CSimulatorPlayback.h - a list of float values played back by sample or by time.
//
// The simulator uses two players: one replays the pulse wave of "klv.ppg"
// (raw 32-bit little-endian floats) value by value through Next; the other
// replays the R-R intervals of "nf" (one number per text line, '.' as the
// decimal point) by elapsed time through TakeUntil. Only regular files are
// read, each up to its cap. When a file is missing, is no regular file, is
// too large or yields nothing usable, the player makes up a sine series instead
// (kFallbackCount values around 750), so the simulator always has data.
#ifndef TAVIMO_ACQUISITION_CSIMULATORPLAYBACK_H
#define TAVIMO_ACQUISITION_CSIMULATORPLAYBACK_H

#include <cstddef>
#include <string>
#include <vector>

/// Owns its values; UI thread only.
class CSimulatorPlayback {
public:
    /// Largest binary file taken (bytes); a larger one counts as missing.
    static constexpr size_t kMaxBinaryBytes = 64u * 1024u * 1024u;
    /// Largest text file taken (bytes); a larger one counts as missing.
    static constexpr size_t kMaxTextBytes = 16u * 1024u * 1024u;
    /// Number of values of the made-up series (two runs of 240).
    static constexpr size_t kFallbackCount = 480;
    static constexpr const char* kFallbackMessage = "Simulator File not found. (Random SIN + 0.1Hz SIN).";

    /// Loads fileName as text (one value per line) or as raw floats.
    CSimulatorPlayback(bool text, const std::string& fileName);
    virtual ~CSimulatorPlayback() = default;

    /// Value at the sample position, then advances it (back to the first
    /// value after the last); 0.0 when there are no values.
    float Next();
    /// Replaces out with the intervals (ms) whose end, counted from the
    /// accumulated time, lies below limitMs. One call stops at the last value;
    /// the next call starts again at the first while the time keeps growing.
    void TakeUntil(std::vector<float>& out, float limitMs);
    /// Accumulated time and interval position back to 0.
    void Reset();

    void LoadText();
    void LoadBinary();
    void LoadFallback();

    const std::vector<float>& GetValues() const { return m_values; }
    float GetAccumulatedTime() const { return m_timeMs; }

private:
    float m_timeMs = 0.0f;        // sum of the intervals handed out (ms)
    size_t m_intervalPos = 0;     // next value for TakeUntil
    std::string m_fileName;
    size_t m_samplePos = 0;       // next value for Next
    std::vector<float> m_values;
};

#endif
