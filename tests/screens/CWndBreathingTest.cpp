// Tests of the breathing screen's pacer: the waveform, the phase by the
// clock, the column drawn and the direction picture.
//
// Test organization:
//   Pacer.Waveform       segment lengths and values at 6 breaths a minute
//   Pacer.ColumnPixels   the column at phases of the rise, hold, fall and low hold
//   Pacer.OnTheWindow    the pacer and the picture drawn by a tick on the real window
#include "CWndBreathing.h"
#include "RecordingSupport.h"
#include "Resources.h"

#include <cmath>

using namespace recording;

TEST(Pacer, Waveform) {
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    auto* s = h.Dlg().ScreenAs<CWndBreathing>(OBJ_BREATHING);
    ASSERT_NE(s, nullptr);
    const std::vector<float>& w = s->Wave();
    ASSERT_EQ(w.size(), 9996u) << "3999 + 999 + 3999 + 999";
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_LT(w[3998], 1.0f);
    EXPECT_NEAR(w[2000], 0.7072456f, 1e-6);
    for (size_t i = 3999; i < 4998; ++i) ASSERT_EQ(w[i], 1.0f) << i;
    EXPECT_EQ(w[4998], 1.0f) << "the fall starts at 1";
    EXPECT_LT(w[4999], 1.0f);
    EXPECT_NEAR(w[6000], 0.6165002f, 1e-6);
    EXPECT_GT(w[8996], 0.0f);
    for (size_t i = 8997; i < 9996; ++i) ASSERT_EQ(w[i], 0.0f) << i;
    EXPECT_EQ(s->WaveMin(), 0.0f);
    EXPECT_EQ(s->WaveMax(), 1.0f);
    EXPECT_EQ(s->SamplesPerMs(), 0.9996f);

    s->BuildPacerWave(0.0f);
    EXPECT_TRUE(s->Wave().empty()) << "no rate, no waveform";
    s->BuildPacerWave(6.0f);
    EXPECT_EQ(s->Wave().size(), 9996u);
}

TEST(Pacer, ColumnPixels) {
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    auto* s = h.Dlg().ScreenAs<CWndBreathing>(OBJ_BREATHING);
    h.App().SetMode(MODE_BREATHING);
    s->OpenTab();
    s->StartTab();
    const uint32_t cycleStart = h.Clock().TickCount();
    // Phase, column top (hand values from the waveform), picture after it.
    struct Case {
        int phase, top;
        bool inhaling;
    } cases[] = {
        {0, 347, false},    // empty; lower than the last column drawn
        {2000, 102, true},  // rising
        {4500, 0, true},    // full
        {4600, 0, true},    // still full: the picture stays
        {6000, 133, false}, // falling
        {9500, 347, false}, // empty
        {9600, 347, false},
    };
    const QImage& pacer = s->PacerImage();
    ASSERT_EQ(pacer.width(), 97);
    ASSERT_EQ(pacer.height(), 347);
    const COLORREF green = CWndBreathing::kPacerColor, white = CWndBreathing::kPacerBackColor;
    auto at = [&](int x, int y) { return FromQRgb(pacer.pixel(x, y)); };
    for (const Case& c : cases) {
        h.Clock().SetTick(cycleStart + static_cast<uint32_t>(std::ceil(c.phase / 0.9996)));
        s->DrawPacer();
        ASSERT_EQ(s->Phase(), c.phase);
        EXPECT_EQ(s->IsInhaling(), c.inhaling) << c.phase;
        // 77 px wide from x 9, from the top down to the bottom.
        if (c.top > 0) EXPECT_EQ(at(40, c.top - 1), white) << c.phase;
        if (c.top < 347) {
            EXPECT_EQ(at(9, c.top), green) << c.phase;
            EXPECT_EQ(at(85, 346), green) << c.phase;
            EXPECT_EQ(at(8, 346), white) << c.phase;
            EXPECT_EQ(at(86, c.top), white) << c.phase;
        } else {
            EXPECT_EQ(at(40, 346), white) << c.phase;
        }
    }
    // A new cycle after 10000 ms.
    h.Clock().SetTick(cycleStart + 10000);
    s->DrawPacer();
    EXPECT_EQ(s->Phase(), 0);
}

TEST(Pacer, OnTheWindow) {
    MainWindowHarness h;
    PrepareOptions(OPT_ECG_DEVICE);
    WriteSimulatorFiles();
    ASSERT_TRUE(h.Start());
    ReportSimulator(h.Dlg());
    SelectClientAndProtocol(h, PROTOCOL_BREATHING);
    h.Dlg().OptionsHolder().Edit().Flags |= OPT_BREATHING_ONLY;
    h.Click(600, 163);  // the breathing part alone
    ASSERT_EQ(h.App().GetMode(), MODE_BREATHING);
    auto* s = h.Dlg().ScreenAs<CWndBreathing>(OBJ_BREATHING);
    ASSERT_TRUE(s->IsPacerOn());
    Record(h, 2001);  // rising
    const Rect p = s->PacerRect();
    EXPECT_EQ(SurfaceColor(h.Dlg(), p.left + 40, p.bottom - 1), CWndBreathing::kPacerColor);
    EXPECT_EQ(SurfaceColor(h.Dlg(), p.left + 40, p.top + 5), CWndBreathing::kPacerBackColor);
    const QImage in = LoadBitmapResource(210);
    const Rect r = s->ImageRect();
    EXPECT_EQ(h.Dlg().Surface().copy(r.left, r.top, in.width(), in.height()).convertToFormat(QImage::Format_RGB32),
              in.convertToFormat(QImage::Format_RGB32));
    h.Pump();
    EXPECT_FALSE(h.SaveShot("breathing-pacer-rising").empty());
    Record(h, 4000);  // falling
    h.Pump();
    EXPECT_FALSE(h.SaveShot("breathing-pacer-falling").empty());
    const QImage out = LoadBitmapResource(209);
    EXPECT_EQ(h.Dlg().Surface().copy(r.left, r.top, out.width(), out.height()).convertToFormat(QImage::Format_RGB32),
              out.convertToFormat(QImage::Format_RGB32));
}
