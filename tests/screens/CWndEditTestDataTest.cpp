// Tests for the beat editing screen on the real main window.
//
// Test organization:
//   Toggle.*    a mark clicked, then Save: positions negated, R-R untouched
//   Edits.*     insert, toggle and remove keep intervals and positions in
//               step; Save stores the raw edited series; Reset gives back
//               the original
//   Hostile.*   rows and clicks that must change nothing
//   Cursor.*    leaving the screen while Remove is armed
//   Quality.*   a simulator test recorded, three beats excluded, saved: the
//               verdict stays that of the recording
#include "CDataSource.h"
#include "CWndEditTestData.h"
#include "MainWindowHarness.h"
#include "RecordingScreen.h"
#include "RecordingSupport.h"
#include "ScreenTestSupport.h"
#include "TblClient.h"
#include "TblData.h"
#include "TblInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using screentest::Centre;

namespace {

constexpr Point kNavEdit{600, 253};
constexpr int kRate = 250;
constexpr int kBeatEvery = 200;  // samples: 800 ms

struct Fixture {
    int rate = kRate;
    int seconds = 30;
    bool shortRR = false;     // one interval fewer than positions... and then some
    bool beatAtZero = false;  // the first beat at sample 0
};

/// A signal with a sharp peak at every beat and a smaller one half-way, and a
/// stored row of it; returns the DataID.
int StoreRow(const Fixture& f) {
    int id = 0;
    MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
        ClientRecord c;
        c.FirstName = "Tom";
        c.LastName = "Eriksen";
        c.Alias = "tom";
        c.Birthday = OleDateTime(1980, 1, 2, 0, 0, 0);
        const int client = TblClient(&db).Add(c);
        TblInfo info(&db);
        InfoRecord rec;
        ASSERT_TRUE(info.Read(rec));
        rec.Version = DB_VERSION_CURRENT;
        rec.LastClientID = client;
        rec.LastProtocol = 0;
        rec.Options.Flags |= OPT_SELECT_LAST_CLIENT | OPT_SELECT_LAST_TEST;
        ASSERT_TRUE(info.Write(rec));
        const int n = kRate * f.seconds;
        std::vector<float> signal(static_cast<size_t>(n), 500.0f);
        std::vector<int32_t> beats;
        std::vector<int16_t> rr;
        for (int p = f.beatAtZero ? 0 : 100; p < n - 20; p += kBeatEvery) {
            for (int k = 0; k < 8 && p + k < n; ++k) signal[static_cast<size_t>(p + k)] = 500.0f + 60.0f * (k < 4 ? k : 8 - k);
            const int half = p + kBeatEvery / 2;
            for (int k = 0; k < 8 && half + k < n; ++k)
                signal[static_cast<size_t>(half + k)] = 500.0f + 20.0f * (k < 4 ? k : 8 - k);
            beats.push_back(f.beatAtZero && p == 0 ? 0 : p + 3);
            rr.push_back(static_cast<int16_t>(kBeatEvery * 1000 / kRate));
        }
        if (f.shortRR) rr.resize(rr.size() / 2);
        TestRecord t;
        t.ClientID = client;
        t.TestType = 0;
        t.PartType = 0;
        t.DeviceType = 5;
        t.SampleRate = f.rate;
        t.Time = static_cast<int16_t>(f.seconds);
        t.DateCreate = OleDateTime(2026, 5, 1, 9, 0, 0);
        id = TblData(&db).Add(t, &rr, &signal, &beats);
        ASSERT_GT(id, 0);
    });
    return id;
}

CWndEditTestData& Screen(MainWindowHarness& h) { return *h.Dlg().ScreenAs<CWndEditTestData>(OBJ_EDIT_DATA); }
CDataSource& Data(MainWindowHarness& h) { return h.App().Primary(); }

void OpenEditor(MainWindowHarness& h, int id) {
    // Storing an edit reports the quality of the data, as every stored part does.
    h.Op().AllowBox("quality of test data", MsgResult::Ok);
    h.App().SelectProtocol(PROTOCOL_RESTING);
    h.App().SetSelectedDataId(id);
    h.Click(kNavEdit.x, kNavEdit.y);
    ASSERT_EQ(h.Dlg().GetScreen(), SCREEN_EDIT_DATA);
}

void ClickButton(MainWindowHarness& h, CWndEditTestData::Button b) {
    const Point c = Centre(Screen(h).ButtonRect(b));
    h.Click(c.x, c.y);
}

const CWndGraphOffline::Marker& Mark(MainWindowHarness& h, size_t i) {
    return Screen(h).SignalGraph()->Markers().at(i);
}

int Magnitude(int32_t p) { return std::abs(p); }

/// |RR| == |pos| and every interval is the distance of its beats.
void ExpectInStep(MainWindowHarness& h) {
    const auto& pos = Data(h).GetBeatPositions();
    const auto& saved = Data(h).GetSavedRRIntervals();
    ASSERT_EQ(saved.size(), pos.size());
    ASSERT_EQ(Data(h).GetRRIntervals().size(), pos.size());
    for (size_t k = 1; k < pos.size(); ++k)
        EXPECT_EQ(saved[k], (Magnitude(pos[k]) - Magnitude(pos[k - 1])) * 1000 / kRate) << k;
}

