// GraphRecordingScreen.h - the resting and the standing screen: the recording
// buttons and progress bar, a title picture, and two live graphs, the heart
// rate (control 121, work area + (11, 78) to (517, 332)) and the raw signal
// of the last 10 s (control 122, + (11, 349) to (517, 463)).
//
// OpenTab makes the graphs (children of the main window, held by QPointer);
// StartTab sets them up and starts them; StopTab stops them; CloseTab stops,
// hides and deleteLater()s them. Every 500 ms tick draws the progress; when
// the running part has reached its length the graphs are stopped, the part
// is stored (EndPart) and the screen becomes idle. UI thread only.
#ifndef TAVIMO_SCREENS_GRAPHRECORDINGSCREEN_H
#define TAVIMO_SCREENS_GRAPHRECORDINGSCREEN_H

#include "CWndGraphLive.h"
#include "GraphSettings.h"
#include "GraphTiming.h"
#include "RecordingScreen.h"

#include <QPointer>

#include <memory>

class GraphRecordingScreen : public RecordingScreen {
public:
    GraphRecordingScreen();
    ~GraphRecordingScreen() override;

    void CreateTab(CDlgMain* dlg) override;
    void OpenTab() override;
    void StartTab() override;
    void StopTab() override;
    void CloseTab() override;
    void OnPaintTab(DeviceContext& dc, int dx, int dy) override;
    void OnTimerTab(DeviceContext* windowDc) override;

    /// The rectangle of the current heart rate (window coordinates).
    const Rect& GetHeartRateRect() const { return m_heartRateText; }
    CWndGraphLive* RateGraph() const { return m_rateGraph; }
    CWndGraphLive* SignalGraph() const { return m_signalGraph; }

    /// Fills what both screens set in a graph's record.
    static void InitCommonSettings(GraphSettings& s);
    /// The heart-rate graph's record over windowSeconds (40 to 140 per minute).
    static void InitRateSettings(GraphSettings& s, int windowSeconds);
    /// The signal graph's record (10 s, rescaled to what it shows).
    static void InitSignalSettings(GraphSettings& s);
    /// The signal graph's starting range and title.
    static void SetSignalRange(GraphSettings& s, float min, float max, const char* title);

protected:
    virtual int TitleBitmap() const = 0;
    /// The record of a graph of kind (GRAPH_SIGNAL or GRAPH_HEART_RATE).
    virtual GraphSettings InitGraphSettings(int kind) const = 0;
    /// Binds the heart-rate graph's data (both: both devices are in use;
    /// any: at least one is).
    virtual void BindRateGraph(CWndGraphLive& graph, bool both, bool any) = 0;
    /// The part has reached its length: store it and go on. The last thing
    /// the tick does (it may switch screens).
    virtual void EndPart() = 0;

    void SetupGraph(CWndGraphLive* graph, const GraphSettings& settings);
    void StopGraphs();

    DataSourceTiming m_firstTiming;
    DataSourceTiming m_secondTiming;

private:
    CWndGraphLive* MakeGraph(const Rect& r, int controlId);
    /// Stops, hides and deleteLater()s both graphs.
    void ReleaseGraphs();

    Rect m_rateRect, m_signalRect, m_heartRateText;
    QPointer<CWndGraphLive> m_rateGraph;
    QPointer<CWndGraphLive> m_signalGraph;
    bool m_created = false;
};

#endif
