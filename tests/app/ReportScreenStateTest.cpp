// Tests for the report sources read from the application object: the
// selected client and test, the norms of the norm library at the test's
// date, and a printed resting page with those norms through an injected printer.
#include "MainWindowHarness.h"
#include "PdfChooser.h"
#include "ReportScreenState.h"
#include "TblClient.h"
#include "TblData.h"
#include "TestEnv.h"

#include "TextFormat.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ReportScreenState, SelectedTestWithTheLibrarysNormsPrints) {
    ScopedEnv env;
    env.Set("TAVIMO_DRIVER_DIR", testenv::BuildDir() + "/app");
    int32_t client = 0, dataId = 0;
    // The database is filled before the harness below is created, and the lambda hands both new
    // ids out through the captured variables. The client goes in first because the test row needs
    // its id.
    MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
        ClientRecord c;
        c.FirstName = "Ida";
        c.LastName = "Fischer";
        c.Birthday = OleDateTime(1980, 6, 1, 0, 0, 0);
        client = TblClient(&db).Add(c);
        TestRecord row;
        row.ClientID = client;
        row.TestType = PROTOCOL_RESTING;
        row.Time = 120;
        row.SampleRate = 250;
        row.DateCreate = OleDateTime(2026, 2, 3, 10, 15, 0);
        std::vector<int16_t> rr;
        std::vector<int32_t> beats;
        int64_t ms = 1000;
        // 150 intervals swinging between 760 and 840 ms add up to about two minutes, in line with
        // the row's Time of 120.
        for (int i = 0; i < 150; ++i) {
            rr.push_back(static_cast<int16_t>(800 + 40 * std::sin(i * 0.7)));
            // The first interval has no earlier beat here, so it does not move the clock and beat
            // 0 stays at 1000 ms.
            if (i > 0) ms += rr.back();
            // At 250 samples a second one sample lasts 4 ms, so times become sample positions:
            // beat 0 is 1000 / 4 = 250, and beat 1, 825 ms later, is 1825 / 4 = 456.
            beats.push_back(static_cast<int32_t>(ms / 4));
        }
        dataId = TblData(&db).Add(row, &rr, nullptr, &beats);
    });
    MainWindowHarness h;
    ASSERT_TRUE(h.StartUp());
    CHrvApp& app = h.App();
    app.SelectClient(client);
    app.SetSelectedDataId(dataId);
    app.SetMode(MODE_RESULT_BASELINE);
    ASSERT_TRUE(app.Primary().AnalyseTestData(dataId, 0));

    const ResultScreenState s = ResultScreenStateOf(app);
    EXPECT_EQ(s.clientName, "Ida Fischer");
    EXPECT_EQ(s.selectedDataId, dataId);
    EXPECT_EQ(s.firstSource, &app.Primary());
    ASSERT_TRUE(s.norms);
    float low[12], high[12];
    // Uses the stored row's DateCreate, so the expected ranges belong to the day of the test and
    // not to the day the test runs.
    ASSERT_TRUE(app.GetNormRanges(low, high, OleDateTime(2026, 2, 3, 10, 15, 0)));
    EXPECT_EQ(s.norms->low[0], low[0]);
    EXPECT_EQ(s.norms->high[8], high[8]);

    const std::string pdf = testenv::WorkDir() + "/resting.pdf";
    PdfChooser chooser(pdf);
    CWndPrintResult report;
    ASSERT_TRUE(PrintRestingView(s, report, PrintHostOf(app, &chooser)));
    const std::string text = testenv::RunCommand("pdftotext '" + pdf + "' -");
    EXPECT_NE(text.find("Ida Fischer"), std::string::npos);
    // Month first: 3 February 2026.
    EXPECT_NE(text.find("02-03-2026"), std::string::npos);
    // The heart rate's range, marked only when the value lies outside it.
    const float hr = app.Primary().GetHrvResults().meanHeartRate;
    // A value exactly on a limit counts as inside and gets no mark.
    const std::string range = FormatText("(%3.1f-%3.1f)", low[0], high[0]) + (hr < low[0] || hr > high[0] ? "<!>" : "");
    // The line end makes the search strict: without it an unmarked range would also match one
    // printed with the mark.
    EXPECT_NE(text.find(range + "\n"), std::string::npos) << range << "\n" << text;
}

}  // namespace
