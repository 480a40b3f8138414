// Tests for OpenRegularFile and ReadRegularFile: plain files are read up to
// their cap; FIFOs, devices and folders are refused at once (a hang here
// would be the fault).
#include "RegularFile.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

TEST(RegularFileTest, PlainFilesAreReadUpToTheirCap) {
    ASSERT_TRUE(testenv::WriteFile("dev.ini", "[Device]\nType=1\n"));
    Result<std::string> text = ReadRegularFile("dev.ini", 16);
    ASSERT_TRUE(text.ok()) << text.detail();
    EXPECT_EQ(*text, "[Device]\nType=1\n");
    Result<std::string> tooLarge = ReadRegularFile("dev.ini", 15);
    EXPECT_FALSE(tooLarge.ok());
    EXPECT_EQ(tooLarge.detail(), "dev.ini: larger than 15 bytes");
    ASSERT_TRUE(testenv::WriteFile("empty", ""));
    EXPECT_EQ(ReadRegularFile("empty", 0).value_or("x"), "");
}

TEST(RegularFileTest, EverythingElseIsRefusedWithoutBlocking) {
    ASSERT_EQ(mkfifo("nf", 0600), 0);  // no writer: a plain open would wait for one
    std::filesystem::create_directory("folder");
    struct Case {
        const char* path;
        const char* detail;
    } cases[] = {
        {"nf", "nf: not a regular file"},
        {"/dev/zero", "/dev/zero: not a regular file"},
        {"/dev/urandom", "/dev/urandom: not a regular file"},
        {"folder", "folder: not a regular file"},
        {"missing", "missing: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Result<std::string> text = ReadRegularFile(c.path, 1 << 20);
        EXPECT_FALSE(text.ok());
        EXPECT_EQ(text.detail(), c.detail);
        Result<std::FILE*> f = OpenRegularFile(c.path);
        EXPECT_FALSE(f.ok());
    }
}
