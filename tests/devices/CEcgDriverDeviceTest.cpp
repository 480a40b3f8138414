// Tests for CEcgDriverDevice over the fake ECG driver library.
//
// Test organization:
//   EcgOpen.*      set-up file, Open or Initialize, missing library, every
//                  required and optional export, refused open, nothing loaded
//   EcgRead.*      channel values, read errors for the latest read only
//   EcgHostile.*   oversized and negative counts, too many channels,
//                  NaN/infinite values, throwing driver, long and null texts
//   EcgClose.*     close, the calibration save question
//   EcgFinder.*    HasData, the open with data check, error texts
#include "CEcgDriverDevice.h"
#include "FakeClock.h"
#include "FakeDriverEnv.h"
#include "ScriptedOperator.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <cmath>
#include <string>
#include <vector>

namespace {
// One function of the driver library, and whether an open must fail with error 2 when the library
// lacks it.
struct ExportCase {
    const char* name;
    bool required;
};
// The names also select the fake libraries: "ecg_no_" plus a name is a driver without that export.
// Initialize is required although Open is preferred when both exist.
const ExportCase kEcgExports[] = {
    {"Set_File_Name", true},  {"Open", false},          {"Initialize", true},     {"Total_Channels", true},
    {"Signal_Rate", true},    {"Read_Buffer", true},    {"Error_Message", true},  {"Close", true},
    {"Send_Command", true},   {"Signal_Name", true},    {"Minimum_Value", true},  {"Maximum_Value", true},
    {"Pause", true},          {"Read_DFT", true},       {"Is_Impedance_Mode", true}, {"SetIniFile", false},
    {"Reset_CO2_T0_0", false}, {"Callibrate_CO2_T0_5", false},
};

// Keeps what the device passes to its trace hook; can mark the calibration as
// changed (a command the system never sends).
class TracedEcgDevice : public CEcgDriverDevice {
public:
    void MarkCalibrationChanged() { m_calibrationChanged = true; }
    std::vector<std::string> traces;

protected:
    void TraceHook(const std::string& text) override { traces.push_back(text); }
};

// Gives each test a fake clock, so waits in the device code are counted by the clock and can be
// checked exactly.
class EcgDevice : public ::testing::Test {
protected:
    ScopedFakeClock clock;
};
}  // namespace

TEST_F(EcgDevice, EcgOpenHandsOverTheSetupFileAndOpensTheKind) {
    FakeDriverEnv env("ecg", "channels=2;rate=256");
    CEcgDriverDevice device;
    ASSERT_EQ(device.OpenKind(2), 1);
    EXPECT_EQ(device.GetError(), 0);
    EXPECT_TRUE(device.IsOpened());
    EXPECT_TRUE(device.IsRunning());
    EXPECT_EQ(device.GetChannelCount(), 2);
    EXPECT_EQ(device.GetSignalRate(0), 256.0f);
    EXPECT_EQ(device.GetChannelRate(0), 256);
    // The order matters: the driver gets its set-up file before it is opened. The 7 passed to
    // Total_Channels is the handle the fake's Open returned.
    const std::vector<std::string> expected = {"Set_File_Name " + testenv::WorkDir() + "/device.ini 0", "Open 1 2",
                                               "Total_Channels 7"};
    EXPECT_EQ(FakeDriverEnv::Log(), expected);
    EXPECT_TRUE(FakeDriverEnv::IsMapped("/ecg/Mavrel.so"));
    // A second open is refused without disturbing the first; Start still succeeds afterwards.
    EXPECT_EQ(device.OpenKind(2), 0) << "already open";
    EXPECT_EQ(device.Start(), 1);
}

TEST_F(EcgDevice, EcgOpenWithoutTheOpenExportInitializes) {
    FakeDriverEnv env("ecg_no_Open", "init=3");
    CEcgDriverDevice device;
    ASSERT_EQ(device.OpenKind(2), 1);
    EXPECT_EQ(FakeDriverEnv::Calls("Initialize"), (std::vector<std::string> {"Initialize 1 2"}));
    // The 3 returned by Initialize is used as the handle from here on, just as the result of Open
    // would be.
    EXPECT_EQ(FakeDriverEnv::Calls("Total_Channels"), (std::vector<std::string> {"Total_Channels 3"}));
}

