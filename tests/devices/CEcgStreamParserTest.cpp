// Tests for CEcgStreamParser: the serial ECG unit's byte stream on buffers.
//
// Test organization:
//   EcgParserSamples.*   sample and mark messages, beat intervals, split reads, saturation
//   EcgParserMessages.*  "P", "N", "K", "H".."R" replies, abandoned messages, stray bytes
//   EcgParserProbe.*     the probe reply search
#include "CEcgStreamParser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct RecordingSink : EcgSampleSink {
    std::vector<std::pair<uint16_t, uint16_t>> entries;  // sample, beat interval (ms)
    bool beatChannelHasRoom = true;
    bool StoreSample(uint16_t sample, uint16_t beatMs) override {
        entries.emplace_back(sample, beatMs);
        return beatChannelHasRoom;
    }
};

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    return out;
}

void Feed(CEcgStreamParser& parser, const std::vector<uint8_t>& bytes, RecordingSink& sink) {
    parser.Feed(bytes.data(), bytes.size(), sink);
}

// One sample message: value (0..1023), beat mark, sample flag (bit 1).
std::vector<uint8_t> Sample(int value, bool mark, bool flag = false) {
    return Bytes({value >> 4, 0x80 | ((value & 0x0F) << 3) | (flag ? 2 : 0) | (mark ? 1 : 0)});
}

}  // namespace

TEST(EcgParserSamples, DecodesValueAndFirstMarkGivesZero) {
    CEcgStreamParser parser;
    RecordingSink sink;
    Feed(parser, Bytes({0x25, 0xB9}), sink);
    ASSERT_EQ(sink.entries.size(), 1u);
    EXPECT_EQ(sink.entries[0].first, 599);   // 0x25 x 16 + 7
    EXPECT_EQ(sink.entries[0].second, 0);    // first mark of the run
    EXPECT_EQ(parser.SampleCounter(), 1u);
}

TEST(EcgParserSamples, MarkIntervalsFromSampleCount) {
    struct Case { int gapSamples; uint16_t expectedMs; };
    const Case cases[] = {
        {250, 1000}, {1, 4}, {201, 804},
        {16383, 65532},   // the last gap that fits 16 bits
        {16384, 65535},   // 65536 ms saturates instead of wrapping to 0
        {30000, 65535},
    };
    for (const Case& c : cases) {
        CEcgStreamParser parser;
        RecordingSink sink;
        Feed(parser, Sample(100, true), sink);
        for (int i = 1; i < c.gapSamples; ++i)
            Feed(parser, Sample(100, false), sink);
        Feed(parser, Sample(100, true), sink);
        ASSERT_EQ(sink.entries.size(), static_cast<size_t>(c.gapSamples) + 1);
        EXPECT_EQ(sink.entries.back().second, c.expectedMs) << "gap " << c.gapSamples;
        for (size_t i = 1; i + 1 < sink.entries.size(); ++i)
            ASSERT_EQ(sink.entries[i].second, 0) << "unmarked sample " << i;
    }
}

TEST(EcgParserSamples, SampleSplitOverTwoReads) {
    CEcgStreamParser parser;
    RecordingSink sink;
    Feed(parser, Bytes({0x3F}), sink);
    EXPECT_TRUE(sink.entries.empty());
    Feed(parser, Bytes({0xF8}), sink);
    ASSERT_EQ(sink.entries.size(), 1u);
    EXPECT_EQ(sink.entries[0].first, 1023);
}

TEST(EcgParserSamples, MarkMessageRepeatsPreviousValue) {
    CEcgStreamParser parser;
    RecordingSink sink;
    Feed(parser, Sample(700, true), sink);
    Feed(parser, Bytes({0x40, 0x80}), sink);
    ASSERT_EQ(sink.entries.size(), 2u);
    EXPECT_EQ(sink.entries[1], std::make_pair(uint16_t{700}, uint16_t{0}));
    // Bit 2 of the first data byte asks for a second one.
    Feed(parser, Bytes({0x40, 0x84}), sink);
    EXPECT_EQ(sink.entries.size(), 2u);
    Feed(parser, Bytes({0xB0}), sink);
    ASSERT_EQ(sink.entries.size(), 3u);
    EXPECT_EQ(sink.entries[2].first, 700);
    EXPECT_EQ(parser.Status().markFlag4, 1);  // bit 5 of the second byte
    EXPECT_EQ(parser.Status().markFlag5, 1);  // bit 4
    // Marks count as samples: the next beat interval includes them.
    Feed(parser, Sample(10, true), sink);
    EXPECT_EQ(sink.entries.back().second, 3 * 4);
}

TEST(EcgParserSamples, MarkFlagsAndSampleFlag) {
    CEcgStreamParser parser;
    RecordingSink sink;
    Feed(parser, Bytes({0x40, 0x80 | 0x78}), sink);  // bits 6, 5, 4, 3
    const EcgUnitStatus& s = parser.Status();
    EXPECT_EQ(s.markFlag1, 1);
    EXPECT_EQ(s.markFlag2, 1);
    EXPECT_EQ(s.markFlag3, 1);
    EXPECT_EQ(s.markFlag6, 1);
    Feed(parser, Sample(5, false, true), sink);
    EXPECT_EQ(s.markFlag1, 0);  // cleared by an ordinary sample
    EXPECT_EQ(s.sampleFlag, 1);
    // The sample flag follows only samples whose beat entry found room.
    sink.beatChannelHasRoom = false;
    Feed(parser, Sample(5, false, false), sink);
    EXPECT_EQ(s.sampleFlag, 1);
    sink.beatChannelHasRoom = true;
    Feed(parser, Sample(5, false, false), sink);
    EXPECT_EQ(s.sampleFlag, 0);
}

