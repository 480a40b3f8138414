// CEcgStreamParser.cpp - decoder of the serial ECG unit's byte stream.
#include "CEcgStreamParser.h"

#include <algorithm>

namespace {
// Decodes a stream in which a byte's range tells its role: below 0x40 it starts a sample, from
// 0x40 to 0x7F it starts a lettered message, and from 0x80 it carries seven data bits. Feed keeps
// its state between calls, so a message may be split across buffers. DataByte collects the
// payload, and Complete passes samples to the sink or updates the status. A start byte abandons an
// unfinished message, which lets decoding resume after lost bytes.
constexpr uint8_t kMarkLetter = 0x40;
constexpr int Bit(uint8_t value, int bit) { return (value >> bit) & 1; }
}  // namespace

void CEcgStreamParser::Reset() {
    m_message = Message::None;
    m_expected = 0;
    m_received = 0;
    m_sampleHigh = 0;
    m_lastSample = 0;
    m_sampleCounter = 0;
    m_prevMark = 0;
    // With no earlier mark, the next beat reports an interval of 0.
    m_haveMark = false;
    m_pReceived = false;
    m_nReceived = false;
    m_nFirst = 0;
    m_nSecond = 0;
}

// Works on the buffer alone, without the stream state. The bytes after the "P" are optional, and a
// field whose byte is absent keeps its value. For 0x50 0xC5 0x88 the flag is 1, the first value 5
// and the second 8.
bool CEcgStreamParser::ParseProbeReply(const uint8_t* data, size_t n, EcgUnitStatus& status) {
    const uint8_t* p = std::find(data, data + n, uint8_t{'P'});
    if (p == data + n)
        return false;
    status.unitDetected = 1;
    size_t i = static_cast<size_t>(p - data);
    if (i + 1 < n) {
        status.flag = static_cast<uint8_t>(Bit(data[i + 1], 6));
        status.firstValue = data[i + 1] & 0x0F;
    }
    if (i + 2 < n)
        status.secondValue = data[i + 2] & 0x7F;
    return true;
}

void CEcgStreamParser::Feed(const uint8_t* data, size_t n, EcgSampleSink& sink) {
    for (size_t i = 0; i < n; ++i) {
        uint8_t b = data[i];
        if (b < 0x40) {
            m_message = Message::Sample;
            m_sampleHigh = b;
            m_expected = 1;
            m_received = 0;
        } else if (b < 0x80) {
            StartLetter(b);
        } else if (m_message != Message::None) {
            DataByte(static_cast<uint8_t>(b & 0x7F), sink);
        }
    }
}

void CEcgStreamParser::StartLetter(uint8_t letter) {
    switch (letter) {
    case kMarkLetter: m_message = Message::Mark; break;
    case 'H': m_message = Message::H; break;
    case 'K': m_message = Message::K; break;
    case 'N': m_message = Message::N; break;
    case 'P': m_message = Message::P; break;
    case 'R': m_message = Message::R; break;
    case 'S': m_message = Message::S; break;
    case 'V': m_message = Message::V; break;
    case 'X': m_message = Message::X; break;
    default: m_message = Message::None; break;  // "B" and the rest: data bytes dropped
    }
    // Provisional: the first data byte sets the real length.
    m_expected = 1;
    m_received = 0;
}