TEST_F(EcgDevice, EcgOpenMissingLibraryIsErrorOne) {
    FakeDriverEnv env("no_such_variant");
    CEcgDriverDevice device;
    EXPECT_EQ(device.OpenKind(2), 0);
    EXPECT_EQ(device.GetError(), 1);
    EXPECT_FALSE(device.IsOpened());
}

TEST_F(EcgDevice, EcgOpenEveryRequiredExportIsNeededAndTheOptionalOnesAreNot) {
    for (const auto& e : kEcgExports) {
        const std::string variant = std::string("ecg_no_") + e.name;
        SCOPED_TRACE(variant);
        FakeDriverEnv env(variant);
        // The log is removed for each variant, so an empty log proves that this variant's driver
        // was not called.
        std::remove(FakeDriverEnv::LogPath().c_str());
        {
            // The inner block ends the device's life before the last check: a refused open has
            // already unloaded the library, a successful one is unloaded by the destructor.
            CEcgDriverDevice device;
            EXPECT_EQ(device.OpenKind(2), e.required ? 0 : 1);
            EXPECT_EQ(device.GetError(), e.required ? 2 : 0);
            EXPECT_EQ(device.IsOpened(), !e.required);
            EXPECT_EQ(FakeDriverEnv::IsMapped("/" + variant + "/Mavrel.so"), !e.required);
            if (e.required) {
                EXPECT_TRUE(FakeDriverEnv::Log().empty()) << "no driver call half-way";
            }
        }
        EXPECT_FALSE(FakeDriverEnv::IsMapped("/" + variant + "/Mavrel.so"));
    }
}

