// Tests for the offline graph renderer, drawn into images.
//
// Test organization:
//   Bars.*      norm bands and bars from their insets, the zero line, bars without norms,
//               the stacked share and the single value
//   Balance.*   the norm box, its dotted limits and the client's circle
//   Spectrum.*  axis from the largest power, the area's last x, short and open-ended series
//   Signal.*    beat marks (normal, excluded), toggling, sample hit test, scrolling
//   Trend.*     earlier part, dotted join, RR 0, cycle marks
//   Owner.*     Redraw draws on the owner window's surface, nothing without owner
//   Hostile.*   every kind with zeroed, empty and broken input
//   Labels.*    4-digit, 6-digit and negative value labels read as their values
#include "CWndGraphOffline.h"
#include "DeviceContext.h"
#include "GraphGlyphs.h"
#include "GraphImages.h"
#include "SurfaceWidget.h"
#include "ValueLabelForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr COLORREF kWhite = RgbColor(255, 255, 255);
constexpr COLORREF kBack = RgbColor(192, 192, 192);
constexpr COLORREF kFill = RgbColor(200, 230, 255);
constexpr COLORREF kPlot = RgbColor(255, 255, 240);
constexpr COLORREF kFrame = RgbColor(0, 0, 128);
constexpr COLORREF kTrace = RgbColor(200, 0, 0);
constexpr COLORREF kAccent = RgbColor(255, 200, 0);
constexpr COLORREF kBar1 = RgbColor(0, 160, 0);
constexpr COLORREF kBar2 = RgbColor(0, 0, 200);
constexpr COLORREF kBar3 = RgbColor(150, 0, 150);
constexpr COLORREF kMark = RgbColor(90, 90, 90);
constexpr COLORREF kInk = RgbColor(0, 0, 0);

// The plot (40, 20) - (240, 220): 200 x 200 px.
constexpr int kLeft = 40, kTop = 20, kRight = 240, kBottom = 220;

GraphSettings Settings(int kind, float min, float max) {
    GraphSettings s;
    s.Kind = kind;
    s.ValueMin = min;
    s.ValueMax = max;
    s.ShowValueLabels = true;
    s.ShowTimeLabels = true;
    s.ValueDivisions = 4;
    s.TimeDivisions = 4;
    s.BackColor = kBack;
    s.FillColor = kFill;
    s.PlotColor = kPlot;
    s.FrameColor = kFrame;
    s.TraceColor = kTrace;
    s.AccentColor = kAccent;
    s.BarColor1 = kBar1;
    s.BarColor2 = kBar2;
    s.BarColor3 = kBar3;
    s.MarkColor = kMark;
    s.InkColor = kInk;
    return s;
}

class OfflineGraph : public ::testing::Test {
protected:
    QImage Render(const GraphSettings& settings, const std::function<void(CWndGraphOffline&)>& bind) {
        graph.Init(kLeft, kTop, kRight, kBottom, nullptr);
        graph.SetSettings(settings);
        bind(graph);
        QImage image = Canvas(280, 250);
        DeviceContext dc(&image);
        graph.Draw(dc);
        return image;
    }
    int CountColour(const QImage& image, COLORREF colour) const {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += PixelAt(image, x, y) == colour;
        return n;
    }
    GraphSkinScope skin;
    NormState norms;
    CWndGraphOffline graph;
};

