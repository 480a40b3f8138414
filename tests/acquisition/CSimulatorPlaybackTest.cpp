// Tests for CSimulatorPlayback: the simulator's two file players.
//
// Test organization:
//   Text.*      "nf": lines, skipped entries, locale, missing and empty files
//   Binary.*    "klv.ppg": raw floats, trailing bytes, missing, empty, oversized
//   Files.*     FIFOs and devices in place of either file
//   Playback.*  Next and TakeUntil, including the wrap at the end of the list
#include "CSimulatorPlayback.h"
#include "ScriptedOperator.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <unistd.h>

#include <sys/stat.h>

namespace {
std::string Floats(std::initializer_list<float> values) {
    std::string bytes;
    for (float v : values) {
        unsigned char b[4];
        std::memcpy(b, &v, 4);  // the test machine is little-endian, as the file
        bytes.append(reinterpret_cast<char*>(b), 4);
    }
    return bytes;
}

void ExpectFallback(const CSimulatorPlayback& p) {
    const auto& v = p.GetValues();
    ASSERT_EQ(v.size(), CSimulatorPlayback::kFallbackCount);
    EXPECT_FLOAT_EQ(v[0], 750.0f);
    EXPECT_NEAR(v[5], 750.0f, 1e-3);      // half of the 10-value period
    EXPECT_NEAR(v[2], 750.0f + 50.0f * std::sin(2 * M_PI * 2 / 10), 1e-3);
    EXPECT_FLOAT_EQ(v[240], 750.0f);      // second run starts again at 0
    EXPECT_NEAR(v[245], 800.0f, 1e-3);    // quarter of the 20-value period
    EXPECT_NEAR(v[479], 750.0f + 50.0f * std::sin(M_PI * 239 / 10), 1e-3);
}
}  // namespace

TEST(CSimulatorPlaybackText, ReadsOneValuePerLineSkippingUnusableOnes) {
    // Intervals under a whole millisecond would make thousands of beats a second.
    ASSERT_TRUE(testenv::WriteFile("nf", "812\r\nword\r\n790\n0\n-5\n\n  801.25 ms\nnan\n1e400\n0.001\n0.999\n1\n777"));
    ScriptedOperator op;
    CSimulatorPlayback p(true, "nf");
    EXPECT_EQ(p.GetValues(), (std::vector<float>{812.0f, 790.0f, 801.25f, 1.0f, 777.0f}));
    EXPECT_TRUE(op.boxes.empty());
}

TEST(CSimulatorPlaybackText, DecimalPointIsAlwaysAPoint) {
    if (!std::setlocale(LC_ALL, "de_DE.utf8")) GTEST_SKIP() << "no German locale";
    ASSERT_TRUE(testenv::WriteFile("nf", "812.5\n790,5\n"));
    CSimulatorPlayback p(true, "nf");
    std::setlocale(LC_ALL, "C");
    // "790,5" reads as its leading number, as the C conversion would.
    EXPECT_EQ(p.GetValues(), (std::vector<float>{812.5f, 790.0f}));
}

TEST(CSimulatorPlaybackText, MissingFileTellsTheOperatorAndFallsBack) {
    ScriptedOperator op;
    op.ExpectBox("File ERROR: nf");
    op.ExpectBox("Simulator File not found. (Random SIN + 0.1Hz SIN).");
    CSimulatorPlayback p(true, "nf");
    EXPECT_EQ(op.PendingBoxes(), 0u);
    ASSERT_EQ(op.boxes.size(), 2u);
    EXPECT_EQ(op.boxes[1].icon, MsgIcon::Error);
    ExpectFallback(p);
}

TEST(CSimulatorPlaybackText, FileWithoutValuesFallsBackWithOneMessage) {
    for (const char* content : {"", "0\n-1\nabc\n"}) {
        SCOPED_TRACE(content);
        ASSERT_TRUE(testenv::WriteFile("nf", content));
        ScriptedOperator op;
        op.ExpectBox("Simulator File not found. (Random SIN + 0.1Hz SIN).");
        CSimulatorPlayback p(true, "nf");
        EXPECT_EQ(op.boxes.size(), 1u);
        ExpectFallback(p);
    }
}

TEST(CSimulatorPlaybackBinary, ReadsRawFloatsAndIgnoresTrailingBytes) {
    ASSERT_TRUE(testenv::WriteFile("klv.ppg", Floats({1.5f, -2.25f}) + "xy"));  // 10 bytes
    CSimulatorPlayback p(false, "klv.ppg");
    EXPECT_EQ(p.GetValues(), (std::vector<float>{1.5f, -2.25f}));
}

TEST(CSimulatorPlaybackBinary, MissingFileFallsBackSilently) {
    ScriptedOperator op;
    CSimulatorPlayback missing(false, "klv.ppg");
    ExpectFallback(missing);
    CSimulatorPlayback unnamed(false, "");
    ExpectFallback(unnamed);
    EXPECT_TRUE(op.boxes.empty());
}

