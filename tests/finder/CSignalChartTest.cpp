// Tests for the raw-signal chart: scaling, the value list, column folding and
// what lands in the pixels.
//
// Test organization:
//   ChartTrace.*   scale and list rules (10/20/30, 450 values, bad values)
//   ChartPixels.*  rendered images: trace row, shadows, frame, one bitmap
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <cmath>
#include <limits>

#include "CColumnPolyline.h"
#include "CSignalChart.h"

namespace {

QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b); }

void SaveArtifact(const QImage& image, const char* name) {
    const QByteArray dir = qgetenv("TAVIMO_UI_ARTIFACTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    image.save(QString(dir) + "/" + name);
}

}  // namespace

TEST(ChartTrace, TenTwentyThirtyGiveRangeTwentyFourFromEight) {
    CChartTrace trace;
    trace.SetCapacity(400);
    for (float v : {10.0f, 20.0f, 30.0f}) trace.AddValue(v);
    trace.AutoScale();
    EXPECT_FLOAT_EQ(trace.range(), 24.0f);
    EXPECT_FLOAT_EQ(trace.bottom(), 8.0f);
    // Equal values keep the previous scale.
    CChartTrace flat;
    for (int i = 0; i < 5; ++i) flat.AddValue(7.0f);
    flat.AutoScale();
    EXPECT_EQ(flat.range(), 0.0f);
    EXPECT_EQ(flat.ValueToY(7.0f, 100), 1);
    // Far beyond +-100000 the scale still follows the values.
    CChartTrace big;
    for (float v : {300000.0f, 300010.0f}) big.AddValue(v);
    big.AutoScale();
    EXPECT_FLOAT_EQ(big.range(), 12.0f);
    EXPECT_FLOAT_EQ(big.bottom(), 299999.0f);
}

TEST(ChartTrace, AFullListKeepsTheNewestCapacityMinusOneOldestFirst) {
    CChartTrace trace;
    trace.SetCapacity(400);
    for (int i = 0; i < 450; ++i) trace.AddValue(float(i));
    ASSERT_EQ(trace.count(), 399);
    EXPECT_EQ(trace.value(0), 51.0f);
    EXPECT_EQ(trace.value(398), 449.0f);
    // Non-finite values are never held; the capacity is at least 2.
    trace.AddValue(std::numeric_limits<float>::quiet_NaN());
    trace.AddValue(std::numeric_limits<float>::infinity());
    EXPECT_EQ(trace.value(398), 449.0f);
    CChartTrace tiny;
    tiny.SetCapacity(0);
    EXPECT_EQ(tiny.capacity(), CChartTrace::kMinCapacity);
    for (float v : {1.0f, 2.0f, 3.0f}) tiny.AddValue(v);
    EXPECT_EQ(tiny.count(), 1);
    EXPECT_EQ(tiny.value(0), 3.0f);
}

TEST(ChartTrace, ColumnsFoldToFirstHighestLowestLast) {
    CColumnPolyline polyline;
    const std::vector<Point> points = {{5, 40}, {5, 10}, {5, 60}, {5, 30}, {6, 20}, {7, 1}, {7, 2}};
    const std::vector<Point> expected = {{5, 40}, {5, 10}, {5, 60}, {5, 30}, {6, 20}, {6, 20},
                                         {6, 20}, {6, 20}, {7, 1},  {7, 1},  {7, 2},  {7, 2}};
    EXPECT_EQ(polyline.Fold(points), expected);
    EXPECT_TRUE(polyline.Fold({}).empty());
}