TEST_F(OfflineGraph, BarsTimeBarsWithBandsAtTheirInsets) {
    norms.low[1] = 30, norms.high[1] = 70;  // SDNN
    norms.low[3] = 20, norms.high[3] = 40;  // RMSSD
    HrvResults results;
    results.sdnn = 50, results.rmssd = 30;
    const QImage image = Render(Settings(GRAPH_TIME_BARS, 0, 100), [&](auto& g) { g.SetResultsSource(&results, norms.Ranges(), norms.Box()); });
    EXPECT_TRUE(MatchesGolden(image, "offline_time_bars"));
    // Slot 0 is x 40..139: band inset 5, bar inset 15; scale 2 px per unit.
    EXPECT_EQ(PixelAt(image, 44, 100), kWhite);
    EXPECT_EQ(PixelAt(image, 45, 100), kFrame);   // band 45..134, y 80..159
    EXPECT_EQ(PixelAt(image, 134, 100), kFrame);
    EXPECT_EQ(PixelAt(image, 135, 100), kWhite);
    EXPECT_EQ(PixelAt(image, 90, 80), kFrame);
    EXPECT_EQ(PixelAt(image, 90, 79), kWhite);
    EXPECT_EQ(PixelAt(image, 50, 159), kFrame);
    EXPECT_EQ(PixelAt(image, 50, 160), kWhite);
    EXPECT_EQ(PixelAt(image, 54, 130), kFill);
    EXPECT_EQ(PixelAt(image, 55, 150), kInk);     // bar 55..124, y 120..219, double outline
    EXPECT_EQ(PixelAt(image, 56, 150), kInk);
    EXPECT_EQ(PixelAt(image, 57, 150), kTrace);   // bar 0 in the trace colour
    EXPECT_EQ(PixelAt(image, 123, 150), kInk);
    EXPECT_EQ(PixelAt(image, 124, 150), kInk);
    EXPECT_EQ(PixelAt(image, 122, 150), kTrace);
    EXPECT_EQ(PixelAt(image, 90, 119), kFill);
    EXPECT_EQ(PixelAt(image, 90, 120), kInk);
    EXPECT_EQ(PixelAt(image, 90, 122), kTrace);
    EXPECT_EQ(PixelAt(image, 90, 219), kInk);
    EXPECT_EQ(PixelAt(image, 90, 220), kWhite);
    // Slot 1 from 140: band 145..234 from y 140, bar 155..224 from y 160 in BarColor1.
    EXPECT_EQ(PixelAt(image, 145, 140), kFrame);
    EXPECT_EQ(PixelAt(image, 150, 139), kWhite);
    EXPECT_EQ(PixelAt(image, 155, 160), kInk);
    EXPECT_EQ(PixelAt(image, 157, 190), kBar1);
    EXPECT_EQ(PixelAt(image, 228, 170), kFill);
    EXPECT_EQ(norms.rangeCalls, 1);  // fetched when bound, not per drawing
}

TEST_F(OfflineGraph, BarsPowerColoursZeroLineAndNoNorms) {
    HrvResults results;
    results.totalPower = std::exp(8.0f), results.vlfPower = std::exp(6.0f);
    results.lfPower = std::exp(5.0f), results.hfPower = std::exp(4.0f), results.lfHfRatio = std::exp(-1.0f);
    norms.hasNorms = false;
    const QImage power = Render(Settings(GRAPH_POWER_BARS, 0, 10), [&](auto& g) { g.SetResultsSource(&results, norms.Ranges(), norms.Box()); });
    EXPECT_TRUE(MatchesGolden(power, "offline_power_bars"));
    EXPECT_EQ(CountColour(power, kFill), 0);  // no bands without norms
    // Slots of 50 px, bar inset 8: bars 1 to 3 in BarColor1 to 3.
    EXPECT_EQ(PixelAt(power, 60, 210), kTrace);
    EXPECT_EQ(PixelAt(power, 110, 210), kBar1);
    EXPECT_EQ(PixelAt(power, 160, 210), kBar2);
    EXPECT_EQ(PixelAt(power, 210, 210), kBar3);
    EXPECT_EQ(PixelAt(power, 60, 60), kInk);  // ln TP = 8: y = 220 - 160

    // ln(LF/HF) = -1 on -2..2 hangs from the zero line (y 120) down to y 170.
    norms.hasNorms = true;
    norms.low[10] = -0.5f, norms.high[10] = 1.0f;
    const QImage ratio = Render(Settings(GRAPH_LF_HF_BAR, -2, 2), [&](auto& g) { g.SetResultsSource(&results, norms.Ranges(), norms.Box()); });
    EXPECT_TRUE(MatchesGolden(ratio, "offline_lf_hf_bar"));
    EXPECT_EQ(PixelAt(ratio, 100, 120), kInk);
    EXPECT_EQ(PixelAt(ratio, 100, 169), kInk);
    EXPECT_EQ(PixelAt(ratio, 100, 150), kTrace);
    EXPECT_EQ(PixelAt(ratio, 60, 100), kFill);   // band -0.5..1: x 50..229, y 70..144
    EXPECT_EQ(PixelAt(ratio, 60, 145), kWhite);
    EXPECT_EQ(PixelAt(ratio, 70, 150), kInk);    // one slot of 200: inset 30
    EXPECT_EQ(PixelAt(ratio, 69, 150), kWhite);
    EXPECT_EQ(PixelAt(ratio, 100, 146), kTrace);  // the bar over the band's bottom edge
}

