// DeviceReportFrame.h - the frame of the report channel, written and read.
//
// Frame, all little-endian:
//   offset 0  u32 dwData
//   offset 4  u32 cbData    (payload length in bytes)
//   offset 8  cbData bytes  (payload)
// The receiver never takes a payload longer than kMaxPayload: such a frame is
// refused as soon as its header is in, before any payload byte is read. The
// reply to an accepted frame is one u32 (0).
#ifndef TAVIMO_PLATFORM_DEVICEREPORTFRAME_H
#define TAVIMO_PLATFORM_DEVICEREPORTFRAME_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CCopyDataCommand.h"

namespace DeviceReportFrame {

constexpr size_t kHeaderSize = 8;
/// Longest payload a receiver reads, in bytes.
constexpr uint32_t kMaxPayload = 64;
/// Size of the reply, in bytes.
constexpr size_t kReplySize = 4;

uint32_t ReadU32(const uint8_t* bytes);
void WriteU32(uint8_t* bytes, uint32_t value);

/// Header and payload as one buffer.
std::vector<uint8_t> Encode(uint32_t dwData, const uint8_t* payload, uint32_t cbData);

/// Reads one frame from bytes that arrive in pieces.
///
///   HEADER   -> PAYLOAD   [8 header bytes in, cbData <= kMaxPayload]
///   HEADER   -> TOO_LARGE [8 header bytes in, cbData > kMaxPayload]
///   PAYLOAD  -> COMPLETE  [cbData payload bytes in; at once for cbData 0]
/// Feed takes nothing past the end of the frame (nor any payload of a frame
/// that is too large), so the bytes after it stay unread; COMPLETE and
/// TOO_LARGE take nothing more. A reader of a socket asks for Wanted() bytes
/// at a time, so it reads the header before any payload.
class Reader {
public:
    enum class State { Header, Payload, Complete, TooLarge };

    /// Takes what the frame still needs of the n bytes; returns how many.
    size_t Feed(const uint8_t* data, size_t n);
    /// Bytes still needed to finish the header or the payload (0 when done).
    size_t Wanted() const;

    State state() const { return m_state; }
    bool done() const { return m_state == State::Complete || m_state == State::TooLarge; }
    uint32_t dwData() const { return m_dwData; }
    uint32_t cbData() const { return m_cbData; }
    /// The complete frame as the receiver hands it on (COMPLETE only; lpData
    /// points into this reader).
    CopyDataStruct AsCopyData() const;

private:
    State m_state = State::Header;
    uint8_t m_header[kHeaderSize] = {};
    size_t m_headerLen = 0;
    uint32_t m_dwData = 0;
    uint32_t m_cbData = 0;
    uint8_t m_payload[kMaxPayload] = {};
    size_t m_payloadLen = 0;
};

}  // namespace DeviceReportFrame

#endif
