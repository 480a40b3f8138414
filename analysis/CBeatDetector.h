// CBeatDetector.h - R-wave detection on an ECG signal, live and offline.
//
// Live: ProcessSample() band-passes each sample (5 .. 40 Hz Butterworth),
// smooths it over six samples, squares its first difference and runs an
// adaptive peak detector on that working signal: thresholds from the median of
// the last peaks, a refractory length and a search-back length re-derived
// from the last 30 intervals. Offline: DetectOffline() searches the whole
// band-passed signal at once (smoothing, fourth power of the first difference,
// a threshold per second from the peaks around it, a search-back in gaps of
// 1.5 running intervals). Both place a beat on the extremum of the band-passed
// QRS in the record's polarity. Intervals are 16-bit ms and saturate at 32767 ms.
#ifndef TAVIMO_ANALYSIS_CBEATDETECTOR_H
#define TAVIMO_ANALYSIS_CBEATDETECTOR_H

#include "CIirFilter.h"

#include <cstdint>
#include <vector>

/// One detector per signal; its arrays grow with the recording. UI thread only.
///
///   LEARNING -> LEARNED   [more than 10 peaks: thresholds from their median]
///   LEARNED  -> LEARNING  [search-back: a candidate not above the low threshold
///                          for a search-back length; it becomes the first peak]
class CBeatDetector {
public:
    struct Peak {
        double value = 0.0;  // working-signal value
        int index = 0;       // sample index
        int sign = 0;        // +1 / -1: polarity of its QRS in the band-passed signal
    };

    /// Detector state; every field starts at 0 / false / empty.
    struct DetectorState {
        bool learned = false;         // thresholds available
        double candidateValue = 0.0;
        int candidateIndex = 0;
        double medianPeak = 0.0;
        double lowThreshold = 0.0;
        double highThreshold = 0.0;
        int ignoreUntil = 0;          // sample index
        int refractoryEnd = 0;        // sample index
        int searchBackEnd = 0;        // sample index
        int lastBeatIndex = 0;        // 0 = no beat yet
        std::vector<Peak> peaks;      // the last 30 at most, oldest first
        std::vector<int> intervals;   // ms, at most 30
        int longIntervals = 0;        // intervals in a row left out as spanning a missed beat
    };

    explicit CBeatDetector(int sampleRate);
    virtual ~CBeatDetector() = default;

    /// Empties the arrays and the state, restores the refractory and search-back
    /// lengths and sets the band-pass for the sample rate.
    void Reset();

    /// Feeds one sample; returns the R-R interval in ms of a beat that this
    /// sample confirms (0: none, or the first beat).
    int16_t ProcessSample(int16_t sample);

    /// Whole-signal search. rrIntervals[k] (ms) ends at beatPositions[k]
    /// (sample index); the first beat found only starts the first interval.
    void DetectOffline(const std::vector<float>& signal, std::vector<int16_t>& rrIntervals,
                       std::vector<int>& beatPositions);

    /// Index of the largest first difference in the window (first on ties);
    /// 0 for a window of one sample. The window must hold at least one sample.
    static int FindSteepestRise(const std::vector<int16_t>& window);

    /// Peak amplitudes of a working signal: the offline scan with a look-ahead
    /// and look-back of lookLength samples. Zero amplitudes are not recorded.
    static std::vector<float> PeakAmplitudes(const std::vector<float>& x, int lookLength);

    /// @name Inspection
    /// @{
    int GetSampleRate() const { return m_sampleRate; }
    int GetRefractoryLength() const { return m_refractoryLength; }
    int GetSearchBackLength() const { return m_searchBackLength; }
    const DetectorState& GetState() const { return m_state; }
    /// @}

private:
    int DetectPeak(DetectorState& state, int index, const std::vector<double>& working);
    /// After the refractory end: the candidate as a beat, a search-back, or 0.
    int ConfirmCandidate(DetectorState& state, int index);
    void LearnFromPeaks(DetectorState& state);
    static double LearningThreshold(const DetectorState& state);
    /// True when the interval most likely holds a missed beat (it then stays
    /// out of the interval list).
    static bool SpansMissedBeat(DetectorState& state, int intervalMs);
    /// The candidate of state, the last peak of its list, as a beat on the QRS
    /// extremum in the polarity of the list.
    int PlaceBeat(DetectorState& state) const;
    void AdaptWindows(const DetectorState& state);
    static std::vector<Peak> PeakScan(const std::vector<float>& x, int lookLength);
    std::vector<float> LocalThresholds(const std::vector<Peak>& peaks, int n) const;
    void FindBeats(const std::vector<float>& x, std::vector<int>& positions) const;
    std::vector<double> BandPassZeroPhase(const std::vector<float>& signal) const;
    void PlaceOnFiducials(const std::vector<double>& bandPassed, std::vector<int>& positions) const;
    int IntervalMs(int fromIndex, int toIndex) const;

    std::vector<int> m_positions;   // beats of the whole-signal search, sample indexes
    std::vector<double> m_filtered; // F: band-passed samples
    std::vector<double> m_working;  // W: smoothed, then squared first difference
    int m_sampleRate;               // samples per second
    DetectorState m_state;
    int m_refractoryLength = 0;     // samples
    int m_searchBackLength = 0;     // samples
    int m_smoothCount = 0;          // samples processed by the smoothing
    CIirFilter m_filter;
};

#endif
