// Tests for the printed pages, printed to PDF from stored and analysed test
// parts: the texts pdftotext reads, and pixels of the page as pdftoppm renders it.
//
// Test organization:
//   RestingPage.*      rows with and without norms, titles, the HR bar's colour,
//                      an LF/HF below 1 hanging below the zero line
//   TestPage.*         breathing and orthostatic pages; another protocol
//   ProgressPage.*     21 tests of a client; the LF/HF labels; an empty list
//   HostileSources.*   NaN results, no intervals, R-R of 0, no test row: pages
//                      still print
#include "ReportFixture.h"

#include "TextFormat.h"

#include <QColor>

#include <limits>
#include <regex>

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

/// Lines of the text with runs of blanks made one blank.
std::string Squeezed(const std::string& text) { return std::regex_replace(text, std::regex(" +"), " "); }

/// Word boxes of page 1 (pdftotext -bbox) in which a word overlaps a number:
/// "word / number" for each such pair.
std::vector<std::string> WordsOverNumbers(const std::string& pdf) {
    // Corners of the word's box as pdftotext reports them, x0 below x1 and y0 below y1, followed
    // by the word itself.
    struct Word {
        double x0, y0, x1, y1;
        std::string text;
    };
    std::vector<Word> words;
    const std::string xml = testenv::RunCommand("pdftotext -bbox -f 1 -l 1 '" + pdf + "' -");
    // The groups must stay in the order of the struct's fields, because the loop fills a Word from
    // groups 1 to 5 by position. Entities such as &lt; stay undecoded in the text, which does not
    // matter here since numbers contain none.
    const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (std::sregex_iterator it(xml.begin(), xml.end(), word), end; it != end; ++it)
        words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), (*it)[5]});
    // Used with regex_match, so the whole word has to be a number: "-0.7" and "140" count as
    // numbers, while "(59.5-95.5)" and "09:41" count as words.
    const std::regex number(R"(-?\d+(\.\d+)?)");
    std::vector<std::string> overlaps;
    for (const Word& a : words) {
        // Numbers are skipped as the first partner, so two tick labels that touch each other are
        // not reported; a pair always needs one word that is not a number.
        if (std::regex_match(a.text, number)) continue;
        for (const Word& n : words)
            // More than the half point that fonts' boxes may share.
            if (std::regex_match(n.text, number) && a.x0 < n.x1 - 0.5 && n.x0 < a.x1 - 0.5 && a.y0 < n.y1 - 0.5 &&
                n.y0 < a.y1 - 0.5)
                overlaps.push_back(a.text + " / " + n.text);
    }
    return overlaps;
}

class RestingPage : public ReportFixture {
protected:
    // Returns the path even when printing fails, since EXPECT does not stop the helper; the checks
    // in the calling test then fail as well. The chooser stands in for the file dialog and
    // supplies the artifact's path.
    std::string PrintResting(const std::string& name, const ResultScreenState& screen) {
        const std::string pdf = Artifact(name);
        PdfChooser chooser(pdf);
        CWndPrintResult report;
        EXPECT_TRUE(PrintRestingView(screen, report, PrintHost{nullptr, &chooser, {}}));
        EXPECT_EQ(PdfPages(pdf), 1);
        return pdf;
    }
};

