// Tests for CPulseDllDevice over the fake pulse-wave driver libraries.
//
// Test organization:
//   PulseOpen.*         both libraries, missing library, every missing export,
//                       refused open and channel count, nothing left loaded
//   PulseRead.*         channel values and counts, ranges and rates, read errors
//   PulseHostile.*      oversized and negative counts, too many channels,
//                       NaN/infinite values and rates, throwing driver, texts
//   PulseCalibration.*  the gain chosen from scripted amplitudes per level,
//                       progress and the end of the calibration
//   PulseErrorText.*    the finder's texts per error code
//   PulseFinder*        the finder's Close wait
#include "CPulseDllDevice.h"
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
// Each name is joined to "pulse_no_" to pick a library variant that lacks that one export. A name
// added here needs such a variant as well: a variant that does not exist makes Open report error
// 1, where the loop over this table expects 2.
const char* const kPulseExports[] = {"Open", "Initialize", "Signal_Rate", "Signal_Name", "Minimum_Value",
                                     "Maximum_Value", "Total_Channels", "Error_Message", "Read_Buffer",
                                     "Close", "Send_Command", "SetGainFactor"};

class PulseDevice : public ::testing::Test {
protected:
    // Waits are counted on this clock, so a test reads SleptMs instead of measuring real time. As
    // a fixture member it outlives the devices created in a test body.
    ScopedFakeClock clock;
};
}  // namespace

TEST_F(PulseDevice, PulseOpenFirstLibraryReadsChannelsAndRates) {
    // "rate" applies to the channels without a rate of their own, so channel 0 gets 250 while
    // "rate1" gives channel 1 its 5.9.
    FakeDriverEnv env("pulse", "channels=3;rate=250;rate1=5.9");
    CPulseDllDevice device;
    ASSERT_EQ(device.Open(true), 1);
    EXPECT_EQ(device.GetError(), 0);
    EXPECT_TRUE(device.IsDriverOpen());
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.GetChannelCount(), 3);
    EXPECT_EQ(device.GetChannelRate(0), 250);
    EXPECT_EQ(device.GetChannelRate(1), 5);  // truncated
    EXPECT_EQ(device.GetSignalRate(1), 5.9);
    EXPECT_TRUE(FakeDriverEnv::IsMapped("/pulse/px40.so"));
    // The last number logged is 1 for the first library and 0 for the second, which is how the log
    // shows which of the two was opened.
    EXPECT_EQ(FakeDriverEnv::Calls("Open"), (std::vector<std::string> {"Open 1 1"}));
    EXPECT_EQ(device.Open(true), 0) << "already open";

    EXPECT_EQ(device.Close(), 1);
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(device.IsDriverOpen());
    EXPECT_EQ(FakeDriverEnv::Calls("Close"), (std::vector<std::string> {"Close 7"}));
    EXPECT_FALSE(FakeDriverEnv::IsMapped("/pulse/px40.so"));
    // Once closed, the rates fall back to 1 instead of 0 or the 250 read earlier, and Read returns
    // 0 because there is no driver to ask.
    EXPECT_EQ(device.GetSignalRate(0), 1.0);
    EXPECT_EQ(device.GetChannelRate(0), 1);
    EXPECT_EQ(device.Read(), 0);
}

TEST_F(PulseDevice, PulseFinderCloseWaitsOneSecond) {
    FakeDriverEnv env("pulse");
    for (bool finder : {false, true}) {
        SCOPED_TRACE(finder);
        CPulseDllDevice device;
        device.SetFinderVariant(finder);
        ASSERT_EQ(device.Open(true), 1);
        // Taken after Open, so that only time slept in Close counts. The clock is shared by both
        // passes, hence the difference and not the total.
        const uint64_t before = clock.clock.SleptMs();
        EXPECT_EQ(device.Close(), 1);
        EXPECT_EQ(clock.clock.SleptMs() - before, finder ? 1000u : 0u);
    }
}

