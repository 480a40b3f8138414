// fuzz_report_frame.cpp - the report frame reader and the report's acceptance
// on arbitrary bytes arriving in arbitrary pieces.
//
// Input: byte 0 is the piece length (1 to 16), the rest is the stream.
// Invariants: the reader takes nothing past the end of its frame, never holds
// more than 64 payload bytes, refuses cbData > 64 from the header alone, and a frame is
// accepted as a device report only for 55 with 12 bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CCopyDataCommand.h"
#include "DeviceReportFrame.h"

#define CHECK(cond)                \
    do {                           \
        if (!(cond)) std::abort(); \
    } while (0)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t piece = size_t(data[0] % 16) + 1;
    const uint8_t* stream = data + 1;
    const size_t n = size - 1;

    using Reader = DeviceReportFrame::Reader;
    Reader reader;
    size_t pos = 0;
    while (pos < n && !reader.done()) {
        size_t len = n - pos < piece ? n - pos : piece;
        size_t taken = reader.Feed(stream + pos, len);
        CHECK(taken <= len);
        CHECK(taken > 0);
        pos += taken;
    }
    if (n >= DeviceReportFrame::kHeaderSize) {
        const uint32_t dw = DeviceReportFrame::ReadU32(stream);
        const uint32_t cb = DeviceReportFrame::ReadU32(stream + 4);
        CHECK(reader.dwData() == dw && reader.cbData() == cb);
        if (cb > DeviceReportFrame::kMaxPayload) {
            CHECK(reader.state() == Reader::State::TooLarge);
            CHECK(pos == DeviceReportFrame::kHeaderSize);
        } else if (n >= DeviceReportFrame::kHeaderSize + cb) {
            CHECK(reader.state() == Reader::State::Complete);
            CHECK(pos == DeviceReportFrame::kHeaderSize + cb);
        }
    } else {
        CHECK(reader.state() == Reader::State::Header);
    }
    if (reader.state() == Reader::State::Complete) {
        CopyDataStruct cds = reader.AsCopyData();
        CHECK(std::memcmp(cds.lpData, stream + DeviceReportFrame::kHeaderSize, cds.cbData) == 0);
        CCopyDataCommand command;
        uint32_t v[3] = {0, 0, 0};
        bool accepted = command.Parse(&cds, v);
        CHECK(accepted == (cds.dwData == 55 && cds.cbData == 12));
        if (accepted) CHECK(v[0] == DeviceReportFrame::ReadU32(stream + 8));
    }
    return 0;
}
