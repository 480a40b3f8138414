// CDataSourceAnalysis.cpp - analysis of stored test parts, the result lists,
// the protocol statistics and the beat exclusion marks of CDataSource.
//
// A stored part is reloaded into the recording arrays: R-R intervals (ms),
// the int16 signal and the beat positions (samples, negative = excluded).
// Beat times of a loaded part are |position| x 1000 / sample rate (ms).
// SavedRRIntervals keeps the intervals as loaded; every change of the marks
// restores them from it and rebuilds the series around the excluded beats.
#include "CDataSource.h"

#include "AppState.h"
#include "CArtifactDetector.h"
#include "CBeatDetector.h"
#include "CHrvAnalysis.h"
#include "ComputeBreathingStatistics.h"
#include "ComputeStandingStatistics.h"
#include "DaoReadScope.h"
#include "InterpolateExcludedBeats.h"
#include "OperatorInterface.h"
#include "ScreenMode.h"
#include "Status.h"
#include "StoredCodes.h"
#include "TblData.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

/// Resampling rate of the analysis, samples per second.
constexpr int kAnalysisRate = 2;

/// |position| without overflow for the most negative value.
int64_t Magnitude(int32_t position) { return std::llabs(static_cast<int64_t>(position)); }

/// The mark turned over: excluded <-> included.
int32_t Toggled(int32_t position) {
    return position == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -position;
}

/// Samples before the new beat's position that the steepest-rise search looks at.
constexpr size_t kInsertWindow = 16;

/// Failure code of the trace line of a stored part that was not analysed.
constexpr int kStoredPartFailed = 1;

/// Every value of a record of floats made not finite.
template <typename Record>
void NotFinite(Record& r) {
    for (int i = 0; i < Record::kCount; ++i) r[i] = std::numeric_limits<float>::quiet_NaN();
}

template <typename T>
void EraseAt(std::vector<T>& v, size_t i) {
    if (i < v.size()) v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
}

template <typename T>
void InsertAt(std::vector<T>& v, size_t i, T value) {
    if (i <= v.size()) v.insert(v.begin() + static_cast<std::ptrdiff_t>(i), value);
}

template <typename T>
void SetAt(std::vector<T>& v, size_t i, T value) {
    if (i < v.size()) v[i] = value;
}

/// The arrays' sizes as the log gives them.
std::string FormatCounts(size_t intervals, size_t positions) {
    return "arrays unreadable or unmatched: " + std::to_string(intervals) + " R-R intervals, " +
           std::to_string(positions) + " beat positions";
}

}  // namespace

bool CDataSource::AnalyseTestData(int dataId, int /*ignored*/) { return AnalyseStoredPart(dataId, true); }

bool CDataSource::PartFailed(int dataId, PartState state, const std::string& reason, bool figuresComputed) {
    m_partState = state;
    NotFinite(m_hrvResults);
    if (!figuresComputed) {
        NotFinite(m_breathingResults);
        NotFinite(m_standingResults);
    }
    (void)LogFailure("Stored test", Status::Failure(kStoredPartFailed, "DataID " + std::to_string(dataId) + ": " + reason));
    return false;
}

