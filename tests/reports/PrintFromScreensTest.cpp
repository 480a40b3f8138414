// Tests for printing from the result views and the trend screen through an
// injected printer: one page of document "test" per press, Cancel, a printer
// that cannot start, and pixel checks of bars on the printed page.
//
// Test organization:
//   Printing.*   each screen's entry point; cancel; failure; printing twice
//   PagePixels.* the DIB bar's frame at 600 dpi; an LF/HF ratio below 1 hangs
//                below the zero line
#include "ReportFixture.h"

#include <QFile>

#include <cstdlib>

#include <fstream>

namespace {

class Printing : public ReportFixture {};

TEST_F(Printing, EachScreenPrintsOnePageOfDocumentTest) {
    const int restingId = AnalysedRestingTest();
    const ResultScreenState screen = Screen(PROTOCOL_RESTING, restingId, restingId);
    source.LoadResultList(clientA, PROTOCOL_RESTING, PART_BASELINE);
    const ProgressReportSource trend{client, client.m_displayName, source.GetResultList()};
    CWndPrintResult resting;
    CWndPrintTestResult test;
    CWndPrintSummaty summary;
    struct Case {
        const char* name;
        std::function<bool(const PrintHost&)> press;
    } cases[] = {
        {"resting", [&](const PrintHost& h) { return PrintRestingView(screen, resting, h); }},
        {"breathing", [&](const PrintHost& h) { return PrintBreathingView(screen, test, h); }},
        {"standing", [&](const PrintHost& h) { return PrintStandingView(screen, test, h); }},
        {"trend", [&](const PrintHost& h) { return PrintTrendSummary(trend, summary, h); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = testenv::WorkDir() + "/" + c.name + ".pdf";
        PdfChooser chooser(pdf);
        std::vector<std::string> names;
        EXPECT_TRUE(c.press(PrintHost{nullptr, &chooser, [&](const std::string& n) { names.push_back(n); }}));
        EXPECT_EQ(chooser.presses, 1);
        EXPECT_EQ(chooser.lastDocName, "test");
        EXPECT_EQ(names, std::vector<std::string>{"pdf"});
        EXPECT_EQ(PdfPages(pdf), 1);
        EXPECT_NE(testenv::RunCommand("pdfinfo '" + pdf + "'").find("test"), std::string::npos);
    }
}

TEST_F(Printing, CancelPrintsNothingAndShowsNothing) {
    const int id = AnalysedRestingTest();
    const std::string pdf = testenv::WorkDir() + "/cancelled.pdf";
    PdfChooser chooser(pdf);
    chooser.cancel = true;
    bool named = false;
    CWndPrintResult report;
    EXPECT_FALSE(PrintRestingView(Screen(PROTOCOL_RESTING, id, 0), report,
                                  PrintHost{nullptr, &chooser, [&](const std::string&) { named = true; }}));
    EXPECT_EQ(chooser.presses, 1);
    EXPECT_FALSE(named);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
    EXPECT_TRUE(op.boxes.empty());
}

TEST_F(Printing, APrinterThatCannotStartShowsPrintingFailed) {
    const int id = AnalysedRestingTest();
    PdfChooser chooser("/nonexistent-folder/report.pdf");
    op.ExpectBox("Printing failed.");
    CWndPrintResult report;
    EXPECT_FALSE(PrintRestingView(Screen(PROTOCOL_RESTING, id, 0), report, PrintHost{nullptr, &chooser, {}}));
    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0].icon, MsgIcon::Error);
    EXPECT_NE(testenv::ReadFile("Debug.log").find("Printing: "), std::string::npos);
}

TEST_F(Printing, TwicePrintsTheSamePage) {
    const int id = AnalysedRestingTest();
    CWndPrintResult report;
    std::string texts[2];
    for (int k = 0; k < 2; ++k) {
        const std::string pdf = testenv::WorkDir() + "/twice" + std::to_string(k) + ".pdf";
        PdfChooser chooser(pdf);
        ASSERT_TRUE(PrintRestingView(Screen(PROTOCOL_RESTING, id, 0), report, PrintHost{nullptr, &chooser, {}}));
        texts[k] = PdfText(pdf);
    }
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_EQ(report.Intervals(), source.GetRRIntervals());
}

/// Within 2 levels a channel: the PDF keeps images JPEG-compressed.
bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 && std::abs(qBlue(a) - qBlue(b)) <= 2;
}

