// Tests for CSendEmail with a fake "xdg-email" on PATH that logs its
// arguments, one NUL-terminated argument each.
//
// Test organization:
//   Attach.*   the argument vector: one --attach per file, paths untouched
//   Results.*  no mail program, a failing one, a missing file
#include "CSendEmail.h"

#include "ScopedEnv.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// SetUp only prepares the folders and the log path; a test that needs a mail program must call
// InstallFake before Init, since it is InstallFake that points PATH at the bin folder.
class MailFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testenv::WorkDir();
        ::mkdir((dir + "/bin").c_str(), 0755);
        ::mkdir((dir + "/empty").c_str(), 0755);
        log = dir + "/argv.log";
        env.Set("FAKE_MAIL_LOG", log);
    }
    void InstallFake(int exitCode = 0) {
        // The NUL after each argument keeps spaces, quotes and newlines inside an argument apart
        // from its end. The script appends, so the arguments of several sends in one test add up
        // in the log.
        const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$FAKE_MAIL_LOG\"; done\nexit " +
                                   std::to_string(exitCode) + "\n";
        ASSERT_TRUE(testenv::WriteFile(dir + "/bin/xdg-email", script));
        ::chmod((dir + "/bin/xdg-email").c_str(), 0755);
        env.Set("PATH", dir + "/bin");
    }
    std::vector<std::string> LoggedArgs() {
        const std::string bytes = testenv::ReadFile(log);
        std::vector<std::string> args;
        size_t start = 0;
        // For the bytes a, NUL, b, NUL the cuts fall at 1 and 3 and give "a" and "b"; bytes after
        // the last NUL are dropped.
        for (size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\0') {
                args.push_back(bytes.substr(start, i - start));
                start = i + 1;
            }
        return args;
    }
    std::string MakeFile(const std::string& name) {
        const std::string path = dir + "/" + name;
        EXPECT_TRUE(testenv::WriteFile(path, "x"));
        return path;
    }

    ScopedEnv env;
    std::string dir, log;
};

}  // namespace

using Attach = MailFixture;
using Results = MailFixture;

TEST_F(Attach, TrailingDelimiterGivesOneAttachPerFile) {
    InstallFake();
    const std::string a = MakeFile("x.ex1"), b = MakeFile("x1.ex1");
    CSendEmail mail;
    ASSERT_EQ(mail.Init(), 0);
    EXPECT_EQ(mail.Program(), dir + "/bin/xdg-email");
    EXPECT_EQ(mail.Logon(), 0);
    EXPECT_EQ(mail.SendDocuments(a + ";" + b + ";", "ORV KX data file"), 0);
    EXPECT_EQ(mail.Logoff(), 0);
    EXPECT_EQ(mail.UnloadMapi(), 0);
    // The whole vector is compared, so an empty path after the last ';' or the subject passed as
    // an argument would fail here.
    EXPECT_EQ(LoggedArgs(), (std::vector<std::string>{"--attach", a, "--attach", b}));
}

TEST_F(Attach, ShellCharactersArriveAsOneUntouchedArgument) {
    InstallFake();
    ::mkdir((dir + "/a;b").c_str(), 0755);
    const std::string odd = MakeFile("a;b/a b \"q\" 'it' $(id) `id` ;x.ex1");
    const std::string plain = MakeFile("a b \"q\" 'it' $(id) `id` & | > x.ex1");
    CSendEmail mail;
    ASSERT_EQ(mail.Init(), 0);
    // In the ';'-separated form a ';' splits the path; a list keeps every path whole.
    EXPECT_EQ(mail.SendDocuments(plain, ""), 0);
    EXPECT_EQ(mail.SendDocuments(std::vector<std::string>{odd, plain}, ""), 0);
    EXPECT_EQ(LoggedArgs(), (std::vector<std::string>{"--attach", plain, "--attach", odd, "--attach", plain}));
}

TEST_F(Attach, RelativePathsAreMadeAbsolute) {
    InstallFake();
    MakeFile("rel.ex1");
    CSendEmail mail;
    ASSERT_EQ(mail.Init(), 0);
    // The empty parts before the name must add no --attach, and the name is completed from the
    // current folder, which has to be the work folder.
    EXPECT_EQ(mail.SendDocuments(";;rel.ex1", ""), 0);
    EXPECT_EQ(LoggedArgs(), (std::vector<std::string>{"--attach", dir + "/rel.ex1"}));
}

TEST_F(Results, NoMailProgramGivesTwo) {
    env.Set("PATH", dir + "/empty");
    CSendEmail mail;
    EXPECT_EQ(mail.LoadMapi(), 2);
    EXPECT_EQ(mail.Init(), 2);
    EXPECT_EQ(mail.Logon(), 2);
    EXPECT_EQ(mail.SendDocuments(MakeFile("x.ex1"), ""), 2);
}

TEST_F(Results, FailingProgramAndMissingFile) {
    InstallFake(3);
    CSendEmail mail;
    ASSERT_EQ(mail.Init(), 0);
    // The program's own exit code 3 is not passed on: the caller gets 2, as when there is no
    // program.
    EXPECT_EQ(mail.SendDocuments(MakeFile("x.ex1"), ""), 2);
    // One missing file stops the whole send, although y.ex1 exists. The log therefore still holds
    // just "--attach" and the path of x.ex1.
    EXPECT_EQ(mail.SendDocuments(MakeFile("y.ex1") + ";" + dir + "/missing.ex1;", ""), 11);
    EXPECT_EQ(LoggedArgs().size(), 2u);  // only the first call started it
}
