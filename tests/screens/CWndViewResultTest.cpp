// Tests for the three result views on the real main window.
//
// Test organization:
//   Resting.*    cells with the client's norms, non-finite values, nothing
//                read or loaded while composing; value labels of 4 digits
//                and negative tenths drawn whole
//   Resting.*    a part too short to analyse and a damaged one: "---" and one notice
//   Breathing.*  the breathing part of the pair, whichever id names it
//   Standing.*   both parts analysed, the "No data." tab
#include "CDataSource.h"
#include "CWndViewResultBrth.h"
#include "CWndViewResultBsl.h"
#include "CWndViewResultStnd.h"
#include "DaoStatement.h"
#include "DynamicLibrary.h"
#include "GraphGlyphs.h"
#include "MainWindowHarness.h"
#include "TblClient.h"
#include "TblData.h"
#include "TblInfo.h"
#include "TestEnv.h"
#include "TextFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

namespace {

// Stores synthetic recordings before the program starts, opens the matching result view by a click
// and compares its cells, figures and mode. Series makes the intervals, Prepare writes them and
// returns their ids, OpenResult hands protocol and ids to the application, and Texts collects the
// composed strings. Prepare closes its database before the harness starts the program on it.
constexpr Point kNavResult{600, 298};
constexpr int kRate = 250;

/// R-R intervals (ms) of seconds of recording: a mean of meanMs with a
/// breathing swing at breathHz and a slower one.
std::vector<int16_t> Series(int seconds, double meanMs, double breathHz, double swingMs) {
    std::vector<int16_t> rr;
    double t = 0;
    // Time advances by the intervals themselves, so the swing is sampled at the beats; 300 s at a
    // mean of 850 ms gives about 353 of them. Intervals must stay positive or the loop would not
    // end: the two swings together reach at most 1.4 * swingMs, 168 ms for a swing of 120 against
    // a mean of 800.
    while (t < seconds * 1000.0) {
        const double v = meanMs + swingMs * std::sin(2 * M_PI * breathHz * t / 1000.0) +
                         0.4 * swingMs * std::sin(2 * M_PI * 0.09 * t / 1000.0);
        rr.push_back(static_cast<int16_t>(std::lround(v)));
        t += rr.back();
    }
    return rr;
}

// One recording to store. The tests use partType 0 for the baseline and 1 for the part that
// follows it.
struct Part {
    int testType, partType;
    OleDateTime date;
    std::vector<int16_t> rr;
};

// Adds one client and then the parts in the given order, so ids[i] belongs to parts[i].
std::vector<int> Prepare(const std::vector<Part>& parts) {
    std::vector<int> ids;
    MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
        ClientRecord c;
        c.FirstName = "Jean";
        c.LastName = "Moreau";
        c.Alias = "jm";
        c.Sex = 0;
        c.Birthday = OleDateTime(1980, 6, 1, 0, 0, 0);
        const int client = TblClient(&db).Add(c);
        TblInfo info(&db);
        InfoRecord rec;
        // ASSERT_TRUE returns without a value, which compiles here because the lambda returns
        // void, while Prepare itself does not.
        ASSERT_TRUE(info.Read(rec));
        rec.Version = DB_VERSION_CURRENT;
        rec.LastClientID = client;
        // The bit is added to the options just read, so the other stored flags survive.
        rec.Options.Flags |= OPT_SELECT_LAST_CLIENT;
        ASSERT_TRUE(info.Write(rec));
        for (const Part& p : parts) {
            std::vector<int32_t> beats;
            int64_t at = 10;
            // Positions are running sample numbers that start from 10. At 250 samples per second
            // an interval of 800 ms adds 200, and one of 850 ms adds 212 because the integer
            // division drops the half.
            for (int16_t v : p.rr) beats.push_back(static_cast<int32_t>(at += v * kRate / 1000));
            TestRecord t;
            t.ClientID = client;
            t.TestType = p.testType;
            t.PartType = p.partType;
            t.DeviceType = 5;
            t.SampleRate = kRate;
            t.Time = 300;
            t.DateCreate = p.date;
            ids.push_back(TblData(&db).Add(t, &p.rr, nullptr, &beats));
        }
    });
    return ids;
}

