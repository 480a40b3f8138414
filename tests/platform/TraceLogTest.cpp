// Tests for TraceLog: "Debug.log" in the working folder.
//
// Test organization:
//   FirstWrite.*  truncation and the date line
//   Retry.*       a failed creation is retried by the next message
//   Close.*       close-after-write reopens for appending
#include "TraceLog.h"

#include "FakeClock.h"
#include "OleDateTime.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(TraceLogTest, FirstWriteTruncatesAndWritesDateLine) {
    ScopedFakeClock fake;
    fake.clock.SetOleNow(OleDateTime(2026, 3, 7, 14, 5, 9).m_dt);
    fake.clock.SetTick(0);
    ASSERT_TRUE(testenv::WriteFile("Debug.log", "old content\n"));
    TraceLog log;
    log.Log("CWndBaseline::OpenTab");
    log.Log("CDataSource::StartCollectData");
    EXPECT_EQ(testenv::ReadFile("Debug.log"),
              "07/03/2026 14:05:09\nCWndBaseline::OpenTab\nCDataSource::StartCollectData\n");
}

TEST(TraceLogTest, FailedCreationIsRetriedAndGetsTheDateLine) {
    ScopedFakeClock fake;
    fake.clock.SetOleNow(OleDateTime(2026, 12, 18, 8, 0, 0).m_dt);
    fake.clock.SetTick(0);
    // A folder of that name makes creation fail.
    std::filesystem::create_directory("trace");
    TraceLog log("trace");
    log.Log("lost");
    EXPECT_FALSE(log.IsOpen());
    std::filesystem::remove("trace");
    log.Log("second");
    log.Log("third");
    EXPECT_EQ(testenv::ReadFile("trace"), "18/12/2026 08:00:00\nsecond\nthird\n");
}

TEST(TraceLogTest, CloseAfterWriteAppendsOnReopen) {
    TraceLog log;
    log.Log("one", true);
    EXPECT_FALSE(log.IsOpen());
    log.Log("two");  // file closed, not close-after-write: dropped
    log.Log("three", true);
    std::string text = testenv::ReadFile("Debug.log");
    EXPECT_NE(text.find("\none\nthree\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("two"), std::string::npos);
}
