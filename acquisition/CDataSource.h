// CDataSource.h - the acquisition and analysis object of one device side.
//
// The application holds two: the primary one serves the device in use (or the
// ECG device when both kinds are in use), the secondary one the pulse-wave
// sensor. Recording runs through the engine base: OpenDevice, then
// StartCollectData (arrays reset, poll timer started), polls from the timer,
// StopCollectData, CloseDevice. At the end of a part CheckDataQuality gives
// the verdict. The accessors hand out the live arrays: they change with the
// next poll or analysis. UI thread only.
#ifndef TAVIMO_ACQUISITION_CDATASOURCE_H
#define TAVIMO_ACQUISITION_CDATASOURCE_H

#include "BreathingCycle.h"
#include "BreathingResults.h"
#include "CAcquisitionEngine.h"
#include "FrequencyBand.h"
#include "HrvResults.h"
#include "PollTimer.h"
#include "SpectrumPoint.h"
#include "StandingResults.h"
#include "TestSummary.h"

#include <cstdint>
#include <string>
#include <vector>

class CDataSource : public CAcquisitionEngine {
public:
    /// Period of the poll timer (ms); the simulator's 62 samples per second
    /// come from it.
    static constexpr int kPollPeriodMs = 16;

    CDataSource();
    ~CDataSource() override;

    /// Installs the poll timer (not owned; it must stay alive while it runs
    /// for this data source). Without one, the owner calls OnTimer itself.
    void SetPollTimer(PollTimer* timer) { m_timer = timer; }

    /// Starts a recording: the engine's Start, then the poll timer when asked
    /// and none runs yet; the quality score becomes 0.
    void StartCollectData(bool withTimer);
    /// Stops the poll timer and the recording.
    void StopCollectData();
    /// One timer tick: a poll unless stopped.
    void OnTimer();

    /// End-of-part verdict from the quality score of the R-R intervals and
    /// beat times, shown to the operator; true for good or fair data.
    bool CheckDataQuality(int mode, float breathingFrequencyHz);
    /// The verdict for score q (shown, kept as the last verdict text).
    bool GiveVerdict(double q, int mode, float breathingFrequencyHz);
    /// Suffix naming the device kind in the verdict ("" for the simulator).
    static const char* DeviceSuffix(int kind);

    /// Keeps copies of the R-R intervals and beat times as the resting part.
    void KeepRestingBeats();
    void SetPulseSensorVariant() { CAcquisitionEngine::SetPulseSensorVariant(); }

    /// @name Stored tests, statistics and beat exclusion (CDataSourceAnalysis.cpp)
    /// Reloads a stored part into the arrays and analyses it; the records, the
    /// spectrum and the cycle list are cleared first. False when the row is
    /// missing or unreadable or the part too short to analyse.
    bool AnalyseTestData(int dataId, int ignored = 0);
    /// One TestSummary per stored part of the client, protocol and part.
    void LoadResultList(int clientId, int testType, int partType);
    /// One TestSummary per resting/standing pair of the client's orthostatic tests.
    void LoadStandingResultList(int clientId);
    void ComputeBreathingResults();
    /// "No data for calculation." and false without resting or standing beats.
    bool ComputeStandingResults();
    /// Rebuilds the R-R intervals around the excluded beats.
    void InterpolateExcludedBeats();
    /// The R-R intervals as loaded.
    void RestoreRRIntervals();
    /// Clears every mark; true when any beat had been excluded.
    bool IncludeAllBeats();
    /// Toggles the marks of the beats the artifact test flags; true when it found any.
    bool ExcludeArtifacts();
    /// @}

    SignalData& GetSignalData() { return m_data; }
    std::vector<float>& GetSignal() { return m_data.signal; }
    std::vector<int16_t>& GetSignal16() { return m_data.signal16; }
    std::vector<int16_t>& GetRRIntervals() { return m_data.rrIntervals; }
    std::vector<int16_t>& GetRawRRIntervals() { return m_data.rawRRIntervals; }
    std::vector<int32_t>& GetBeatPositions() { return m_data.beatPositions; }
    std::vector<uint32_t>& GetBeatTimes() { return m_data.beatTimes; }
    int16_t GetSampleRate() const { return m_sampleRate; }
    uint32_t GetStartTick() const { return m_startTick; }
    uint32_t GetFirstBeatTick() const { return m_firstBeatTick; }
    int32_t GetFirstBeatFlag() const { return m_firstBeat; }
    const OleDateTime& GetStartTime() const { return m_startTime; }
    HrvResults& GetHrvResults() { return m_hrvResults; }
    BreathingResults& GetBreathingResults() { return m_breathingResults; }
    StandingResults& GetStandingResults() { return m_standingResults; }
    std::vector<SpectrumPoint>& GetSpectrum() { return m_spectrum; }
    std::vector<TestSummary>& GetResultList() { return m_resultList; }
    std::vector<BreathingCycle>& GetBreathingCycles() { return m_breathingCycles; }
    std::vector<uint32_t>& GetRestingBeatTimes() { return m_restingBeatTimes; }
    std::vector<int16_t>& GetRestingRRIntervals() { return RestingRRIntervals; }
    std::vector<FrequencyBand>& GetBandList() { return m_bands; }
    const std::string& GetLastVerdict() const { return m_lastVerdict; }

    std::vector<int16_t> SavedRRIntervals;  // ms, as loaded by the last analysis
    float m_qualityScore = 0.0f;            // written by CheckDataQuality (QualityRR)
    std::vector<int16_t> RestingRRIntervals;  // ms, kept by KeepRestingBeats

protected:
    void StopTimer();

    std::string m_lastVerdict;  // verdict text without the device suffix
    PollTimer* m_timer = nullptr;
    bool m_timerRunning = false;  // the collection timer runs (started here)
    std::vector<FrequencyBand> m_bands;
    std::vector<SpectrumPoint> m_spectrum;
    HrvResults m_hrvResults{};
    std::vector<TestSummary> m_resultList;
    std::vector<BreathingCycle> m_breathingCycles;
    BreathingResults m_breathingResults{};
    StandingResults m_standingResults{};
    std::vector<uint32_t> m_restingBeatTimes;  // ms, kept by KeepRestingBeats
};

#endif