TEST_F(RestingPage, RowsTitlesAndTheHeartRateBar) {
    // The test has to be analysed before Screen builds the page's state, and the same source later
    // supplies the expected figures. The checks therefore prove that the page shows the analysis
    // results, not that the analysis is right.
    const int id = AnalysedRestingTest();
    ResultScreenState screen = Screen(PROTOCOL_RESTING, id, 0);
    // Norms are set on the screen state by hand; they bring the reference columns and the <!>
    // marks onto the page.
    screen.norms = KnownNorms();
    const std::string pdf = PrintResting("report-resting.pdf", screen);

    const std::string text = PdfText(pdf);
    for (const char* title : {"Resting HRV Test", "Time Domain Analysis", "Frequency Domain Analysis",
                              "R-R Interval Tachogram", "Power Spectrum", "Autonomic Balance Diagram", "Summary",
                              "Test note:", "Name:", "Anna Berg", "Date of Birth:", "03/05/1961", "11-03-2026", "09:41",
                              "05:00", "Female", "BPM", "Milliseconds", "PSD (ms2/Hz)", "Frequency (Hz)",
                              "High Frequency (Ln)", "Low Frequency (Ln)", "LF/HF Ratio", "HF norm", "LF norm"})
        EXPECT_TRUE(Has(text, title)) << title;
    // Squeezing makes a table row one string with single blanks between its cells, so the checks
    // below do not depend on column widths.
    const std::string rows = Squeezed(PdfText(pdf, true));
    const HrvResults& r = source.GetHrvResults();
    EXPECT_TRUE(Has(rows, "Unit Record Ref.")) << rows;
    EXPECT_TRUE(Has(rows, "Unit Record Ln Ref.(Ln)"));
    // Inside its range: no mark; VLF (ln 0.8) is below 5.0: marked.
    EXPECT_TRUE(Has(rows, FormatText("Mean HR bpm %.1f (59.5-95.5) ", r.meanHeartRate))) << rows;
    // The mark follows the closing bracket directly. That is why the heart rate row above is
    // matched with a blank after its range: a mark there would stand in the blank's place and fail
    // the check.
    EXPECT_TRUE(Has(rows, "(5.0-8.0)<!>")) << rows;
    // Mean RR has no reference range and shows three spaced dashes in its place. A value that
    // could not be computed is printed differently, as "---" without blanks.
    EXPECT_TRUE(Has(rows, FormatText("Mean RR ms %.1f - - -", r.meanRR)));
    // The second figure is the natural logarithm of the unrounded ratio: 2.0 gives "2.0 0.7" and
    // 0.5 gives "0.5 -0.7".
    EXPECT_TRUE(Has(rows, FormatText("LF / HF %.1f %.1f", r.lfHfRatio, std::log(r.lfHfRatio))));
    // The opposite case to the VLF row: a value inside its range must leave the range unmarked.
    EXPECT_FALSE(Has(rows, "(3.8-7.0)<!>"));

    // No axis title over a tick number.
    EXPECT_EQ(WordsOverNumbers(pdf), std::vector<std::string>{});

    // The HR bar: COLORREF 0x45558F is RGB(143, 85, 69).
    const QImage page = Render(pdf, 100);
    // A null image has no pixels, so without this stop a failed rendering would be reported below
    // as a missing bar.
    ASSERT_FALSE(page.isNull());
    // Counts pixels in the left third of the page, which keeps similar colours further right out
    // of the count. The three channel errors are added up: (144, 84, 70) has a sum of 3 and
    // counts, (145, 85, 71) has 4 and does not.
    int hits = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width() / 3; ++x)
            if (std::abs(qRed(page.pixel(x, y)) - 143) + std::abs(qGreen(page.pixel(x, y)) - 85) +
                    std::abs(qBlue(page.pixel(x, y)) - 69) <= 3)  // the PDF keeps images as JPEG
                ++hits;
    // A threshold rather than an exact size: a patch of 10 by 11 pixels is enough, while a few
    // stray pixels of a similar colour are not.
    EXPECT_GT(hits, 100);
}