bool CDataSource::AnalyseStoredPart(int dataId, bool withSignal) {
    m_partState = PartState::Analysed;
    ResetRecording();
    SavedRRIntervals.clear();
    m_hrvResults = HrvResults{};
    m_spectrum.clear();
    m_breathingResults = BreathingResults{};
    m_standingResults = StandingResults{};
    m_breathingCycles.clear();

    AppState& app = CurrentAppState();
    DaoDatabase* db = app.GetDatabase();
    if (!db) return PartFailed(dataId, PartState::Damaged, "no database");
    TblData table(db);
    TestRecord rec;
    if (!table.FindById(dataId, rec)) return PartFailed(dataId, PartState::Damaged, "no such row");
    // A row without a sample rate is unreadable: its beats have no times.
    if (rec.SampleRate <= 0)
        return PartFailed(dataId, PartState::Damaged, "sample rate " + std::to_string(rec.SampleRate));
    m_kind = rec.DeviceType;
    m_sampleRate = rec.SampleRate;

    std::vector<int16_t>& rr = m_data.rrIntervals;
    std::vector<int32_t>& positions = m_data.beatPositions;
    // Unreadable too: no blob, or intervals without beat positions (more
    // positions than intervals is normal: an excluded run at the end of an
    // edited part is not stored as intervals).
    if (!table.LoadSignals(dataId, &rr, withSignal ? &m_data.signal16 : nullptr, &positions) ||
        rr.size() > positions.size()) {
        const std::string reason = FormatCounts(rr.size(), positions.size());
        ResetRecording();
        return PartFailed(dataId, PartState::Damaged, reason);
    }

    // Leading zero intervals go together with their beat positions.
    size_t zeros = 0;
    while (zeros < rr.size() && rr[zeros] == 0) ++zeros;
    rr.erase(rr.begin(), rr.begin() + static_cast<std::ptrdiff_t>(zeros));
    positions.erase(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(zeros));

    bool analysed = false;
    if (!rr.empty()) {
        SavedRRIntervals = rr;
        InterpolateExcludedBeats();

        std::vector<float> series;
        const size_t n = std::min(rr.size(), positions.size());
        series.reserve(n);
        m_data.beatTimes.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            m_data.beatTimes.push_back(static_cast<uint32_t>(Magnitude(positions[i]) * 1000 / rec.SampleRate));
            series.push_back(static_cast<float>(rr[i]));
        }

        if (!m_data.beatTimes.empty()) {
            m_startTick = m_firstBeatTick = m_data.beatTimes[0];
            app.SetViewedTestLength(rec.Time);
            CHrvAnalysis analysis(kAnalysisRate, rec.Time, true);
            if (analysis.Analyse(series)) {
                analysis.BandPowers(m_bands);
                m_hrvResults = analysis.GetResults(m_bands);
                analysis.GetSpectrum(m_spectrum);
                analysed = true;
            }
        }
    }

    bool figures = false;
    if (rec.TestType == PROTOCOL_BREATHING && rec.PartType == PART_TEST) {
        ComputeBreathingResults();
        figures = true;
    } else if (rec.TestType == PROTOCOL_ORTHOSTATIC && rec.PartType == PART_TEST &&
               app.GetMode() == MODE_RESULT_STANDING) {
        ComputeStandingResults();
        figures = true;
    }
    if (analysed) return true;
    if (rr.empty())
        return PartFailed(dataId, PartState::Damaged, "no R-R intervals (none stored, all 0, or a blob that fails its check)");
    // What the breathing or standing statistics computed stays.
    return PartFailed(dataId, PartState::NotAnalysable, std::to_string(rr.size()) + " R-R intervals cannot be analysed",
                      figures);
}

void CDataSource::LoadResultList(int clientId, int testType, int partType) {
    m_resultList.clear();
    DaoDatabase* db = CurrentAppState().GetDatabase();
    if (!db) return;
    const DaoReadScope reads(*db);  // one lock for the whole list
    std::vector<TestRecord> rows;
    TblData(db).ListByClientProtocolPart(clientId, testType, partType, rows);
    m_resultList.reserve(rows.size());
    // The baseline parts of all rows at once (the rows share client and test type).
    std::vector<int32_t> baselineIds;
    if (testType != PROTOCOL_RESTING) {
        std::vector<OleDateTime> dates;
        dates.reserve(rows.size());
        for (const TestRecord& row : rows) dates.push_back(row.DateCreate);
        baselineIds = TblData(db).FindBaselineParts(clientId, testType, dates);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const TestRecord& row = rows[i];
        AnalyseStoredPart(row.DataID, false);
        TestSummary s;
        s.damaged = m_partState == PartState::Damaged;
        s.date = row.DateCreate;
        s.testType = row.TestType;
        if (row.TestType == PROTOCOL_RESTING) {
            s.firstDataId = row.DataID;
            s.secondDataId = 0;
        } else {
            s.firstDataId = baselineIds[i];
            s.secondDataId = row.DataID;
        }
        if (row.PartType == PART_BASELINE &&
            (row.TestType == PROTOCOL_RESTING || row.TestType == PROTOCOL_BREATHING)) {
            s.hrv = m_hrvResults;
        } else if (row.PartType == PART_TEST && row.TestType == PROTOCOL_BREATHING) {
            s.breathing = m_breathingResults;
        } else if (row.PartType == PART_TEST && row.TestType == PROTOCOL_ORTHOSTATIC) {
            s.standing = m_standingResults;
        }
        m_resultList.push_back(s);
    }
}