TEST(ChartPixels, HundredPixelsForFourHundredPointsDrawFourPointsPerColumn) {
    QImage target(120, 80, QImage::Format_RGB32);
    target.fill(Qt::white);
    CSignalChart chart;
    chart.SetPointCount(400);
    DeviceContext dc(&target);
    chart.Draw(dc, Rect{10, 5, 110, 65}, RgbColor(162, 162, 162), RgbColor(0, 255, 0), 0, 0, RgbColor(162, 162, 162));
    std::vector<float> values;
    for (int i = 0; i < 399; ++i) values.push_back(float(std::sin(i * 0.05) * 100.0));
    chart.AddSamples(dc, values, true);
    SaveArtifact(target, "finder-chart-100px.png");

    const std::vector<Point>& folded = chart.trace().lastPolyline();
    ASSERT_EQ(folded.size() % 4, 0u);
    for (size_t i = 0; i + 4 < folded.size(); i += 4) {
        EXPECT_EQ(folded[i].x, folded[i + 3].x);
        EXPECT_LT(folded[i].x, folded[i + 4].x) << "one record per column";
    }
    // 399 values over 100 px: every column from 1 to 98 has its record.
    EXPECT_GE(folded.size() / 4, 98u);

    // The frame: outer grey 64, inner grey 96 left/top and 192 right/bottom.
    const QRgb outer = Rgb(64, 64, 64);
    EXPECT_EQ(target.pixel(10, 5), outer);
    EXPECT_EQ(target.pixel(109, 64), outer);
    EXPECT_EQ(target.pixel(60, 5), outer);
    EXPECT_EQ(target.pixel(11, 30), Rgb(96, 96, 96));
    EXPECT_EQ(target.pixel(60, 6), Rgb(96, 96, 96));
    EXPECT_EQ(target.pixel(108, 30), Rgb(192, 192, 192));
    EXPECT_EQ(target.pixel(60, 63), Rgb(192, 192, 192));
    // Outside the chart nothing changed.
    EXPECT_EQ(target.pixel(5, 5), Rgb(255, 255, 255));
    EXPECT_EQ(target.pixel(115, 70), Rgb(255, 255, 255));
    // The trace is green, its shadows darker green, the rest grey 128.
    int green = 0, middle = 0, far = 0;
    for (int y = 7; y < 63; ++y)
        for (int x = 12; x < 108; ++x) {
            const QRgb p = target.pixel(x, y);
            green += p == Rgb(0, 255, 0);
            middle += p == Rgb(0, 128, 0);
            far += p == Rgb(0, 64, 0);
        }
    EXPECT_GT(green, 90);
    EXPECT_GT(middle, 50);
    EXPECT_GT(far, 50);
    EXPECT_EQ(target.pixel(30, 20) == Rgb(128, 128, 128) || target.pixel(30, 20) == Rgb(0, 255, 0) ||
                  target.pixel(30, 20) == Rgb(0, 128, 0) || target.pixel(30, 20) == Rgb(0, 64, 0),
              true);
}

TEST(ChartPixels, BeforeTheFirstScaleEveryPointSitsOnePixelBelowTheTop) {
    QImage target(200, 60, QImage::Format_RGB32);
    CSignalChart chart;
    chart.SetPointCount(400);
    DeviceContext dc(&target);
    chart.Draw(dc, Rect{0, 0, 200, 60}, 0, RgbColor(0, 255, 0), 0, 0, 0);
    chart.AddSamples(dc, {5.0f, 5.0f, 5.0f, 5.0f, 5.0f, 5.0f, 5.0f, 5.0f}, true);
    SaveArtifact(target, "finder-chart-flat.png");
    // Points at y 1 (+2 before the passes move them up): the far shadow on
    // row 3, the middle one on row 2, the trace on row 1 under the frame.
    auto firstRow = [&](QRgb colour) {
        for (int y = 0; y < 60; ++y)
            for (int x = 2; x < 190; ++x)
                if (target.pixel(x, y) == colour) return y;
        return -1;
    };
    EXPECT_EQ(firstRow(qRgb(0, 64, 0)), 3);
    EXPECT_EQ(firstRow(qRgb(0, 128, 0)), 2);
    EXPECT_EQ(firstRow(qRgb(0, 255, 0)), -1);
    EXPECT_EQ(chart.trace().bitmapsMade(), 1) << "same size: the bitmap is reused";
}