TEST(CSimulatorPlaybackBinary, EmptyFileGivesNoValuesAndNoFallback) {
    ASSERT_TRUE(testenv::WriteFile("klv.ppg", ""));
    ScriptedOperator op;
    CSimulatorPlayback p(false, "klv.ppg");
    EXPECT_TRUE(p.GetValues().empty());
    EXPECT_EQ(p.Next(), 0.0f);
}

TEST(CSimulatorPlaybackBinary, OversizedFileIsRefused) {
    ASSERT_TRUE(testenv::WriteFile("klv.ppg", ""));
    ASSERT_EQ(truncate("klv.ppg", CSimulatorPlayback::kMaxBinaryBytes + 4), 0);  // sparse
    ScriptedOperator op;
    op.ExpectBox("Simulator File not found. (Random SIN + 0.1Hz SIN).");
    CSimulatorPlayback p(false, "klv.ppg");
    ExpectFallback(p);
}

// A FIFO without a writer, /dev/zero and /dev/urandom in a file's place are
// refused at once (reading them would block or never end) and fall back.
TEST(CSimulatorPlaybackFiles, FilesThatAreNoRegularFilesAreRefusedWithoutBlocking) {
    for (const char* target : {"fifo", "/dev/zero", "/dev/urandom"}) {
        SCOPED_TRACE(target);
        for (const char* name : {"nf", "klv.ppg"}) {
            std::remove(name);
            if (std::strcmp(target, "fifo") == 0) {
                ASSERT_EQ(mkfifo(name, 0600), 0);
            } else {
                ASSERT_EQ(symlink(target, name), 0);
            }
        }
        ScriptedOperator op;
        op.ExpectBox("File ERROR: nf");
        op.ExpectBox("Simulator File not found. (Random SIN + 0.1Hz SIN).");
        CSimulatorPlayback text(true, "nf");
        ExpectFallback(text);
        op.ExpectBox("Simulator File not found. (Random SIN + 0.1Hz SIN).");
        CSimulatorPlayback binary(false, "klv.ppg");
        ExpectFallback(binary);
        EXPECT_EQ(op.PendingBoxes(), 0u);
    }
    const std::string log = testenv::ReadFile("Debug.log");
    EXPECT_NE(log.find("Simulator: nf: not a regular file"), std::string::npos) << log;
    EXPECT_NE(log.find("Simulator: klv.ppg: not a regular file"), std::string::npos) << log;
}

TEST(CSimulatorPlaybackPlayback, NextWrapsToTheFirstValue) {
    ASSERT_TRUE(testenv::WriteFile("klv.ppg", Floats({1.0f, 2.0f})));
    CSimulatorPlayback p(false, "klv.ppg");
    std::vector<float> got;
    for (int i = 0; i < 5; ++i) got.push_back(p.Next());
    EXPECT_EQ(got, (std::vector<float>{1, 2, 1, 2, 1}));
}

TEST(CSimulatorPlaybackPlayback, TakeUntilStopsBeforeTheLimitAndWraps) {
    ASSERT_TRUE(testenv::WriteFile("nf", "800\n800\n800\n"));
    CSimulatorPlayback p(true, "nf");
    std::vector<float> out;
    struct Step {
        float limit;
        std::vector<float> expected;
    };
    const Step steps[] = {
        {1000, {800}}, {1700, {800}}, {2500, {800}},
        {3300, {800}},          // starts again at the first value: 2400 + 800 < 3300
        {3300, {}},             // 3200 + 800 reaches the limit
        {8000, {800, 800}},     // one call never runs past the last value
        {8000, {800, 800, 800}},  // ... the next call goes on from the first
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.limit);
        p.TakeUntil(out, s.limit);
        EXPECT_EQ(out, s.expected);
    }
    EXPECT_FLOAT_EQ(p.GetAccumulatedTime(), 800.0f * 9);
    p.Reset();
    p.TakeUntil(out, 1000);
    EXPECT_EQ(out, (std::vector<float>{800}));
}

TEST(CSimulatorPlaybackPlayback, TakeUntilSkipsValuesThatMakeNoProgress) {
    // A binary list may hold zeros and NaN; they are never handed out as beats.
    ASSERT_TRUE(testenv::WriteFile("x.bin", Floats({0.0f, NAN, 500.0f, -3.0f})));
    CSimulatorPlayback p(false, "x.bin");
    std::vector<float> out;
    p.TakeUntil(out, 1e9f);
    EXPECT_EQ(out, (std::vector<float>{500.0f}));
    p.TakeUntil(out, 1e9f);
    EXPECT_EQ(out, (std::vector<float>{500.0f}));
}
