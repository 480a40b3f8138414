// SerialTestSupport.h - helpers shared by the serial device tests.
#ifndef TAVIMO_TESTS_SERIALTESTSUPPORT_H
#define TAVIMO_TESTS_SERIALTESTSUPPORT_H

#include "FakeSerialDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace serialtest {

/// Waits up to limit (real time) for pred to hold.
template <class Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds limit = std::chrono::milliseconds(2000)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// An Open that finds nothing: the port name given (or null), the COM number
/// of a silent fake port (0: none), the error code and text expected.
struct NotFoundCase {
    const char* name;
    const char* port;
    int silentCom;
    int error;
    std::string text;
};

/// Opens a fresh Device (prepared by prepare) against the case's ports.
template <class Device, class Prepare>
void ExpectNothingFound(const NotFoundCase& c, Prepare prepare) {
    SCOPED_TRACE(c.name);
    FakeSerialDevice silent;
    ASSERT_TRUE(silent.Ok());
    if (c.silentCom)
        silent.MapCom(c.silentCom);
    Device device;
    prepare(device);
    EXPECT_EQ(device.Open(c.port), 0);
    EXPECT_EQ(device.GetError(), c.error);
    EXPECT_EQ(device.GetErrorText(), c.text);
    EXPECT_FALSE(device.IsOpened());
    EXPECT_EQ(device.Start(), 0);
    EXPECT_EQ(device.Close(), 1);
}

/// Every value is the one before plus step, modulo modulus: nothing was lost.
inline void ExpectConsecutive(const std::vector<int>& values, int step, int modulus) {
    for (size_t i = 1; i < values.size(); ++i)
        ASSERT_EQ(values[i], (values[i - 1] + step) % modulus) << "gap at " << i;
}

}  // namespace serialtest

#endif