void CDataSource::LoadStandingResultList(int clientId) {
    m_resultList.clear();
    AppState& app = CurrentAppState();
    DaoDatabase* db = app.GetDatabase();
    if (!db) return;
    const DaoReadScope reads(*db);
    std::vector<TestRecord> rows;
    TblData(db).ListByClientProtocol(clientId, PROTOCOL_ORTHOSTATIC, rows);
    size_t i = 0;
    while (i + 1 < rows.size()) {
        const TestRecord& resting = rows[i];
        const TestRecord& standing = rows[i + 1];
        if (resting.PartType != PART_BASELINE || standing.PartType != PART_TEST) {
            ++i;
            continue;
        }
        app.SetSelectedDataId(resting.DataID);
        app.SetSecondDataId(standing.DataID);
        AnalyseStoredPart(resting.DataID, false);
        bool damaged = m_partState == PartState::Damaged;
        KeepRestingBeats();
        AnalyseStoredPart(standing.DataID, false);
        damaged = damaged || m_partState == PartState::Damaged;
        // A damaged part has its figures not finite, and no box per row.
        if (!damaged) ComputeStandingResults();
        else NotFinite(m_standingResults);
        TestSummary s;
        s.damaged = damaged;
        s.standing = m_standingResults;
        s.date = resting.DateCreate;
        s.testType = resting.TestType;
        s.firstDataId = resting.DataID;
        s.secondDataId = standing.DataID;
        m_resultList.push_back(s);
        i += 2;
    }
}

void CDataSource::ComputeBreathingResults() {
    ComputeBreathingStatistics(m_data.rrIntervals, m_spectrum, m_breathingResults, m_breathingCycles);
}

bool CDataSource::ComputeStandingResults() {
    if (ComputeStandingStatistics(RestingRRIntervals, m_data.rrIntervals, m_data.beatTimes, m_standingResults))
        return true;
    Operator().MessageBox("No data for calculation.");
    return false;
}

void CDataSource::InterpolateExcludedBeats() {
    m_data.rrIntervals = ::InterpolateExcludedBeats(m_data.rrIntervals, m_data.beatPositions);
}

void CDataSource::RestoreRRIntervals() { m_data.rrIntervals = SavedRRIntervals; }

bool CDataSource::IncludeAllBeats() {
    RestoreRRIntervals();
    bool anyExcluded = false;
    for (int32_t& p : m_data.beatPositions) {
        if (p >= 0) continue;
        anyExcluded = true;
        p = static_cast<int32_t>(std::min<int64_t>(Magnitude(p), std::numeric_limits<int32_t>::max()));
    }
    InterpolateExcludedBeats();
    return anyExcluded;
}

bool CDataSource::ExcludeArtifacts() {
    std::vector<int16_t>& rr = m_data.rrIntervals;
    std::vector<int32_t>& positions = m_data.beatPositions;
    std::vector<BeatRecord> records(rr.size());
    for (size_t i = 0; i < rr.size(); ++i) {
        records[i].intervalMs = static_cast<float>(rr[i]);
        records[i].included = i >= positions.size() || positions[i] >= 0;
    }
    CArtifactDetector detector;
    if (!detector.Detect(records)) return false;
    for (size_t i = 0; i < records.size() && i < positions.size(); ++i) {
        if (records[i].included) continue;
        // toggles the mark: a flagged beat that was excluded is included again
        positions[i] = Toggled(positions[i]);
    }
    RebuildAroundMarks();
    return true;
}

void CDataSource::RebuildAroundMarks() {
    RestoreRRIntervals();
    InterpolateExcludedBeats();
}

