// Tests for the pulse-wave unit's stream decoders, framing detection and the
// stable-value filter, on byte buffers.
//
// Test organization:
//   PulsePairDecoder.*   two-byte values, channel bits, stray and repeated bytes
//   PulseFrameDecoder.*  ten-byte frames, check byte ignored, short/long frames
//   PulseFramingDetect.* frames, pairs, contradicting words, one-byte reads
//   StableValueFilter.*  the run of more than ten equal values
#include "CPulseFrameDecoder.h"
#include "CPulsePairDecoder.h"
#include "CStableValueFilter.h"
#include "PulseFraming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

struct RecordingSink : PulseValueSink {
    std::vector<std::pair<int, int>> values;  // channel, value
    void StoreValue(int channel, uint16_t value) override { values.emplace_back(channel, value); }
};

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

std::vector<uint8_t> Pair(int channel, int value) {
    return Bytes({value & 0x7F, 0x80 | (channel << 5) | ((value >> 7) & 0x1F)});
}

std::vector<uint8_t> Frame(int v0, int v1, int v2, int v3, bool goodCheck = true) {
    std::vector<uint8_t> f = {kPulseFrameStart};
    for (int v : {v0, v1, v2, v3}) {
        f.push_back(static_cast<uint8_t>(v & 0xFF));
        f.push_back(static_cast<uint8_t>(v >> 8));
    }
    uint8_t check = 0;
    for (uint8_t b : f)
        check ^= b;
    f.push_back(goodCheck ? check : static_cast<uint8_t>(check ^ 0x5A));
    return f;
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

TEST(PulsePairDecoder, DecodesValueAndChannel) {
    CPulsePairDecoder decoder;
    RecordingSink sink;
    std::vector<uint8_t> bytes = Bytes({0x15, 0xA3});  // channel 1, 3 x 128 + 0x15
    Append(bytes, Pair(0, 4095));
    Append(bytes, Pair(2, 0));
    Append(bytes, Pair(3, 1234));
    decoder.Feed(bytes.data(), bytes.size(), sink);
    std::vector<std::pair<int, int>> expected = {{1, 405}, {0, 4095}, {2, 0}, {3, 1234}};
    EXPECT_EQ(sink.values, expected);
}

TEST(PulsePairDecoder, StrayAndRepeatedBytes) {
    CPulsePairDecoder decoder;
    RecordingSink sink;
    // A top-bit byte first is ignored; of two first bytes the second counts;
    // a second top-bit byte after a complete pair is ignored too.
    std::vector<uint8_t> bytes = Bytes({0x85, 0x11, 0x22, 0x81, 0x82});
    decoder.Feed(bytes.data(), 2, sink);  // split between reads
    decoder.Feed(bytes.data() + 2, bytes.size() - 2, sink);
    std::vector<std::pair<int, int>> expected = {{0, 128 + 0x22}};
    EXPECT_EQ(sink.values, expected);
}

TEST(PulseFrameDecoder, StoresFramesWhateverTheCheckByte) {
    CPulseFrameDecoder decoder;
    RecordingSink sink;
    std::vector<uint8_t> bytes = Frame(1, 0x1234, 65535, 0x0102, false);
    Append(bytes, Frame(7, 8, 9, 10));
    bytes.push_back(kPulseFrameStart);  // closes the second frame
    decoder.Feed(bytes.data(), 13, sink);  // a frame split over two reads
    decoder.Feed(bytes.data() + 13, bytes.size() - 13, sink);
    std::vector<std::pair<int, int>> expected = {{0, 1}, {1, 0x1234}, {2, 65535}, {3, 0x0102},
                                                 {0, 7}, {1, 8}, {2, 9}, {3, 10}};
    EXPECT_EQ(sink.values, expected);
}

TEST(PulseFrameDecoder, WrongLengthStartsNewFrame) {
    struct Case { std::string name; std::vector<uint8_t> bytes; size_t values; };
    std::vector<uint8_t> shortFrame = Bytes({0x49, 1, 2, 3, 4, 5, 6, 7, 8, 0x49});
    std::vector<uint8_t> longFrame = Bytes({0x49, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0x49});
    std::vector<uint8_t> dataIsI = Bytes({0x49, 1, 0x49, 3, 4, 5, 6, 7, 8, 9, 0x49});
    std::vector<uint8_t> recovered = shortFrame;  // the "I" that ended it starts a good one
    Append(recovered, Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 0x49}));
    std::vector<uint8_t> leading = Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 0x49});  // counts from the first byte
    const Case cases[] = {
        {"eight bytes after I", shortFrame, 0},
        {"ten bytes after I", longFrame, 0},
        {"data byte equal to I", dataIsI, 0},
        {"frame right after a short one", recovered, 4},
        {"nine bytes before the first I", leading, 4},
    };
    for (const Case& c : cases) {
        CPulseFrameDecoder decoder;
        RecordingSink sink;
        decoder.Feed(c.bytes.data(), c.bytes.size(), sink);
        EXPECT_EQ(sink.values.size(), c.values) << c.name;
    }
}

