// CPulseDllDevice.cpp - open, read and gain calibration of the pulse-wave sensor.
#include "CPulseDllDevice.h"

#include "Clock.h"
#include "OperatorInterface.h"

#include <algorithm>
#include <cmath>

namespace {
// The block filter reports once per this many samples, so one unit of level length takes 50 x 10 =
// 500 samples of channel 0.
constexpr int kCalibrationBlockSize = 10;   // samples per block
constexpr int kBlocksPerLevelLength = 50;   // blocks per unit of level length
constexpr int kMaxLevelLength = 1000;       // caps the block values kept
constexpr float kNoDeviation = 1000.0f;     // a level at or above is never chosen
}  // namespace

CPulseDllDevice::CPulseDllDevice() : m_blockFilter(32), m_table(kRows, kColumns) {
    m_blockValues.reserve(1000);
}

// Goes straight to CloseDriver, so a finder copy is destroyed without the wait in Close and no
// virtual call is made.
CPulseDllDevice::~CPulseDllDevice() { CloseDriver(); }

int CPulseDllDevice::Open(bool firstLibrary) {
    // An open driver keeps its handle, error code and failure detail; only a real attempt resets
    // them.
    if (m_driverOpen) return 0;
    m_error = 0;
    m_failure = Status::Ok();
    m_lastReadError = 0;
    if (!m_library.IsLoaded()) {
        if (Status loaded = m_library.Load(firstLibrary ? "px40.dll" : "pxq3.dll"); !loaded) {
            m_error = 1;
            m_failure = Status::Failure(m_error, loaded.detail());
            return 0;
        }
    }
    if (Status resolved = m_api.Resolve(m_library, firstLibrary); !resolved) {
        m_error = 2;
        m_failure = Status::Failure(m_error, resolved.detail());
        m_library.Unload();
        return 0;
    }
    // A negative result is an error code, not a handle.
    const int handle = m_api.Open(1, firstLibrary ? 1 : 0);
    if (handle < 0) {
        m_error = 3;
        // The failure text is built before the cleanup, because it needs both the Error_Message
        // pointer and the loaded library.
        m_failure = DriverFailure(m_error, "Open", handle);
        // The function pointers lead into the library, so they are dropped before it is unloaded.
        m_api = PulseDriverApi {};
        m_library.Unload();
        return 0;
    }
    m_handle = handle;
    // Set before the channel count is asked for, so that Close on the failure path below also
    // closes the driver's handle.
    m_driverOpen = 1;
    const int count = m_api.Total_Channels(m_handle);
    if (count < 0) {
        m_error = 3;
        m_failure = DriverFailure(m_error, "Total_Channels", count);
        // Closing the driver cannot fail in a way that changes the outcome.
        (void)Close();
        return 0;
    }
    // The cap keeps every later channel loop inside m_channelRates.
    m_channelCount = std::min(count, kMaxChannels);
    m_table.ClearCounts();
    m_reading = 1;
    // The rates can be read only now: GetChannelRate answers 1 while m_driverOpen is 0.
    for (int c = 0; c < m_channelCount; ++c) m_channelRates[c] = GetChannelRate(c);
    return 1;
}

Status CPulseDllDevice::DriverFailure(int code, const char* call, int result) const {
    return Status::Failure(code, m_library.Path() + ": " + call + " gave " + std::to_string(result) + " (" +
                                     DriverErrorText(m_api.Error_Message, DriverErrorCode(result)) + ")");
}

int CPulseDllDevice::Read() {
    if (!m_reading || m_handle < 0) return 0;
    if (m_channelCount == 0) return 1;
    m_table.ClearCounts();
    try {
        for (int c = 0; c < m_channelCount; ++c) {
            const int count = m_table.ReadChannel(m_api.Read_Buffer, m_handle, c, m_channelRates[c]);
            // A failing channel does not stop the others; when several fail in one read, the last
            // one's code stays.
            if (count < 0) m_lastReadError = DriverErrorCode(count);
        }
    } catch (...) {
        // A driver that throws delivers nothing for this read.
        m_table.ClearCounts();
        return 0;
    }
    return 1;
}

double CPulseDllDevice::GetValue(int channel, int index) {
    if (!m_reading) return 0.0;
    return m_table.Value(channel, index);
}

int CPulseDllDevice::GetCount(int channel) const { return m_table.Count(channel); }

double CPulseDllDevice::GetSignalRate(int channel) {
    if (!m_driverOpen || m_handle < 0 || channel < 0 || channel >= kMaxChannels) return 1.0;
    return SaturateDriverValue(m_api.Signal_Rate(m_handle, channel));
}

int CPulseDllDevice::GetChannelRate(int channel) {
    if (!m_driverOpen) return 1;
    return TruncateDriverValue(GetSignalRate(channel));
}

void CPulseDllDevice::GetRange(int channel, float& minValue, float& maxValue) {
    if (!m_driverOpen || m_handle < 0 || channel < 0 || channel >= kMaxChannels) return;
    minValue = static_cast<float>(SaturateDriverValue(m_api.Minimum_Value(m_handle, channel)));
    maxValue = static_cast<float>(SaturateDriverValue(m_api.Maximum_Value(m_handle, channel)));
}