std::vector<int16_t> StoredRR(MainWindowHarness& h, int id, std::vector<int32_t>* beats = nullptr) {
    std::vector<int16_t> rr;
    EXPECT_TRUE(TblData(&h.App().Database()).LoadSignals(id, &rr, nullptr, beats));
    return rr;
}

}  // namespace

TEST(EditScreen, ToggleThenSaveNegatesThePositionAndKeepsTheIntervals) {
    const int id = StoreRow({});
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    OpenEditor(h, id);
    ASSERT_EQ(Screen(h).LoadedDataId(), id);
    const std::vector<int16_t> rrBefore = StoredRR(h, id);
    TestRecord rowBefore;
    ASSERT_TRUE(TblData(&h.App().Database()).FindById(id, rowBefore));
    ASSERT_GE(Screen(h).SignalGraph()->Markers().size(), 5u);
    h.SaveShot("edit-screen");

    const auto m = Mark(h, 2);
    h.Click(m.x + 2, m.y + 2);
    EXPECT_LT(Data(h).GetBeatPositions()[2], 0);
    EXPECT_TRUE(Screen(h).IsSaveEnabled());
    h.SaveShot("edit-screen-excluded");
    ClickButton(h, CWndEditTestData::kSave);
    EXPECT_FALSE(Screen(h).IsSaveEnabled());

    std::vector<int32_t> beats;
    EXPECT_EQ(StoredRR(h, id, &beats), rrBefore);
    ASSERT_GT(beats.size(), 3u);
    EXPECT_EQ(beats[2], -m.position);
    TestRecord rowAfter;
    ASSERT_TRUE(TblData(&h.App().Database()).FindById(id, rowAfter));
    EXPECT_EQ(rowAfter.Compress, rowBefore.Compress);
}

TEST(EditScreen, EditsKeepIntervalsInStepAndSaveStoresTheRawSeries) {
    const int id = StoreRow({});
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    OpenEditor(h, id);
    const std::vector<int16_t> original = Data(h).GetSavedRRIntervals();
    const size_t beats = Data(h).GetBeatPositions().size();

    // Insert: the small peak half-way between marks 1 and 2.
    ClickButton(h, CWndEditTestData::kInsert);
    EXPECT_TRUE(Screen(h).IsArmed());
    const auto m1 = Mark(h, 1), m2 = Mark(h, 2);
    h.Click((m1.x + m2.x) / 2 - 16, m1.y);
    EXPECT_FALSE(Screen(h).IsArmed());
    ASSERT_EQ(Data(h).GetBeatPositions().size(), beats + 1);
    ExpectInStep(h);

    // Toggle the inserted beat, then remove the one after it.
    const auto inserted = Mark(h, 2);
    h.Click(inserted.x + 2, inserted.y + 2);
    EXPECT_LT(Data(h).GetBeatPositions()[2], 0);
    ExpectInStep(h);
    ClickButton(h, CWndEditTestData::kRemove);
    const auto next = Mark(h, 3);
    h.Click(next.x + 2 - 16, next.y + 2 - 16);
    ASSERT_EQ(Data(h).GetBeatPositions().size(), beats);
    ExpectInStep(h);

    const std::vector<int16_t> edited = Data(h).GetSavedRRIntervals();
    ClickButton(h, CWndEditTestData::kSave);
    EXPECT_EQ(StoredRR(h, id), edited);  // never the interpolated series

    // Reloaded: the same raw series; Reset after excluding gives it back.
    h.Click(600, 28);  // home
    OpenEditor(h, id);
    EXPECT_EQ(Data(h).GetSavedRRIntervals(), edited);
    for (size_t i : {1u, 4u, 5u}) {
        const auto m = Mark(h, i);
        h.Click(m.x + 2, m.y + 2);
    }
    ClickButton(h, CWndEditTestData::kReset);
    for (int32_t p : Data(h).GetBeatPositions()) EXPECT_GE(p, 0);
    const bool anyExcluded = edited != original;  // the stored edit had its inserted beat excluded
    EXPECT_TRUE(anyExcluded);
}