// The ids are set after the protocol because choosing a protocol on its own screen clears both. A
// second id of 0 means that no second part is named.
void OpenResult(MainWindowHarness& h, int protocol, int selected, int second) {
    h.App().SelectProtocol(protocol);
    h.App().SetSelectedDataId(selected);
    (void)h.App().SetSecondDataId(second);
    h.Click(kNavResult.x, kNavResult.y);
    ASSERT_EQ(h.Dlg().GetScreen(), SCREEN_RESULT);
}

std::vector<std::string> Texts(const CWndViewResult& v) {
    std::vector<std::string> out;
    for (const auto& c : v.Cells()) out.push_back(c.text);
    return out;
}

}  // namespace

TEST(ResultViews, RestingCellsWithNormsAndNothingReadWhileComposing) {
    const auto ids = Prepare({{0, 0, OleDateTime(2026, 6, 1, 9, 0, 0), Series(300, 850, 0.25, 65)}});
    MainWindowHarness h;
    h.Env().Set("TAVIMO_DRIVER_DIR", std::string(TAVIMO_BINARY_DIR) + "/app");  // the program's norm library
    ASSERT_TRUE(h.Start());
    OpenResult(h, PROTOCOL_RESTING, ids[0], 0);
    auto* view = h.Dlg().ScreenAs<CWndViewResultBsl>(OBJ_RESULT_BSL);
    ASSERT_EQ(h.App().GetMode(), MODE_RESULT_BASELINE);
    const auto texts = Texts(*view);
    ASSERT_FALSE(texts.empty());
    const std::regex norm(R"(\(-?\d+\.\d--?\d+\.\d\))");
    int normCells = 0, dashes = 0;
    for (const auto& t : texts) {
        EXPECT_EQ(t.find("inf"), std::string::npos) << t;
        EXPECT_EQ(t.find("nan"), std::string::npos) << t;
        if (std::regex_match(t, norm)) ++normCells;
        if (t == "---") ++dashes;
    }
    EXPECT_EQ(normCells, 8);  // mean HR, SDNN, RMSSD, TP, VLF, LF, HF, LF/HF
    EXPECT_EQ(dashes, 3);     // mean RR, LF n.u., HF n.u.
    const float hr = h.App().Primary().GetHrvResults().meanHeartRate;
    EXPECT_EQ(texts[0], FormatText("%3.1f", static_cast<double>(hr)));
    h.SaveShot("result-resting");

    const uint64_t sql = DaoStatement::PreparedCount(), loads = DynamicLibrary::LoadCount();
    for (int i = 0; i < 3; ++i) {
        h.Dlg().PaintScreen();
        h.Pump();
    }
    EXPECT_EQ(DaoStatement::PreparedCount(), sql);
    EXPECT_EQ(DynamicLibrary::LoadCount(), loads);
}

TEST(ResultViews, RestingSpectrumLabelOfAThousandAndNegativeTenthsReadAsTheirValues) {
    // A breathing swing of 60 ms: the largest power gives the axis 0 to 1000.
    const auto ids = Prepare({{0, 0, OleDateTime(2026, 6, 1, 9, 0, 0), Series(300, 850, 0.25, 60)}});
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    OpenResult(h, PROTOCOL_RESTING, ids[0], 0);
    auto* view = h.Dlg().ScreenAs<CWndViewResultBsl>(OBJ_RESULT_BSL);
    CWndGraphOffline* spectrum = view->Graph(7);
    CWndGraphOffline* ratio = view->Graph(4);  // the LF/HF bar
    ASSERT_TRUE(spectrum && ratio);
    ASSERT_FLOAT_EQ(spectrum->Settings().ValueMax, 1000.0f);
    // The LF/HF bar on -0.5 to 0.5: labels in tenths, "-0.5" at the bottom.
    GraphSettings s = ratio->Settings();
    s.ValueMin = -0.5f;
    s.ValueMax = 0.5f;
    ratio->SetSettings(s);
    h.Dlg().PaintScreen();
    h.Pump();
    const QImage shot = h.Grab();
    h.SaveShot("result-resting-labels");

    const int gh = GraphGlyphSize().cy;
    auto strip = [&](const CWndGraphOffline& g, bool top) {
        const Rect& r = g.ValueLabelRect();
        return top ? Rect{r.left, r.top, r.right, r.top + gh} : Rect{r.left, r.bottom - gh, r.right, r.bottom + 0};
    };
    auto drawn = [&](const Rect& r, const std::string& text, GlyphSet set, COLORREF back) {
        QImage want(r.Width(), r.Height(), QImage::Format_RGB32);
        DeviceContext dc(&want);
        DrawGlyphString(dc, {0, 0, r.Width(), r.Height()}, text, true, back, set);
        return want;
    };
    const Rect top = strip(*spectrum, true);
    const QImage shown = shot.copy(top.ToQRect()).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, drawn(top, "1k", GlyphSet::Skin, spectrum->Settings().BackColor));
    EXPECT_NE(shown, drawn(top, "000", GlyphSet::Skin, spectrum->Settings().BackColor));
    const Rect bottom = strip(*ratio, false);
    EXPECT_EQ(shot.copy(bottom.ToQRect()).convertToFormat(QImage::Format_RGB32),
              drawn(bottom, "-0.5", GlyphSet::Small, ratio->Settings().BackColor));
}

