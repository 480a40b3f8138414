// Tests for the device report channel: frame reading, the report's acceptance,
// and the socket served without blocking.
//
// Test organization:
//   ReportFrame.*    a frame fed in pieces; the header alone decides "too large"
//   CopyData.*       which (dwData, cbData) pairs are a device report
//   ReportSocket.*   the real socket: path, sender, bad input, deadline, burst,
//                    a peer of another user; sockets of ended programs removed
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <thread>

#include "CCopyDataCommand.h"
#include "DeviceReportChannel.h"
#include "DeviceReportFrame.h"
#include "FakeClock.h"
#include "ScopedEnv.h"
#include "TestEnv.h"

namespace {

// Builds the 12-byte payload of a device report: three 32-bit values at offsets 0, 4 and 8,
// written with the frame's own WriteU32 so that the byte order matches what Parse reads.
std::vector<uint8_t> Report(uint32_t a, uint32_t b, uint32_t c) {
    std::vector<uint8_t> p(12);
    DeviceReportFrame::WriteU32(p.data(), a);
    DeviceReportFrame::WriteU32(p.data() + 4, b);
    DeviceReportFrame::WriteU32(p.data() + 8, c);
    return p;
}

sockaddr_un Address(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The structure starts zeroed and the copy stops one byte short of the array, so the path
    // stays NUL-terminated.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    return addr;
}

/// A socket file that nobody serves, as an ended program leaves it.
void MakeStaleSocket(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr = Address(path);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Closing a bound socket does not remove its file. As listen was never called either, a later
    // connect finds the file but is refused.
    close(fd);
}

/// A client socket connected to `path` (non-blocking), or -1.
int ConnectRaw(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr = Address(path);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    // Set after connect, so that connecting may wait but a later recv returns at once with EAGAIN.
    // The tests run client and server on one thread, where a blocking recv would hang.
    fcntl(fd, F_SETFL, O_NONBLOCK);
    return fd;
}

void WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    // MSG_NOSIGNAL makes a closed peer show up as a failed send; otherwise SIGPIPE would end the
    // test program. These frames are small enough for a single send to take them whole.
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
}

/// What the client sees after the server has acted: the reply, or the end.
enum class Seen { Reply0, ClosedWithoutReply, StillOpen };
// Tells the outcome from one or two reads, so call it after the server has been pumped. It
// consumes the reply: a second call on the same socket would no longer see it.
Seen ClientSees(int fd) {
    uint8_t buf[8];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EAGAIN) return Seen::StillOpen;
    if (n == 4 && DeviceReportFrame::ReadU32(buf) == 0) {
        // Closed after the reply.
        return recv(fd, buf, sizeof buf, 0) == 0 ? Seen::Reply0 : Seen::StillOpen;
    }
    // An end of stream, a reset connection and a reply other than 0 all land here.
    return Seen::ClosedWithoutReply;
}

/// A server in the test's folder whose handler keeps what it was handed.
struct ServerFixture : ::testing::Test {
    // The order of the members matters: the fake clock and both lists are built before the server
    // and destroyed after it, so the handler, which captures this, never meets a list that is
    // already gone.
    ScopedFakeClock fake;
    std::vector<std::pair<uint32_t, uint32_t>> frames;  // (dwData, cbData) handed over
    std::vector<std::array<uint32_t, 3>> reports;       // accepted device reports
    DeviceReportServer server{[this](const CopyDataStruct& cds) {
        // Every frame handed over is noted before Parse judges it. A test can thus tell a frame
        // refused by Parse (in frames, not in reports) from one the server dropped itself (in
        // neither).
        frames.emplace_back(cds.dwData, cds.cbData);
        CCopyDataCommand command;
        uint32_t v[3];
        if (command.Parse(&cds, v)) reports.push_back({v[0], v[1], v[2]});
    }};
    std::string path = testenv::WorkDir() + "/report.sock";

    void SetUp() override { ASSERT_TRUE(server.Listen(path).ok()); }
};

}  // namespace