TEST(EditScreen, HostileRowsAndClicksChangeNothing) {
    struct Case {
        const char* name;
        Fixture f;
    };
    for (const Case& c : {Case{"sample rate 0", {0}}, Case{"R-R shorter than the positions", {kRate, 30, true}},
                          Case{"a beat at sample 0", {kRate, 30, false, true}}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove("tavmo.mdb");
        const int id = StoreRow(c.f);
        MainWindowHarness h;
        ASSERT_TRUE(h.Start());
        OpenEditor(h, id);
        const auto before = Data(h).GetBeatPositions();
        // Remove and Insert armed, then clicks far right of the last mark and on empty plot.
        for (auto b : {CWndEditTestData::kRemove, CWndEditTestData::kInsert}) {
            ClickButton(h, b);
            h.Click(520, 455);
        }
        ClickButton(h, CWndEditTestData::kSearch);
        ClickButton(h, CWndEditTestData::kReset);
        for (int i = 0; i < 12; ++i) ClickButton(h, CWndEditTestData::kNext);
        for (int i = 0; i < 12; ++i) ClickButton(h, CWndEditTestData::kPrevious);
        if (c.f.rate <= 0) {
            EXPECT_EQ(Screen(h).LoadedDataId(), 0);
            ClickButton(h, CWndEditTestData::kSave);  // nothing to save: no write, no box
        }
        if (c.f.beatAtZero && Screen(h).SignalGraph() && !Screen(h).SignalGraph()->Markers().empty()) {
            const auto m = Mark(h, 0);
            h.Click(m.x + 2, m.y + 2);  // sample 0 cannot carry the mark
            ASSERT_FALSE(Data(h).GetBeatPositions().empty());
            EXPECT_EQ(Data(h).GetBeatPositions()[0], 0);
        }
        EXPECT_EQ(h.Op().PendingBoxes(), 0u);
        EXPECT_EQ(Data(h).GetBeatPositions(), before);
    }
}

TEST(EditScreen, CursorRestoredWhenLeavingWhileArmed) {
    const int id = StoreRow({});
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    OpenEditor(h, id);
    const Qt::CursorShape shape = h.Dlg().cursor().shape();
    ClickButton(h, CWndEditTestData::kRemove);
    EXPECT_TRUE(h.Dlg().IsCursorLocked());
    EXPECT_NE(h.Dlg().cursor().shape(), shape == Qt::BitmapCursor ? Qt::ArrowCursor : shape);
    h.Click(600, 28);  // home
    EXPECT_FALSE(h.Dlg().IsCursorLocked());
    EXPECT_EQ(h.Dlg().cursor().shape(), shape);
}

namespace {
/// A resting test of seconds recorded on the simulator from the window, as an
/// operator does it, with the files in the working folder; its DataID.
int RecordRestingTest(MainWindowHarness& h, int16_t seconds) {
    recording::PrepareOptions(OPT_ECG_DEVICE, seconds);
    if (!h.Start()) return 0;
    recording::ReportSimulator(h.Dlg());
    recording::SelectClientAndProtocol(h, PROTOCOL_RESTING);
    h.Op().AllowBox("Test is completed");
    h.Click(600, 163);  // Start on the navigation column
    auto* rest = h.Dlg().ScreenAs<RecordingScreen>(OBJ_BASELINE);
    if (!rest) return 0;
    recording::ClickIn(h, rest->StartRect());
    recording::Record(h, (seconds + 10) * 1000u, [&] { return h.App().GetSelectedDataId() != 0; });
    h.Pump();
    return h.App().GetSelectedDataId();
}
}  // namespace

TEST(Quality, ThreeExcludedBeatsLeaveAGoodTestGood) {
    MainWindowHarness h;
    recording::WriteSimulatorFiles();
    const int id = RecordRestingTest(h, 60);
    ASSERT_GT(id, 0);
    TestRecord row;
    ASSERT_TRUE(TblData(&h.App().Database()).FindById(id, row));
    ASSERT_LE(row.QualityRR, 5.0f) << "recorded as good";

    // Stored beats stand one to a sample, each at its own time.
    std::vector<int32_t> stored;
    StoredRR(h, id, &stored);
    EXPECT_TRUE(std::adjacent_find(stored.begin(), stored.end()) == stored.end());

    h.Op().boxes.clear();
    OpenEditor(h, id);
    for (size_t i : {3u, 6u, 9u}) {
        const auto m = Mark(h, i);
        h.Click(m.x + 2, m.y + 2);
        EXPECT_LT(Data(h).GetBeatPositions()[i], 0);
    }
    ClickButton(h, CWndEditTestData::kSave);
    ASSERT_EQ(h.Op().boxes.size(), 1u);
    EXPECT_NE(h.Op().boxes[0].text.find("The quality of test data is good"), std::string::npos)
        << h.Op().boxes[0].text << " recorded " << row.QualityRR;
    EXPECT_NEAR(Data(h).m_qualityScore, row.QualityRR, 1.0);
}

TEST(Quality, DemoRecordingMarksStandOnThePulses) {
    MainWindowHarness h;
    for (const char* f : {"nf", "klv.ppg"})
        ASSERT_TRUE(testenv::WriteFile(f, testenv::ReadFile(testenv::DataPath(std::string("demo/") + f))));
    const int id = RecordRestingTest(h, 60);
    ASSERT_GT(id, 0);
    OpenEditor(h, id);
    const auto& markers = Screen(h).SignalGraph()->Markers();
    ASSERT_GE(markers.size(), 15u);  // 10 s of about 474 ms a beat
    h.SaveShot("edit-screen-demo-recording");
    const auto& s = Data(h).GetSignal16();
    for (const auto& m : markers) {
        const size_t p = static_cast<size_t>(Magnitude(m.position));
        ASSERT_TRUE(p >= 2 && p + 2 < s.size());
        EXPECT_GT(s[p + 2], s[p - 2]) << "a mark on the rise of its pulse, sample " << p;
    }
}
