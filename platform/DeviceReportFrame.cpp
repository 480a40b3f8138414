// DeviceReportFrame.cpp - encoding and incremental reading of report frames.
#include "DeviceReportFrame.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace DeviceReportFrame {

uint32_t ReadU32(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void WriteU32(uint8_t* b, uint32_t v) {
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
    b[3] = uint8_t(v >> 24);
}

std::vector<uint8_t> Encode(uint32_t dwData, const uint8_t* payload, uint32_t cbData) {
    std::vector<uint8_t> frame(kHeaderSize + cbData);
    WriteU32(frame.data(), dwData);
    WriteU32(frame.data() + 4, cbData);
    if (cbData > 0) std::memcpy(frame.data() + kHeaderSize, payload, cbData);
    return frame;
}

size_t Reader::Wanted() const {
    switch (m_state) {
    case State::Header:
        return kHeaderSize - m_headerLen;
    case State::Payload:
        return m_cbData - m_payloadLen;
    default:
        return 0;
    }
}

size_t Reader::Feed(const uint8_t* data, size_t n) {
    size_t taken = 0;
    if (m_state == State::Header) {
        size_t k = std::min(n, kHeaderSize - m_headerLen);
        if (k > 0) std::memcpy(m_header + m_headerLen, data, k);
        m_headerLen += k;
        taken += k;
        if (m_headerLen < kHeaderSize) return taken;
        m_dwData = ReadU32(m_header);
        m_cbData = ReadU32(m_header + 4);
        m_state = m_cbData > kMaxPayload ? State::TooLarge : State::Payload;
    }
    if (m_state == State::Payload) {
        size_t k = std::min(n - taken, size_t(m_cbData) - m_payloadLen);
        if (k > 0) std::memcpy(m_payload + m_payloadLen, data + taken, k);
        m_payloadLen += k;
        taken += k;
        if (m_payloadLen == m_cbData) m_state = State::Complete;
    }
    assert(m_payloadLen <= kMaxPayload && "payload beyond its buffer");
    return taken;
}

CopyDataStruct Reader::AsCopyData() const {
    assert(m_state == State::Complete && "frame not complete");
    return CopyDataStruct{m_dwData, m_cbData, m_payload};
}

}  // namespace DeviceReportFrame