// The same device object is used for both attempts: a failed first open must leave it ready for
// the second, and the success must reset the error from 2 to 0.
TEST_F(PulseDevice, PulseOpenWithoutSetGainFactorFallsBackToTheSecondLibrary) {
    FakeDriverEnv env("pulse_no_SetGainFactor");
    CPulseDllDevice device;
    EXPECT_EQ(device.Open(true), 0);
    EXPECT_EQ(device.GetError(), 2);
    EXPECT_FALSE(FakeDriverEnv::IsMapped("/px40.so"));
    ASSERT_EQ(device.Open(false), 1);
    EXPECT_EQ(device.GetError(), 0);
    EXPECT_TRUE(FakeDriverEnv::IsMapped("/pulse_no_SetGainFactor/pxq3.so"));
    // A single entry shows that the first attempt stopped before it reached the driver's own Open.
    EXPECT_EQ(FakeDriverEnv::Calls("Open"), (std::vector<std::string> {"Open 1 0"}));
}

// Error 1 means that the library could not be loaded, as opposed to error 2 for a loaded library
// that lacks an export. Both libraries report it alike.
TEST_F(PulseDevice, PulseOpenMissingLibraryIsErrorOne) {
    FakeDriverEnv env("no_such_variant");
    CPulseDllDevice device;
    EXPECT_EQ(device.Open(true), 0);
    EXPECT_EQ(device.GetError(), 1);
    EXPECT_EQ(device.Open(false), 0);
    EXPECT_EQ(device.GetError(), 1);
    EXPECT_FALSE(device.IsDriverOpen());
}

TEST_F(PulseDevice, PulseOpenEveryMissingExportIsErrorTwoAndNothingStaysLoaded) {
    for (const char* name : kPulseExports) {
        const std::string variant = std::string("pulse_no_") + name;
        SCOPED_TRACE(variant);
        FakeDriverEnv env(variant);
        // Removes the calls logged by earlier passes, so that the count of "Open" calls at the end
        // belongs to this variant alone.
        std::remove(FakeDriverEnv::LogPath().c_str());
        CPulseDllDevice device;
        EXPECT_EQ(device.Open(true), 0);
        EXPECT_EQ(device.GetError(), 2);
        EXPECT_FALSE(FakeDriverEnv::IsMapped("/" + variant + "/px40.so"));
        // Only the first library needs SetGainFactor.
        const bool secondOpens = std::string(name) == "SetGainFactor";
        EXPECT_EQ(device.Open(false), secondOpens ? 1 : 0);
        EXPECT_EQ(device.GetError(), secondOpens ? 0 : 2);
        EXPECT_EQ(FakeDriverEnv::IsMapped("/" + variant + "/pxq3.so"), secondOpens);
        // The exports have to be resolved before the first driver call. The one call allowed here
        // comes from the second library when only SetGainFactor is missing.
        EXPECT_EQ(FakeDriverEnv::Calls("Open").size(), secondOpens ? 1u : 0u) << "no driver call half-way";
    }
}

