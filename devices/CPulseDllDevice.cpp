// CPulseDllDevice.cpp - open, read and gain calibration of the pulse-wave sensor.
#include "CPulseDllDevice.h"

#include "Clock.h"
#include "OperatorInterface.h"

#include <algorithm>
#include <cmath>

namespace {
// Reads a pulse sensor through a driver library and searches for the gain whose amplitude comes
// nearest a target. Open brings up library, driver and channels in turn, Read refills m_table, and
// the getters answer from that table. StartCalibration sets up the search, which CalibrationStep
// advances a little on each poll. That step calls Read itself, so it replaces the values of the
// previous read.
constexpr int kCalibrationBlockSize = 10;   // samples per block
// With level length 5 a level takes 250 blocks, or 2500 samples, and the seven levels together
// 1750 blocks.
constexpr int kBlocksPerLevelLength = 50;   // blocks per unit of level length
constexpr int kMaxLevelLength = 1000;       // caps the block values kept
constexpr float kNoDeviation = 1000.0f;     // a level at or above is never chosen
}  // namespace

// The filter's size of 32 is provisional: StartCalibration sets 10 before any sample is added.
CPulseDllDevice::CPulseDllDevice() : m_blockFilter(32), m_table(kRows, kColumns) {
    m_blockValues.reserve(1000);
}

// Uses CloseDriver rather than Close, which is virtual and would wait in a finder copy.
CPulseDllDevice::~CPulseDllDevice() { CloseDriver(); }

int CPulseDllDevice::Open(bool firstLibrary) {
    if (m_driverOpen) return 0;
    m_error = DRIVER_ERROR_NONE;
    m_failure = Status::Ok();
    m_lastReadError = 0;
    // Carries the first failure through the stages below: each runs only while step is good and
    // undoes its own work when it fails, and the end turns the failure into m_error and m_failure.
    Status step = m_link.Load(firstLibrary ? "px40.dll" : "pxq3.dll");
    if (step) {
        step = m_api.Resolve(m_link.Library(), firstLibrary);
        if (!step) m_link.Unload();  // the lookup left no export
    }
    if (step) {
        m_link.Use(DriverLink::CallsOf(m_api));
        step = m_link.Attach(m_api.Open(1, firstLibrary ? 1 : 0), "Open");
        if (!step) {
            m_api = PulseDriverApi {};
            m_link.Unload();
        }
    }
    if (step) {
        // Set before counting, since GetChannelRate answers 1 for a driver that is not open, and
        // Close passes it on to the link.
        m_driverOpen = 1;
        step = m_link.CountChannels([this](int c) { return GetChannelRate(c); });
        // Closing the driver cannot fail in a way that changes the outcome.
        if (!step) (void)Close();
    }
    if (!step) {
        m_error = step.code();
        m_failure = step;
        return 0;
    }
    m_table.ClearCounts();
    // Set last, so Read and GetValue deliver nothing from a half-finished open.
    m_reading = 1;
    return 1;
}