TEST(ResultViews, RestingFlatSeriesShowsNoInfinityAndEmptyLogarithms) {
    // 400 equal intervals of 800 ms have no variation at all, which drives the spectral powers to
    // 0 and puts their ratios and logarithms at risk of nan or infinity.
    const auto ids = Prepare({{0, 0, OleDateTime(2026, 6, 1, 9, 0, 0), std::vector<int16_t>(400, 800)}});
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    OpenResult(h, PROTOCOL_RESTING, ids[0], 0);
    auto* view = h.Dlg().ScreenAs<CWndViewResultBsl>(OBJ_RESULT_BSL);
    const auto texts = Texts(*view);
    ASSERT_FALSE(texts.empty());
    for (const auto& t : texts) {
        EXPECT_EQ(t.find("inf"), std::string::npos) << t;
        EXPECT_EQ(t.find("nan"), std::string::npos) << t;
    }
    // Without norms every norm cell is "---"; no logarithm of a power of 0.
    int dashes = 0;
    for (const auto& t : texts) dashes += t == "---";
    EXPECT_GE(dashes, 11);
    // 11 rows of two cells make 22, the same 11 rows as the 8 norms and 3 dashes of the test with
    // norms.
    EXPECT_EQ(texts.size(), 22u);  // a value and a norm cell per row, no ln cell
}

/// Opens the resting view of the row made by `damage` from the intervals: every
/// value "---", the notice once, the row's id and reason in the trace log.
void ExpectDashesAndOneNotice(const std::vector<int16_t>& rr, bool damageBeats, const std::string& notice,
                              const std::string& shot) {
    const std::vector<int> ids = Prepare({{0, 0, OleDateTime(2026, 6, 1, 9, 0, 0), rr}});
    if (damageBeats)  // beat positions whose blob fails its check
        MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
            db.Execute("UPDATE [TblData] SET [QRS] = ? WHERE [DataID] = ?",
                       {std::vector<uint8_t>{200, 0, 0, 0, 1, 2}, ids[0]});
        });
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Op().ExpectBox(notice);
    OpenResult(h, PROTOCOL_RESTING, ids[0], 0);
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    auto* view = h.Dlg().ScreenAs<CWndViewResultBsl>(OBJ_RESULT_BSL);
    const auto texts = Texts(*view);
    ASSERT_EQ(texts.size(), 22u);  // no ln cell
    for (size_t row = 0; row < texts.size(); row += 2) EXPECT_EQ(texts[row], "---") << row;
    // Composing again says nothing more (an unexpected box fails the test).
    h.Dlg().PaintScreen();
    h.Pump();
    h.SaveShot(shot);
    h.Close();
    const std::string log = testenv::ReadFile("Debug.log");
    EXPECT_NE(log.find("DataID " + std::to_string(ids[0]) + ": "), std::string::npos) << log;
}

TEST(ResultViews, RestingPartTooShortShowsDashesAndSaysSoOnce) {
    ExpectDashesAndOneNotice(std::vector<int16_t>(15, 800), false, "No data for calculation.", "result-resting-too-short");
}

TEST(ResultViews, RestingPartWithADamagedBlobShowsDashesAndSaysSoOnce) {
    ExpectDashesAndOneNotice(Series(300, 850, 0.25, 40), true, "Test data is damaged.", "result-resting-damaged");
}

