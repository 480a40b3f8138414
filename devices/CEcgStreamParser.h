// CEcgStreamParser.h - decoder of the serial ECG unit's byte stream.
//
// Every byte falls into one of three classes:
//   0x00-0x3F  first byte of a sample (its high 6 bits); starts a sample message
//   0x40-0x7F  a message letter: 0x40 (mark), "H" "K" "N" "P" "R" "S" "V" "X"
//              start their message; any other letter starts nothing
//   0x80-0xFF  a data byte (7-bit payload) of the message in progress, else dropped
// A sample byte or a letter abandons the message in progress. Data bytes per
// message: sample 1; mark 1 (2 when bit 2 of the first is set); "P" 2 (3 when
// bit 5 of the first is set); "S" 3 (4 likewise); "N" 4; "K" 3; "H" "V" "X" "R" 2.
//
// Samples are 10-bit: first byte x 16 + bits 3-6 of the payload; bit 0 of the
// payload marks a beat. Each sample and each mark message yields one entry for
// both channels: the sample value (a mark repeats the previous one) and the beat
// interval in ms at a marked sample, else 0.
#ifndef TAVIMO_DEVICES_CECGSTREAMPARSER_H
#define TAVIMO_DEVICES_CECGSTREAMPARSER_H

#include "EcgUnitStatus.h"

#include <cstddef>
#include <cstdint>

/// Receives the decoded samples.
class EcgSampleSink {
public:
    virtual ~EcgSampleSink() = default;
    /// One sample (0..1023) and its beat interval (ms, 0 = no beat); returns
    /// whether the beat channel had room for it.
    virtual bool StoreSample(uint16_t sample, uint16_t beatIntervalMs) = 0;
};

/// Parser state of one reader thread. Not thread-safe; owns no buffers.
class CEcgStreamParser {
public:
    static constexpr uint32_t kSampleRateHz = 250;

    /// Back to the state of a new run: no message, sample counter 0, no mark
    /// seen, replies cleared. The status is kept.
    void Reset();
    /// Feeds n bytes; samples go to sink.
    void Feed(const uint8_t* data, size_t n, EcgSampleSink& sink);

    /// Searches one probe read for "P": sets unitDetected and, from the bytes
    /// after it when they are there, flag, id (firstValue) and version
    /// (secondValue). Returns whether "P" was seen.
    static bool ParseProbeReply(const uint8_t* data, size_t n, EcgUnitStatus& status);

    EcgUnitStatus& Status() { return m_status; }
    const EcgUnitStatus& Status() const { return m_status; }

    bool PReceived() const { return m_pReceived; }
    void ClearPReceived() { m_pReceived = false; }
    bool NReceived() const { return m_nReceived; }
    void ClearNReceived() { m_nReceived = false; }
    /// The two 14-bit values of the last complete "N" reply.
    int32_t NFirst() const { return m_nFirst; }
    int32_t NSecond() const { return m_nSecond; }
    /// Samples and mark messages since Reset.
    uint32_t SampleCounter() const { return m_sampleCounter; }

private:
    enum class Message { None, Sample, Mark, P, S, N, K, H, V, X, R };

    void StartLetter(uint8_t letter);
    void DataByte(uint8_t payload, EcgSampleSink& sink);
    void Complete(EcgSampleSink& sink);
    /// Beat interval in ms from the previous mark to sample index `index`,
    /// saturated at 65535 after a long gap; 0 for the first mark.
    uint16_t BeatInterval(uint32_t index);

    EcgUnitStatus m_status;
    Message m_message = Message::None;
    int m_expected = 0;             // data bytes the message needs
    int m_received = 0;             // data bytes it has
    uint8_t m_data[4] = {0, 0, 0, 0};
    uint16_t m_sampleHigh = 0;      // first byte of the sample in progress
    uint16_t m_lastSample = 0;      // value a mark message repeats
    uint32_t m_sampleCounter = 0;
    uint32_t m_prevMark = 0;        // sample index of the previous beat mark
    bool m_haveMark = false;
    bool m_pReceived = false;
    bool m_nReceived = false;
    int32_t m_nFirst = 0;
    int32_t m_nSecond = 0;
};

#endif
