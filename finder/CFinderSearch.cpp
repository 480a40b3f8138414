// CFinderSearch.cpp - the finder's search: order, probes, log lines.
#include "CFinderSearch.h"

#include "CEcgDriverDevice.h"
#include "CPulseDllDevice.h"
#include "CSerialEcgDevice.h"
#include "Clock.h"
#include "DeviceIniFile.h"
#include "FinderSearchSink.h"
#include "OperatorInterface.h"
#include "TextFormat.h"
#include "UsbSerialAdapter.h"

#include <cstdlib>

namespace {

/// The root of the sysfs tree the adapter scan reads ("" for the machine).
std::string SysfsRoot() {
    // getenv gives null for an unset variable, and a std::string must not be built from null,
    // hence the test on the next line.
    const char* root = std::getenv("TAVIMO_SYSFS_ROOT");
    return root ? root : "";
}

}  // namespace

// Only references to the sink, template and driver pointer are kept, so all three must outlive
// this object. The guard is called without a test for emptiness, so it must hold a callable.
CFinderSearch::CFinderSearch(FinderSearchSink& sink, DeviceIniFile& setup,
                             std::unique_ptr<CEcgDriverDevice>& driverDevice, std::function<bool()> writeGuard)
    : m_sink(sink), m_template(setup), m_driverDevice(driverDevice), m_writeGuard(std::move(writeGuard)) {}

std::string CFinderSearch::SearchingText(const std::string& model) {
    return "Please wait while Nostrel Device Finder is searching for: " + model;
}

// Begins a fresh search and must run before ProbeFrom: the adapter port found here decides the
// wording in ProbeVentiq. The variant is cleared only here, so a search continued with ProbeFrom
// alone keeps the earlier value. The next entry is left as it was.
void CFinderSearch::Start() {
    m_usbPort = -1;
    m_sink.LogLine("Start Search 1.");
    FindUsbSerialAdapter();
    m_sink.LogLine("Start Search 2.");
    m_variant = false;
}

int CFinderSearch::ProbeFrom(int first) {
    for (int entry = first; entry < kEntries; ++entry) {
        m_sink.StepProgress();
        bool found = false;
        int result = kFoundNothing;
        switch (entry) {
        case kPulseSensor:
            // The second library is tried only when the first fails, so the variant can be set
            // only after a failed first probe.
            found = ProbePx40A() || ProbePx40B();
            result = kFoundPulseSensor;
            break;
        case kUsbEcg:
            found = ProbeZ940();
            result = kFoundUsbEcg;
            break;
        case kSerialEcg:
            found = ProbeVentiq();
            result = kFoundSerialEcg;
            break;
        }
        if (found) {
            // After a hit on kUsbEcg (1) this is 2, so going on from there probes just the serial
            // unit. After a hit on kSerialEcg it is 3, and ProbeFrom(3) skips the loop and returns
            // kFoundNothing. A run without a hit leaves the old value.
            m_nextEntry = entry + 1;
            return result;
        }
        // Also runs after the last entry, so a fruitless search ends with this pause.
        GetClock().Sleep(100);
    }
    return kFoundNothing;
}

void CFinderSearch::FindUsbSerialAdapter() {
    WaitCursor wait;
    m_usbPort = UsbSerialAdapter::FindPort(SysfsRoot());
}

bool CFinderSearch::ProbePx40A() { return ProbePx40(true); }

bool CFinderSearch::ProbePx40B() { return ProbePx40(false); }

// Opens the sensor just to see whether it answers. The device is local to the call, so nothing
// stays open for the caller, and its error text has to be read before the return.
bool CFinderSearch::ProbePx40(bool firstLibrary) {
    // The status and log texts of A and B differ as the operator knows them.
    m_sink.ShowStatus(SearchingText("PX-40 Pulse Wave Sensor ..."));
    CPulseDllDevice device;
    device.SetFinderVariant(true);
    // A nonzero result from Open means success here, as in the other probes.
    if (device.Open(firstLibrary) != 0) {
        if (!firstLibrary) m_variant = true;
        m_sink.ShowStatus(firstLibrary ? "PX-40 Pulse Wave Sensor is found." : "PX-40 Pulse Wave Sensor B is found.");
        (void)device.Close();
        m_sink.LogLine(firstLibrary ? "PX-40 Pulse Wave Sensor A is found." : "PX-40 Pulse Wave Sensor is found.");
        return true;
    }
    m_sink.LogLine(std::string(firstLibrary ? "PX-40 Pulse Wave Sensor A is not found : "
                                            : "PX-40 Pulse Wave Sensor B is not found : ") +
                   device.GetErrorText());
    return false;
}