int CPulseDllDevice::Read() {
    if (!m_reading || m_link.Handle() < 0) return 0;
    if (m_link.ChannelCount() == 0) return 1;
    m_table.ClearCounts();
    try {
        for (int c = 0; c < m_link.ChannelCount(); ++c) {
            const int count = m_table.ReadChannel(m_api.Read_Buffer, m_link.Handle(), c, m_link.ChannelRate(c));
            // A later good read does not reset this; only the next Open does.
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
    if (!m_driverOpen) return 1.0;
    return m_link.SignalRate(channel);
}

int CPulseDllDevice::GetChannelRate(int channel) {
    if (!m_driverOpen) return 1;
    return TruncateDriverValue(GetSignalRate(channel));
}

void CPulseDllDevice::GetRange(int channel, float& minValue, float& maxValue) {
    const int handle = m_link.Handle();
    if (!m_driverOpen || handle < 0 || channel < 0 || channel >= kMaxChannels) return;
    minValue = static_cast<float>(SaturateDriverValue(m_api.Minimum_Value(handle, channel)));
    maxValue = static_cast<float>(SaturateDriverValue(m_api.Maximum_Value(handle, channel)));
}

int CPulseDllDevice::Close() {
    if (m_finder) GetClock().Sleep(1000);
    CloseDriver();
    return 1;
}

void CPulseDllDevice::CloseDriver() {
    m_reading = 0;
    // Needs m_driverOpen as it was and the exports still loaded, so both are cleared afterwards.
    m_link.Close(m_driverOpen != 0);
    m_api = PulseDriverApi {};
    m_driverOpen = 0;
}

void CPulseDllDevice::SetGain(int level) {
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
    // The values of these two reads are never looked at, which keeps samples gathered before the
    // change to the top gain out of the first level.
    for (int i = 0; i < 2; ++i) {
        Read();
        GetClock().Sleep(10);
    }
}

int CPulseDllDevice::CalibrationStep() {
    if (!m_calibrating) return 1;
    // A failed read counts as still going on, so the calibration waits for data and does not end
    // by itself without them.
    if (Read() < 1) return 1;
    const int count = GetCount(0);
    for (int i = 0; i < count; ++i) {
        // Only each tenth sample gets past here. The filter keeps its count between polls, so a
        // block may span two reads.
        if (!m_blockFilter.Add(static_cast<float>(GetValue(0, i)))) continue;
        ++m_blockCounter;
        const long long total = static_cast<long long>(m_blocksPerLevel) * kTopGainLevel;
        // With 250 blocks per level, block 875 gives 50 per cent. The closing run at the chosen
        // gain goes on to block 2000, which would be 114, hence the cap.
        m_progress = static_cast<int32_t>(std::min<long long>(100, m_blockCounter * 100LL / total));
        m_blockValues.push_back(m_blockFilter.GetOutput());
        if (static_cast<int>(m_blockValues.size()) < m_blocksPerLevel) continue;
        // This full set of blocks was taken at the chosen gain; it is not measured and only ends
        // the calibration.
        if (m_searchDone) {
            m_calibrating = 0;
            return 0;
        }
        MeasureAmplitude();
        if (m_gainLevel <= 1) {
            m_blockValues.clear();
            ChooseGain();
            // Leaves the loop, so the rest of this read, taken at level 1, stays out of the run at
            // the chosen gain.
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
    // With no block values these starting limits give a deviation of 19920, far too large for
    // ChooseGain to pick.
    float maximum = -10000.0f;
    for (float v : m_blockValues) {
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
    }
    GainLevelRecord& record = m_levels[std::clamp(m_gainLevel, 0, kTopGainLevel)];
    record.minimum = minimum;
    record.maximum = maximum;
    // Values from -30 to 70 span 100 and give 20; a span of 60 gives 20 as well, so too weak and
    // too strong count alike.
    record.deviation = std::fabs(std::fabs(maximum - minimum) - static_cast<float>(kTargetAmplitude));
}

// Needs all seven levels measured: a record still in its reset state has deviation 0 and would
// win.
void CPulseDllDevice::ChooseGain() {
    float best = kNoDeviation;
    int chosen = 1;
    for (int level = 1; level <= kTopGainLevel; ++level) {
        // The strict comparison settles ties: if levels 3 and 5 both deviate by 12, level 3 stays
        // chosen.
        if (m_levels[level].deviation < best) {
            best = m_levels[level].deviation;
            chosen = level;
        }
    }
    m_gainLevel = chosen;
    SetGain(chosen);
    // From here on CalibrationStep treats the next full level as the closing run instead of
    // measuring it.
    m_searchDone = 1;
}

std::string CPulseDllDevice::ErrorText(int code) {
    // The sensor has no check for missing data: that code is none of its own.
    return code == DRIVER_ERROR_NO_DATA ? "Unknown" : DriverLink::ErrorText(code);
}

std::string CPulseDllDevice::GetDriverErrorText() const {
    Operator().Beep();
    return DriverErrorText(m_api.Error_Message, m_lastReadError);
}