TEST_F(RestingPage, APartThatCannotBeAnalysedPrintsDashesAndNoMarks) {
    // Fifteen equal intervals of 800 ms make 12 seconds of beats, although the part is stored with
    // a length of 300. The analysis must refuse it.
    const int id = Store(BeatsAt(std::vector<int16_t>(15, 800), kRate), PROTOCOL_RESTING, PART_BASELINE,
                         OleDateTime(2026, 11, 3, 9, 41, 0).m_dt, 300);
    // The refusal is a precondition: if the part were analysed after all, the dashes expected
    // below would have no reason to appear.
    ASSERT_FALSE(source.AnalyseTestData(id, 0));
    ResultScreenState screen = Screen(PROTOCOL_RESTING, id, 0);
    // Norms are given although there are no values, so that a missing value compared with a range
    // could wrongly earn a mark.
    screen.norms = KnownNorms();
    const std::string rows = Squeezed(PdfText(PrintResting("report-resting-unanalysable.pdf", screen), true));
    // The word boundaries keep "inf" or "nan" inside a longer word from matching. The other two
    // alternatives look for a starred zero and for the out-of-range mark.
    EXPECT_FALSE(std::regex_search(rows, std::regex(R"(\b(inf|nan)\b|0\.0\*|<!>)"))) << rows;
    // The reference range is still printed when the value beside it is missing.
    EXPECT_TRUE(Has(rows, "Mean HR bpm --- (59.5-95.5)")) << rows;
    // A missing power has dashes twice, once for the value and once for its logarithm.
    EXPECT_TRUE(Has(rows, "Total Power ms2/Hz --- --- (6.0-9.0)")) << rows;
    EXPECT_FALSE(Has(rows, "Dominance")) << rows;  // no classification without powers
}

TEST_F(RestingPage, WithoutNormsBothTablesHaveFourColumns) {
    const int id = AnalysedRestingTest();
    // The state goes to the printer as Screen returns it, with no norms assigned.
    const std::string pdf = PrintResting("report-resting-no-norms.pdf", Screen(PROTOCOL_RESTING, id, 0));
    const std::string rows = Squeezed(PdfText(pdf, true));
    EXPECT_FALSE(Has(rows, "Ref."));
    EXPECT_FALSE(Has(rows, "<!>"));
    EXPECT_TRUE(Has(rows, "Unit Record Ln")) << rows;
    // Time domain rows have no logarithm, so the fourth column holds the three spaced dashes here.
    EXPECT_TRUE(Has(rows, FormatText("SDNN ms %.1f - - -", source.GetHrvResults().sdnn))) << rows;
}

class TestPage : public ReportFixture {
protected:
    // Both protocols print through the same report class; the flag picks the view function that
    // drives it. Either way the result must be a single page.
    std::string PrintTest(const std::string& name, const ResultScreenState& screen, bool standing) {
        const std::string pdf = Artifact(name);
        PdfChooser chooser(pdf);
        CWndPrintTestResult report;
        const PrintHost host{nullptr, &chooser, {}};
        EXPECT_TRUE(standing ? PrintStandingView(screen, report, host) : PrintBreathingView(screen, report, host));
        EXPECT_EQ(PdfPages(pdf), 1);
        return pdf;
    }
    /// A breathing pair (baseline, breathing part) with the breathing part analysed.
    int AnalysedBreathingPair(int* baselineId) {
        *baselineId = Store(BeatsAt(WavyIntervals(120), kRate), PROTOCOL_BREATHING, PART_BASELINE,
                            OleDateTime(2026, 11, 4, 10, 0, 0).m_dt, 120);
        // Start time and length differ from the baseline's (10:03 and 60 against 10:00 and 120),
        // so the printed page reveals which of the two parts it describes.
        const int id = Store(BeatsAt(BreathingIntervals(60), kRate), PROTOCOL_BREATHING, PART_TEST,
                             OleDateTime(2026, 11, 4, 10, 3, 0).m_dt, 60);
        // The mode is set before the analysis, so it is already in force when AnalyseTestData
        // runs.
        state.mode = MODE_RESULT_BREATHING;
        EXPECT_TRUE(source.AnalyseTestData(id, 0));
        return id;
    }
};

