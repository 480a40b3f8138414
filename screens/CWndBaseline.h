// CWndBaseline.h - the resting recording screen: the whole resting test, and
// the resting part before the breathing or the standing part.
//
// Title bitmap 279 for the resting protocol, else 278, at (135, 17). The
// heart-rate graph spans the resting length; the signal graph's range and
// title follow the primary device kind (serial pulse 500-506 "PPG", ECG
// driver A -2000..2000 and serial ECG 0-1024 "Electrocardiograph (mV)", none
// for other kinds). At the end of the part it is stored (WMU_BASELINE_DONE)
// and the breathing or standing part follows; the resting protocol's result
// is shown by the main window. UI thread only.
#ifndef TAVIMO_SCREENS_CWNDBASELINE_H
#define TAVIMO_SCREENS_CWNDBASELINE_H

#include "GraphRecordingScreen.h"

class CWndBaseline : public GraphRecordingScreen {
public:
    ~CWndBaseline() override;
    const char* ClassName() const override { return "CWndBaseline"; }

    GraphSettings InitGraphSettings(int kind) const override;

protected:
    int ScreenMode() const override { return MODE_BASELINE; }
    int TitleBitmap() const override;
    void BindRateGraph(CWndGraphLive& graph, bool both, bool any) override;
    void EndPart() override;
};

#endif