TEST_F(OfflineGraph, BarsStackedShareAndSingleValue) {
    HrvResults results;
    results.lfNormalised = 60;
    const QImage nu = Render(Settings(GRAPH_NU_BAR, 0, 100), [&](auto& g) { g.SetResultsSource(&results, norms.Ranges(), norms.Box()); });
    EXPECT_TRUE(MatchesGolden(nu, "offline_nu_bar"));
    // Left inset trunc(30.5) = 30, right inset trunc(0.15 * 170 + 0.5) = 26.
    EXPECT_EQ(PixelAt(nu, 69, 150), kWhite);
    EXPECT_EQ(PixelAt(nu, 70, 150), kInk);
    EXPECT_EQ(PixelAt(nu, 213, 150), kInk);
    EXPECT_EQ(PixelAt(nu, 214, 150), kWhite);
    EXPECT_EQ(PixelAt(nu, 100, 102), kTrace);  // LF share below y 100
    EXPECT_EQ(PixelAt(nu, 100, 101), kInk);
    EXPECT_EQ(PixelAt(nu, 100, 98), kInk);
    EXPECT_EQ(PixelAt(nu, 100, 97), kBar1);   // the rest above it
    EXPECT_EQ(PixelAt(nu, 100, 20), kInk);

    const float value = 25;
    const QImage bar = Render(Settings(GRAPH_VALUE_BAR + 3, 0, 100), [&](auto& g) { g.SetBarSource(&value); });
    EXPECT_TRUE(MatchesGolden(bar, "offline_value_bar"));
    EXPECT_EQ(PixelAt(bar, 70, 170), kInk);    // x 70..209 from y 170
    EXPECT_EQ(PixelAt(bar, 209, 200), kInk);
    EXPECT_EQ(PixelAt(bar, 210, 200), kWhite);
    EXPECT_EQ(PixelAt(bar, 100, 169), kWhite);
    EXPECT_EQ(PixelAt(bar, 100, 190), kTrace);
}

