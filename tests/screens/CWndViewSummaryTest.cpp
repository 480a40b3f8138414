// Trend screen through the real main window: stored tests of one client,
// paging, kind switches, double-click into the result, printing.
#include "CWndViewSummary.h"

#include "CNavComboBox.h"
#include "MainWindowHarness.h"
#include "PdfChooser.h"
#include "ScreenTestSupport.h"
#include "TblClient.h"
#include "TblData.h"
#include "TestEnv.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

using screentest::Centre;

namespace {

/// R-R intervals around meanMs with a 0.25 Hz swing, rounded to 4 ms.
std::vector<int16_t> Intervals(double seconds, double meanMs) {
    std::vector<int16_t> rr;
    for (double t = 0; t < seconds;) {
        // t runs in seconds, so the swing has a period of 4 s. Rounding to a multiple of 4 keeps
        // each interval a whole number of samples at 250 Hz: a mean of 750 at t = 0 gives 187.5,
        // rounded to 188, so 752 ms.
        const int16_t q = static_cast<int16_t>(std::lround((meanMs + 40 * std::sin(2 * M_PI * 0.25 * t)) / 4) * 4);
        rr.push_back(q);
        t += q * 0.001;
    }
    return rr;
}

// Gives each test a running main window with one new client selected. A test stores its parts
// first and calls Open() afterwards, because the trend list is built on opening: a row stored
// later does not appear on a repaint.
class TrendScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(h.Start());
        ClientRecord c;
        c.Alias = "trend";
        c.FirstName = "Tom";
        c.LastName = "Reed";
        client = TblClient(&h.App().Database()).Add(c);
        ASSERT_GT(client, 0);
        h.App().SelectClient(client);
    }

    /// One stored part of the client, n days after 2026-01-01; its DataID.
    int Store(int testType, int partType, int day, double meanMs, int seconds = 120) {
        const std::vector<int16_t> rr = Intervals(seconds, meanMs);
        std::vector<int32_t> positions;
        int64_t ms = 1000;
        for (size_t i = 0; i < rr.size(); ++i) {
            // The first beat stands at 1000 ms and its own interval is not added, so there is one
            // position per interval. Intervals of 800 ms give the samples 250, 450, 650; the 4 ms
            // per sample must match the SampleRate below.
            if (i > 0) ms += rr[i];
            positions.push_back(static_cast<int32_t>(ms / 4));
        }
        TestRecord rec;
        rec.ClientID = client;
        rec.TestType = testType;
        rec.PartType = partType;
        rec.Time = static_cast<int16_t>(seconds);
        rec.SampleRate = 250;
        // An OLE date counts in days, so adding day keeps the time at 09:00: day 1 gives
        // 2026-01-02.
        rec.DateCreate = OleDateTime(OleDateTime(2026, 1, 1, 9, 0, 0).m_dt + day);
        rec.DeviceType = DEVICE_SIMULATOR;
        const int id = TblData(&h.App().Database()).Add(rec, &rr, nullptr, &positions);
        // EXPECT, not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns int.
        EXPECT_NE(id, 0);
        return id;
    }

    CWndViewSummary& Screen() { return *h.Dlg().ScreenAs<CWndViewSummary>(OBJ_SUMMARY); }
    void Open() {
        const Point p = Centre(kSkinLayout[LAYOUT_NAV_SUMMARY]);
        h.Click(p.x, p.y);
        ASSERT_EQ(h.Dlg().GetScreen(), SCREEN_SUMMARY);
    }
    void ClickButton(const Rect& r) {
        const Point p = Centre(r);
        h.Click(p.x, p.y);
    }
    void ChooseKind(int kind) {
        CNavComboBox* combo = Screen().TestTypeCombo();
        combo->setCurrentIndex(kind);
        // Qt sends activated() for a user's choice, not for setCurrentIndex(), so the signal is
        // emitted by hand. The kind serves as the combo index, so the entries must keep the order
        // of the PROTOCOL_ values.
        emit combo->activated(kind);
        h.Pump();
    }

    MainWindowHarness h;
    int client = 0;
};

