// Tests for the termination signals on the event loop: each of the three
// reaches the callback from the loop, not from the handler, and the previous
// actions are back once the object has gone.
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

TEST(TerminationSignals, ReachTheCallbackFromTheEventLoop) {
    std::vector<int> got;
    {
        TerminationSignals signalsSeen([&got](int signal) { got.push_back(signal); });
        ASSERT_TRUE(signalsSeen.IsInstalled());
        for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
            const size_t before = got.size();
            ASSERT_EQ(::raise(signal), 0);
            EXPECT_EQ(got.size(), before) << "called in the handler";
            for (int i = 0; i < 100 && got.size() == before; ++i)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            ASSERT_EQ(got.size(), before + 1);
            EXPECT_EQ(got.back(), signal);
        }
    }
    EXPECT_EQ(got, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
    struct sigaction now {};
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
}