TEST_F(OfflineGraph, BalanceBoxLimitsAndCircle) {
    HrvResults results;
    results.lfPower = std::exp(5.0f), results.hfPower = std::exp(4.0f);
    const QImage image = Render(Settings(GRAPH_BALANCE, 0, 10), [&](auto& g) { g.SetResultsSource(&results, norms.Ranges(), norms.Box()); });
    EXPECT_TRUE(MatchesGolden(image, "offline_balance"));
    // 20 px per unit: ln HF 3.8 / 7.0 at y 144 / 80, ln LF 5.9 / 8.0 at x 158 / 200.
    EXPECT_EQ(PixelAt(image, 158, 80), kFill);
    EXPECT_EQ(PixelAt(image, 199, 143), kFill);
    EXPECT_EQ(PixelAt(image, 180, 110), kFill);
    EXPECT_EQ(PixelAt(image, 157, 110), kWhite);
    EXPECT_EQ(PixelAt(image, 201, 110), kWhite);
    EXPECT_EQ(PixelAt(image, 180, 79), kWhite);
    EXPECT_EQ(PixelAt(image, 180, 145), kWhite);
    EXPECT_EQ(PixelAt(image, 40, 144), kFill);   // dotted limit lines across the plot
    EXPECT_EQ(PixelAt(image, 200, 20), kFill);
    // The circle in (137, 136) - (143, 142).
    EXPECT_EQ(PixelAt(image, 140, 139), kTrace);
    EXPECT_EQ(PixelAt(image, 137, 139), kTrace);
    EXPECT_NE(PixelAt(image, 136, 139), kTrace);
    EXPECT_NE(PixelAt(image, 144, 139), kTrace);

    results.lfPower = std::exp(9.9f);  // the circle would leave the plot
    EXPECT_EQ(CountColour(Render(Settings(GRAPH_BALANCE, 0, 10), [&](auto& g) { g.SetResultsSource(&results, norms.Ranges(), norms.Box()); }), kTrace), 0);
}

TEST_F(OfflineGraph, SpectrumAreaEndsAtTheFirstPointAboveHalfAHertz) {
    std::vector<SpectrumPoint> spectrum;
    const float powers[] = {1, 4, 9, 5, 2, 1, 0.5f, 0.2f};
    for (int k = 0; k < 8; ++k) spectrum.push_back({powers[k], 0.1f * k});
    GraphSettings s = Settings(GRAPH_SPECTRUM, 0, 0);
    s.AutoRange = true;
    s.WindowSeconds = 5;  // tenths of Hz
    const QImage image = Render(s, [&](auto& g) { g.SetSeriesSource(&spectrum); });
    EXPECT_TRUE(MatchesGolden(image, "offline_spectrum"));
    EXPECT_FLOAT_EQ(graph.Settings().ValueMax, 12.0f);  // step 3 from the largest power 9, x 4
    // m = 6 points up to 0.5 Hz; point 6 at 40 + trunc(6 x 200 / 7 + 0.5) = 211 ends the area.
    EXPECT_EQ(PixelAt(image, 211, 218), kAccent);
    EXPECT_EQ(PixelAt(image, 212, 218), kWhite);
    EXPECT_EQ(PixelAt(image, 100, 218), kAccent);
    EXPECT_EQ(PixelAt(image, 40, 218), kAccent);

    // A series without a point above 0.5 Hz ends at its last point; one point draws nothing.
    spectrum.resize(3);
    const QImage open = Render(s, [&](auto& g) { g.SetSeriesSource(&spectrum); });
    EXPECT_EQ(PixelAt(open, 40 + static_cast<int>(2 * 200.0 / 4 + 0.5), 218), kAccent);
    EXPECT_EQ(PixelAt(open, 40 + static_cast<int>(2 * 200.0 / 4 + 0.5) + 1, 218), kWhite);
    spectrum.resize(1);
    EXPECT_EQ(CountColour(Render(s, [&](auto& g) { g.SetSeriesSource(&spectrum); }), kAccent), 0);
}

