// Tests for the finder's search without a window: the probe order as the
// sink hears it, over stub driver libraries and pseudo-terminals.
//
// Test organization:
//   ProbeOrder.*   which entries are probed, in which order, what each says,
//                  and where the next search goes on
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CEcgDriverDevice.h"
#include "CFinderSearch.h"
#include "DeviceIniFile.h"
#include "FakeSerialDevice.h"
#include "FinderProbeFixture.h"
#include "FinderSearchSink.h"
#include "SerialEcgUnit.h"
#include "TestEnv.h"

namespace {

/// Every call of the sink, in order: "log: ...", "status: ...", "step".
struct RecordingSink : FinderSearchSink {
    void LogLine(const std::string& text) override { events.push_back("log: " + text); }
    void ShowStatus(const std::string& text) override { events.push_back("status: " + text); }
    void StepProgress() override { events.push_back("step"); }
    std::vector<std::string> events;
};

const std::string kPulseSearching =
    "status: Please wait while Nostrel Device Finder is searching for: PX-40 Pulse Wave Sensor ...";
const std::string kUsbSearching =
    "status: Please wait while Nostrel Device Finder is searching for: Nostrel Z940 ECG Unit ...";
const std::string kSerialSearching = "status: Please wait while Nostrel Device Finder is searching for: Ventiq Unit...";

struct ProbeOrder : FinderProbeFixture {
    /// The events of one search from entry first, after the two start lines.
    std::vector<std::string> Search(int first) {
        search.Start();
        EXPECT_EQ(sink.events, (std::vector<std::string>{"log: Start Search 1.", "log: Start Search 2."}));
        sink.events.clear();
        result = search.ProbeFrom(first);
        return sink.events;
    }

    RecordingSink sink;
    DeviceIniFile setup;
    std::unique_ptr<CEcgDriverDevice> driverDevice;
    bool mayWrite = true;
    CFinderSearch search{sink, setup, driverDevice, [this] { return mayWrite; }};
    int result = -1;
};

}  // namespace

TEST_F(ProbeOrder, NothingAnswersEveryEntryIsProbedOnceInOrderWithAPauseAfterEach) {
    std::vector<std::string> want = {
        "step",
        kPulseSearching,
        "log: PX-40 Pulse Wave Sensor A is not found : Unable to initialize device.",
        kPulseSearching,
        "log: PX-40 Pulse Wave Sensor B is not found : Unable to initialize device.",
        "step",
        "step",
        kUsbSearching,
        "log: Nostrel Z940 ECG Unit is not found on USB : Unable to initialize device.",
        "step",
        kSerialSearching,
    };
    for (int com = 1; com <= 8; ++com)
        want.push_back("log: Ventiq Unit is not found on COM" + std::to_string(com) + " :COM" + std::to_string(com) +
                       " is not found");
    EXPECT_EQ(Search(CFinderSearch::kPulseSensor), want);
    EXPECT_EQ(result, CFinderSearch::kFoundNothing);
    EXPECT_EQ(search.nextEntry(), 0);  // nothing answered: Search Next starts where it did
    EXPECT_FALSE(search.variant());
    EXPECT_EQ(search.usbAdapterPort(), -1);
    EXPECT_EQ(fake.clock.SleptMs(), 3 * 100u + 500u);  // after each entry, and after the USB unit's failed open
    EXPECT_EQ(driverDevice, nullptr);
}

TEST_F(ProbeOrder, TheSearchStopsAtTheFirstAnswerAndTheNextGoesOnAfterIt) {
    struct Case {
        const char* name;
        const char* drivers;
        int first;
        int comUnit;  // 0: none
        std::vector<std::string> events;
        int found;
        bool variant;
    };
    const Case cases[] = {
        {"second pulse library",
         "pxq3only",
         CFinderSearch::kPulseSensor,
         0,
         {"step", kPulseSearching, "log: PX-40 Pulse Wave Sensor A is not found : Dll is not found.", kPulseSearching,
          "status: PX-40 Pulse Wave Sensor B is found.", "log: PX-40 Pulse Wave Sensor is found."},
         CFinderSearch::kFoundPulseSensor,
         true},
        {"USB unit from entry 1",
         "pxq3only",
         CFinderSearch::kUsbEcg,
         0,
         {"step", "step", kUsbSearching, "log: Nostrel Z940 ECG Unit is found on USB.",
          "status: Nostrel Z940 ECG Unit is found on USB."},
         CFinderSearch::kFoundUsbEcg,
         false},
        {"serial unit on COM3 from entry 2",
         "all",
         CFinderSearch::kSerialEcg,
         3,
         {"step", kSerialSearching, "log: Ventiq Unit is not found on COM1 :COM1 is not found",
          "log: Ventiq Unit is not found on COM2 :COM2 is not found", "status: Ventiq Unit is found on COM3.",
          "log: Ventiq Unit is found on COM3."},
         CFinderSearch::kFoundSerialEcg,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseDrivers(c.drivers, "");
        FakeSerialDevice unit;
        if (c.comUnit != 0) {
            ASSERT_TRUE(unit.Ok());
            unit.MapCom(c.comUnit);
            unit.Start(RunEcgUnit);
        }
        EXPECT_EQ(Search(c.first), c.events);
        EXPECT_EQ(result, c.found);
        EXPECT_EQ(search.variant(), c.variant);
        EXPECT_EQ(search.nextEntry(), c.first + 1);
        EXPECT_EQ(driverDevice, nullptr);  // the USB probe leaves no device open
        sink.events.clear();
    }
}

TEST_F(ProbeOrder, AnUnwritableSetupFileEndsTheUsbEntryBeforeTheDriverOpens) {
    mayWrite = false;
    UseDrivers("pxq3only", "");  // a USB unit that would answer
    const std::vector<std::string> events = Search(CFinderSearch::kUsbEcg);
    ASSERT_GE(events.size(), 5u);
    EXPECT_EQ(events[3], "log: Nostrel Z940 ECG init file cannot be written.");
    EXPECT_EQ(events[4], "step");  // on to the serial unit
    EXPECT_EQ(result, CFinderSearch::kFoundNothing);
    EXPECT_EQ(driverDevice, nullptr);
}