TEST_F(TestPage, BreathingPageOfTheBreathingPart) {
    int baselineId = 0;
    const int id = AnalysedBreathingPair(&baselineId);
    ASSERT_FALSE(source.GetBreathingCycles().empty());
    // The baseline row selected, the breathing row second: the page shows the breathing row.
    const std::string pdf = PrintTest("report-breathing.pdf", Screen(PROTOCOL_BREATHING, baselineId, id), false);
    const std::string text = PdfText(pdf);
    // The last two texts identify the row: 60 seconds print as "01:00" and the start as "10:03".
    // The baseline would have given "02:00" and "10:00".
    for (const char* title : {"Metronomic Breathing Test", "R-R Interval Tachogram", "Power Spectrum", "Summary",
                              "Test note:", "E / I Ratio", "a.u.", "Mean Variance of HR", "HR min", "SD of HR",
                              "Max Variance of HR", "01:00", "10:03"})
        EXPECT_TRUE(Has(text, title)) << title;
    const std::string rows = Squeezed(PdfText(pdf, true));
    const BreathingResults& r = source.GetBreathingResults();
    EXPECT_TRUE(Has(rows, "Parameter Unit Value")) << rows;
    EXPECT_TRUE(Has(rows, FormatText("E / I Ratio a.u. %.1f", r[BRTH_EI_RATIO]))) << rows;
    EXPECT_TRUE(Has(rows, FormatText("RR max ms %.1f", r[BRTH_MAX_RR])));
    // The caption of the note depends on the protocol: "Test note:" here, "Trial note:" on the
    // orthostatic page.
    EXPECT_FALSE(Has(text, "Trial note:"));
}

TEST_F(TestPage, OrthostaticPageWithSecondsAndTheRatioScale) {
    const int restingId = Store(BeatsAt(RestingIntervals(), kRate), PROTOCOL_ORTHOSTATIC, PART_BASELINE,
                                OleDateTime(2026, 11, 5, 8, 0, 0).m_dt, 120);
    const int standingId = Store(BeatsAt(StandingIntervals(), kRate), PROTOCOL_ORTHOSTATIC, PART_TEST,
                                 OleDateTime(2026, 11, 5, 8, 3, 0).m_dt, 120);
    state.mode = MODE_RESULT_STANDING;
    ASSERT_TRUE(source.AnalyseTestData(restingId, 0));
    // The resting beats are kept between the two analyses, before the standing part goes through
    // the same source. GetStandingResults is read after both.
    source.KeepRestingBeats();
    ASSERT_TRUE(source.AnalyseTestData(standingId, 0));
    const std::string pdf = PrintTest("report-orthostatic.pdf", Screen(PROTOCOL_ORTHOSTATIC, restingId, standingId), true);

    const std::string text = PdfText(pdf);
    // "08:03" is the standing part's start, so the second id of the screen state decides the
    // header here too. "02:00" does not tell the parts apart, as both last 120.
    for (const char* title : {"Orthostatic Test", "Trial note:", "30 : 15 Ratio", "Time HR Max", "08:03", "02:00"})
        EXPECT_TRUE(Has(text, title)) << title;
    EXPECT_FALSE(Has(text, "Power Spectrum"));
    const std::string rows = Squeezed(PdfText(pdf, true));
    const StandingResults& r = source.GetStandingResults();
    // One '%', and the time rows in seconds.
    EXPECT_TRUE(Has(rows, FormatText("Time HR - 75%% s %.1f", r[STND_RECOVERY_TIME]))) << rows;
    // This literal does not pass through FormatText, so it searches for two real percent signs,
    // which would show an escape left unformatted.
    EXPECT_FALSE(Has(rows, "75%%"));
    EXPECT_TRUE(Has(rows, FormatText("Time HR Max s %.1f", r[STND_TIME_TO_MAX_HR])));
    EXPECT_TRUE(Has(rows, FormatText("30 : 15 Ratio a.u. %.1f", r[STND_RATIO_30_15_HR])));
    // The 30:15 chart reads 0.00 .. 2.50 in steps of 0.50.
    for (const char* label : {"0.00", "0.50", "1.00", "1.50", "2.00", "2.50"}) EXPECT_TRUE(Has(text, label)) << label;
}