TEST_F(PulseDevice, PulseOpenRefusedByTheDriverIsErrorThree) {
    struct Case {
        const char* script;
        bool closeCalled;
    };
    // A refused open leaves nothing to close, so the driver's Close must not be called. A negative
    // channel count shows up only after the driver has opened, so Close must be called once before
    // the library is unloaded. The last count is the most negative int, which cannot be negated
    // within int.
    const Case cases[] = {{"open=-5", false}, {"channels=-2", true}, {"channels=-2147483648", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        FakeDriverEnv env("pulse", c.script);
        std::remove(FakeDriverEnv::LogPath().c_str());
        CPulseDllDevice device;
        EXPECT_EQ(device.Open(true), 0);
        EXPECT_EQ(device.GetError(), 3);
        EXPECT_FALSE(device.IsOpen());
        EXPECT_FALSE(device.IsDriverOpen());
        EXPECT_FALSE(FakeDriverEnv::IsMapped("/pulse/px40.so"));
        EXPECT_EQ(FakeDriverEnv::Calls("Close").size(), c.closeCalled ? 1u : 0u);
        EXPECT_EQ(device.Read(), 0);
    }
}

TEST_F(PulseDevice, PulseReadCopiesEveryChannelAndItsCount) {
    // An "n" list gives one count per read, so channel 0 returns 4 values and then 2. A "v" list
    // gives the values in turn, so channel 1 returns 800 and 0 in the first read. Channel 0 has no
    // "v" and counts up from 0.
    FakeDriverEnv env("pulse", "channels=3;rate=50;n0=4,2;v1=800,0;n1=2;v2=1,2,3;n2=3");
    CPulseDllDevice device;
    ASSERT_EQ(device.Open(false), 1);
    ASSERT_EQ(device.Read(), 1);
    EXPECT_EQ(device.GetCount(0), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(device.GetValue(0, i), i);
    EXPECT_EQ(device.GetValue(0, 4), 0.0) << "beyond the count";
    EXPECT_EQ(device.GetValue(1, 0), 800.0);
    EXPECT_EQ(device.GetValue(1, 1), 0.0);
    EXPECT_EQ(device.GetValue(2, 2), 3.0);
    ASSERT_EQ(device.Read(), 1);
    EXPECT_EQ(device.GetCount(0), 2);
    EXPECT_EQ(device.GetValue(0, 0), 4.0);  // the sequence goes on
    // The first read left the value 2 at this index. The new count of 2 must hide it, or old
    // values would pass for new ones.
    EXPECT_EQ(device.GetValue(0, 2), 0.0);
    EXPECT_EQ(device.GetLastReadError(), 0);
}

// A negative count is an error code with its sign turned: -6 stays visible as the count and
// becomes read error 6. Read still returns 1, and the channel after the failing one is read too.
TEST_F(PulseDevice, PulseReadNegativeCountRecordsTheErrorAndReadsTheOtherChannels) {
    FakeDriverEnv env("pulse", "channels=3;rate=10;n1=-6");
    CPulseDllDevice device;
    ASSERT_EQ(device.Open(true), 1);
    ASSERT_EQ(device.Read(), 1);
    EXPECT_EQ(device.GetCount(1), -6);
    EXPECT_EQ(device.GetValue(1, 0), 0.0);
    EXPECT_EQ(device.GetLastReadError(), 6);
    EXPECT_EQ(device.GetCount(0), 10);
    EXPECT_EQ(device.GetCount(2), 10);
    EXPECT_EQ(device.GetDriverErrorText(), "fake error");
}

TEST_F(PulseDevice, PulseRangeComesFromTheDriverOnlyWhenOpen) {
    FakeDriverEnv env("pulse", "min=-127.5;max=128");
    CPulseDllDevice device;
    // Start values that differ from the scripted range, to show that GetRange leaves its arguments
    // untouched while the device is closed.
    float lo = -1.0f, hi = 1.0f;
    device.GetRange(0, lo, hi);
    EXPECT_EQ(lo, -1.0f);
    EXPECT_EQ(hi, 1.0f);
    ASSERT_EQ(device.Open(true), 1);
    device.GetRange(0, lo, hi);
    EXPECT_EQ(lo, -127.5f);
    EXPECT_EQ(hi, 128.0f);
}

// Zero channels is a valid answer, unlike a negative count: Open and Read both succeed and there
// is just nothing to fetch.
TEST_F(PulseDevice, PulseNoChannelsReadsNothing) {
    FakeDriverEnv env("pulse", "channels=0");
    CPulseDllDevice device;
    ASSERT_EQ(device.Open(true), 1);
    EXPECT_EQ(device.Read(), 1);
    EXPECT_EQ(device.GetCount(0), 0);
}

// Counts and values a driver hands back are clamped and made finite.
TEST_F(PulseDevice, PulseHostileDriverOutputStaysInRange) {
    struct Case {
        const char* script;
        int channel;
        int count;       // expected GetCount(channel)
        double value0;   // expected GetValue(channel, 0)
        int readError;   // expected GetLastReadError
    };
    // A read asks for as many values as the rate, cut to a whole number and held between 0 and
    // kRows: 0.5 asks for 0 and 1e300 for kRows. The count returned is then held to the number
    // asked for, so 99999 becomes 100. Values are limited to the float range, which is why 1e300,
    // finite as a double, becomes FLT_MAX; NaN becomes 0.
    const Case cases[] = {
        {"rate=100;n0=99999", 0, 100, 0.0, 0},                   // more than asked for
        {"rate=5000", 0, CPulseDllDevice::kRows, 0.0, 0},        // rate beyond the table
        {"rate=100;n0=-2147483648", 0, INT_MIN, 0.0, INT_MAX},   // most negative count
        {"rate=3;v0=nan", 0, 3, 0.0, 0},
        {"rate=3;v0=inf", 0, 3, FLT_MAX, 0},
        {"rate=3;v0=-inf", 0, 3, -FLT_MAX, 0},
        {"rate=3;v0=1e300", 0, 3, FLT_MAX, 0},
        {"rate=nan", 0, 0, 0.0, 0},                              // asks for nothing
        {"rate=-50", 0, 0, 0.0, 0},
        {"rate=1e300", 0, CPulseDllDevice::kRows, 0.0, 0},
        {"rate=0.5", 0, 0, 0.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        FakeDriverEnv env("pulse", c.script);
        CPulseDllDevice device;
        ASSERT_EQ(device.Open(true), 1);
        ASSERT_EQ(device.Read(), 1);
        EXPECT_EQ(device.GetCount(c.channel), c.count);
        EXPECT_EQ(device.GetValue(c.channel, 0), c.value0);
        EXPECT_EQ(device.GetLastReadError(), c.readError);
        // The maximum is taken before subtracting, since INT_MIN - 1 would overflow. With no
        // values the index is -1, for which GetValue returns 0.0, so the check still holds.
        const int last = std::max(0, device.GetCount(c.channel)) - 1;
        EXPECT_TRUE(std::isfinite(device.GetValue(c.channel, last)));
    }
}

TEST_F(PulseDevice, PulseHostileTooManyChannelsAndBadIndexes) {
    // "logreads" puts the Read_Buffer calls in the log, which shows that the limit of 16 also
    // holds for the calls made and not just for the reported channel count.
    FakeDriverEnv env("pulse", "channels=40;rate=4;logreads=1");
    CPulseDllDevice device;
    ASSERT_EQ(device.Open(true), 1);
    EXPECT_EQ(device.GetChannelCount(), CPulseDllDevice::kMaxChannels);
    ASSERT_EQ(device.Read(), 1);
    EXPECT_EQ(FakeDriverEnv::Calls("Read_Buffer").size(), 16u);
    EXPECT_EQ(FakeDriverEnv::Calls("Read_Buffer 15 4").size(), 1u);
    EXPECT_EQ(device.GetCount(15), 4);
    for (int channel : {16, 19, 20, 1000, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(device.GetCount(channel), 0);
        EXPECT_EQ(device.GetValue(channel, 0), 0.0);
    }
    // Index 4 lies inside the table but is the first one past the count of 4; kRows is the first
    // one past the table itself.
    for (int index : {-1, 4, CPulseDllDevice::kRows, INT_MAX, INT_MIN}) EXPECT_EQ(device.GetValue(0, index), 0.0);
    EXPECT_EQ(device.GetSignalRate(-1), 1.0);
    EXPECT_EQ(device.GetSignalRate(16), 1.0);
}

// An exception from the driver must not leave Read. It becomes a return value of 0 with no values
// kept, and the device stays open.
TEST_F(PulseDevice, PulseHostileThrowingDriverGivesAFailedRead) {
    FakeDriverEnv env("pulse", "rate=10;throw=1");
    CPulseDllDevice device;
    ASSERT_EQ(device.Open(true), 1);
    EXPECT_EQ(device.Read(), 0);
    EXPECT_EQ(device.GetCount(0), 0) << "nothing of the interrupted read";
    EXPECT_TRUE(device.IsOpen());
}

TEST_F(PulseDevice, PulseHostileErrorTextsAreCapped) {
    // Declared outside the loop so that the beeps add up: three cases, each with one read that
    // meets a negative count, give 3.
    ScriptedOperator op;
    struct Case {
        const char* script;
        std::string text;
    };
    const Case cases[] = {{"n0=-1;err=@long", std::string(kDriverTextCap, 'x')},
                          {"n0=-1;err=@null", ""},
                          {"n0=-1;err=Sensor unplugged", "Sensor unplugged"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        FakeDriverEnv env("pulse", c.script);
        CPulseDllDevice device;
        ASSERT_EQ(device.Open(true), 1);
        // The result is not checked, because a read with a negative count still returns 1; the
        // call is here for the error it causes.
        device.Read();
        EXPECT_EQ(device.GetDriverErrorText(), c.text);
    }
    EXPECT_EQ(op.beeps, 3);
}

namespace {
// Runs a whole calibration at the engine's level length 5 over a square wave
// whose peak-to-peak amplitude at gain level g is amps[g - 1]. 100 samples per
// read make 10 blocks; 25 reads fill one level.
struct CalibrationRun {
    int chosen = 0;
    int steps = 0;             // CalibrationStep calls until it returned 0
    int progressAtLevel1 = 0;  // after the seventh level
    std::vector<std::string> gains;
};

CalibrationRun Calibrate(const std::string& amps) {
    FakeDriverEnv env("pulse", "rate=100;sq0=1;amp=" + amps);
    std::remove(FakeDriverEnv::LogPath().c_str());
    CalibrationRun run;
    // Declared after env and therefore destroyed before it, so the device goes away while the fake
    // environment still exists.
    CPulseDllDevice device;
    // The run returned here is all zeros with no gains, which fails the caller's checks.
    if (device.Open(true) != 1) return run;
    // A level takes 50 blocks per unit of length: 5 x 50 = 250 blocks, at 10 blocks a read, makes
    // the 25 reads per level.
    device.StartCalibration(5, 0);
    // The limit of 1000 ends the loop if the calibration never finishes; a normal run needs 200
    // calls.
    while (device.CalibrationStep() == 1 && run.steps < 1000) {
        ++run.steps;
        // 7 levels x 25 reads = 175, the step that completes the search.
        if (run.steps == 175) run.progressAtLevel1 = device.GetCalibrationProgress();
    }
    // Counts the call that returned 0, which the loop body does not see.
    ++run.steps;
    run.chosen = device.GetGainLevel();
    run.gains = FakeDriverEnv::Calls("SetGainFactor");
    EXPECT_FALSE(device.IsCalibrating());
    return run;
}
}  // namespace

TEST_F(PulseDevice, PulseCalibrationChoosesTheLevelClosestToEighty) {
    struct Case {
        const char* amps;  // levels 1..7
        int chosen;
    };
    // The deviation is the distance of the amplitude from 80, so 81 at level 4 gives 1 and wins.
    // The search runs from level 7 down to 1 and an equal deviation replaces the earlier choice,
    // so a tie goes to the lower level. A deviation must be below 1000 to count: in the fourth row
    // 1080 at level 5 gives exactly 1000, the smallest there, and the result is still level 1.
    const Case cases[] = {
        {"10,20,30,40,50,60,70", 7},
        {"200,150,120,81,60,40,20", 4},
        {"300,200,92.5,100,67.5,40,20", 3},          // 3 and 5 tie at 12.5: the lower level
        {"2000,1500,1200,1100,1080,1090,3000", 1},   // every deviation 1000 or more
        {"80,80,80,80,80,80,80", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amps);
        const CalibrationRun run = Calibrate(c.amps);
        EXPECT_EQ(run.chosen, c.chosen);
        // The chosen gain is sent again at the end even when it is level 1, which is already set.
        const std::vector<std::string> expected = {"SetGainFactor 7", "SetGainFactor 6", "SetGainFactor 5",
                                                   "SetGainFactor 4", "SetGainFactor 3", "SetGainFactor 2",
                                                   "SetGainFactor 1", "SetGainFactor " + std::to_string(c.chosen)};
        EXPECT_EQ(run.gains, expected);
        // Seven levels to search, one more at the chosen gain: 8 x 25 reads.
        EXPECT_EQ(run.steps, 200);
        // Progress covers the seven searched levels only, so it reads 100 while the 25 reads at
        // the chosen gain are still to come.
        EXPECT_EQ(run.progressAtLevel1, 100);
    }
}

TEST_F(PulseDevice, PulseCalibrationMeasuresEachLevel) {
    FakeDriverEnv env("pulse", "rate=100;sq0=1;amp=10,20,30,40,50,60,92.5");
    CPulseDllDevice device;
    ASSERT_EQ(device.Open(true), 1);
    device.StartCalibration(1, 0);  // 50 blocks per level: 5 reads
    for (int i = 0; i < 4; ++i) EXPECT_EQ(device.CalibrationStep(), 1);
    EXPECT_EQ(device.GetGainLevel(), 7);
    // Four reads make 40 of the 7 x 50 = 350 blocks; integer division gives 11.
    EXPECT_EQ(device.GetCalibrationProgress(), 40 * 100 / 350);
    // The fifth read completes the 50 blocks, which stores the record of level 7 and moves on to
    // level 6.
    EXPECT_EQ(device.CalibrationStep(), 1);
    EXPECT_EQ(device.GetGainLevel(), 6);
    const GainLevelRecord& top = device.GetLevelRecord(7);
    // The square wave swings evenly around zero: 92.5 / 2 = 46.25 on each side, and 92.5 - 80 =
    // 12.5. These values are exact in a float, so they can be compared for equality.
    EXPECT_EQ(top.minimum, -46.25f);
    EXPECT_EQ(top.maximum, 46.25f);
    EXPECT_EQ(top.deviation, 12.5f);
}

TEST_F(PulseDevice, PulseCalibrationEmptyBlockValuesMeasureTheStartBounds) {
    FakeDriverEnv env("pulse", "rate=100");
    CPulseDllDevice device;
    ASSERT_EQ(device.Open(true), 1);
    device.StartCalibration(5, 0);
    // Called directly with no step before it, so the minimum and maximum still hold their start
    // bounds. The amplitude is the absolute difference, 20000, and 20000 - 80 gives the deviation
    // of 19920.
    device.MeasureAmplitude();
    const GainLevelRecord& record = device.GetLevelRecord(7);
    EXPECT_EQ(record.minimum, 10000.0f);
    EXPECT_EQ(record.maximum, -10000.0f);
    EXPECT_EQ(record.deviation, 19920.0f);
}

TEST_F(PulseDevice, PulseCalibrationWithoutDataOrLengthDoesNotStall) {
    {
        // No values: every step gives up for the poll.
        FakeDriverEnv env("pulse", "n0=0");
        CPulseDllDevice device;
        ASSERT_EQ(device.Open(true), 1);
        device.StartCalibration(5, 0);
        // A step without data returns 1, the same as an unfinished calibration, so a caller keeps
        // polling and progress stays at 0.
        for (int i = 0; i < 10; ++i) EXPECT_EQ(device.CalibrationStep(), 1);
        EXPECT_EQ(device.GetCalibrationProgress(), 0);
    }
    {
        // A level length of 0 still runs one block per level.
        FakeDriverEnv env("pulse", "rate=10;sq0=1");
        CPulseDllDevice device;
        ASSERT_EQ(device.Open(true), 1);
        device.StartCalibration(0, 0);
        // Starts at 1 to include the final call that returns 0. The limit in the loop turns an
        // endless calibration into a failed check.
        int steps = 1;
        while (device.CalibrationStep() == 1 && steps < 10000) ++steps;
        EXPECT_LT(steps, 10000);
        EXPECT_EQ(device.GetCalibrationProgress(), 100);
    }
    // Not calibrating: the step goes on at once.
    CPulseDllDevice idle;
    // A return of 0 is kept for the end of a calibration, so 1 does not prove that one is running;
    // IsCalibrating tells that.
    EXPECT_EQ(idle.CalibrationStep(), 1);
}

TEST(PulseErrorText, EveryCodeHasItsText) {
    const char* const texts[] = {"", "Dll is not found.", "Function is not found.", "Unable to initialize device."};
    for (int code = 0; code < 4; ++code) EXPECT_EQ(CPulseDllDevice::ErrorText(code), texts[code]);
    // Codes outside 0 to 3, negative ones included, must give the fallback text and not index past
    // the known ones.
    for (int code : {-1, 4, 5, 99}) EXPECT_EQ(CPulseDllDevice::ErrorText(code), "Unknown");
    // The code the device holds after each kind of failed open.
    struct Case {
        const char* variant;
        const char* script;
        const char* text;
    };
    const Case cases[] = {{"pulse", "", ""},
                          {"no_such_variant", "", "Dll is not found."},
                          {"pulse_no_Read_Buffer", "", "Function is not found."},
                          {"pulse", "open=-1", "Unable to initialize device."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        FakeDriverEnv env(c.variant, c.script);
        CPulseDllDevice device;
        // The result is ignored because the table mixes a successful open with failing ones; only
        // the error left in the device matters.
        device.Open(true);
        EXPECT_EQ(device.GetErrorText(), c.text);
    }
}
