// Tests for the status line and its progress bar.
//
// Test organization:
//   Text.*       text drawn over the background; empty text shows the plain background
//   Progress.*   geometry, second create removes, 16-bit range, stepping, destroy
#include "CStatusLine.h"
#include "DeviceContext.h"
#include "Resources.h"

#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

class StatusFixture : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(666, 590);
        line = new CStatusLine(&window);
        window.show();
    }
    QImage Shot() { return line->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QWidget window;
    CStatusLine* line = nullptr;
};

TEST_F(StatusFixture, SitsOnTheStatusRectangleWithTheStatusFont) {
    EXPECT_EQ(line->geometry(), QRect(5, 527, 655, 57));
    EXPECT_EQ(line->StatusFont(), (FontSpec{"Arial", 20, 8, 700}));
}

TEST_F(StatusFixture, TextIsDrawnAndEmptyTextRestoresTheBackground) {
    const QImage background = LoadBitmapResource(240);
    line->SetStatusText("");
    const QImage plain = Shot();
    EXPECT_EQ(plain.copy(0, 0, 655, 56), background);
    line->SetStatusText("System initialization. Please wait ...");
    const QImage text = Shot();
    int dark = 0;
    for (int y = 2; y < 22; ++y)
        for (int x = 2; x < 300; ++x) dark += qGray(text.pixel(x, y)) < 80;
    EXPECT_GT(dark, 200);
    EXPECT_EQ(text.pixel(2, 40), plain.pixel(2, 40));  // nothing below the text line
    // Exactly the text at (2, 2) in "Arial" 20/8 bold, black and transparent.
    QImage want = plain.copy();
    {
        DeviceContext dc(&want);
        dc.SelectFont(FontSpec{"Arial", 20, 8, 700});
        dc.SetBkMode(BkMode::Transparent);
        dc.TextOut(2, 2, "System initialization. Please wait ...");
    }
    EXPECT_EQ(text, want);
    line->SetStatusText(" ");
    EXPECT_EQ(Shot(), plain);
}

TEST_F(StatusFixture, ProgressBarGeometryRangeAndSteps) {
    line->CreateProgress(3);
    QProgressBar* bar = line->ProgressBar();
    ASSERT_NE(bar, nullptr);
    // 20 % of 655 from each side, 16 px high from the middle of 57 less 8.
    EXPECT_EQ(bar->geometry(), QRect(131, 20, 393, 16));
    EXPECT_EQ(line->ProgressRange(), 3);
    for (int i = 0; i < 5; ++i) line->StepProgress();
    EXPECT_EQ(line->ProgressPosition(), 5);
    EXPECT_EQ(bar->value(), 3);  // held at the end
    line->SetStatusText("Working");
    line->DestroyProgress();
    EXPECT_EQ(line->ProgressBar(), nullptr);
    EXPECT_EQ(line->Text(), " ");
    EXPECT_EQ(line->ProgressPosition(), 0);
    line->StepProgress();  // no bar: nothing
    EXPECT_EQ(line->ProgressPosition(), 0);
}

TEST_F(StatusFixture, SecondCreateRemovesTheBarAndRangeIsSixteenBit) {
    line->CreateProgress(10);
    line->CreateProgress(10);
    EXPECT_EQ(line->ProgressBar(), nullptr);
    line->CreateProgress(70000);
    ASSERT_NE(line->ProgressBar(), nullptr);
    EXPECT_EQ(line->ProgressRange(), 70000 % 65536);
    EXPECT_EQ(line->ProgressBar()->maximum(), 4464);
}

}  // namespace