/// Pixels of an RGB colour (within the JPEG's error) on a rendered page.
int ColourPixels(const QImage& page, int r, int g, int b) {
    int hits = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            // The comparison is added as 0 or 1. The limit applies to the sum of the three channel
            // errors and is twice that of the HR bar's count.
            hits += std::abs(qRed(p) - r) + std::abs(qGreen(p) - g) + std::abs(qBlue(p) - b) <= 6;
        }
    return hits;
}

TEST_F(TestPage, SummaryScalesWidenToShowValuesBeyondThem) {
    int baselineId = 0;
    const int id = AnalysedBreathingPair(&baselineId);
    ResultScreenState breathing = Screen(PROTOCOL_BREATHING, baselineId, id);
    // The value is overwritten in the screen state alone, after the analysis, so the page must
    // take its figures from the state it is given.
    breathing.breathing[BRTH_SD_HR] = 3.4f;  // below the chart's 5
    const std::string pdf = PrintTest("report-breathing-sd-below-scale.pdf", breathing, false);
    // With -raw the text comes in the order it was drawn, which puts a chart's title next to its
    // tick labels. Newlines become blanks so that one search can span them.
    const std::string drawn =
        Squeezed(std::regex_replace(testenv::RunCommand("pdftotext -raw '" + pdf + "' -"), std::regex("\n"), " "));
    // For 3.4 the axis has to start at 0 instead of 5; the six labels then run to 30 in steps of
    // 6.
    EXPECT_TRUE(Has(drawn, "SD of HR 0 6 12 18 24 30")) << drawn;
    // A COLORREF keeps red in its lowest byte: 0xB3 is 179, 0xA1 is 161 and 0xC9 is 201. The bar
    // has to be visible, not just its axis.
    EXPECT_GT(ColourPixels(Render(pdf, 100), 179, 161, 201), 20);  // the SD of HR bar (0xC9A1B3)

    // The ids still name the breathing pair. The protocol chooses the page, and the two times
    // under test are written in below.
    ResultScreenState standing = Screen(PROTOCOL_ORTHOSTATIC, baselineId, id);
    standing.standing[STND_TIME_TO_MAX_HR] = 108.0f;  // above the charts' 30 s
    standing.standing[STND_RECOVERY_TIME] = 110.5f;
    const std::string opdf = PrintTest("report-orthostatic-long-times.pdf", standing, true);
    const std::string odrawn =
        Squeezed(std::regex_replace(testenv::RunCommand("pdftotext -raw '" + opdf + "' -"), std::regex("\n"), " "));
    // 108 and 110.5 both need an axis beyond 30, and both get five steps of 25, up to 125.
    EXPECT_TRUE(Has(odrawn, "Time HR Max 0 25 50 75 100 125")) << odrawn;
    EXPECT_TRUE(Has(odrawn, "Time HR - 75% 0 25 50 75 100 125")) << odrawn;
    for (const std::string& page : {pdf, opdf}) EXPECT_EQ(WordsOverNumbers(page), std::vector<std::string>{}) << page;
}

TEST_F(TestPage, AnotherProtocolPrintsTheHeaderOnly) {
    const int id = AnalysedRestingTest();
    // A resting protocol sent to the standing view is no error: printing succeeds with one page
    // that carries the client's header but neither table nor summary.
    const std::string pdf = PrintTest("report-test-resting-protocol.pdf", Screen(PROTOCOL_RESTING, id, id), true);
    const std::string text = PdfText(pdf);
    EXPECT_TRUE(Has(text, "Anna Berg"));
    EXPECT_FALSE(Has(text, "Summary"));
    EXPECT_FALSE(Has(text, "Parameter"));
}