TEST(ValueLabels, EveryLabelOfAStripFitsInOneForm) {
    GraphSkinScope skin;  // 7 x 9 glyphs: the 3-glyph strip is 21 px
    struct Case {
        std::vector<long long> values;
        bool tenths;
        GlyphSet set;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {{0, 20, 40, 60, 80, 100}, false, GlyphSet::Skin, {"0", "20", "40", "60", "80", "100"}},
        {{0, 200, 400, 600, 800, 1000}, false, GlyphSet::Skin, {"0", "200", "400", "600", "800", "1k"}},
        {{0, 300, 600, 900, 1200, 1500}, false, GlyphSet::Small, {"0", "300", "600", "900", "1200", "1500"}},
        {{0, 250, 500, 750, 1000, 1250}, false, GlyphSet::Small, {"0", "250", "500", "750", "1000", "1250"}},
        {{0, 25000, 50000, 125000}, false, GlyphSet::Small, {"0", "25k", "50k", "125k"}},
        {{-10, -5, 0, 5, 10}, true, GlyphSet::Small, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}},
        {{-1, 0, 1, 2, 3, 4}, false, GlyphSet::Skin, {"-1", "0", "1", "2", "3", "4"}},
    };
    for (const Case& c : cases) {
        const ValueLabelForm form = FitValueLabels(c.values, c.tenths, 21);
        EXPECT_EQ(form.texts, c.texts);
        EXPECT_EQ(form.set, c.set) << c.texts.back();
        for (const std::string& t : form.texts) EXPECT_LE(GlyphTextWidth(t, form.set), 21) << t;
    }
    EXPECT_EQ(ThousandsText(-1500), "-1.5k");
    EXPECT_EQ(ThousandsText(12000), "12k");
    EXPECT_EQ(ThousandsText(999), "999");
}

TEST_F(OfflineGraph, LabelsOfFourDigitsAndNegativeTenthsAreDrawnWhole) {
    // The label strip of a plot at x 40 with 7-px glyphs: 17 to 38.
    const Rect strip{kLeft - 2 - 21, 0, kLeft - 2, 9};
    auto expected = [&](const std::string& text, GlyphSet set) {
        QImage image = Canvas(280, 250);
        DeviceContext dc(&image);
        DrawGlyphString(dc, strip, text, true, kBack, set);
        return image.copy(strip.ToQRect());
    };
    // The largest power 950: step 200, axis 0 to 1000; the top label is "1k", not "000".
    std::vector<SpectrumPoint> spectrum;
    for (int k = 0; k < 8; ++k) spectrum.push_back({k == 2 ? 950.0f : 10.0f, 0.1f * k});
    GraphSettings s = Settings(GRAPH_SPECTRUM, 0, 0);
    s.AutoRange = true;
    s.WindowSeconds = 5;
    s.ValueDivisions = 5;
    QImage image = Render(s, [&](auto& g) { g.SetSeriesSource(&spectrum); });
    ASSERT_FLOAT_EQ(graph.Settings().ValueMax, 1000.0f);
    EXPECT_EQ(image.copy(strip.Offset(0, kTop).ToQRect()), expected("1k", GlyphSet::Skin));
    EXPECT_NE(image.copy(strip.Offset(0, kTop).ToQRect()), expected("000", GlyphSet::Skin));
    SaveArtifact(image, "offline_spectrum_1000");

    // -0.5 to 0.5 in tenths: "-0.5" takes 22 px of the skin's glyphs; the small ones show it whole.
    GraphSettings bar = Settings(29, -0.5f, 0.5f);
    bar.ValueDivisions = 5;
    const float value = 0.2f;
    image = Render(bar, [&](auto& g) { g.SetBarSource(&value); });
    EXPECT_EQ(image.copy(strip.Offset(0, kBottom - 9).ToQRect()), expected("-0.5", GlyphSet::Small));
    SaveArtifact(image, "offline_bar_negative_tenths");
}

class SignalGraph : public OfflineGraph {
protected:
    void SetUp() override {
        samples.assign(2500, 0);  // 10 s at 250 Hz
        for (int i = 0; i < 2500; ++i) samples[static_cast<size_t>(i)] = static_cast<int16_t>(40 * std::sin(i * 0.05));
        positions = {250, -750, 1250};
        rr = {800, 800, 500};
        settings = Settings(GRAPH_SIGNAL, -100, 100);
        settings.WindowSeconds = 10;
    }
    QImage Draw() {
        return Render(settings, [&](auto& g) { g.SetSignalSource(&samples, &rr, &positions, 250); });
    }
    std::vector<int16_t> samples;
    std::vector<int16_t> rr;
    std::vector<int32_t> positions;
    GraphSettings settings;
};

