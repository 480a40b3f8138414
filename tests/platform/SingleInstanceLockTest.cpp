// Tests for the single-instance lock: held, held elsewhere (also after a
// program started meanwhile), a link in place of the file refused.
#include "ScopedEnv.h"
#include "SingleInstanceLock.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

class LockTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testenv::WorkDir() + "/runtime";
        std::filesystem::create_directories(dir);
        env.Set("XDG_RUNTIME_DIR", dir);
    }
    ScopedEnv env;
    std::string dir;
};

}  // namespace

TEST_F(LockTest, SecondHolderSeesItHeldUntilTheFirstGoes) {
    EXPECT_EQ(SingleInstanceLock::PathFor("ZUREVIvaza"), dir + "/ZUREVIvaza.lock");
    auto first = std::make_unique<SingleInstanceLock>("ZUREVIvaza");
    ASSERT_EQ(first->TryAcquire(), SingleInstanceLock::State::Held);
    // A program started while the lock is held (a mail client, say) and
    // still running afterwards must not keep it.
    (void)testenv::RunCommand("sleep 5 </dev/null >/dev/null 2>&1 &");
    SingleInstanceLock second("ZUREVIvaza");
    EXPECT_EQ(second.TryAcquire(), SingleInstanceLock::State::HeldElsewhere);
    first.reset();
    EXPECT_EQ(second.TryAcquire(), SingleInstanceLock::State::Held);
    // The file stays: removing it would let two instances lock two files.
    EXPECT_TRUE(std::filesystem::exists(dir + "/ZUREVIvaza.lock"));
}

TEST_F(LockTest, ALinkInPlaceOfTheFileIsRefused) {
    const std::string target = testenv::WorkDir() + "/elsewhere";
    ASSERT_TRUE(testenv::WriteFile(target, "x"));
    std::filesystem::create_symlink(target, dir + "/ZUREVIvaza.lock");
    SingleInstanceLock lock("ZUREVIvaza");
    EXPECT_EQ(lock.TryAcquire(), SingleInstanceLock::State::Unavailable);
    EXPECT_NE(lock.LastFailure().detail().find("ZUREVIvaza.lock"), std::string::npos);
    EXPECT_EQ(testenv::ReadFile(target), "x");
}

TEST(SingleInstanceLock, WithoutRuntimeFolderAFileOfTheUserInTmp) {
    ScopedEnv env;
    env.Unset("XDG_RUNTIME_DIR");
    EXPECT_EQ(SingleInstanceLock::PathFor("x"), "/tmp/x-" + std::to_string(::getuid()) + ".lock");
}
