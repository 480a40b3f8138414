// CEcgDriverDevice.cpp - open, read and close of the ECG units' driver library.
#include "CEcgDriverDevice.h"

#include "Clock.h"
#include "OperatorInterface.h"

#include <filesystem>
#include <system_error>

// Runs an acquisition unit through a driver library: m_api holds its exports, m_link the library,
// handle and channel rates, m_table the values of the latest read. OpenKind loads and resolves the
// library, then Attach takes the handle, counts the channels and sets the opened and running
// flags. ReadBuffers refills the table, and the getters answer from it until the next read. A
// failed open returns 0 with its code in m_error and the detail in m_failure, both of which
// outlast Close.
CEcgDriverDevice::CEcgDriverDevice() : m_table(kRows, kColumns) {}

CEcgDriverDevice::~CEcgDriverDevice() {
    // No question while the program ends.
    m_calibrationChanged = false;
    // The qualified name states what a virtual call from a destructor would reach anyway: this
    // class's own Close, run while m_link and m_api still exist.
    CEcgDriverDevice::Close();
}

void CEcgDriverDevice::TraceHook(const std::string&) {}

void CEcgDriverDevice::TraceDriverError(int result) {
    if (m_driverMode == 0 || m_driverMode == 1)
        TraceHook(DriverErrorText(m_api.Error_Message, DriverErrorCode(result)));
}

void CEcgDriverDevice::FreeLibrary() {
    // The function pointers are emptied before the library goes, so none is left pointing into
    // unloaded code; tests such as if (m_api.Close) rely on that.
    m_api = EcgDriverApi {};
    m_link.Unload();
}

int CEcgDriverDevice::OpenKind(int kind) {
    m_lastErrorText.clear();
    // Tested before IsOpened, because a re-initialise works on the library already loaded and an
    // open unit would otherwise turn it away.
    if (m_reinitialise) return InitializeDriver(kind);
    // Leaves m_error and m_failure as they were, so a 0 from here records no new failure.
    if (IsOpened()) return 0;
    m_error = DRIVER_ERROR_NONE;
    m_failure = Status::Ok();
    m_lastDriverError = 0;
    if (Status loaded = m_link.Load("Mavrel.DLL"); !loaded) {
        m_error = loaded.code();
        m_failure = loaded;
        return 0;
    }
    const bool standardMode = m_driverMode == 0 || m_driverMode == 1;
    Status resolved = m_api.Resolve(m_link.Library(), standardMode);
    // Without the required set (another driver mode) the calls below still
    // need their exports.
    if (resolved && !m_api.Initialize)
        resolved = Status::Failure(kDriverExportMissing, "export Initialize missing in " + m_link.Path());
    if (resolved && !m_api.Total_Channels)
        resolved = Status::Failure(kDriverExportMissing, "export Total_Channels missing in " + m_link.Path());
    if (!resolved) {
        // Whatever code the lookup gave, callers see this one; only the detail is carried over.
        m_error = DRIVER_ERROR_NO_EXPORT;
        m_failure = Status::Failure(m_error, resolved.detail());
        FreeLibrary();
        return 0;
    }
    m_link.Use(DriverLink::CallsOf(m_api));
    std::error_code ec;
    // With the error code overload a failing current_path gives an empty path instead of throwing,
    // and the name is then plain "device.ini".
    const std::string path = (std::filesystem::current_path(ec) / "device.ini").string();
    // The driver reports a missing or unreadable file itself when it opens.
    if (standardMode && m_api.Set_File_Name) (void)m_api.Set_File_Name(path.c_str(), 0);
    const int handle = (m_openMode && m_api.Open) ? m_api.Open(1, kind) : m_api.Initialize(1, kind);
    if (!Attach(handle)) return 0;
    m_calibrationChanged = false;
    // HasData can only be asked after Attach, since Read delivers nothing until m_running is set.
    if (m_finder && !HasData()) {
        // The unit answers but sends nothing: not found.
        m_running = 0;
        m_error = DRIVER_ERROR_NO_DATA;
        m_failure = Status::Failure(m_error, m_link.Path() + ": no data from the unit");
        // Closing the driver cannot fail in a way that changes the outcome.
        (void)Close();
        return 0;
    }
    return 1;
}

int CEcgDriverDevice::InitializeDriver(int kind) {
    // Cleared first, so that one request gives one attempt, whether it works or not.
    m_reinitialise = 0;
    if (!m_api.Initialize || !m_api.Total_Channels) {
        m_error = DRIVER_ERROR_NO_EXPORT;
        m_failure = Status::Failure(m_error, "re-initialise: the driver's exports are gone");
        FreeLibrary();
        return 0;
    }
    return Attach(m_api.Initialize(1, kind));
}

