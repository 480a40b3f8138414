// Tests for the shared report drawing on a Qt image: where the tachogram puts
// an interval, the table printer's refusals, and pages drawn from hostile
// sources (NaN results, no intervals, R-R of 0, no test row, duration 0).
#include "CWndPrintResult.h"
#include "CWndPrintSummaty.h"
#include "CWndPrintTestResult.h"

#include "ScriptedOperator.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <limits>

namespace {

QImage White(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

/// The shared drawing with the page metrics set by hand.
class Page : public CReportPage {
public:
    // Must be called before a drawing method. The members are assigned after CreateFonts, so the
    // values set by hand stand whatever the font creation stores; the font sizes follow from the
    // line height, 96 and 48 for a line height of 12.
    void Metrics(DeviceContext& dc, int lineHeight, int cm) {
        CreateFonts(dc, lineHeight * 8, lineHeight * 8 / 2, true);
        m_lineHeight = lineHeight;
        m_cmWidth = m_cmHeight = cm;
        m_duration = 60;
    }
};

// The fractions match a rate axis from 40 to 140 beats/min: 600 ms is 60000 / 600 = 100, and (100
// - 40) / 100 = 0.6. In the same way 1000 ms gives 60 and 0.2, and 750 ms gives 80 and 0.4.
TEST(ReportDrawing, TachogramPlacesAnIntervalByItsRate) {
    struct Case {
        int16_t rr;
        double fraction;  // of the plot height above its bottom
    } cases[] = {{600, 0.6}, {1000, 0.2}, {750, 0.4}};
    for (const Case& c : cases) {
        QImage image = White(800, 500);
        // Identical intervals make the curve a level line, so one pixel column is enough to find
        // its height.
        const std::vector<int16_t> rr(50, c.rr);
        {
            DeviceContext dc(&image);
            Page page;
            page.Metrics(dc, 12, 40);
            TachogramData data;
            data.rr = &rr;
            page.DrawTachogram(dc, {0, 0, 800, 500}, data);
        }
        // The plot's edges for a height of 500: top is 33, and bottom is 483 after 4 pixels, the
        // line height of 12 and 1 more.
        const int top = 500 / 15, bottom = 500 - 4 - 12 - 1;
        // Pixel rows grow downwards, so the height is subtracted; adding 0.5 rounds it. For 600 ms
        // that is 483 - 270 = 213, for 1000 ms 393 and for 750 ms 303.
        const int expected = bottom - static_cast<int>((bottom - top) * c.fraction + 0.5);
        std::vector<int> black;
        for (int y = top + 1; y < bottom - 1; ++y)  // inside the plot's outline
            if (qGray(image.pixel(400, y)) < 60) black.push_back(y);
        // The list must hold exactly one row: a thicker line or another dark mark in this column
        // fails as well as a wrong height.
        EXPECT_EQ(black, std::vector<int>{expected}) << c.rr;
    }
}

TEST(ReportDrawing, TableFormatErrorsAndEmptyFirstRow) {
    ScriptedOperator op;
    QImage image = White(300, 200);
    // QImage shares its pixels until one copy is changed, so painting on image leaves this copy
    // white for the comparison.
    QImage untouched = image;
    {
        DeviceContext dc(&image);
        Page page;
        page.Metrics(dc, 12, 40);
        op.ExpectBox("Error Table Format.");
        // Four cells in the first row against none in the second: the table is refused before
        // anything is drawn, as the comparison with the untouched image shows.
        page.DrawTable(dc, {10, 10, 290, 190}, {"a|b|c|d|", ""}, 2);
    }
    ASSERT_EQ(op.boxes.size(), 1u);
    EXPECT_EQ(op.boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(image, untouched);
    {
        DeviceContext dc(&image);
        Page page;
        page.Metrics(dc, 12, 40);
        // Two rows without cells agree on 0 columns, so this table is accepted; the left edge
        // turns black and the middle stays white.
        page.DrawTable(dc, {10, 10, 290, 190}, {"", ""}, 2);  // border only
    }
    EXPECT_EQ(image.pixel(10, 100), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(150, 100), qRgb(255, 255, 255));
    EXPECT_EQ(op.PendingBoxes(), 0u);
}

// Nothing is checked about the pictures: the test passes when each page returns without a crash or
// a sanitizer report.
TEST(ReportDrawing, HostileSourcesDrawWithoutFault) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    HrvResults flat;  // identical intervals
    flat.meanHeartRate = 75;
    flat.meanRR = 800;
    flat.lfHfRatio = nan;
    flat.lfNormalised = nan;
    flat.hfNormalised = nan;
    HrvResults wild;
    // Entries alternate, -inf at even and +inf at odd indexes, so differences and ratios of
    // neighbours can turn into NaN.
    for (int i = 0; i < HrvResults::kCount; ++i) wild[i] = i % 2 ? inf : -inf;

    struct Case {
        const char* name;
        HrvResults results;
        std::vector<int16_t> rr;
        std::vector<SpectrumPoint> spectrum;
        bool testRow;
    } cases[] = {
        {"identical intervals", flat, std::vector<int16_t>(200, 800), std::vector<SpectrumPoint>(64), true},
        {"empty arrays", HrvResults{}, {}, {}, true},
        {"no test row", flat, {800, 800}, {{1.0f, 0.01f}}, false},
        {"R-R of 0 and below", wild, {0, -5, 0, 32767, 1}, {{nan, 0.0f}, {inf, 0.1f}, {nan, 0.2f}, {-inf, 0.3f}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportHeader header;
        header.clientName = "X";
        header.client.Birthday.SetStatus(OleDateTime::invalid);
        if (c.testRow) {
            TestRecord row;
            row.Time = 0;  // duration 0
            header.test = row;
        }
        RestingReportSource resting{header, c.results, c.rr, c.spectrum, NormRanges{}, LnPowerBox{}};
        TestReportSource test;
        test.header = header;
        test.rrIntervals = c.rr;
        // Half as many beat times as intervals, all of them 7: the lengths disagree and time never
        // advances.
        test.beatTimes = std::vector<uint32_t>(c.rr.size() / 2, 7);
        test.spectrum = c.spectrum;
        test.cycles = {{inf, nan, -1, 3}, {80, 60, 0, 1}, {80, 60, 1000, 2}};
        // The index wraps round because the breathing results may have more entries than
        // HrvResults. The standing loop below does not wrap, so it needs StandingResults to have
        // no more entries than HrvResults.
        for (int i = 0; i < BreathingResults::kCount; ++i) test.breathing[i] = c.results[i % HrvResults::kCount];
        for (int i = 0; i < StandingResults::kCount; ++i) test.standing[i] = c.results[i];
        ProgressReportSource progress;
        TestSummary summary;
        summary.hrv = c.results;
        progress.tests.assign(3, summary);

        QImage image = White(850, 1100);
        DeviceContext dc(&image);
        CWndPrintResult().PrintPage(dc, resting);
        // The same source is drawn three times with only the protocol changed. The pages share one
        // image and paint over each other, which does no harm as no pixel is read.
        for (int protocol : {1, 2, 0}) {
            test.protocol = protocol;
            CWndPrintTestResult().PrintPage(dc, test);
        }
        CWndPrintSummaty().PrintPage(dc, progress);
    }
}

}  // namespace