void CEcgStreamParser::DataByte(uint8_t payload, EcgSampleSink& sink) {
    // The longest message has 4 data bytes and Complete resets the index, so it stays within 0 to
    // 3.
    m_data[m_received] = payload;
    if (m_received == 0) {
        // The first data byte fixes the length and carries the per-byte fields.
        switch (m_message) {
        case Message::Sample: m_expected = 1; break;
        case Message::Mark:
            // Bit 2 announces a second byte. Without it the message completes at once, and
            // markFlag4 and markFlag5 keep their earlier values.
            m_expected = Bit(payload, 2) ? 2 : 1;
            m_status.markFlag6 = static_cast<uint8_t>(Bit(payload, 3));
            m_status.markFlag3 = static_cast<uint8_t>(Bit(payload, 4));
            m_status.markFlag2 = static_cast<uint8_t>(Bit(payload, 5));
            m_status.markFlag1 = static_cast<uint8_t>(Bit(payload, 6));
            break;
        case Message::P:
            m_expected = Bit(payload, 5) ? 3 : 2;
            m_status.flag = static_cast<uint8_t>(Bit(payload, 6));
            m_status.firstValue = payload & 0x04;
            break;
        case Message::S:
            m_expected = Bit(payload, 5) ? 4 : 3;
            m_status.flag = static_cast<uint8_t>(Bit(payload, 6));
            break;
        case Message::N: m_expected = 4; break;
        case Message::K: m_expected = 3; break;
        case Message::H:
        case Message::V:
        case Message::X:
        case Message::R: m_expected = 2; break;
        case Message::None: return;
        }
    } else if (m_received == 1) {
        if (m_message == Message::Mark) {
            m_status.markFlag4 = static_cast<uint8_t>(Bit(payload, 5));
            m_status.markFlag5 = static_cast<uint8_t>(Bit(payload, 4));
        } else if (m_message == Message::P) {
            m_status.secondValue = payload;
        }
    }
    if (++m_received >= m_expected)
        Complete(sink);
}

uint16_t CEcgStreamParser::BeatInterval(uint32_t index) {
    uint32_t intervalMs = 0;
    if (m_haveMark) {
        uint64_t samples = index - m_prevMark;
        // The product is formed in 64 bits, so it cannot overflow before the division. Long gaps
        // are capped at 65535 ms to fit the 16-bit result.
        intervalMs = static_cast<uint32_t>(std::min<uint64_t>(samples * 1000 / kSampleRateHz, 0xFFFF));
    }
    m_prevMark = index;
    m_haveMark = true;
    return static_cast<uint16_t>(intervalMs);
}

void CEcgStreamParser::Complete(EcgSampleSink& sink) {
    const uint8_t* d = m_data;
    switch (m_message) {
    case Message::Sample: {
        // Joins six high and four low bits into 0..1023: a start byte of 0x20 and a payload of
        // 0x28 give 32 * 16 + 5 = 517.
        uint16_t sample = static_cast<uint16_t>(m_sampleHigh * 16 + ((d[0] >> 3) & 0x0F));
        uint16_t beat = Bit(d[0], 0) ? BeatInterval(m_sampleCounter) : 0;
        m_lastSample = sample;
        if (sink.StoreSample(sample, beat))
            m_status.sampleFlag = static_cast<uint8_t>(Bit(d[0], 1));
        // Counts even when the sink refuses the sample, so beat intervals stay in step with the
        // stream.
        ++m_sampleCounter;
        m_status.markFlag1 = 0;
        break;
    }
    case Message::Mark:
        // A mark takes the place of one sample: the last value is repeated and counted, which
        // keeps the time axis continuous.
        sink.StoreSample(m_lastSample, 0);
        ++m_sampleCounter;
        break;
    case Message::P: m_pReceived = true; break;
    case Message::S: break;
    case Message::N:
        // Two 7-bit halves, high one first: 2 and 5 give 261.
        m_nFirst = d[0] * 128 + d[1];
        m_nSecond = d[2] * 128 + d[3];
        m_nReceived = true;
        break;
    case Message::K:
        // Seven high and three low bits: d[0] = 100 and d[2] = 0x35 give the value 803, the field
        // 2 and the flag 1.
        m_status.kValue = d[0] * 8 + ((d[2] >> 4) & 7);
        m_status.kField = (d[2] >> 1) & 7;
        m_status.kFlag = static_cast<uint8_t>(Bit(d[2], 0));
        break;
    case Message::H: m_status.hValue = d[0] * 8 + ((d[1] >> 4) & 7); break;
    case Message::V: m_status.vValue = d[0] * 8 + ((d[1] >> 4) & 7); break;
    case Message::X: m_status.xValue = d[0] * 8 + ((d[1] >> 4) & 7); break;
    case Message::R: m_status.rValue = d[0] * 8 + ((d[1] >> 4) & 7); break;
    case Message::None: break;
    }
    // Further data bytes are now ignored until a new start byte arrives.
    m_message = Message::None;
    m_received = 0;
}