TEST_F(TrendScreen, PagesOneTestPerClickOverTwentyOneTests) {
    std::vector<int> ids;
    for (int day = 0; day < 21; ++day) ids.push_back(Store(PROTOCOL_RESTING, PART_BASELINE, day, 700 + 20 * day));
    Open();
    CWndViewSummary& s = Screen();
    EXPECT_EQ(s.TestKind(), PROTOCOL_RESTING);
    EXPECT_EQ(s.Parameter(), 0);
    ASSERT_EQ(s.Tests().size(), 21u);
    // A page holds 20 points, so 21 tests leave one step to the right: the first test shown can be
    // 0 or 1.
    ASSERT_EQ(s.Points().size(), 20u);
    EXPECT_EQ(s.Points().front().firstDataId, ids[0]);
    EXPECT_EQ(s.Points().back().firstDataId, ids[19]);
    EXPECT_EQ(s.Points().front().date, "01-01-2026");
    EXPECT_TRUE(s.NextEnabled());
    EXPECT_FALSE(s.PreviousEnabled());
    h.SaveShot("trend-21-tests");

    ClickButton(s.NextButton());
    EXPECT_EQ(s.FirstTest(), 1);
    EXPECT_EQ(s.Points().front().firstDataId, ids[1]);
    EXPECT_EQ(s.Points().back().firstDataId, ids[20]);
    EXPECT_FALSE(s.NextEnabled());
    EXPECT_TRUE(s.PreviousEnabled());
    h.SaveShot("trend-21-tests-next");
    ClickButton(s.NextButton());  // disabled: nothing moves
    EXPECT_EQ(s.FirstTest(), 1);

    ClickButton(s.PreviousButton());
    EXPECT_EQ(s.FirstTest(), 0);
    EXPECT_FALSE(s.PreviousEnabled());
    EXPECT_TRUE(s.NextEnabled());

    // A later composition draws the cached page again and recomputes nothing.
    Store(PROTOCOL_RESTING, PART_BASELINE, 30, 800);
    h.Dlg().PaintScreen();
    // The part stored above would be the 22nd test if painting read the database again.
    EXPECT_EQ(s.Tests().size(), 21u);
    EXPECT_EQ(s.Points().size(), 20u);
}

TEST_F(TrendScreen, UprightDatesStayInsideTheirStripWithTheirFirstDigit) {
    // Days 300 to 319 are 10-28 to 11-16, so each date starts with a 1 that would be missed if it
    // were cut off.
    for (int day = 0; day < 20; ++day) Store(PROTOCOL_RESTING, PART_BASELINE, 300 + day, 800);
    Open();
    CWndViewSummary& s = Screen();
    ASSERT_EQ(s.Points().size(), 20u);
    EXPECT_EQ(s.Points().front().date, "10-28-2026");  // the order of the fixed form, four-digit years
    h.SaveShot("trend-dates");
    const QImage shot = h.Grab();
    const Rect strip = s.DateStrip(), chart = s.Chart();
    // The dates are black; nothing else on this screen is.
    auto inkRows = [&](int from, int to) {
        // Counts pure black pixels in the rows from `from` up to, not including, `to`. Rows are
        // clamped because QImage::pixel() needs coordinates inside the picture; the mask drops the
        // alpha byte.
        int n = 0;
        for (int y = std::max(from, 0); y < std::min(to, shot.height()); ++y)
            for (int x = strip.left; x < strip.right + 23; ++x) n += (shot.pixel(x, y) & 0xFFFFFF) == 0;
        return n;
    };
    // Without this count the two zero checks below would also pass on a screen that drew no dates
    // at all.
    EXPECT_GT(inkRows(strip.top, strip.bottom), 400);
    EXPECT_EQ(inkRows(chart.top, strip.top), 0);  // over the chart's bottom
    EXPECT_EQ(inkRows(strip.bottom, kSkinLayout[LAYOUT_BUTTON_BAR].bottom), 0);  // under the buttons

    CNavComboBox* measure = Screen().ParameterCombo();  // "Mean RR": its top label reads 1500
    measure->setCurrentIndex(1);
    emit measure->activated(1);
    h.Pump();
    h.SaveShot("trend-mean-rr");
}

TEST_F(TrendScreen, DamagedRowIsSaidOnceAndHasNoMarker) {
    Store(PROTOCOL_RESTING, PART_BASELINE, 0, 800);
    const int damaged = Store(PROTOCOL_RESTING, PART_BASELINE, 1, 800);
    Store(PROTOCOL_RESTING, PART_BASELINE, 2, 800);
    h.App().Database().Execute("UPDATE [TblData] SET [RR] = ? WHERE [DataID] = ?",
                               {std::vector<uint8_t>{200, 0, 0, 0, 1, 2}, damaged});
    h.Op().ExpectBox("Test data is damaged.");
    Open();
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    const auto& points = Screen().Points();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_TRUE(points[0].marked);
    EXPECT_FALSE(points[1].marked);  // no 0 drawn for it
    EXPECT_EQ(points[1].date, "01-02-2026");
    EXPECT_TRUE(points[2].marked);
    // Another measure of the same list says nothing more.
    CNavComboBox* measure = Screen().ParameterCombo();
    measure->setCurrentIndex(2);
    emit measure->activated(2);
    h.Pump();
    h.SaveShot("trend-damaged-row");
    h.Close();
    // The colon ends the number, so a search for DataID 2 does not match an entry for DataID 21.
    EXPECT_NE(testenv::ReadFile("Debug.log").find("DataID " + std::to_string(damaged) + ": "), std::string::npos);
}