int CPulseDllDevice::Close() {
    if (m_finder) GetClock().Sleep(1000);
    CloseDriver();
    return 1;
}

void CPulseDllDevice::CloseDriver() {
    m_reading = 0;
    // The driver's answer to Close changes nothing: the library goes either way.
    if (m_driverOpen && m_handle >= 0 && m_api.Close) (void)m_api.Close(m_handle);
    m_api = PulseDriverApi {};
    m_library.Unload();
    m_handle = kNoHandle;
    m_driverOpen = 0;
}

void CPulseDllDevice::SetGain(int level) {
    // Without this export the call does nothing, though m_gainLevel still changes in the callers.
    if (m_api.SetGainFactor) m_api.SetGainFactor(level);
}

void CPulseDllDevice::StartCalibration(int levelLength, int mode) {
    m_calibrating = 1;
    m_searchDone = 0;
    m_blockCounter = 0;
    m_blockFilter.Init(kCalibrationBlockSize);
    // At least one block per level: the progress divides by it.
    m_blocksPerLevel = kBlocksPerLevelLength * std::clamp(levelLength, 1, kMaxLevelLength);
    m_blockValues.clear();
    m_blockValues.reserve(static_cast<size_t>(m_blocksPerLevel));
    m_gainLevel = kTopGainLevel;
    m_progress = 0;
    m_calibrationMode = mode;
    SetGain(m_gainLevel);
    for (auto& record : m_levels) record = GainLevelRecord {};
    // Each Read replaces the values of the one before, and nothing takes these two, so they never
    // reach the block filter.
    for (int i = 0; i < 2; ++i) {
        Read();
        GetClock().Sleep(10);
    }
}

int CPulseDllDevice::CalibrationStep() {
    if (!m_calibrating) return 1;
    // A failed read leaves the calibration as it was, and the next poll tries again.
    if (Read() < 1) return 1;
    const int count = GetCount(0);
    for (int i = 0; i < count; ++i) {
        if (!m_blockFilter.Add(static_cast<float>(GetValue(0, i)))) continue;
        ++m_blockCounter;
        const long long total = static_cast<long long>(m_blocksPerLevel) * kTopGainLevel;
        // The run after the search counts on past the total, hence the cap. With 250 blocks per
        // level the total is 1750: the first level ends at 14, the seventh at 100, and the eighth
        // would give 114.
        m_progress = static_cast<int32_t>(std::min<long long>(100, m_blockCounter * 100LL / total));
        m_blockValues.push_back(m_blockFilter.GetOutput());
        if (static_cast<int>(m_blockValues.size()) < m_blocksPerLevel) continue;
        // A full level after the search is the closing run at the chosen gain; its values are not
        // measured.
        if (m_searchDone) {
            m_calibrating = 0;
            return 0;
        }
        // Must come before the level is lowered, since the result goes into the record of
        // m_gainLevel.
        MeasureAmplitude();
        if (m_gainLevel <= 1) {
            m_blockValues.clear();
            ChooseGain();
            // Leaves the rest of this read unused, as it was taken at gain 1; the closing run
            // starts with the next read.
            return 1;
        }
        --m_gainLevel;
        SetGain(m_gainLevel);
        m_blockValues.clear();
    }
    return 1;
}

const GainLevelRecord& CPulseDllDevice::GetLevelRecord(int level) const {
    return m_levels[std::clamp(level, 0, kTopGainLevel)];
}

void CPulseDllDevice::MeasureAmplitude() {
    // deviation = | |max - min| - 80 | over the block values of this level
    float minimum = 10000.0f;
    float maximum = -10000.0f;
    for (float v : m_blockValues) {
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
    }
    GainLevelRecord& record = m_levels[std::clamp(m_gainLevel, 0, kTopGainLevel)];
    record.minimum = minimum;
    record.maximum = maximum;
    // Block values from -30 to 60 span 90 and give a deviation of 10; a span of 70 gives 10 as
    // well.
    record.deviation = std::fabs(std::fabs(maximum - minimum) - static_cast<float>(kTargetAmplitude));
}

void CPulseDllDevice::ChooseGain() {
    float best = kNoDeviation;
    int chosen = 1;
    for (int level = 1; level <= kTopGainLevel; ++level) {
        // Strictly less, going upwards: if levels 3 and 5 both deviate by 10, level 3 stays.
        if (m_levels[level].deviation < best) {
            best = m_levels[level].deviation;
            chosen = level;
        }
    }
    m_gainLevel = chosen;
    SetGain(chosen);
    // Tells CalibrationStep that the next full level ends the calibration.
    m_searchDone = 1;
}

std::string CPulseDllDevice::ErrorText(int code) {
    switch (code) {
    case 0: return "";
    case 1: return "Dll is not found.";
    case 2: return "Function is not found.";
    case 3: return "Unable to initialize device.";
    default: return "Unknown";
    }
}

std::string CPulseDllDevice::GetDriverErrorText() const {
    Operator().Beep();
    // Ask before closing: CloseDriver empties m_api, while m_lastReadError stays until the next
    // Open.
    return DriverErrorText(m_api.Error_Message, m_lastReadError);
}