TEST_F(SignalGraph, NormalAndExcludedMarksAtTheirBeats) {
    const QImage image = Draw();
    EXPECT_TRUE(MatchesGolden(image, "offline_signal"));
    // x = 40 + trunc(i x 4 ms x 0.02 px + 0.5); marks centred, y on the 40-140 scale.
    ASSERT_EQ(graph.Markers().size(), 3u);
    EXPECT_EQ(graph.Markers()[0].position, 250);
    EXPECT_EQ(graph.Markers()[0].x, 60 - 5);
    EXPECT_EQ(graph.Markers()[0].y, 220 - 70);   // 75 /min
    EXPECT_EQ(graph.Markers()[1].position, 750);
    EXPECT_EQ(graph.Markers()[1].x, 100 - 5);
    EXPECT_EQ(graph.Markers()[2].y, 220 - 160);  // 120 /min
    // The same picture as the trace alone with the two mark images on it.
    std::vector<int32_t> none;
    const QImage trace = Render(settings, [&](auto& g) { g.SetSignalSource(&samples, &rr, &none, 250); });
    QImage want = trace.copy();
    {
        DeviceContext dc(&want);
        DrawSkinSlot(dc, 75, 55, 150);
        DrawSkinSlot(dc, 76, 95, 150);
        DrawSkinSlot(dc, 75, 135, 60);
    }
    EXPECT_EQ(image, want);
    EXPECT_NE(trace, want);
}

TEST_F(SignalGraph, ToggleTwiceRestoresAndHitTestsFindTheMark) {
    Draw();
    EXPECT_EQ(graph.BeatIndexAt(96 - 16, 151 - 16), 1);
    EXPECT_EQ(graph.BeatIndexAt(10, 10), -1);
    EXPECT_FALSE(graph.ToggleBeatAt(10, 10));
    ASSERT_TRUE(graph.ToggleBeatAt(96, 151));
    EXPECT_EQ(positions[1], 750);
    ASSERT_TRUE(graph.ToggleBeatAt(96, 151));
    EXPECT_EQ(positions[1], -750);
    EXPECT_EQ(positions, (std::vector<int32_t>{250, -750, 1250}));
}

TEST_F(SignalGraph, SampleIndexAtReturnsThePeakOfTheRun) {
    samples.assign(2500, 0);
    samples[1000] = 500, samples[1001] = 300, samples[990] = 500;
    Draw();
    // x 100 looks at x 108..123: samples 844..1043.
    EXPECT_EQ(graph.SampleIndexAt(100), 990);  // the first of the equal largest
    samples[990] = 0;
    EXPECT_EQ(graph.SampleIndexAt(100), 1000);
    samples[1000] = 0, samples[1001] = 0;
    EXPECT_EQ(graph.SampleIndexAt(100), 844);  // flat: the first of the run
    EXPECT_EQ(graph.SampleIndexAt(300), -1);   // right of the plot
    EXPECT_EQ(graph.SampleIndexAt(-100), -1);
}

TEST_F(SignalGraph, ScrollingStopsAtBothEnds) {
    Draw();
    graph.ScrollBack();
    EXPECT_FALSE(graph.CanScrollBack());
    EXPECT_EQ(graph.SpanStart(), 0);
    EXPECT_EQ(graph.SpanEnd(), 10);
    graph.ScrollForward();
    EXPECT_EQ(graph.SpanStart(), 5);
    EXPECT_EQ(graph.SpanEnd(), 15);
    EXPECT_TRUE(graph.CanScrollBack());
    EXPECT_TRUE(graph.CanScrollForward());
    graph.ScrollForward();  // 10 s is the end of the samples
    EXPECT_FALSE(graph.CanScrollForward());
    EXPECT_EQ(graph.SpanStart(), 5);
    graph.ScrollBack();
    EXPECT_EQ(graph.SpanStart(), 0);
    EXPECT_EQ(graph.SpanEnd(), 10);
    // A scrolled span starts at its sample: the trace begins at sample 1250.
    graph.ScrollForward();
    QImage image = Canvas(280, 250);
    DeviceContext dc(&image);
    graph.Draw(dc);
    ASSERT_FALSE(graph.Markers().empty());
    EXPECT_EQ(graph.Markers()[0].position, 1250);
    EXPECT_EQ(graph.Markers()[0].x, 40);
}