// Works in a fixed order: template, driver object, written set-up file, open. Once the driver
// object exists, every way out resets it and frees the template, so the dialog's pointer is null
// afterwards.
bool CFinderSearch::ProbeZ940() {
    // Tested before the driver object is touched, so a missing template leaves an existing one in
    // place.
    if (!m_template.ReadTemplate(2)) {
        m_sink.LogLine("Nostrel Z940 ECG init file is not found.");
        return false;
    }
    // An object the dialog already holds is used as it is; the finder variant is set just on a new
    // one.
    if (!m_driverDevice) {
        m_driverDevice = std::make_unique<CEcgDriverDevice>();
        m_driverDevice->SetFinderVariant(true);
    }
    // A second step for this entry, on top of the one in ProbeFrom.
    m_sink.StepProgress();
    // With port 10 a template line "com=1" becomes "com=10" and the "irq=" line stays as it is.
    const int port = DeviceIniFile::kUsbPort;
    m_sink.ShowStatus(SearchingText("Nostrel Z940 ECG Unit ..."));
    // The driver reads device.ini: never open it with a file that was not written.
    if (!m_writeGuard() || !m_template.Write(port)) {
        // Reached when the guard refuses, in which case Write is not called, or when the write
        // itself fails.
        m_sink.LogLine("Nostrel Z940 ECG init file cannot be written.");
        m_driverDevice.reset();
        m_template.Free();
        return false;
    }
    if (m_driverDevice->OpenKind(2) != 0) {
        m_sink.LogLine("Nostrel Z940 ECG Unit is found on USB.");
        m_sink.ShowStatus("Nostrel Z940 ECG Unit is found on USB.");
        (void)m_driverDevice->Close();
        m_driverDevice.reset();
        m_template.Free();
        return true;
    }
    // The error must be read before the reset below destroys the device. A unit without a data
    // stream is logged as found but still returns false, so the search goes on to the serial
    // entry.
    if (m_driverDevice->GetError() == DRIVER_ERROR_NO_DATA)
        m_sink.LogLine(FormatText("Nostrel Z940 ECG Unit is found on COM%d. No data stream.", port));
    else
        m_sink.LogLine("Nostrel Z940 ECG Unit is not found on USB : " + m_driverDevice->GetErrorText());
    (void)m_driverDevice->Close();
    m_driverDevice.reset();
    // Together with the pause in ProbeFrom, at least 600 ms are asked for between closing the
    // driver and the serial probe.
    GetClock().Sleep(500);
    m_template.Free();
    return false;
}

bool CFinderSearch::ProbeVentiq() {
    m_sink.ShowStatus(SearchingText("Ventiq Unit..."));
    CSerialEcgDevice device;
    device.SetProfile(DeviceProfile::Finder);
    // One device object serves all eight ports, and the lowest port that answers wins.
    for (int port = 1; port <= 8; ++port) {
        const std::string name = FormatText("COM%d", port);
        // The adapter port changes only the texts, not the probing order. With -1 no port matches,
        // and an adapter above COM8 is not tried.
        const bool adapter = port == m_usbPort;
        if (device.Open(name.c_str()) != 0) {
            const std::string text = adapter
                                         ? FormatText("Ventiq Unit is found on  COM%d (USB-to-Serial Adapter).", port)
                                         : FormatText("Ventiq Unit is found on COM%d.", port);
            m_sink.ShowStatus(text);
            m_sink.LogLine(text);
            (void)device.Close();
            return true;
        }
        // The error text belongs to this port's attempt, so it is read before the next Open.
        m_sink.LogLine((adapter ? FormatText("Ventiq Unit is not found on  COM%d (USB-to-Serial Adapter) :", port)
                                : FormatText("Ventiq Unit is not found on COM%d :", port)) +
                       device.GetErrorText());
    }
    return false;
}