TEST(EcgParserMessages, LetterOrSampleAbandonsMessageInProgress) {
    struct Case { std::string name; std::vector<uint8_t> bytes; size_t samples; bool nReceived; };
    const Case cases[] = {
        {"letter B drops the sample's data byte", Bytes({0x25, 'B', 0xB9}), 0, false},
        {"unknown letter drops following data", Bytes({'Q', 0x81, 0x82}), 0, false},
        {"sample byte replaces sample byte", Bytes({0x25, 0x10, 0x80}), 1, false},
        {"letter after N and two data bytes", Bytes({'N', 0x81, 0x82, 'H', 0x83, 0x84}), 0, false},
        {"sample byte after N and two data bytes", Bytes({'N', 0x81, 0x82, 0x01, 0x83, 0x84}), 1, false},
        {"stray data bytes without a message", Bytes({0x81, 0xFF, 0x80}), 0, false},
        {"complete N", Bytes({'N', 0x81, 0x82, 0x83, 0x84}), 0, true},
    };
    for (const Case& c : cases) {
        CEcgStreamParser parser;
        RecordingSink sink;
        Feed(parser, c.bytes, sink);
        EXPECT_EQ(sink.entries.size(), c.samples) << c.name;
        EXPECT_EQ(parser.NReceived(), c.nReceived) << c.name;
    }
}

TEST(EcgParserMessages, RepliesFillStatus) {
    CEcgStreamParser parser;
    RecordingSink sink;
    Feed(parser, Bytes({'P', 0xC4, 0x85}), sink);
    EXPECT_TRUE(parser.PReceived());
    EXPECT_EQ(parser.Status().flag, 1);
    EXPECT_EQ(parser.Status().firstValue, 4);  // bit 2 only
    EXPECT_EQ(parser.Status().secondValue, 5);

    Feed(parser, Bytes({'N', 0x81, 0x82, 0x83, 0x84}), sink);
    EXPECT_EQ(parser.NFirst(), 130);
    EXPECT_EQ(parser.NSecond(), 388);

    Feed(parser, Bytes({'K', 0x85, 0x80, 0xDB}), sink);  // 0x5B: bits 4-6 = 5, 1-3 = 5, 0 = 1
    EXPECT_EQ(parser.Status().kValue, 5 * 8 + 5);
    EXPECT_EQ(parser.Status().kField, 5);
    EXPECT_EQ(parser.Status().kFlag, 1);

    Feed(parser, Bytes({'H', 0xFF, 0xF0, 'V', 0x81, 0x90, 'X', 0x82, 0xA0, 'R', 0x83, 0xB0}), sink);
    EXPECT_EQ(parser.Status().hValue, 127 * 8 + 7);
    EXPECT_EQ(parser.Status().vValue, 8 + 1);
    EXPECT_EQ(parser.Status().xValue, 16 + 2);
    EXPECT_EQ(parser.Status().rValue, 24 + 3);

    // "S" sets the flag from its first byte.
    Feed(parser, Bytes({'S', 0x80, 0x80, 0x80}), sink);
    EXPECT_EQ(parser.Status().flag, 0);
    EXPECT_TRUE(sink.entries.empty());
}

TEST(EcgParserMessages, LongFormsNeedTheirExtraByte) {
    CEcgStreamParser parser;
    RecordingSink sink;
    Feed(parser, Bytes({'P', 0xA0, 0x80}), sink);  // bit 5: three data bytes
    EXPECT_FALSE(parser.PReceived());
    Feed(parser, Bytes({0x80}), sink);
    EXPECT_TRUE(parser.PReceived());
    // "S" with bit 5 takes four; a sample right after it decodes normally.
    Feed(parser, Bytes({'S', 0xA0, 0x80, 0x80, 0x80}), sink);
    Feed(parser, Sample(42, false), sink);
    ASSERT_EQ(sink.entries.size(), 1u);
    EXPECT_EQ(sink.entries[0].first, 42);
}

TEST(EcgParserProbe, FindsReplyAndReadsIdAndVersion) {
    struct Case { std::vector<uint8_t> bytes; bool seen; int flag, id, version; };
    const Case cases[] = {
        {Bytes({0x01, 0x99, 'P', 0xC3, 0x85}), true, 1, 3, 5},
        {Bytes({'P', 0x93}), true, 0, 3, 0},  // version byte missing
        {Bytes({0x10, 'P'}), true, 0, 0, 0},  // "P" last: neither id nor version
        {Bytes({0x10, 'Q', 0x80}), false, 0, 0, 0},
        {Bytes({}), false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EcgUnitStatus status;
        bool seen = CEcgStreamParser::ParseProbeReply(c.bytes.data(), c.bytes.size(), status);
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(status.unitDetected, c.seen ? 1 : 0);
        EXPECT_EQ(status.flag, c.flag);
        EXPECT_EQ(status.firstValue, c.id);
        EXPECT_EQ(status.secondValue, c.version);
    }
}
