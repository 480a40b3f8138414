// CWndStandingTest.cpp - the standing recording screen.
#include "CWndStandingTest.h"

#include "CDlgMain.h"
#include "CHrvApp.h"

CWndStandingTest::~CWndStandingTest() { CloseTab(); }

GraphSettings CWndStandingTest::InitGraphSettings(int kind) const {
    GraphSettings s;
    s.Kind = kind;
    InitCommonSettings(s);
    s.MarkColor = kMarkColor;
    if (kind == GRAPH_HEART_RATE) {
        // The whole test fits the axis: the resting part, then the standing part.
        InitRateSettings(s, m_dlg->GetTestLength(false) + m_dlg->GetOptions().BaselineLength);
    } else if (kind == GRAPH_SIGNAL) {
        InitSignalSettings(s);
        if (TheApp().Primary().GetDeviceKind() == DEVICE_ECG_DRIVER_A)
            SetSignalRange(s, -2000, 2000, "Electrocardiograph (mV)");
        else
            SetSignalRange(s, 500, 506, "PPG");
    }
    return s;
}

void CWndStandingTest::BindRateGraph(CWndGraphLive& graph, bool, bool) {
    // Whatever the devices: the primary's beats after the kept resting ones.
    CDataSource& first = TheApp().Primary();
    graph.SetValueArrays(&first.GetRRIntervals(), nullptr);
    graph.SetBeatTimeArrays(&first.GetBeatTimes(), &first.GetRestingRRIntervals(), &first.GetRestingBeatTimes());
}

void CWndStandingTest::OnTimingStarted() {
    // Timing starts only while acquisition runs, so the engine is recording.
    TheApp().Primary().ResetRecording(m_dlg->GetTestLength(false));
}

void CWndStandingTest::EndPart() {
    m_dlg->SendMessage(WMU_STANDING_DONE);
    m_running = false;
    m_clearProgress = true;
    RepaintButtons();
}