TEST_F(OfflineGraph, TrendEarlierPartDottedJoinAndCycleMarks) {
    std::vector<int16_t> earlierRR(10, 1000), rr(20, 500);
    std::vector<uint32_t> earlierTimes, times;
    for (uint32_t i = 0; i < 10; ++i) earlierTimes.push_back(5000 + i * 1000);
    for (uint32_t i = 0; i < 20; ++i) times.push_back(70000 + i * 500);
    rr[5] = 0;
    GraphSettings s = Settings(GRAPH_HEART_RATE, 40, 140);
    s.WindowSeconds = 40;
    const QImage image = Render(s, [&](auto& g) { g.SetRateSource(&rr, &times, &earlierRR, &earlierTimes); });
    EXPECT_TRUE(MatchesGolden(image, "offline_trend"));
    // 0.005 px per ms: the earlier part ends at x 85, where the dotted join stands.
    int marks = 0;
    for (int y = kTop; y < kBottom; ++y) marks += PixelAt(image, 85, y) == kMark;
    EXPECT_GT(marks, 40);
    EXPECT_LT(marks, 160);
    EXPECT_EQ(PixelAt(image, 60, 180), kTrace);  // 60 /min
    EXPECT_EQ(PixelAt(image, 100, 60), kTrace);  // 120 /min, shifted right of the join
    EXPECT_EQ(PixelAt(image, 85 + 12, 219), kTrace);  // RR 0 on the bottom edge

    // Ticks at valid cycles only; broken indexes are passed over.
    QImage marked = image.copy();
    {
        DeviceContext dc(&marked);
        graph.DrawCycleMarks(dc, {{120, 60, 2, 3}, {0, 0, -1, 2}, {0, 0, 2, 20}, {0, 0, INT32_MIN, 1}});
    }
    const int x2 = 85 + 5, y2 = 60;  // beat 2 at +1000 ms
    EXPECT_EQ(PixelAt(marked, x2, y2 - 3), kInk);
    EXPECT_EQ(PixelAt(marked, x2, y2 + 4), kInk);
    EXPECT_NE(PixelAt(marked, x2, y2 + 5), kInk);
    int changed = 0;
    for (int y = 0; y < marked.height(); ++y)
        for (int x = 0; x < marked.width(); ++x) changed += marked.pixel(x, y) != image.pixel(x, y);
    EXPECT_LE(changed, 16);  // two ticks of 8 px
}

TEST_F(OfflineGraph, OwnerRedrawDrawsOnTheOwnerSurface) {
    const float value = 50;
    SurfaceWidget owner;
    owner.resize(280, 250);
    {
        std::unique_ptr<DeviceContext> dc = owner.GetDC();
        dc->FillRect({0, 0, 280, 250}, kWhite);
    }
    graph.Init(kLeft, kTop, kRight, kBottom, &owner);
    graph.SetSettings(Settings(GRAPH_VALUE_BAR, 0, 100));
    graph.SetBarSource(&value);
    graph.Redraw();
    const QImage drawn = owner.Surface().convertToFormat(QImage::Format_RGB32);
    QImage want = Canvas(280, 250);
    {
        DeviceContext dc(&want);
        graph.Draw(dc);
    }
    EXPECT_EQ(drawn, want);
    EXPECT_EQ(PixelAt(drawn, 100, 200), kTrace);

    CWndGraphOffline ownerless;  // no owner: Redraw draws nowhere and does not fail
    ownerless.SetSettings(Settings(GRAPH_VALUE_BAR, 0, 100));
    ownerless.SetBarSource(&value);
    ownerless.Redraw();
}