TEST_F(TrendScreen, EmptyKindLeavesNoPointsToDoubleClick) {
    Store(PROTOCOL_RESTING, PART_BASELINE, 0, 800);
    Open();
    ASSERT_EQ(Screen().Points().size(), 1u);
    // Copied by value, because switching the kind empties the list that holds it.
    const Rect hit = Screen().Points().front().hit;
    h.App().SetSelectedDataId(0);
    ChooseKind(PROTOCOL_BREATHING);
    EXPECT_TRUE(Screen().Points().empty());
    EXPECT_FALSE(Screen().NextEnabled());
    h.SaveShot("trend-empty-kind");
    const Point p = Centre(hit);
    h.DoubleClick(p.x, p.y);
    EXPECT_EQ(h.Dlg().GetScreen(), SCREEN_SUMMARY);
    EXPECT_EQ(h.App().GetSelectedDataId(), 0);
}

TEST_F(TrendScreen, OrthostaticChartKeepsTheSelectedIds) {
    const int rest = Store(PROTOCOL_ORTHOSTATIC, PART_BASELINE, 0, 900);
    const int stand = Store(PROTOCOL_ORTHOSTATIC, PART_TEST, 0, 700);
    // Two marker ids set before opening: analysing the pair for the chart must not write to the
    // selection. The double-click further down does replace them, with rest and stand.
    h.App().SetSelectedDataId(77);
    (void)h.App().SetSecondDataId(78);
    Open();
    ChooseKind(PROTOCOL_ORTHOSTATIC);
    ASSERT_EQ(Screen().Points().size(), 1u);
    EXPECT_EQ(Screen().Points().front().firstDataId, rest);
    EXPECT_EQ(Screen().Points().front().secondDataId, stand);
    EXPECT_EQ(h.App().GetSelectedDataId(), 77);
    EXPECT_EQ(h.App().GetSecondDataId(), 78);
    h.SaveShot("trend-orthostatic");

    // A double-click on the date opens that pair's result.
    const Point p = Centre(Screen().Points().front().hit);
    h.DoubleClick(p.x, p.y);
    EXPECT_EQ(h.Dlg().GetScreen(), SCREEN_RESULT);
    EXPECT_EQ(h.App().GetMode(), MODE_RESULT_BASELINE);
    EXPECT_EQ(h.App().GetProtocol(), PROTOCOL_ORTHOSTATIC);
    EXPECT_EQ(h.App().GetSelectedDataId(), rest);
    EXPECT_EQ(h.App().GetSecondDataId(), stand);
}

TEST_F(TrendScreen, PrintWritesOnePage) {
    for (int day = 0; day < 3; ++day) Store(PROTOCOL_RESTING, PART_BASELINE, day, 750 + 30 * day);
    Open();
    const char* dir = std::getenv("TAVIMO_UI_ARTIFACTS");
    // An unset and an empty variable both fall back to the work directory. The temporary from
    // WorkDir() lives to the end of this statement, by which time the string has copied its
    // characters.
    const std::string pdf = std::string(dir && *dir ? dir : testenv::WorkDir().c_str()) + "/trend-print.pdf";
    // Removes the PDF of an earlier run, which the checks below would otherwise accept if printing
    // wrote nothing.
    std::remove(pdf.c_str());
    PdfChooser chooser(pdf);
    Screen().SetPrinterChooser(&chooser);
    ClickButton(Screen().PrintButton());
    const std::string pages = testenv::RunCommand("pdfinfo '" + pdf + "' | grep Pages:");
    EXPECT_NE(pages.find(" 1"), std::string::npos) << pages;
    EXPECT_FALSE(testenv::RunCommand("pdftotext '" + pdf + "' -").empty());
}