TEST(ReportFrame, ReadsAFrameFedOneByteAtATimeAndLeavesWhatFollows) {
    std::vector<uint8_t> bytes = DeviceReportFrame::Encode(55, Report(2, 0, 1).data(), 12);
    bytes.push_back(0xEE);  // not part of the frame
    DeviceReportFrame::Reader reader;
    size_t taken = 0;
    for (uint8_t b : bytes) taken += reader.Feed(&b, 1);
    // 21 bytes are fed: 8 of header, 12 of payload and the stray one. Feed must return 0 for the
    // last, giving 20.
    EXPECT_EQ(taken, 20u);
    ASSERT_EQ(reader.state(), DeviceReportFrame::Reader::State::Complete);
    CopyDataStruct cds = reader.AsCopyData();
    EXPECT_EQ(cds.dwData, 55u);
    EXPECT_EQ(cds.cbData, 12u);
    EXPECT_EQ(std::memcmp(cds.lpData, Report(2, 0, 1).data(), 12), 0);
}

TEST(ReportFrame, RefusesALongPayloadFromItsHeaderAlone) {
    // 65 is the first length over the limit; the two large values would be negative in a signed
    // 32-bit comparison and so slip under it.
    for (uint32_t cb : {65u, 0x80000000u, 0xFFFFFFFFu}) {
        std::vector<uint8_t> header = DeviceReportFrame::Encode(55, nullptr, 0);
        // The length field sits at offset 4, after dwData. Overwriting it makes the header
        // announce a payload that is never supplied.
        DeviceReportFrame::WriteU32(header.data() + 4, cb);
        DeviceReportFrame::Reader reader;
        EXPECT_EQ(reader.Feed(header.data(), header.size()), 8u);
        EXPECT_EQ(reader.state(), DeviceReportFrame::Reader::State::TooLarge) << cb;
        // Wanting nothing more means that a caller that reads by this count stops asking for the
        // announced payload.
        EXPECT_EQ(reader.Wanted(), 0u);
    }
    // 64 bytes is the longest payload still read; 0 completes with the header.
    for (uint32_t cb : {0u, 64u}) {
        std::vector<uint8_t> payload(cb, 0x5A);
        std::vector<uint8_t> frame = DeviceReportFrame::Encode(7, payload.data(), cb);
        DeviceReportFrame::Reader reader;
        EXPECT_EQ(reader.Feed(frame.data(), frame.size()), frame.size());
        EXPECT_EQ(reader.state(), DeviceReportFrame::Reader::State::Complete) << cb;
    }
}

TEST(CopyData, OnlyFiftyFiveWithTwelveBytesIsAReport) {
    std::vector<uint8_t> bytes = Report(5, 1, 0);
    // The buffer is as long as the largest cbData in the table, so the cases with 13 and 16 bytes
    // describe memory that exists.
    bytes.resize(16, 0);
    struct Case {
        uint32_t dwData, cbData;
        bool accepted;
    } cases[] = {
        {55, 12, true},  {54, 12, false}, {56, 12, false}, {55, 0, false},
        {55, 11, false}, {55, 13, false}, {55, 16, false},
    };
    for (const Case& c : cases) {
        CCopyDataCommand command;
        // The nines are markers: they must survive a refused report, which shows that Parse checks
        // before it writes.
        uint32_t v[3] = {9, 9, 9};
        CopyDataStruct cds{c.dwData, c.cbData, bytes.data()};
        EXPECT_EQ(command.Parse(&cds, v), c.accepted) << c.dwData << "/" << c.cbData;
        if (c.accepted) {
            EXPECT_EQ((std::array<uint32_t, 3>{v[0], v[1], v[2]}), (std::array<uint32_t, 3>{5, 1, 0}));
            EXPECT_EQ(command.Value(0), 5u);
        } else {
            EXPECT_EQ(v[0], 9u) << "nothing is copied from a refused report";
            EXPECT_EQ(command.Value(0), 0u);
        }
    }
    CCopyDataCommand command;
    uint32_t v[3];
    EXPECT_FALSE(command.Parse(nullptr, v));
}

TEST(ReportSocket, PathIsInTheRuntimeFolderElseInAPrivateTmpFolder) {
    ScopedEnv env;
    env.Set("XDG_RUNTIME_DIR", testenv::WorkDir());
    Result<std::string> inRuntime = DeviceReportSocketPath(1234, false);
    ASSERT_TRUE(inRuntime.ok()) << inRuntime.detail();
    EXPECT_EQ(*inRuntime, testenv::WorkDir() + "/tavimo-report-1234");

    env.Unset("XDG_RUNTIME_DIR");
    Result<std::string> inTmp = DeviceReportSocketPath(77, true);
    ASSERT_TRUE(inTmp.ok()) << inTmp.detail();
    const std::string folder = "/tmp/tavimo-" + std::to_string(geteuid());
    EXPECT_EQ(*inTmp, folder + "/tavimo-report-77");
    struct stat st {};
    // lstat does not follow links, so a symbolic link under this name would fail the folder check.
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());

    // A Linux socket address holds 108 bytes of path, so a folder of 201 characters cannot fit and
    // must be reported instead of cut short.
    env.Set("XDG_RUNTIME_DIR", "/" + std::string(200, 'x'));
    EXPECT_EQ(DeviceReportSocketPath(1, false).code(), kReportBadPath);
}