class ProgressPage : public ReportFixture {
protected:
    // The report object belongs to the caller, because the tests ask it for PointsDrawn after the
    // page is printed.
    std::string PrintProgress(const std::string& name, const ProgressReportSource& trend, CWndPrintSummaty& report) {
        const std::string pdf = Artifact(name);
        PdfChooser chooser(pdf);
        EXPECT_TRUE(PrintTrendSummary(trend, report, PrintHost{nullptr, &chooser, {}}));
        EXPECT_EQ(PdfPages(pdf), 1);
        return pdf;
    }
    // Takes the result list as it is at the time of the call. A test that wants stored results
    // must call LoadResultList first; the others start from an empty list and add their own.
    ProgressReportSource Trend() {
        ProgressReportSource t;
        t.client = client;
        t.clientName = client.m_displayName;
        t.tests = source.GetResultList();
        return t;
    }
};

TEST_F(ProgressPage, TwentyOneStoredTests) {
    for (int k = 0; k < 21; ++k) {
        std::vector<int16_t> rr = WavyIntervals(120);
        // Each test is 6 ms shorter per beat than the one before, from +40 ms at k = 0 to -80 ms
        // at k = 20, so the curves have a slope. The cast is needed because the sum is an int.
        for (int16_t& v : rr) v = static_cast<int16_t>(v - 6 * k + 40);
        Store(BeatsAt(rr, kRate), PROTOCOL_RESTING, PART_BASELINE, OleDateTime(2026, 1, 5 + k, 9, 0, 0).m_dt, 120);
    }
    source.LoadResultList(clientA, PROTOCOL_RESTING, PART_BASELINE);
    ASSERT_EQ(source.GetResultList().size(), 21u);
    CWndPrintSummaty report;
    const std::string pdf = PrintProgress("report-progress.pdf", Trend(), report);
    // Eight curves with one point per test, matching the eight legend entries checked below: 21 *
    // 8 = 168.
    EXPECT_EQ(report.PointsDrawn(), 21 * 8);

    const std::string text = PdfText(pdf);
    for (const char* title : {"Resting HRV Test Progress Report", "Time Domain Analysis", "Frequency Domain Analysis",
                              "Name:", "Anna Berg", "Birthday:", "03/05/1961", "- HRT", "- SDNN", "- RMS-SD",
                              "- Total Power", "- VLF", "- LF", "- HF", "- LF/HF Ratio", "bpm", "ln(ms^2/Hz)",
                              "ln(n.u)"})
        EXPECT_TRUE(Has(text, title)) << title;
    // The range runs from the first test to the last: day 5 + 0 to day 5 + 20.
    EXPECT_TRUE(Has(text, "01-05-2026 - 01-25-2026")) << text;
    const std::string rows = Squeezed(PdfText(pdf, true));
    // The test axis has room for 50 tests even when just 21 are plotted.
    EXPECT_TRUE(Has(rows, "0 5 10 15 20 25 30 35 40 45 50")) << rows;
    EXPECT_EQ(WordsOverNumbers(pdf), std::vector<std::string>{});
    (void)Render(pdf, 100);
}

TEST_F(ProgressPage, OnlyTheFirstFiftyOfMoreTestsArePlotted) {
    ProgressReportSource trend = Trend();
    for (int k = 0; k < 51; ++k) {
        TestSummary t;
        t.hrv.meanHeartRate = k == 0 ? 150.0f : 70.0f;  // above the chart: at its top edge
        t.hrv.sdnn = t.hrv.rmssd = 40;
        t.hrv.totalPower = t.hrv.vlfPower = t.hrv.lfPower = t.hrv.hfPower = 100;
        t.hrv.lfHfRatio = k == 3 ? 0.0f : 1.5f;  // ln 0: no point, no segments
        t.date = OleDateTime(2025, 1, 1, 0, 0, 0);
        // Adding whole days to the serial number crosses the month end by itself: k = 50 turns
        // January 1 into February 20.
        t.date.m_dt += k;
        trend.tests.push_back(t);
    }
    CWndPrintSummaty report;
    const std::string pdf = PrintProgress("report-progress-51.pdf", trend, report);
    // 50 * 8 = 400, less the one ratio of 0 at k = 3. The heart rate of 150 at k = 0 still counts
    // as drawn.
    EXPECT_EQ(report.PointsDrawn(), 50 * 8 - 1);
    // February 20 is the date of the 51st test: the printed range covers the whole list, including
    // the test that is not plotted.
    EXPECT_TRUE(Has(PdfText(pdf), "01-01-2025 - 02-20-2025"));
}

