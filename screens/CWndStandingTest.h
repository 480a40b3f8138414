// CWndStandingTest.h - the standing part of the orthostatic test: the twin of
// the resting screen (CWndBaseline.h) with title bitmap 299.
//
// The heart-rate graph spans the resting plus the standing length and draws
// the kept resting beats first, a blue dotted line where the client stood up,
// then the standing part. The signal graph takes -2000..2000
// "Electrocardiograph (mV)" for ECG driver A and 500-506 "PPG" for every other
// kind. A release on Start also restarts the primary engine's recording.
// At the end the part is stored (WMU_STANDING_DONE); the main window shows
// the result. UI thread only.
#ifndef TAVIMO_SCREENS_CWNDSTANDINGTEST_H
#define TAVIMO_SCREENS_CWNDSTANDINGTEST_H

#include "GraphRecordingScreen.h"

class CWndStandingTest : public GraphRecordingScreen {
public:
    static constexpr COLORREF kMarkColor = 0xFF0000;

    ~CWndStandingTest() override;
    const char* ClassName() const override { return "CWndStandingTest"; }

    GraphSettings InitGraphSettings(int kind) const override;

protected:
    int ScreenMode() const override { return MODE_STANDING; }
    int TitleBitmap() const override { return 299; }
    void BindRateGraph(CWndGraphLive& graph, bool both, bool any) override;
    void OnTimingStarted() override;
    void EndPart() override;
};

#endif