TEST_F(EcgDevice, EcgOpenRefusedByTheDriverIsErrorThreeWithItsText) {
    struct Case {
        const char* script;
        bool closeCalled;
    };
    // The two refusals come at different stages. With -4 from Open there is no handle to close.
    // With -1 channels the open has succeeded already, so the driver must be closed again, once.
    const Case cases[] = {{"open=-4;err=Port busy", false}, {"channels=-1;err=Port busy", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        FakeDriverEnv env("ecg", c.script);
        std::remove(FakeDriverEnv::LogPath().c_str());
        TracedEcgDevice device;
        EXPECT_EQ(device.OpenKind(2), 0);
        EXPECT_EQ(device.GetError(), 3);
        EXPECT_FALSE(device.IsOpened());
        EXPECT_FALSE(device.IsRunning());
        // On a refused open the driver's text goes to the trace hook.
        EXPECT_EQ(device.traces, (std::vector<std::string> {"Port busy"}));
        EXPECT_EQ(FakeDriverEnv::Calls("Close").size(), c.closeCalled ? 1u : 0u);
        EXPECT_FALSE(FakeDriverEnv::IsMapped("/ecg/Mavrel.so"));
        EXPECT_EQ(device.ReadBuffers(), 0);
    }
}

TEST_F(EcgDevice, EcgReadCopiesChannelsAndKeepsTheLargestCount) {
    // Lists give one entry per read: channel 0 delivers 5 samples and then 3. Channel 1 delivers
    // 7, which makes 7 the largest count.
    FakeDriverEnv env("ecg", "channels=2;rate=256;n0=5,3;v1=1,2;n1=7");
    CEcgDriverDevice device;
    ASSERT_EQ(device.OpenKind(2), 1);
    ASSERT_EQ(device.ReadBuffers(), 1);
    EXPECT_EQ(device.GetCount(0), 5);
    EXPECT_EQ(device.GetLargestCount(), 7);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(device.GetValue(0, i), static_cast<float>(i));
    // Index 5 is the first one past the 5 samples read, and reads as 0.
    EXPECT_EQ(device.GetValue(0, 5), 0.0f);
    EXPECT_EQ(device.GetValue(1, 6), 1.0f);
    // Update reads again. Channel 0 now holds 3 samples, and its first value is 5 because the
    // fake's ramp goes on after 0 to 4.
    device.Update();
    EXPECT_EQ(device.GetCount(0), 3);
    EXPECT_EQ(device.GetValue(0, 0), 5.0f);
    EXPECT_EQ(device.Stop(), 1);  // the base's: reports success, changes nothing
    EXPECT_EQ(device.GetValue(0, 0), 5.0f);
    device.Close();
    EXPECT_EQ(device.GetValue(0, 0), 0.0f) << "not running";
}

TEST_F(EcgDevice, EcgReadErrorMarksOnlyTheLatestRead) {
    clock.clock.SetOleNow(46001.0);
    FakeDriverEnv env("ecg", "channels=2;rate=10;n0=10,-9,10;err=Sync lost");
    CEcgDriverDevice device;
    ASSERT_EQ(device.OpenKind(2), 1);
    ASSERT_EQ(device.ReadBuffers(), 1);
    EXPECT_EQ(device.GetLastDriverError(), 0);
    ASSERT_EQ(device.ReadBuffers(), 1);
    EXPECT_EQ(device.GetLastDriverError(), 9);
    // A negative count is an error code: -9 is kept as the count, reported as driver error 9, and
    // leaves no readable values.
    EXPECT_EQ(device.GetCount(0), -9);
    EXPECT_EQ(device.GetValue(0, 0), 0.0f);
    EXPECT_EQ(device.GetCount(1), 10) << "the other channels are still read";
    EXPECT_EQ(device.GetLastErrorText(), "Sync lost");
    EXPECT_GT(device.GetLastErrorTime(), 46001.0);
    ASSERT_EQ(device.ReadBuffers(), 1);
    // The next good read sets the error back to 0, so one lost read does not end a recording.
    EXPECT_EQ(device.GetLastDriverError(), 0) << "the recording goes on";
    EXPECT_EQ(device.GetCount(0), 10);
    EXPECT_TRUE(device.IsOpened());
}

TEST_F(EcgDevice, EcgHostileDriverOutputStaysInRange) {
    struct Case {
        const char* script;
        int count;       // expected GetCount(0)
        float value0;    // expected GetValue(0, 0)
        int driverError;
    };
    // Counts are limited to one second of samples, here 256, and to kRows. The smallest int has no
    // positive counterpart, so its error becomes INT_MAX. NaN values become 0, and values beyond
    // the float range become plus or minus FLT_MAX. An infinite rate fills kRows; a negative
    // infinite or NaN rate gives no samples.
    const Case cases[] = {
        {"rate=256;n0=100000", 256, 0.0f, 0},
        {"rate=100000", CEcgDriverDevice::kRows, 0.0f, 0},
        {"rate=10;n0=-2147483648", INT_MIN, 0.0f, INT_MAX},
        {"rate=2;v0=nan", 2, 0.0f, 0},
        {"rate=2;v0=inf", 2, FLT_MAX, 0},
        {"rate=2;v0=-1e308", 2, -FLT_MAX, 0},
        {"rate=inf", CEcgDriverDevice::kRows, 0.0f, 0},
        {"rate=-inf", 0, 0.0f, 0},
        {"rate=nan", 0, 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        FakeDriverEnv env("ecg", c.script);
        CEcgDriverDevice device;
        ASSERT_EQ(device.OpenKind(2), 1);
        ASSERT_EQ(device.ReadBuffers(), 1);
        EXPECT_EQ(device.GetCount(0), c.count);
        EXPECT_EQ(device.GetValue(0, 0), c.value0);
        EXPECT_EQ(device.GetLastDriverError(), c.driverError);
        EXPECT_TRUE(std::isfinite(device.GetSignalRate(0)));
    }
}

TEST_F(EcgDevice, EcgHostileTooManyChannelsAndBadIndexes) {
    FakeDriverEnv env("ecg", "channels=2147483647;rate=3;logreads=1");
    CEcgDriverDevice device;
    ASSERT_EQ(device.OpenKind(2), 1);
    EXPECT_EQ(device.GetChannelCount(), CEcgDriverDevice::kMaxChannels);
    ASSERT_EQ(device.ReadBuffers(), 1);
    // The driver is asked for 16 channels only, however many it claims to have.
    EXPECT_EQ(FakeDriverEnv::Calls("Read_Buffer").size(), 16u);
    // With 16 channels, 16 is the first index out of range. Such channels answer with count 0,
    // value 0 and rate 1 instead of reaching outside the arrays.
    for (int channel : {16, 29, 30, -1, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(device.GetCount(channel), 0);
        EXPECT_EQ(device.GetValue(channel, 0), 0.0f);
        EXPECT_EQ(device.GetSignalRate(channel), 1.0f);
    }
    // At rate 3 each read holds indexes 0 to 2, so 3 is the first one without a sample.
    for (int index : {-1, 3, CEcgDriverDevice::kRows, INT_MAX, INT_MIN}) EXPECT_EQ(device.GetValue(0, index), 0.0f);
}

TEST_F(EcgDevice, EcgHostileThrowingDriverIsCaughtAndTheDeviceStaysOpen) {
    FakeDriverEnv env("ecg", "channels=2;rate=5;throw=1");
    CEcgDriverDevice device;
    ASSERT_EQ(device.OpenKind(2), 1);
    EXPECT_EQ(device.ReadBuffers(), 0);
    EXPECT_EQ(device.GetLastErrorText(), "Driver Error");
    // The throw comes at channel 1. The samples already taken from channel 0 are dropped, so a
    // half-finished read is not mistaken for a complete one.
    EXPECT_EQ(device.GetCount(0), 0) << "channel 0 was read before the throw";
    EXPECT_TRUE(device.IsOpened());
    EXPECT_TRUE(device.IsRunning());
    EXPECT_FALSE(device.HasData());
}

TEST_F(EcgDevice, EcgHostileErrorTextsAreCapped) {
    struct Case {
        const char* script;
        std::string text;
    };
    // "@long" makes the fake return a text longer than the cap, which is cut to kDriverTextCap
    // characters. "@null" makes it return a null pointer, which becomes an empty text.
    const Case cases[] = {{"n0=-1;err=@long", std::string(kDriverTextCap, 'x')}, {"n0=-1;err=@null", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        FakeDriverEnv env("ecg", c.script);
        CEcgDriverDevice device;
        ASSERT_EQ(device.OpenKind(2), 1);
        device.ReadBuffers();
        EXPECT_EQ(device.GetLastErrorText(), c.text);
    }
    // A refused open hands its text to the trace hook, a different path from the read errors
    // above, and the same cap must hold there.
    FakeDriverEnv env("ecg", "open=-1;err=@long");
    TracedEcgDevice refused;
    EXPECT_EQ(refused.OpenKind(2), 0);
    ASSERT_EQ(refused.traces.size(), 1u);
    EXPECT_EQ(refused.traces[0].size(), kDriverTextCap);
}

TEST_F(EcgDevice, EcgCloseReleasesTheDriverOnce) {
    FakeDriverEnv env("ecg");
    {
        CEcgDriverDevice device;
        ASSERT_EQ(device.OpenKind(2), 1);
        EXPECT_EQ(device.Close(), 1);
        EXPECT_FALSE(device.IsOpened());
        EXPECT_FALSE(device.IsRunning());
        EXPECT_FALSE(FakeDriverEnv::IsMapped("/ecg/Mavrel.so"));
        // Closing a closed device reports success but does not call the driver again; the count at
        // the end of the test shows this.
        EXPECT_EQ(device.Close(), 1);
        // Without an open driver both rates fall back to 1.
        EXPECT_EQ(device.GetSignalRate(0), 1.0f);
        EXPECT_EQ(device.GetChannelRate(0), 1);
        ASSERT_EQ(device.OpenKind(2), 1) << "opens again";
    }
    // One call comes from the first Close and one from the destructor after the second open.
    EXPECT_EQ(FakeDriverEnv::Calls("Close").size(), 2u) << "the destructor closes an open device";
}

TEST_F(EcgDevice, EcgCloseAsksToSaveAChangedCalibration) {
    struct Case {
        MsgResult answer;
        std::vector<std::string> calls;
    };
    // Saving takes more than the command: the driver is closed and then initialised again, and the
    // handle from that, 5, is closed too. Without saving, the plain close of handle 7 is enough.
    const Case cases[] = {
        {MsgResult::Yes, {"Send_Command 7 22 1", "Close 7", "Initialize 1 1", "Close 5"}},
        {MsgResult::No, {"Close 7"}},
    };
    for (const auto& c : cases) {
        ScriptedOperator op;
        op.ExpectBox("Calibration has changed.\nDo you want to save the changes?", c.answer);
        // Open and Initialize return different handles, so the log shows which of them each later
        // call used.
        FakeDriverEnv env("ecg", "open=7;init=5");
        std::remove(FakeDriverEnv::LogPath().c_str());
        TracedEcgDevice device;
        ASSERT_EQ(device.OpenKind(2), 1);
        device.MarkCalibrationChanged();
        EXPECT_EQ(device.Close(), 1);
        std::vector<std::string> calls;
        // Only the lines that start with one of these three names are compared, so the calls made
        // while opening do not matter here.
        for (const auto& line : FakeDriverEnv::Log())
            if (line.rfind("Send_Command", 0) == 0 || line.rfind("Close", 0) == 0 || line.rfind("Initialize", 0) == 0)
                calls.push_back(line);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(op.PendingBoxes(), 0u);
    }
}

TEST_F(EcgDevice, EcgFinderHasDataWithAndWithoutData) {
    {
        FakeDriverEnv env("ecg", "rate=256");
        CEcgDriverDevice device;
        ASSERT_EQ(device.OpenKind(2), 1);
        const uint64_t before = clock.clock.SleptMs();
        EXPECT_TRUE(device.HasData());
        // The check waits 400 ms for samples to arrive, counted on the fake clock.
        EXPECT_EQ(clock.clock.SleptMs() - before, 400u);
    }
    {
        // All channels have to be silent, since samples on a single one already count as data.
        FakeDriverEnv env("ecg", "rate=256;n0=0;n1=0;n2=0");
        CEcgDriverDevice device;
        ASSERT_EQ(device.OpenKind(2), 1);
        EXPECT_FALSE(device.HasData());
    }
    {
        // Only errors: nothing arrived.
        FakeDriverEnv env("ecg", "rate=256;n0=-3;n1=-3;n2=-3");
        CEcgDriverDevice device;
        ASSERT_EQ(device.OpenKind(2), 1);
        EXPECT_FALSE(device.HasData());
    }
    CEcgDriverDevice closed;
    EXPECT_FALSE(closed.HasData());
}

TEST_F(EcgDevice, EcgFinderOpenOfASilentUnitFailsWithErrorFour) {
    {
        FakeDriverEnv env("ecg", "n0=0;n1=0;n2=0");
        std::remove(FakeDriverEnv::LogPath().c_str());
        CEcgDriverDevice device;
        // The finder variant makes OpenKind include the data check, so a driver that opens well
        // but delivers nothing is closed, unloaded and reported as error 4.
        device.SetFinderVariant(true);
        EXPECT_EQ(device.OpenKind(2), 0);
        EXPECT_EQ(device.GetError(), 4);
        EXPECT_EQ(device.GetErrorText(), "No data from device.");
        EXPECT_FALSE(device.IsOpened());
        EXPECT_FALSE(device.IsRunning());
        EXPECT_EQ(FakeDriverEnv::Calls("Close").size(), 1u);
        EXPECT_FALSE(FakeDriverEnv::IsMapped("/ecg/Mavrel.so"));
    }
    // Channel 0 has nothing in its first read, and the other channels are left at the fake's
    // defaults. One delivering channel is enough for the open to succeed.
    FakeDriverEnv env("ecg", "n0=0,5");
    CEcgDriverDevice device;
    device.SetFinderVariant(true);
    EXPECT_EQ(device.OpenKind(2), 1) << "channel 1 delivered";
    EXPECT_EQ(device.GetError(), 0);
}

TEST(EcgFinder, ErrorTextOfEveryCode) {
    const char* const texts[] = {"", "Dll is not found.", "Function is not found.", "Unable to initialize device.",
                                 "No data from device."};
    // The position in the table is the error code. The loop after it covers the values just
    // outside, -1 and 5, and some further off.
    for (int code = 0; code < 5; ++code) EXPECT_EQ(CEcgDriverDevice::ErrorText(code), texts[code]);
    for (int code : {-1, 5, 6, 1000}) EXPECT_EQ(CEcgDriverDevice::ErrorText(code), "Unknown");
}

TEST_F(EcgDevice, EcgFinderDriverErrorTextBeeps) {
    // The operator is in place before the device is used, so its count covers the read error and
    // the fetch of its text together: one beep in all.
    ScriptedOperator op;
    FakeDriverEnv env("ecg", "n0=-2;err=Lead off");
    CEcgDriverDevice device;
    ASSERT_EQ(device.OpenKind(2), 1);
    device.ReadBuffers();
    EXPECT_EQ(device.GetDriverErrorText(), "Lead off");
    EXPECT_EQ(op.beeps, 1);
}
