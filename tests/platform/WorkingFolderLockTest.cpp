// Tests for the working folder's lock: one holder at a time, a file every
// user of the folder can open, nothing but a plain file used.
#include "WorkingFolderLock.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using State = WorkingFolderLock::State;

TEST(WorkingFolderLock, OneHolderAtATimeAndTheFileReadableForTheFolderUsers) {
    const mode_t oldMask = ::umask(077);
    auto first = std::make_unique<WorkingFolderLock>();
    EXPECT_EQ(first->TryAcquire("tavmo.lock"), State::Held);
    ::umask(oldMask);
    EXPECT_EQ(fs::status("tavmo.lock").permissions() & fs::perms::mask, fs::perms(0644));
    WorkingFolderLock second;
    EXPECT_EQ(second.TryAcquire("tavmo.lock"), State::HeldElsewhere);
    first.reset();
    EXPECT_EQ(second.TryAcquire("tavmo.lock"), State::Held);
    EXPECT_TRUE(fs::exists("tavmo.lock")) << "the file is never removed";
}

TEST(WorkingFolderLock, OnlyAPlainFileIsUsed) {
    ASSERT_TRUE(testenv::WriteFile("target", "x"));
    fs::create_symlink("target", "link.lock");
    ASSERT_EQ(::mkfifo("fifo.lock", 0600), 0);
    fs::create_directory("folder.lock");
    for (const char* path : {"link.lock", "fifo.lock", "folder.lock"}) {
        SCOPED_TRACE(path);
        WorkingFolderLock lock;
        EXPECT_EQ(lock.TryAcquire(path), State::Unavailable);  // at once, also for the FIFO
        EXPECT_FALSE(lock.LastFailure().detail().empty());
    }
    EXPECT_EQ(testenv::ReadFile("target"), "x");
}