int16_t CDataSource::IntervalBetween(size_t a, size_t b) const {
    const std::vector<int32_t>& pos = m_data.beatPositions;
    if (m_sampleRate <= 0) return 0;
    const int64_t ms = (Magnitude(pos[b]) - Magnitude(pos[a])) * 1000 / m_sampleRate;
    return static_cast<int16_t>(std::clamp<int64_t>(ms, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

bool CDataSource::ExcludeBeat(size_t i) {
    std::vector<int32_t>& pos = m_data.beatPositions;
    if (i >= pos.size() || pos[i] <= 0) return false;
    pos[i] = -pos[i];
    RebuildAroundMarks();
    return true;
}

bool CDataSource::IncludeBeat(size_t i) {
    std::vector<int32_t>& pos = m_data.beatPositions;
    if (i >= pos.size() || pos[i] >= 0) return false;
    pos[i] = Toggled(pos[i]);
    RebuildAroundMarks();
    return true;
}

bool CDataSource::ToggleBeat(size_t i) {
    std::vector<int32_t>& pos = m_data.beatPositions;
    if (i >= pos.size()) return false;
    pos[i] = Toggled(pos[i]);
    RebuildAroundMarks();
    return true;
}

bool CDataSource::RemoveBeat(size_t j) {
    std::vector<int32_t>& pos = m_data.beatPositions;
    if (j >= pos.size()) return false;
    EraseAt(pos, j);
    EraseAt(SavedRRIntervals, j);
    EraseAt(m_data.beatTimes, j);
    if (j > 0 && j < pos.size()) SetAt(SavedRRIntervals, j, IntervalBetween(j - 1, j));
    RebuildAroundMarks();
    return true;
}

bool CDataSource::InsertBeat(size_t s) {
    std::vector<int32_t>& pos = m_data.beatPositions;
    const std::vector<int16_t>& signal = m_data.signal16;
    if (pos.empty() || s >= signal.size() || s > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return false;
    const size_t from = s - std::min(kInsertWindow, s);
    const std::vector<int16_t> window(signal.begin() + static_cast<std::ptrdiff_t>(from),
                                      signal.begin() + static_cast<std::ptrdiff_t>(s) + 1);
    const int32_t p = static_cast<int32_t>(from + static_cast<size_t>(CBeatDetector::FindSteepestRise(window)));
    std::vector<int16_t>& rr = SavedRRIntervals;
    std::vector<uint32_t>& times = m_data.beatTimes;
    const size_t n = pos.size();

    // The saved copy takes the measured intervals; the series in use is then
    // rebuilt from it around the marks.
    if (static_cast<int64_t>(s) < Magnitude(pos.front())) {
        // The first beat's interval is now measured from the new one; the new
        // beat, with none before it, takes the same.
        pos.insert(pos.begin(), p);
        const int16_t d = IntervalBetween(0, 1);
        InsertAt(rr, 0, d);
        SetAt(rr, 1, d);
        if (!times.empty()) InsertAt(times, 0, times.front() - static_cast<uint32_t>(d));
        RebuildAroundMarks();
        return true;
    }
    if (static_cast<int64_t>(s) > Magnitude(pos.back()) && p > Magnitude(pos.back())) {
        pos.push_back(p);
        const int16_t d = IntervalBetween(n - 1, n);
        // Only series that reach the last beat grow with it.
        if (rr.size() == n) rr.push_back(d);
        if (times.size() == n) times.push_back(times.back() + static_cast<uint32_t>(d));
        RebuildAroundMarks();
        return true;
    }
    // The gap that holds the new beat (the last gap accepts one too); a beat
    // already at that sample gets no twin.
    size_t k = 1;
    while (k < n && !(Magnitude(pos[k - 1]) < p && p < Magnitude(pos[k]))) ++k;
    if (k >= n) return false;
    pos.insert(pos.begin() + static_cast<std::ptrdiff_t>(k), p);
    const int16_t before = IntervalBetween(k - 1, k);
    InsertAt(rr, k, before);
    SetAt(rr, k + 1, IntervalBetween(k, k + 1));
    if (k - 1 < times.size()) InsertAt(times, k, times[k - 1] + static_cast<uint32_t>(before));
    RebuildAroundMarks();
    return true;
}
