// CWndBaseline.cpp - the resting recording screen.
#include "CWndBaseline.h"

#include "CDlgMain.h"
#include "CHrvApp.h"

// Supplies what the resting part adds to the shared graph recording screen: its title, graph
// ranges, data sources and the step to the next part. The protocol picks both the title and what
// EndPart opens; the primary device picks the signal range.
CWndBaseline::~CWndBaseline() { CloseTab(); }

int CWndBaseline::TitleBitmap() const { return TheApp().GetProtocol() == PROTOCOL_RESTING ? 279 : 278; }

GraphSettings CWndBaseline::InitGraphSettings(int kind) const {
    GraphSettings s;
    s.Kind = kind;
    InitCommonSettings(s);
    if (kind == GRAPH_HEART_RATE) {
        InitRateSettings(s, m_dlg->GetTestLength(false));
    } else if (kind == GRAPH_SIGNAL) {
        InitSignalSettings(s);
        switch (TheApp().Primary().GetDeviceKind()) {
        case DEVICE_SERIAL_PULSE: SetSignalRange(s, 500, 506, "PPG"); break;
        case DEVICE_ECG_DRIVER_A: SetSignalRange(s, -2000, 2000, "Electrocardiograph (mV)"); break;
        case DEVICE_SERIAL_ECG: SetSignalRange(s, 0, 1024, "Electrocardiograph (mV)"); break;
        default: break;  // no preset range or title
        }
    }
    return s;
}

void CWndBaseline::BindRateGraph(CWndGraphLive& graph, bool both, bool any) {
    if (!any) return;
    CHrvApp& app = TheApp();
    // The secondary device's data goes in as a second series only when both is set; otherwise null
    // stands for it.
    graph.SetValueArrays(&app.Primary().GetRRIntervals(), both ? &app.Secondary().GetRRIntervals() : nullptr);
    graph.SetBeatTimeArrays(&app.Primary().GetBeatTimes(), nullptr, both ? &app.Secondary().GetBeatTimes() : nullptr);
}

// Reports the finished part before switching screens, and clears the running state while this
// screen is still open. Under the resting protocol no other screen is opened from here.
void CWndBaseline::EndPart() {
    m_dlg->SendMessage(WMU_BASELINE_DONE);
    m_running = false;
    m_clearProgress = true;
    RepaintButtons();
    // The next part's screen opens (this one closes); nothing follows here.
    switch (TheApp().GetProtocol()) {
    case PROTOCOL_BREATHING: m_dlg->SwitchTab(SCREEN_TEST, MODE_BREATHING); return;
    case PROTOCOL_ORTHOSTATIC: m_dlg->SwitchTab(SCREEN_TEST, MODE_STANDING); return;
    default: return;
    }
}
