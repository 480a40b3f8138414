// FinderProbeFixture.h - what the finder's probes meet in a test: no real
// serial port, no sysfs adapter, the stub driver libraries (failing by
// default), the USB unit's set-up template and a fake clock.
#ifndef TAVIMO_TESTS_FINDER_FINDERPROBEFIXTURE_H
#define TAVIMO_TESTS_FINDER_FINDERPROBEFIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "FakeClock.h"
#include "FakeSerialDevice.h"
#include "ScopedEnv.h"
#include "TestEnv.h"

struct FinderProbeFixture : ::testing::Test {
    FinderProbeFixture() {
        env.HideComPorts(1, 8);
        env.Set("TAVIMO_SYSFS_ROOT", testenv::WorkDir() + "/no-sysfs");
        UseDrivers("all", "open=-1;init=-1");
        fake.clock.SetRealSleep(200);
        testenv::WriteFile("device.zk2", "[unit]\r\ncom=3\r\nirq=4\r\n");
    }
    /// The stub libraries of FINDER_DRIVERS/folder, driven by script.
    void UseDrivers(const std::string& folder, const std::string& script) {
        env.Set("TAVIMO_DRIVER_DIR", std::string(FINDER_DRIVERS) + "/" + folder);
        env.Set("TAVIMO_FAKE_DRIVER", script);
    }

    ScopedEnv env;
    ScopedFakeClock fake;
    ScopedUnitPacing pacing{fake.clock};  // the unit's answers come within the fake timeouts
};

#endif