TEST(ResultViews, BreathingShowsTheBreathingPartWhicheverIdNamesIt) {
    const OleDateTime base(2026, 6, 2, 9, 0, 0), test(2026, 6, 2, 9, 6, 0);
    const auto ids = Prepare({{1, 0, base, Series(300, 850, 0.25, 30)}, {1, 1, test, Series(60, 800, 0.1, 120)}});
    float ei[2] = {};
    // Each pass starts a new program on the same stored pair, so nothing kept in memory can carry
    // over.
    for (int way = 0; way < 2; ++way) {
        MainWindowHarness h;
        ASSERT_TRUE(h.Start());
        // From the stored sessions: (baseline, breathing); from the trend or after a recording: (breathing, 0).
        if (way == 0) OpenResult(h, PROTOCOL_BREATHING, ids[0], ids[1]);
        else OpenResult(h, PROTOCOL_BREATHING, ids[1], 0);
        ASSERT_EQ(h.App().GetMode(), MODE_RESULT_BREATHING);
        auto* view = h.Dlg().ScreenAs<CWndViewResultBrth>(OBJ_RESULT_BRTH);
        EXPECT_EQ(view->ShownDataId(), ids[1]);
        ei[way] = view->Figures().eiRatio;
        // The 120 ms swing makes long and short intervals differ, which puts the ratio above 1.
        // This also rules out two zeros passing the comparison at the end.
        EXPECT_GT(ei[way], 1.0f);
        if (way == 0) h.SaveShot("result-breathing");
        h.Close();
    }
    // Exact equality is right for these floats, since both passes run the same calculation on the
    // same stored beats.
    EXPECT_EQ(ei[0], ei[1]);
}

TEST(ResultViews, BreathingPartWithADamagedBlobSaysSoOnceAndShowsDashes) {
    const OleDateTime base(2026, 6, 2, 9, 0, 0), test(2026, 6, 2, 9, 6, 0);
    const auto ids = Prepare({{1, 0, base, Series(300, 850, 0.25, 30)}, {1, 1, test, Series(60, 800, 0.1, 120)}});
    MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
        db.Execute("UPDATE [TblData] SET [RR] = ? WHERE [DataID] = ?", {std::vector<uint8_t>{200, 0, 0, 0, 1, 2}, ids[1]});
    });
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Op().ExpectBox("Test data is damaged.");
    OpenResult(h, PROTOCOL_BREATHING, ids[0], ids[1]);
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    auto* view = h.Dlg().ScreenAs<CWndViewResultBrth>(OBJ_RESULT_BRTH);
    for (const auto& t : Texts(*view)) EXPECT_EQ(t, "---");
    h.Dlg().PaintScreen();
    h.Pump();
    h.SaveShot("result-breathing-damaged");
}

TEST(ResultViews, StandingAnalysesBothPartsAndTheTabNeedsTheSecondPart) {
    const OleDateTime base(2026, 6, 3, 9, 0, 0), test(2026, 6, 3, 9, 6, 0);
    const auto ids = Prepare({{2, 0, base, Series(300, 900, 0.25, 30)}, {2, 1, test, Series(120, 700, 0.25, 20)}});
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    OpenResult(h, PROTOCOL_ORTHOSTATIC, ids[0], 0);
    ASSERT_EQ(h.App().GetMode(), MODE_RESULT_BASELINE);
    auto* standing = h.Dlg().ScreenAs<CWndViewResultStnd>(OBJ_RESULT_STND);
    const Rect tab = standing->StandingTab();
    // The box must be queued before the click that raises it; a pending count of 0 afterwards
    // shows that it appeared.
    h.Op().ExpectBox("No data.");
    h.Click((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    EXPECT_EQ(h.App().GetMode(), MODE_RESULT_BASELINE);

    (void)h.App().SetSecondDataId(ids[1]);
    h.Click((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    ASSERT_EQ(h.App().GetMode(), MODE_RESULT_STANDING);
    // The parts last about 300 s and 120 s, 420 s together, so neither alone could reach 400.
    EXPECT_GE(standing->TotalSeconds(), 400);
    // Means of 900 ms and 700 ms are about 67 and 86 beats per minute, so the two parts lie
    // clearly apart.
    EXPECT_GT(standing->Figures().highestHeartRate, standing->Figures().lowestHeartRate);
    EXPECT_EQ(Texts(*standing).size(), 14u);
    h.SaveShot("result-standing");
    // Back to the resting part.
    auto* resting = h.Dlg().ScreenAs<CWndViewResultBsl>(OBJ_RESULT_BSL);
    const Rect rt = resting->RestingTab();
    h.Click((rt.left + rt.right) / 2, (rt.top + rt.bottom) / 2);
    EXPECT_EQ(h.App().GetMode(), MODE_RESULT_BASELINE);
}
