// Tests for the report server on the Qt event loop: a report sent from another
// thread reaches the handler while the UI thread only runs its event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <thread>

#include "DeviceReportListener.h"
#include "ScopedEnv.h"
#include "TestEnv.h"

TEST(DeviceReportListener, ReportArrivesThroughTheEventLoopAndTheSenderGetsItsReply) {
    ScopedEnv env;
    env.Set("XDG_RUNTIME_DIR", testenv::WorkDir());
    std::vector<uint32_t> seen;
    DeviceReportListener listener([&](const CopyDataStruct& cds) {
        CCopyDataCommand command;
        uint32_t v[3];
        if (command.Parse(&cds, v)) seen.assign(v, v + 3);
    });
    const uint32_t pid = uint32_t(QCoreApplication::applicationPid());
    ASSERT_TRUE(listener.Listen(pid).ok());
    Result<std::string> path = DeviceReportSocketPath(pid, false);
    ASSERT_TRUE(path.ok());

    Result<uint32_t> reply = Status::Failure(99, "not sent");
    std::thread sender([&] { reply = SendDeviceReport(*path, 55, {2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}); });
    QElapsedTimer guard;
    guard.start();
    while (seen.empty() && guard.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    sender.join();
    EXPECT_EQ(seen, (std::vector<uint32_t>{2, 1, 0}));
    ASSERT_TRUE(reply.ok()) << reply.detail();
    EXPECT_EQ(*reply, 0u);

    listener.Close();
    EXPECT_EQ(SendDeviceReport(*path, 55, std::vector<uint8_t>(12, 0)).code(), kReportNoListener);
}