TEST(PulseFramingDetect, TableOfReads) {
    struct Case { std::string name; std::vector<uint8_t> bytes; std::optional<PulseFraming> framing; };
    std::vector<uint8_t> frames = Bytes({0x00, 0x13});
    for (int i = 0; i < 6; ++i)
        Append(frames, Frame(100 + i, 800, 3, 4));
    std::vector<uint8_t> pairs;
    for (int i = 0; i < 32; ++i)
        Append(pairs, Pair(i % 4, 100 * i));
    std::vector<uint8_t> pairsOffset(pairs.begin() + 1, pairs.end());  // read starts mid-pair
    std::vector<uint8_t> bothTops = pairs;
    bothTops[40] = 0x81;  // word 20 now has both top bits set
    std::vector<uint8_t> noTops(64, 0x12);
    // Exactly ten bytes: "I" at 0 and 10 needs eleven, so this is no frame.
    std::vector<uint8_t> tenBytes = Bytes({0x49, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    std::vector<uint8_t> elevenBytes = tenBytes;
    elevenBytes.push_back(0x49);
    const Case cases[] = {
        {"frames", frames, PULSE_FRAMING_FRAMES},
        {"pairs", pairs, PULSE_FRAMING_PAIRS},
        {"pairs, odd start", pairsOffset, PULSE_FRAMING_PAIRS},
        {"one word with both top bits", bothTops, std::nullopt},
        {"no top bits", noTops, std::nullopt},
        {"one byte holds no word", Bytes({0x12}), PULSE_FRAMING_PAIRS},
        {"one top-bit byte", Bytes({0x92}), PULSE_FRAMING_PAIRS},
        {"ten bytes, short of a frame", tenBytes, std::nullopt},
        {"eleven bytes, one frame", elevenBytes, PULSE_FRAMING_FRAMES},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectPulseFraming(c.bytes.data(), c.bytes.size()), c.framing) << c.name;
}

TEST(StableValueFilter, NeedsMoreThanTenEqualValues) {
    CStableValueFilter filter;
    EXPECT_EQ(filter.Value(), 1000.0f);
    for (int i = 0; i < 10; ++i)
        filter.Feed(800.0f);
    EXPECT_EQ(filter.Value(), 1000.0f);
    EXPECT_FALSE(filter.HasOutput());
    filter.Feed(800.0f);
    EXPECT_EQ(filter.Value(), 800.0f);
    EXPECT_TRUE(filter.HasOutput());
    // A different value restarts the run; the output holds meanwhile.
    for (int i = 0; i < 10; ++i)
        filter.Feed(i % 2 ? 700.0f : 900.0f);  // ends on 700
    for (int i = 0; i < 10; ++i)
        filter.Feed(900.0f);
    EXPECT_EQ(filter.Value(), 800.0f);
    filter.Feed(900.0f);
    EXPECT_EQ(filter.Value(), 900.0f);
    // NaN never matches itself, so it never gets through.
    for (int i = 0; i < 20; ++i)
        filter.Feed(std::nanf(""));
    EXPECT_EQ(filter.Value(), 900.0f);
}
