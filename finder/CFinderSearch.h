// CFinderSearch.h - the finder's search, apart from its dialog: the probe
// order, the probes and their log and status lines.
//
// A search is Start (its first log lines and the scan for a USB-to-serial
// adapter), then ProbeFrom(first), which probes the entries from first on and
// stops at the first device that answers:
//   kPulseSensor  the pulse-wave sensor through its first library, then its
//                 second ("pxq3.dll": the variant)
//   kUsbEcg       the USB ECG unit, after "device.ini" is written from the
//                 template (only while the write guard allows it)
//   kSerialEcg    the serial ECG unit on COM1..COM8
// Each failed entry is followed by a pause of 100 ms. The sink gets every log
// line, status text and progress step; the search itself shows nothing.
// Waits go through the platform clock. UI thread only.
#ifndef TAVIMO_FINDER_CFINDERSEARCH_H
#define TAVIMO_FINDER_CFINDERSEARCH_H

#include <functional>
#include <memory>
#include <string>

#include "StoredCodes.h"

class CEcgDriverDevice;
class DeviceIniFile;
class FinderSearchSink;

class CFinderSearch {
public:
    enum Entry : int { kPulseSensor = 0, kUsbEcg = 1, kSerialEcg = 2, kEntries = 3 };

    /// What each entry finds (the device kind the finder reports).
    static constexpr int kFoundPulseSensor = DEVICE_PULSE_DLL;
    static constexpr int kFoundUsbEcg = DEVICE_ECG_DRIVER_B;
    static constexpr int kFoundSerialEcg = DEVICE_SERIAL_ECG;
    /// Run's result when no entry answered.
    static constexpr int kFoundNothing = 5;

    /// setup and driverDevice are the dialog's: the USB probe writes the one
    /// and uses (then deletes) the other. writeGuard: whether "device.ini"
    /// may be written now.
    CFinderSearch(FinderSearchSink& sink, DeviceIniFile& setup, std::unique_ptr<CEcgDriverDevice>& driverDevice,
                  std::function<bool()> writeGuard);

    /// "Start Search 1.", the adapter scan, "Start Search 2."; the variant
    /// cleared.
    void Start();
    /// Probes from entry first on; the kind found (kFound...) or kFoundNothing.
    int ProbeFrom(int first);

    /// The pulse-wave sensor answered through its second library.
    bool variant() const { return m_variant; }
    /// COM number of the USB-to-serial adapter found at the start, or -1.
    int usbAdapterPort() const { return m_usbPort; }
    /// The entry after the one that answered last (where Search Next goes on).
    int nextEntry() const { return m_nextEntry; }

    static std::string SearchingText(const std::string& model);

private:
    void FindUsbSerialAdapter();
    bool ProbePx40A();
    bool ProbePx40B();
    bool ProbePx40(bool firstLibrary);
    bool ProbeZ940();
    bool ProbeVentiq();

    FinderSearchSink& m_sink;
    DeviceIniFile& m_template;
    std::unique_ptr<CEcgDriverDevice>& m_driverDevice;
    std::function<bool()> m_writeGuard;
    bool m_variant = false;
    int m_usbPort = -1;
    int m_nextEntry = 0;
};

#endif