class PagePixels : public ReportFixture {
protected:
    /// Bounding box of the pixels of one colour in the page's left part.
    static QRect BoxOf(const QImage& page, QRgb colour, int maxX) {
        QRect box;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < maxX; ++x)
                if (Near(page.pixel(x, y), colour)) box |= QRect(x, y, 1, 1);
        return box;
    }
    std::string PrintWith(const std::string& name, float lfHfRatio) {
        const int id = AnalysedRestingTest();
        RestingReportSource src = RestingSourceOf(Screen(PROTOCOL_RESTING, id, 0));
        src.results.lfHfRatio = lfHfRatio;
        src.results.lfPower = src.results.hfPower * lfHfRatio;
        const std::string pdf = Artifact(name);
        auto device = MakePdfPage(QString::fromStdString(pdf), "test");
        CWndPrintResult report;
        EXPECT_TRUE(PrintOnePage(*device, [&](DeviceContext& dc) { report.PrintPage(dc, src); }).ok());
        device.reset();
        return pdf;
    }
};

TEST_F(PagePixels, BarFrameAndARatioBelowOne) {
    const QRgb ratioColour = ToQRgb(0xC9A1B3);
    const std::string above = PrintWith("report-resting-ratio-2.pdf", 2.0f);
    const std::string below = PrintWith("report-resting-ratio-half.pdf", 0.5f);
    const QImage a = Render(above, 100), b = Render(below, 100);
    const QRect barA = BoxOf(a, ratioColour, a.width() * 2 / 3), barB = BoxOf(b, ratioColour, b.width() * 2 / 3);
    ASSERT_FALSE(barA.isEmpty());
    ASSERT_FALSE(barB.isEmpty());
    // Both bars meet at the zero line: one rises from it, the other hangs below it.
    EXPECT_NEAR(barB.top(), barA.bottom(), 3);
    EXPECT_GT(barB.bottom(), barA.bottom() + 10);
    EXPECT_LT(barA.top(), barB.top() - 10);

    // The HR bar at 600 dpi: its colour inside, a black frame, white around it.
    const QRect hr = BoxOf(a, ToQRgb(0x45558F), a.width() / 3);
    ASSERT_FALSE(hr.isEmpty());
    const QRect crop(hr.x() * 6 - 30, hr.y() * 6 - 30, hr.width() * 6 + 60, hr.height() * 6 + 60);
    const std::string stem = Artifact("report-resting-hr-bar-600dpi");
    testenv::RunCommand("pdftoppm -r 600 -png -singlefile -x " + std::to_string(crop.x()) + " -y " +
                        std::to_string(crop.y()) + " -W " + std::to_string(crop.width()) + " -H " +
                        std::to_string(crop.height()) + " '" + above + "' '" + stem + "'");
    const QImage bar(QString::fromStdString(stem + ".png"));
    ASSERT_FALSE(bar.isNull());
    const int cy = bar.height() / 2, cx = bar.width() / 2;
    EXPECT_TRUE(Near(bar.pixel(cx, cy), qRgb(143, 85, 69)));
    // Walking out from the centre to the paper: the last pixel before it is the dark frame.
    auto walk = [&](int dx, int dy) {
        int x = cx, y = cy;
        while (bar.valid(x, y) && qGray(bar.pixel(x, y)) < 200) { x += dx; y += dy; }
        ASSERT_TRUE(bar.valid(x, y));
        EXPECT_GT(std::abs(x - cx) + std::abs(y - cy), 20);
        EXPECT_LT(qRed(bar.pixel(x - dx, y - dy)), 100) << dx << "," << dy;
    };
    walk(1, 0);
    walk(-1, 0);
    walk(0, -1);
}

}  // namespace