TEST_F(TrendScreen, PrintOfABreathingOrOrthostaticTrendPrintsThatKindsMeasures) {
    for (int day = 0; day < 3; ++day) {
        // A baseline and a test part per day make one test, so the six parts of each kind give the
        // three tests asserted below.
        Store(PROTOCOL_BREATHING, PART_BASELINE, day, 800);
        Store(PROTOCOL_BREATHING, PART_TEST, day, 760 + 20 * day, 60);
        Store(PROTOCOL_ORTHOSTATIC, PART_BASELINE, 10 + day, 900);
        Store(PROTOCOL_ORTHOSTATIC, PART_TEST, 10 + day, 700);
    }
    Open();
    struct Case {
        int kind;
        const char* title;
        std::vector<const char*> series;
    };
    const Case cases[] = {
        {PROTOCOL_BREATHING, "Metronomic Breathing Test Progress Report",
         {"- HR Min", "- HR Max", "- SD of HR", "- E/I Ratio", "- RR Min"}},
        {PROTOCOL_ORTHOSTATIC, "Orthostatic Test Progress Report",
         {"- HR Min", "- Time HR Max", "- Time HR - 75%", "- 30 : 15 Ratio", "- RR Max"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ChooseKind(c.kind);
        ASSERT_EQ(Screen().Tests().size(), 3u);
        const std::string pdf = testenv::WorkDir() + "/trend-print-" + std::to_string(c.kind) + ".pdf";
        PdfChooser chooser(pdf);
        Screen().SetPrinterChooser(&chooser);
        ClickButton(Screen().PrintButton());
        // The screen was given a pointer to a chooser that lives for one pass of the loop, so it
        // is taken back before the chooser is destroyed.
        Screen().SetPrinterChooser(nullptr);
        const std::string text = testenv::RunCommand("pdftotext '" + pdf + "' -");
        EXPECT_NE(text.find(c.title), std::string::npos) << text;
        EXPECT_EQ(text.find("Resting HRV Test Progress Report"), std::string::npos);
        for (const char* s : c.series) EXPECT_NE(text.find(s), std::string::npos) << s;
        const char* dir = std::getenv("TAVIMO_UI_ARTIFACTS");
        if (dir && *dir) testenv::RunCommand("cp '" + pdf + "' '" + dir + "/'");
    }
}

TEST(TrendMarks, ValuesOutsideTheRangeSitOnAnEdge) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Chart 100..400 (height 300), range 0..10, mark width 8.
    struct Case { double v; int top; } cases[] = {
        {std::log(0.0), 400}, {-inf, 400}, {inf, 400}, {nan, 400},
        {-5, 400}, {20, 100}, {5, 400 - 150 - 4}, {0, 396},
    };
    // In range, the mark is centred on its value: 5 of 0..10 is half of 300, so 400 - 150 = 250,
    // less half the mark gives 246. Out of range the result is the edge itself, without the half
    // mark. Non-finite values, +infinity included, go to the bottom edge.
    for (const Case& c : cases)
        EXPECT_EQ(CWndViewSummary::MarkTop(c.v, 0, 10, 100, 400, 8), c.top) << c.v;
}

TEST(TrendMarks, AxisLabelsEndAtTheTopOfTheRange) {
    // The six labels divide the range into five equal steps and are rounded: (1500 - 428) / 5 =
    // 214.4 gives 642.4, 856.8, 1071.2 and 1285.6, shown as 642, 857, 1071 and 1286.
    EXPECT_EQ(CWndViewSummary::AxisLabels(1), (std::vector<std::string>{"428", "642", "857", "1071", "1286", "1500"}));
    EXPECT_EQ(CWndViewSummary::AxisLabels(0), (std::vector<std::string>{"40", "60", "80", "100", "120", "140"}));
    EXPECT_EQ(CWndViewSummary::AxisLabels(10), (std::vector<std::string>{"-1", "0", "1", "2", "3", "4"}));
    EXPECT_EQ(CWndViewSummary::AxisLabels(27).back(), "1000");
}

TEST(TrendMarks, MeasureTablesAndValues) {
    EXPECT_EQ(CWndViewSummary::MeasuresOf(PROTOCOL_RESTING).size(), 11u);
    EXPECT_EQ(CWndViewSummary::MeasuresOf(PROTOCOL_BREATHING).back().name, std::string("E/I Ratio"));
    float lo = 0, hi = 0;
    // An unknown measure gets the range 40 to 140, the span of measure 0's labels, instead of
    // leaving lo and hi at 0.
    CWndViewSummary::RangeOf(99, lo, hi);
    EXPECT_EQ(lo, 40);
    EXPECT_EQ(hi, 140);
    CWndViewSummary::RangeOf(10, lo, hi);
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, 4);
    TestSummary t;
    t.hrv.hfPower = 0;
    t.breathing[6] = 1.25f;
    t.standing[5] = 1.5f;
    // With an HF power of 0 measure 7 comes out infinite and ValueOf() passes that on; it is
    // MarkTop() that turns it into a position on the bottom edge.
    EXPECT_TRUE(std::isinf(CWndViewSummary::ValueOf(t, 7)));
    // The kinds share one numbering of measures: 29 reads breathing[6] and 34 reads standing[5].
    // 1.25 and 1.5 are exact in binary, so the floats can be compared without a tolerance.
    EXPECT_EQ(CWndViewSummary::ValueOf(t, 29), 1.25f);
    EXPECT_EQ(CWndViewSummary::ValueOf(t, 34), 1.5f);
    EXPECT_EQ(CWndViewSummary::ValueOf(t, 99), 0.0f);
}

}  // namespace
