// CDataSource.h - the acquisition and analysis object of one device side.
//
// The application holds two: the primary one serves the device in use (or the
// ECG device when both kinds are in use), the secondary one the pulse-wave
// sensor. Recording runs through the engine base: OpenDevice, then
// StartCollectData (arrays reset, poll timer started), polls from the timer,
// StopCollectData, CloseDevice. At the end of a part CheckDataQuality gives
// the verdict. The accessors hand out the live arrays read-only: they change
// with the next poll or analysis, and the beat editing verbs are the only
// way to change a loaded part. UI thread only.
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
    /// Period of the poll timer (ms).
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
    /// What the last analysis of a stored part found: analysed; the row or its
    /// arrays unusable (missing, a blob that fails its check, arrays that do
    /// not match, no interval); intervals the analysis cannot use (the
    /// breathing and standing figures are still computed). Each failure is
    /// written to Debug.log with the DataID and its reason and leaves the
    /// results it could not compute not finite, never 0.
    enum class PartState { Analysed, Damaged, NotAnalysable };
    PartState LastPartState() const { return m_partState; }
    /// One TestSummary per stored part of the client, protocol and part. The
    /// lists analyse each part without loading its signal (left empty).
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

    /// @name Beat editing of a loaded part
    /// Marking a beat restores the intervals as loaded and rebuilds them
    /// around the excluded beats. Removing and inserting a beat change the
    /// saved copy, the beat positions and the beat times alike, so that the
    /// saved copy stays the part's own intervals, and end with the same
    /// rebuild.
    /// Beat i excluded from analysis; false when out of range, already
    /// excluded or at sample 0 (which cannot carry the mark).
    bool ExcludeBeat(size_t i);
    /// Beat i included again; false when out of range or not excluded.
    bool IncludeBeat(size_t i);
    /// Beat i's mark turned over (excluded <-> included); false when out of range.
    bool ToggleBeat(size_t i);
    /// Beat j removed; the interval of the beat that now follows it is
    /// measured from the beat before. False when out of range.
    bool RemoveBeat(size_t j);
    /// A beat at the steepest rise of the 16 samples up to sampleIndex; false
    /// when the part has no beat or signal there, or the new beat falls
    /// outside every gap between beats.
    bool InsertBeat(size_t sampleIndex);
    /// @}

    const SignalData& GetSignalData() const { return m_data; }
    const std::vector<float>& GetSignal() const { return m_data.signal; }
    const std::vector<int16_t>& GetSignal16() const { return m_data.signal16; }
    const std::vector<int16_t>& GetRRIntervals() const { return m_data.rrIntervals; }
    const std::vector<int16_t>& GetRawRRIntervals() const { return m_data.rawRRIntervals; }
    const std::vector<int32_t>& GetBeatPositions() const { return m_data.beatPositions; }
    const std::vector<uint32_t>& GetBeatTimes() const { return m_data.beatTimes; }
    int16_t GetSampleRate() const { return m_sampleRate; }
    uint32_t GetStartTick() const { return m_startTick; }
    uint32_t GetFirstBeatTick() const { return m_firstBeatTick; }
    int32_t GetFirstBeatFlag() const { return m_firstBeat; }
    const OleDateTime& GetStartTime() const { return m_startTime; }
    const HrvResults& GetHrvResults() const { return m_hrvResults; }
    const BreathingResults& GetBreathingResults() const { return m_breathingResults; }
    const StandingResults& GetStandingResults() const { return m_standingResults; }
    const std::vector<SpectrumPoint>& GetSpectrum() const { return m_spectrum; }
    const std::vector<TestSummary>& GetResultList() const { return m_resultList; }
    const std::vector<BreathingCycle>& GetBreathingCycles() const { return m_breathingCycles; }
    const std::vector<uint32_t>& GetRestingBeatTimes() const { return m_restingBeatTimes; }
    const std::vector<int16_t>& GetRestingRRIntervals() const { return RestingRRIntervals; }
    /// The R-R intervals as loaded by the last analysis, with the beats
    /// removed and inserted since.
    const std::vector<int16_t>& GetSavedRRIntervals() const { return SavedRRIntervals; }
    const std::vector<FrequencyBand>& GetBandList() const { return m_bands; }
    const std::string& GetLastVerdict() const { return m_lastVerdict; }

    float m_qualityScore = 0.0f;  // written by CheckDataQuality (QualityRR)

protected:
    void StopTimer();
    /// The intervals as loaded, rebuilt around the current marks.
    void RebuildAroundMarks();
    /// (|position b| - |position a|) x 1000 / sample rate, ms.
    int16_t IntervalBetween(size_t a, size_t b) const;
    /// AnalyseTestData, with or without the 16-bit signal.
    bool AnalyseStoredPart(int dataId, bool withSignal);
    /// Records why a stored part has no results and logs it; the breathing
    /// and standing figures stay when they were computed. False.
    bool PartFailed(int dataId, PartState state, const std::string& reason, bool figuresComputed = false);

    std::vector<int16_t> SavedRRIntervals;    // ms, as loaded by the last analysis (and edited since)
    std::vector<int16_t> RestingRRIntervals;  // ms, kept by KeepRestingBeats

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
    PartState m_partState = PartState::Analysed;
    std::vector<uint32_t> m_restingBeatTimes;  // ms, kept by KeepRestingBeats
};

#endif
