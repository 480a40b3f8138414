// Tests for Status and Result: codes, details, and the trace-log line.
#include "Status.h"

#include "TestEnv.h"
#include "TraceLog.h"

#include <gtest/gtest.h>

TEST(StatusTest, SuccessFailureAndContext) {
    Status ok;
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(ok.code(), 0);
    Status bad = Status::Failure(2, "missing export PX_Open");
    EXPECT_FALSE(bad);
    EXPECT_EQ(bad.code(), 2);
    // WithContext keeps the code and puts the context and ": " before the detail; applied to a
    // success it must still give a success.
    Status ctx = bad.WithContext("px40.dll");
    EXPECT_EQ(ctx.code(), 2);
    EXPECT_EQ(ctx.detail(), "px40.dll: missing export PX_Open");
    EXPECT_TRUE(Status::Ok().WithContext("x").ok());
}

TEST(StatusTest, ResultHoldsValueOrFailure) {
    Result<int> r = 7;
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, 7);
    Result<int> f = Status::Failure(3, "no such table");
    EXPECT_FALSE(f.ok());
    EXPECT_EQ(f.code(), 3);
    EXPECT_EQ(f.detail(), "no such table");
    // No value is held after a failure, so the fallback -1 comes back.
    EXPECT_EQ(f.value_or(-1), -1);
}

TEST(StatusTest, LogFailureWritesDetailOnlyForFailures) {
    (void)LogFailure("Compact", Status::Ok());
    Status s = LogFailure("Compact", Status::Failure(1, "disk I/O error"));
    EXPECT_EQ(s.code(), 1);
    // Debug.log is read back only after the shared trace is closed, so the check does not depend
    // on buffered text.
    AppTrace().Close();
    std::string text = testenv::ReadFile("Debug.log");
    EXPECT_NE(text.find("\nCompact: disk I/O error\n"), std::string::npos) << text;
    // A success must not leave a bare title line; the failure's own line has a colon after
    // "Compact" and so cannot match.
    EXPECT_EQ(text.find("Compact\n"), std::string::npos) << text;
}