TEST_F(ProgressPage, OrthostaticTrendWidensItsTimeChartToTheValues) {
    ProgressReportSource trend = Trend();
    trend.testKind = PROTOCOL_ORTHOSTATIC;
    for (int k = 0; k < 4; ++k) {
        TestSummary t;
        t.testType = PROTOCOL_ORTHOSTATIC;
        // Seven values are filled in from here on, one for each curve of the orthostatic report.
        t.standing[STND_MIN_HR] = 60, t.standing[STND_MAX_HR] = 95;
        t.standing[STND_TIME_TO_MAX_HR] = 100 + 3 * k, t.standing[STND_RECOVERY_TIME] = 108;  // beyond 30 s
        t.standing[STND_RATIO_30_15_HR] = 1.2f;
        t.standing[STND_MIN_RR] = 630, t.standing[STND_MAX_RR] = 1000;
        t.date = OleDateTime(2026, 2, 1 + k, 8, 0, 0);
        trend.tests.push_back(t);
    }
    trend.tests[2].damaged = true;  // a damaged pair has no points
    // With every element NaN, the pair would spoil a point or an axis limit if it were used
    // anywhere.
    for (int i = 0; i < StandingResults::kCount; ++i) trend.tests[2].standing[i] = std::numeric_limits<float>::quiet_NaN();
    CWndPrintSummaty report;
    const std::string pdf = PrintProgress("report-progress-orthostatic.pdf", trend, report);
    // Three intact pairs with seven curves each make 21 points.
    EXPECT_EQ(report.PointsDrawn(), 3 * 7);
    const std::string drawn = Squeezed(std::regex_replace(testenv::RunCommand("pdftotext -raw '" + pdf + "' -"),
                                                          std::regex("\n"), " "));
    EXPECT_TRUE(Has(drawn, "Orthostatic Test Progress Report")) << drawn;
    // Both times share one chart. The largest intact value is 109, from k = 3, so the axis reaches
    // 125 in steps of 25.
    EXPECT_TRUE(Has(drawn, "0 25 50 75 100 125 - Time HR Max - Time HR - 75%")) << drawn;
    EXPECT_TRUE(Has(drawn, "40 60 80 100 120 140 - HR Min - HR Max")) << drawn;
    EXPECT_EQ(WordsOverNumbers(pdf), std::vector<std::string>{});
}

TEST_F(ProgressPage, LfHfLabelsAndAnEmptyList) {
    CWndPrintSummaty report;
    const std::string pdf = PrintProgress("report-progress-empty.pdf", Trend(), report);
    // An empty list is still a successful print of one page; axes and legends appear without
    // points.
    EXPECT_EQ(report.PointsDrawn(), 0);
    // In drawing order: each chart's labels bottom to top, then its legend.
    const std::string drawn = Squeezed(std::regex_replace(testenv::RunCommand("pdftotext -raw '" + pdf + "' -"),
                                                          std::regex("\n"), " "));
    EXPECT_TRUE(Has(drawn, "0.0 0.7 1.4 2.1 2.8 3.5 - LF/HF Ratio")) << drawn;
    EXPECT_TRUE(Has(drawn, "40 60 80 100 120 140 - HRT"));
    EXPECT_TRUE(Has(drawn, "0.0 15.0 30.0 45.0 60.0 75.0 - SDNN - RMS-SD"));
    // Nothing stands between "Dates:" and the next heading, because without tests there is no
    // first or last date to print.
    EXPECT_TRUE(Has(drawn, "Dates: Time Domain Analysis")) << drawn;
}

}  // namespace