TEST_F(OfflineGraph, HostileInputDrawsWithoutFault) {
    HrvResults zero;
    HrvResults nan;
    for (int i = 0; i < HrvResults::kCount; ++i) nan[i] = std::numeric_limits<float>::quiet_NaN();
    norms.low.fill(std::numeric_limits<float>::quiet_NaN());
    std::vector<SpectrumPoint> none, one{{1, 0}}, two{{1, 0}, {2, 0.1f}}, zeros(50);
    std::vector<SpectrumPoint> broken{{std::numeric_limits<float>::quiet_NaN(), 0}, {1e38f, 0.1f},
                                      {-5, std::numeric_limits<float>::quiet_NaN()}, {2, 0.6f}};
    std::vector<int16_t> samples(1000, 7), rr{0, 800, -5}, shortRR{800};
    samples[3] = static_cast<int16_t>(0x8000);
    std::vector<int32_t> positions{5, 3, 3, INT32_MIN, -999999, 400};  // unsorted, duplicate, extreme
    std::vector<uint32_t> times{0xFFFFFFF0u, 5, 0};                    // wrap and out of order
    const float nanValue = std::numeric_limits<float>::quiet_NaN();
    const float hugeValue = 3e38f;

    struct Case { int windowSeconds, valueDivisions, timeDivisions, rate; float min, max; };
    const Case cases[] = {{10, 4, 4, 250, 0, 100}, {0, 4, 4, 250, 0, 100}, {10, 0, 0, 250, 0, 100},
                          {10, 1, 1, 0, 0, 100},   {-5, -3, -3, -250, 5, 5}, {10, 4, 4, 250, 100, 0},
                          {10, 2000000000, 2000000000, 1, -3e38f, 3e38f}, {10, 4, 4, 250, nanValue, 1}};
    for (const Case& c : cases) {
        for (int kind : {-1, 0, 1, 2, 3, 4, 11, 14, 20, 23, 26, 27, 28, 29, 33, 36, 37}) {
            GraphSettings s = Settings(kind, c.min, c.max);
            s.WindowSeconds = c.windowSeconds;
            s.StartSeconds = c.windowSeconds;  // an empty span
            s.ValueDivisions = c.valueDivisions;
            s.TimeDivisions = c.timeDivisions;
            s.AutoRange = true;
            const std::function<void(CWndGraphOffline&)> binds[] = {
                [&](auto& g) { g.SetResultsSource(&zero, norms.Ranges(), norms.Box()); },
                [&](auto& g) { g.SetResultsSource(&nan, norms.Ranges(), norms.Box()); },
                [&](auto& g) { g.SetSeriesSource(&none); },
                [&](auto& g) { g.SetSeriesSource(&one); },
                [&](auto& g) { g.SetSeriesSource(&two); },
                [&](auto& g) { g.SetSeriesSource(&zeros); },
                [&](auto& g) { g.SetSeriesSource(&broken); },
                [&](auto& g) { g.SetSignalSource(&samples, &rr, &positions, c.rate); },
                [&](auto& g) { g.SetSignalSource(&samples, &shortRR, &positions, c.rate); },
                [&](auto& g) { g.SetRateSource(&rr, &times, &shortRR, &times); },
                [&](auto& g) { g.SetRateSource(&shortRR, &times); },
                [&](auto& g) { g.SetBarSource(&nanValue); },
                [&](auto& g) { g.SetBarSource(&hugeValue); },
                [&](auto& g) { g.SetBarSource(nullptr); },
            };
            for (const auto& bind : binds) {
                Render(s, bind);
                graph.SampleIndexAt(50);
                graph.ToggleBeatAt(45, 200);
                graph.ScrollForward();
                graph.ScrollBack();
                QImage image = Canvas(280, 250);
                DeviceContext dc(&image);
                graph.DrawCycleMarks(dc, {{0, 0, -1, -1}, {0, 0, 0, 2}, {0, 0, 1000, 0}});
            }
        }
    }
    SUCCEED();
}

}  // namespace