TEST(ReportSocket, FallbackFolderOfAnotherUserIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
    // Another user's folder name made by root: the second user must not use it.
    const uid_t other = 65534;
    const std::string folder = "/tmp/tavimo-" + std::to_string(other);
    struct stat st {};
    // An existing folder is left alone, because the test removes the folder it uses at the end.
    if (lstat(folder.c_str(), &st) == 0) GTEST_SKIP() << folder << " exists already";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // Giving up root cannot be undone within a process, so the second user is played by a child.
    // It leaves through _exit, which skips the test program's exit handlers, and its code carries
    // the result: 0 refused as expected, 1 not refused, 2 no change of user.
    pid_t child = fork();
    if (child == 0) {
        unsetenv("XDG_RUNTIME_DIR");
        if (setuid(other) != 0) _exit(2);
        Result<std::string> path = DeviceReportSocketPath(5, true);
        _exit(path.code() == kReportBadPath ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Removed before the check, so that a failing test does not leave the folder behind and make
    // later runs skip.
    rmdir(folder.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(ReportSocket, SenderWithoutListenerFailsAsNoListener) {
    const std::string path = testenv::WorkDir() + "/nobody.sock";
    EXPECT_EQ(SendDeviceReport(path, 55, Report(5, 0, 0)).code(), kReportNoListener);
    {
        DeviceReportServer gone(nullptr);
        ASSERT_TRUE(gone.Listen(path).ok());
    }
    EXPECT_EQ(access(path.c_str(), F_OK), -1) << "Close removes the socket file";
    // A socket file left behind by an ended program: still nobody there.
    MakeStaleSocket(path + ".stale");
    // Here the file exists but nobody listens, while in the cases above there is no file at all;
    // both must give the same code.
    EXPECT_EQ(SendDeviceReport(path + ".stale", 55, Report(5, 0, 0)).code(), kReportNoListener);
}

TEST(ReportSocket, ListenReplacesAStaleSocketButNoOtherFile) {
    const std::string path = testenv::WorkDir() + "/stale.sock";
    MakeStaleSocket(path);
    DeviceReportServer server(nullptr);
    EXPECT_TRUE(server.Listen(path).ok());

    const std::string file = testenv::WorkDir() + "/plain";
    ASSERT_TRUE(testenv::WriteFile(file, "keep"));
    DeviceReportServer other(nullptr);
    // The path is taken by an ordinary file, so Listen has to fail, and the unchanged content
    // proves that it was not deleted or overwritten first.
    EXPECT_EQ(other.Listen(file).code(), kReportListenFailed);
    EXPECT_EQ(testenv::ReadFile(file), "keep");
}

// A killed main program leaves its socket; the next start removes it, and
// only sockets of that name whose process has ended.
TEST(ReportSocket, OnlySocketsOfEndedProgramsAreRemoved) {
    ScopedEnv env;
    const std::string folder = testenv::WorkDir() + "/runtime";
    mkdir(folder.c_str(), 0700);
    env.Set("XDG_RUNTIME_DIR", folder);
    // A child that ends at once supplies a process number that was really in use. It must be
    // reaped, since a zombie still holds its number.
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) _exit(0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);  // its number is free now
    const std::string endedName = "tavimo-report-" + std::to_string(ended);
    // The parent is a running process other than this one, so its socket tests the check for life
    // apart from the case of the program's own number.
    const std::string liveName = "tavimo-report-" + std::to_string(getppid());
    const std::string ownName = "tavimo-report-" + std::to_string(getpid());
    for (const std::string& name :
         {endedName, liveName, ownName, std::string("tavimo-report-x1"), std::string("other-") + std::to_string(ended)})
        MakeStaleSocket(folder + "/" + name);
    // The offset keeps this name apart from the stale socket's while it still fits the pattern;
    // the entry is a regular file, which must not be deleted.
    const std::string fileName = "tavimo-report-" + std::to_string(ended + 1000000);
    ASSERT_TRUE(testenv::WriteFile(folder + "/" + fileName, "not a socket"));

    EXPECT_EQ(RemoveStaleDeviceReportSockets(), std::vector<std::string>{folder + "/" + endedName});
    for (const std::string& name : {liveName, ownName, std::string("tavimo-report-x1"),
                                    std::string("other-") + std::to_string(ended), fileName}) {
        struct stat st {};
        EXPECT_EQ(lstat((folder + "/" + name).c_str(), &st), 0) << name;
    }
}

TEST_F(ServerFixture, SenderGetsTheReplyAndTheReportArrives) {
    // Starting from a failure means that a sender that never stores its result cannot pass. The
    // main thread reads reply only after join, so the two threads never touch it together.
    Result<uint32_t> reply = Status::Failure(99, "not sent");
    std::thread sender([&] { reply = SendDeviceReport(path, 55, Report(5, 0, 1)); });
    // The sender waits for its reply on its own thread, so this one has to serve the socket. The
    // loop ends with the Dispatch that hands the frame over, and join follows without another, so
    // that same call must also send the reply.
    while (frames.empty()) {
        pollfd p{server.EventFd(), POLLIN, 0};
        poll(&p, 1, 100);
        server.Dispatch();
    }
    sender.join();
    ASSERT_TRUE(reply.ok()) << reply.detail();
    EXPECT_EQ(*reply, 0u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (std::array<uint32_t, 3>{5, 0, 1}));
    EXPECT_EQ(server.OpenConnections(), 0u);
}

TEST_F(ServerFixture, BadFramesAreAnsweredOrClosedButNeverAccepted) {
    struct Case {
        uint32_t dwData, cbData;
        // Kept apart from cbData so that a header can announce more than is sent, as in the last
        // two cases.
        size_t payloadSent;
        Seen seen;
    } cases[] = {
        {54, 12, 12, Seen::Reply0},
        {55, 0, 0, Seen::Reply0},
        {55, 11, 11, Seen::Reply0},
        {55, 16, 16, Seen::Reply0},
        {55, 65, 0, Seen::ClosedWithoutReply},
        {55, 0x80000000u, 0, Seen::ClosedWithoutReply},
    };
    for (const Case& c : cases) {
        int fd = ConnectRaw(path);
        ASSERT_GE(fd, 0);
        std::vector<uint8_t> payload(c.payloadSent, 0x11);
        std::vector<uint8_t> frame = DeviceReportFrame::Encode(c.dwData, payload.data(), uint32_t(c.payloadSent));
        // Encode wrote the true length; this puts the announced one in its place.
        DeviceReportFrame::WriteU32(frame.data() + 4, c.cbData);
        WriteAll(fd, frame);
        server.Dispatch();
        EXPECT_EQ(ClientSees(fd), c.seen) << c.dwData << "/" << c.cbData;
        close(fd);
    }
    EXPECT_TRUE(reports.empty());
    // The four are 54/12, 55/0, 55/11 and 55/16. They are answered with 0 although Parse refuses
    // them, so a reply of 0 means that the frame was received, not that the report was accepted.
    EXPECT_EQ(frames.size(), 4u) << "frames over 64 bytes are never handed on";
    EXPECT_EQ(server.OpenConnections(), 0u);
}

TEST_F(ServerFixture, APartialFrameIsClosedAtItsDeadlineAndOthersGoOn) {
    int slow = ConnectRaw(path);
    std::vector<uint8_t> frame = DeviceReportFrame::Encode(55, Report(2, 0, 0).data(), 12);
    // Ten of the 20 bytes: the whole header and two bytes of payload, so the length is already
    // known to be valid and just the rest is awaited.
    WriteAll(slow, {frame.begin(), frame.begin() + 10});
    server.Dispatch();
    EXPECT_EQ(server.OpenConnections(), 1u);

    // While the slow one waits, a whole report is served.
    int quick = ConnectRaw(path);
    WriteAll(quick, DeviceReportFrame::Encode(55, Report(3, 1, 0).data(), 12));
    server.Dispatch();
    EXPECT_EQ(ClientSees(quick), Seen::Reply0);
    close(quick);

    // The limit is tested from both sides: one millisecond before it the connection stays open,
    // and at exactly kReadDeadlineMs it is closed.
    fake.clock.Advance(DeviceReportServer::kReadDeadlineMs - 1);
    server.ExpireOverdue();
    EXPECT_EQ(ClientSees(slow), Seen::StillOpen);
    fake.clock.Advance(1);
    server.ExpireOverdue();
    EXPECT_EQ(ClientSees(slow), Seen::ClosedWithoutReply);
    EXPECT_EQ(server.OpenConnections(), 0u);
    close(slow);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (std::array<uint32_t, 3>{3, 1, 0}));

    // The rest of a frame in time completes it.
    int late = ConnectRaw(path);
    WriteAll(late, {frame.begin(), frame.begin() + 3});
    server.Dispatch();
    fake.clock.Advance(DeviceReportServer::kReadDeadlineMs - 1);
    // The remaining 17 bytes arrive one millisecond before the deadline, cut inside the first
    // header field, so the server must keep partial header bytes between two calls of Dispatch.
    WriteAll(late, {frame.begin() + 3, frame.end()});
    server.Dispatch();
    EXPECT_EQ(ClientSees(late), Seen::Reply0);
    close(late);
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(ServerFixture, ABurstOfAThousandConnectionsIsServedAndLeavesNothingOpen) {
    // Every fourth client is a real report, the others garbage, oversized or
    // silent; the server is pumped every 100 connections.
    std::vector<int> clients;
    size_t expected = 0;
    for (int i = 0; i < 1000; ++i) {
        int fd = ConnectRaw(path);
        ASSERT_GE(fd, 0) << i;
        switch (i % 4) {
        case 0:
            WriteAll(fd, DeviceReportFrame::Encode(55, Report(i, 0, 0).data(), 12));
            ++expected;
            break;
        case 1:
            // Eight bytes make a full header whose length is 0xFFFFFFFF, so this client can be
            // turned away without waiting for more.
            WriteAll(fd, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
            break;
        case 2:
            // Two bytes are not even a header. Like the silent clients of the next case, these
            // send nothing further and do not hang up.
            WriteAll(fd, {55, 0});
            break;
        case 3:
            break;
        }
        clients.push_back(fd);
        // ConnectRaw connects in blocking mode on this same thread, so the listening queue must
        // hold the connections that gather between two pumps.
        if (i % 100 == 99) server.Dispatch();
        EXPECT_LE(server.OpenConnections(), DeviceReportServer::kMaxConnections);
    }
    server.Dispatch();
    // 250 of the 1000 clients send a report, and none may be lost to the 500 idle ones around
    // them.
    EXPECT_EQ(reports.size(), expected);
    fake.clock.Advance(DeviceReportServer::kReadDeadlineMs);
    server.ExpireOverdue();
    EXPECT_EQ(server.OpenConnections(), 0u);
    // The clients are closed only now, so the zero above comes from the server ending the
    // connections and not from clients hanging up.
    for (int fd : clients) close(fd);

    int after = ConnectRaw(path);
    WriteAll(after, DeviceReportFrame::Encode(55, Report(5, 0, 0).data(), 12));
    server.Dispatch();
    EXPECT_EQ(ClientSees(after), Seen::Reply0);
    close(after);
    EXPECT_EQ(reports.size(), expected + 1);
}

TEST_F(ServerFixture, APeerOfAnotherUserIsClosedUnread) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
    // Let the second user reach the socket, so only the uid check stands.
    ASSERT_EQ(chmod(testenv::WorkDir().c_str(), 0755), 0);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    pid_t child = fork();
    if (child == 0) {
        // The change of user must come before connecting, because the kernel records a Unix socket
        // peer's identity at connect time.
        if (setuid(65534) != 0) _exit(2);
        int fd = ConnectRaw(path);
        if (fd < 0) _exit(3);
        std::vector<uint8_t> frame = DeviceReportFrame::Encode(55, Report(5, 0, 0).data(), 12);
        // The kernel buffers the 20 bytes (8 of header, 12 of payload) even before the server
        // accepts, so the child can send and end first. Code 2 means no change of user, 3 no
        // connection, 4 an incomplete send.
        _exit(send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) == 20 ? 0 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    server.Dispatch();
    // The list of frames is checked, not the reports: a valid report from this peer must not even
    // reach the handler.
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(server.OpenConnections(), 0u);
}
