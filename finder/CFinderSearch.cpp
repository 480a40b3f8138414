// CFinderSearch.cpp - the finder's search: order, probes, log lines.
#include "CFinderDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "CEcgDriverDevice.h"
#include "Clock.h"
#include "OperatorInterface.h"
#include "TextFormat.h"
#include "UsbSerialAdapter.h"

namespace {

enum SearchEntry { kPulseSensor = 0, kUsbEcg = 1, kSerialEcg = 2, kEntries = 3 };

/// The root of the sysfs tree the adapter scan reads ("" for the machine).
std::string SysfsRoot()
{
    const char* root = std::getenv("TAVIMO_SYSFS_ROOT");
    return root ? root : "";
}

}  // namespace

std::string CFinderDlg::SearchingText(const std::string& model)
{
    return "Please wait while Nostrel Device Finder is searching for: " + model;
}

int CFinderDlg::Search(int first)
{
    if (first == 0) ClearLog();
    m_usbPort = -1;
    LogLine("Start Search 1.");
    FindUsbSerialAdapter();
    m_sendButton->setEnabled(false);
    LogLine("Start Search 2.");
    m_variant = false;
    if (!m_silent) {
        m_progress->show();
        m_hint->hide();
        for (QPushButton* b : {m_closeButton, m_newButton, m_nextButton, m_rawButton, m_detailsButton})
            b->setEnabled(false);
        m_status->repaint();
    }
    ResetProgress(10);
    for (int entry = first; entry < kEntries; ++entry) {
        StepProgress();
        bool found = false;
        int result = kResultNothing;
        switch (entry) {
        case kPulseSensor:
            found = ProbePx40A() || ProbePx40B();
            result = 3;
            break;
        case kUsbEcg:
            found = ProbeZ940();
            result = 4;
            break;
        case kSerialEcg:
            found = ProbeVentiq();
            result = 2;
            break;
        }
        if (found) {
            ShowFoundHint();
            m_nextEntry = entry + 1;
            return result;
        }
        GetClock().Sleep(100);
    }
    if (!m_silent) {
        ShowStatus("No connected hardware found.");
        m_hint->setText("Please connect proper device and click 'New Search'. Otherwise click 'Finish'.");
        m_hint->show();
        m_progress->hide();
        for (QPushButton* b : {m_closeButton, m_newButton, m_detailsButton, m_sendButton}) b->setEnabled(true);
        m_nextButton->setEnabled(false);
        m_rawButton->setEnabled(false);
        m_result = kResultNothing;
        m_detailsShown = false;
        ToggleDetails();
    }
    return kResultNothing;
}

void CFinderDlg::FindUsbSerialAdapter()
{
    WaitCursor wait;
    m_usbPort = UsbSerialAdapter::FindPort(SysfsRoot());
}

bool CFinderDlg::ProbePx40A()
{
    return ProbePx40(true);
}

bool CFinderDlg::ProbePx40B()
{
    return ProbePx40(false);
}

bool CFinderDlg::ProbePx40(bool firstLibrary)
{
    // The status and log texts of A and B differ as the operator knows them.
    ShowStatus(SearchingText("PX-40 Pulse Wave Sensor ..."));
    CPulseDllDevice device;
    device.SetFinderVariant(true);
    if (device.Open(firstLibrary) != 0) {
        if (!firstLibrary) m_variant = true;
        ShowStatus(firstLibrary ? "PX-40 Pulse Wave Sensor is found." : "PX-40 Pulse Wave Sensor B is found.");
        (void)device.Close();
        LogLine(firstLibrary ? "PX-40 Pulse Wave Sensor A is found." : "PX-40 Pulse Wave Sensor is found.");
        return true;
    }
    LogLine(std::string(firstLibrary ? "PX-40 Pulse Wave Sensor A is not found : "
                                     : "PX-40 Pulse Wave Sensor B is not found : ") +
            device.GetErrorText());
    return false;
}

bool CFinderDlg::ProbeZ940()
{
    if (!m_template.ReadTemplate(2)) {
        LogLine("Nostrel Z940 ECG init file is not found.");
        return false;
    }
    if (!m_driverDevice) {
        m_driverDevice = std::make_unique<CEcgDriverDevice>();
        m_driverDevice->SetFinderVariant(true);
    }
    StepProgress();
    const int port = DeviceIniFile::kUsbPort;
    ShowStatus(SearchingText("Nostrel Z940 ECG Unit ..."));
    // The driver reads device.ini: never open it with a file that was not written.
    if (!HoldFolder() || !m_template.Write(port)) {
        LogLine("Nostrel Z940 ECG init file cannot be written.");
        m_driverDevice.reset();
        m_template.Free();
        return false;
    }
    if (m_driverDevice->OpenKind(2) != 0) {
        LogLine("Nostrel Z940 ECG Unit is found on USB.");
        ShowStatus("Nostrel Z940 ECG Unit is found on USB.");
        (void)m_driverDevice->Close();
        m_driverDevice.reset();
        m_template.Free();
        return true;
    }
    if (m_driverDevice->GetError() == 4)
        LogLine(FormatText("Nostrel Z940 ECG Unit is found on COM%d. No data stream.", port));
    else
        LogLine("Nostrel Z940 ECG Unit is not found on USB : " + m_driverDevice->GetErrorText());
    (void)m_driverDevice->Close();
    m_driverDevice.reset();
    GetClock().Sleep(500);
    m_template.Free();
    return false;
}

bool CFinderDlg::ProbeVentiq()
{
    ShowStatus(SearchingText("Ventiq Unit..."));
    CSerialEcgDevice device;
    device.SetProfile(DeviceProfile::Finder);
    for (int port = 1; port <= 8; ++port) {
        const std::string name = FormatText("COM%d", port);
        const bool adapter = port == m_usbPort;
        if (device.Open(name.c_str()) != 0) {
            const std::string text =
                adapter ? FormatText("Ventiq Unit is found on  COM%d (USB-to-Serial Adapter).", port)
                        : FormatText("Ventiq Unit is found on COM%d.", port);
            ShowStatus(text);
            LogLine(text);
            (void)device.Close();
            return true;
        }
        LogLine((adapter ? FormatText("Ventiq Unit is not found on  COM%d (USB-to-Serial Adapter) :", port)
                         : FormatText("Ventiq Unit is not found on COM%d :", port)) +
                device.GetErrorText());
    }
    return false;
}
