// GraphRecordingScreen.cpp - graphs, title and tick of the resting and standing screens.
#include "GraphRecordingScreen.h"

#include "CDlgMain.h"
#include "CHrvApp.h"

#include <algorithm>
#include <cstring>

// Binds the two timings to the application's primary and secondary data sources, so the
// application object must exist before a screen is built.
GraphRecordingScreen::GraphRecordingScreen()
    : m_firstTiming(TheApp().Primary()), m_secondTiming(TheApp().Secondary()) {}

GraphRecordingScreen::~GraphRecordingScreen() {
    FreeFrame();
    ReleaseGraphs();
}

void GraphRecordingScreen::InitCommonSettings(GraphSettings& s) {
    s.StartSeconds = 0;
    s.ShowTimeLabels = true;
    s.ShowValueLabels = true;
    s.TimeDivisions = 5;
    s.ValueDivisions = 4;
    s.ShowCurrentValue = true;
    s.AutoRange = false;
    s.BackColor = 0xF9F4FD;
    s.FillColor = 0xDEE6F7;
    s.PlotColor = 0xE6FFFF;
    s.ValueTextColor = 0;
    s.FrameColor = 0xB8C5CE;
    s.InkColor = 0;
    // Held in a local so that the label font is fetched even when this one fails; a single &&
    // chain would skip the second call.
    const bool valueFont = GetGraphFont(&s.ValueFont);
    s.FontsValid = GetGraphFont(&s.LabelFont) && valueFont;
}

void GraphRecordingScreen::InitRateSettings(GraphSettings& s, int windowSeconds) {
    s.TraceColor = 0x45558F;
    s.WindowSeconds = windowSeconds;
    s.RedrawMs = 500;
    s.TimerId = IDT_GRAPH_RATE;
    s.ValueMin = 40;
    s.ValueMax = 140;
    SetGraphTitle(s, "Heart Rate (beats/min): ");
}

void GraphRecordingScreen::InitSignalSettings(GraphSettings& s) {
    s.TraceColor = 0x6D9244;
    s.AutoRange = true;  // the range is only where it starts
    s.WindowSeconds = 10;
    s.RedrawMs = 55;
    s.TimerId = IDT_GRAPH_SIGNAL;
}

void GraphRecordingScreen::SetSignalRange(GraphSettings& s, float min, float max, const char* title) {
    s.ValueMin = min;
    s.ValueMax = max;
    SetGraphTitle(s, title);
}

void GraphRecordingScreen::CreateTab(CDlgMain* dlg) {
    Trace("CreateTab");
    m_dlg = dlg;
    const Rect& work = kSkinLayout[LAYOUT_WORK_AREA];
    const int x0 = work.left, y0 = work.top;
    LayOut();
    m_rateRect = {x0 + 11, y0 + 78, x0 + 517, y0 + 332};
    m_signalRect = {x0 + 11, y0 + 349, x0 + 517, y0 + 463};
    const Size glyph = TheApp().Skin().GlyphSize();
    // The text box is four glyphs wide and one high, and ends 4 pixels above the rate graph (74
    // against 78).
    m_heartRateText = {x0 + 169, y0 + 74 - glyph.cy, x0 + 169 + 4 * glyph.cx, y0 + 74};
    m_created = true;
}

CWndGraphLive* GraphRecordingScreen::MakeGraph(const Rect& r, int controlId) {
    auto* graph = new CWndGraphLive(m_dlg);
    graph->setObjectName(QString::number(controlId));
    graph->setGeometry(r.ToQRect());
    graph->show();
    return graph;
}

// Makes a graph only where the pointer is null, so opening twice keeps the existing widgets.
// Before CreateTab there is neither a parent window nor a layout, hence the early return.
void GraphRecordingScreen::OpenTab() {
    Trace("OpenTab");
    if (!m_created) return;
    if (!m_rateGraph) m_rateGraph = MakeGraph(m_rateRect, IDC_LIVE_GRAPH_RATE);
    if (!m_signalGraph) m_signalGraph = MakeGraph(m_signalRect, IDC_LIVE_GRAPH_SIGNAL);
    m_running = false;
    m_clearProgress = true;
}

void GraphRecordingScreen::StartTab() {
    Trace("StartTab");
    // Being static, the guard is shared by all instances: a StartTab nested in another one, even
    // of a different screen, returns at once.
    static bool inProgress = false;
    if (inProgress) return;
    inProgress = true;
    SetupGraph(m_signalGraph, InitGraphSettings(GRAPH_SIGNAL));
    SetupGraph(m_rateGraph, InitGraphSettings(GRAPH_HEART_RATE));
    // The pressed flags stay: a press on Start may be what started acquisition,
    // and its release still has to redraw the button.
    m_running = false;
    inProgress = false;
}

// Settings, timing and data are in place before Start. With Flags 0x1C both device bits (0x08 and
// 0x10) are set and the second source is passed too; with one device, whichever it is, the primary
// source alone serves. With none, the signal graph gets no arrays but is still started.
void GraphRecordingScreen::SetupGraph(CWndGraphLive* graph, const GraphSettings& settings) {
    if (!graph) return;
    graph->ApplySettings(settings);
    const uint16_t flags = m_dlg->GetOptions().Flags;
    const bool ecg = flags & OPT_ECG_DEVICE, ppg = flags & OPT_PPG_DEVICE;
    CHrvApp& app = TheApp();
    graph->SetTimingSources(&m_firstTiming, ecg && ppg ? &m_secondTiming : nullptr);
    if (settings.Kind != GRAPH_SIGNAL)
        BindRateGraph(*graph, ecg && ppg, ecg || ppg);
    else if (ecg || ppg)
        graph->SetValueArrays(&app.Primary().GetSignal16(), ecg && ppg ? &app.Secondary().GetSignal16() : nullptr);
    graph->update();
    graph->Start(nullptr);
}

void GraphRecordingScreen::StopGraphs() {
    if (m_rateGraph) m_rateGraph->Stop();
    if (m_signalGraph) m_signalGraph->Stop();
}

void GraphRecordingScreen::StopTab() {
    Trace("StopTab");
    StopGraphs();
}

void GraphRecordingScreen::CloseTab() {
    Trace("CloseTab");
    ReleaseGraphs();
}

void GraphRecordingScreen::ReleaseGraphs() {
    for (QPointer<CWndGraphLive>* g : {&m_rateGraph, &m_signalGraph}) {
        if (!*g) continue;
        (*g)->Stop();
        // The widget is deleted later, so the QPointer would not become null by itself yet.
        // Clearing it here lets the next OpenTab make a new graph, and a second release, as from
        // the destructor after CloseTab, finds nothing to do.
        DropWidget(*g);
        *g = nullptr;
    }
}

void GraphRecordingScreen::OnPaintTab(DeviceContext& dc, int dx, int dy) {
    if (!m_dlg) return;
    DrawButtonsAndFrame(dc, dx, dy);
    // Positions are window coordinates less the offset: with dx = 100 the title starts at x = 35
    // of dc.
    const QImage& title = m_dlg->Bitmap(TitleBitmap());
    dc.BitBlt(135 - dx, 17 - dy, title.width(), title.height(), title, 0, 0, RasterOp::SrcCopy);
}

void GraphRecordingScreen::OnTimerTab(DeviceContext*) {
    if (!m_dlg) return;
    bool ended;
    {
        // Uses its own window context, not the one passed in; the block releases it before
        // EndPart, which may switch screens.
        auto dc = m_dlg->GetDC();
        ended = TickProgress(*dc);
    }
    if (!ended) return;
    StopGraphs();
    EndPart();
}