int CEcgDriverDevice::Attach(int handle) {
    if (Status attached = m_link.Attach(handle, m_openMode && m_api.Open ? "Open" : "Initialize"); !attached) {
        TraceDriverError(handle);
        m_error = attached.code();
        m_failure = attached;
        FreeLibrary();
        return 0;
    }
    if (m_error != DRIVER_ERROR_NONE) return 1;  // a re-initialise after an earlier failure
    // Must be set before the channels are counted: GetChannelRate answers 1 while the device is
    // not open, so each channel would get the rate 1. Close also needs it to shut the driver if
    // counting fails.
    m_opened = 1;
    if (Status counted = m_link.CountChannels([this](int c) { return GetChannelRate(c); }); !counted) {
        TraceDriverError(m_link.LastRefusal());
        m_error = counted.code();
        m_failure = counted;
        // Closing the driver cannot fail in a way that changes the outcome.
        (void)Close();
        return 0;
    }
    m_table.ClearCounts();
    m_running = 1;
    return 1;
}

int CEcgDriverDevice::Read() {
    // Reset ahead of the early returns, so a skipped read cannot leave an old count that HasData
    // would take for fresh data.
    m_largestCount = 0;
    if (!IsRunning() || m_link.Handle() < 0) return 0;
    if (m_link.ChannelCount() == 0) return 1;
    m_table.ClearCounts();
    m_lastDriverError = 0;
    // A failing channel does not stop the others. Counts of 12, -3 and 40 leave m_largestCount at
    // 40 and m_lastDriverError at 3; if two channels fail, the later one's error stays.
    for (int c = 0; c < m_link.ChannelCount(); ++c) {
        const int count = m_table.ReadChannel(m_api.Read_Buffer, m_link.Handle(), c, m_link.ChannelRate(c));
        if (count > m_largestCount) m_largestCount = count;
        if (count < 0) {
            m_lastDriverError = DriverErrorCode(count);
            m_lastErrorTime = GetClock().OleNow();
            m_lastErrorText = DriverErrorText(m_api.Error_Message, m_lastDriverError);
        }
    }
    return 1;
}

int CEcgDriverDevice::ReadBuffers() {
    try {
        return Read();
    } catch (...) {
        // Nothing of the interrupted read is handed on.
        m_table.ClearCounts();
        m_largestCount = 0;
        m_lastErrorText = "Driver Error";
        return 0;
    }
}

void CEcgDriverDevice::Update() { ReadBuffers(); }

float CEcgDriverDevice::GetValue(int channel, int index) {
    if (!IsRunning()) return 0.0f;
    // Table values are finite and within the float range.
    return static_cast<float>(m_table.Value(channel, index));
}

int CEcgDriverDevice::GetCount(int channel) { return m_table.Count(channel); }

float CEcgDriverDevice::GetSignalRate(int channel) {
    if (!IsOpened()) return 1.0f;
    return static_cast<float>(m_link.SignalRate(channel));
}

int CEcgDriverDevice::GetChannelRate(int channel) {
    if (!IsOpened()) return 1;
    return TruncateDriverValue(GetSignalRate(channel));
}

int CEcgDriverDevice::Close() {
    m_running = 0;
    // Comes before the link is closed and m_opened is cleared, because saving needs the live
    // handle and may replace it.
    SaveCalibration();
    m_link.Close(IsOpened());
    m_api = EcgDriverApi {};
    m_opened = 0;
    return 1;
}

void CEcgDriverDevice::SaveCalibration() {
    if (!IsOpened() || m_link.Handle() < 0 || !m_calibrationChanged) return;
    if (Operator().MessageBox("Calibration has changed.\nDo you want to save the changes?", MsgButtons::YesNo) !=
        MsgResult::Yes)
        return;
    if (m_api.Send_Command) {
        const int saved = m_api.Send_Command(m_link.Handle(), 22, 1.0);
        // A refused save is only logged; the driver is still closed and initialised again below.
        if (saved < 0)
            (void)LogFailure("ECG driver: calibration not saved", m_link.Failure(DRIVER_ERROR_OPEN, "Send_Command", saved));
    }
    GetClock().Sleep(500);
    if (m_api.Close) (void)m_api.Close(m_link.Handle());  // reopened at once below
    GetClock().Sleep(500);
    // The handle closed above must not stay in the link. The new one, or kNoHandle without an
    // Initialize export, takes its place, and this is what Close then shuts.
    m_link.SetHandle(m_api.Initialize ? m_api.Initialize(1, 1) : kNoHandle);
    GetClock().Sleep(500);
}

std::string CEcgDriverDevice::ErrorText(int code) { return DriverLink::ErrorText(code); }

std::string CEcgDriverDevice::GetDriverErrorText() const {
    Operator().Beep();
    return DriverErrorText(m_api.Error_Message, m_lastDriverError);
}

bool CEcgDriverDevice::HasData() {
    GetClock().Sleep(400);
    // Goes through the guarded read, so a driver exception counts as no data, as do channels that
    // all return zero or negative counts.
    ReadBuffers();
    return m_largestCount != 0;
}
