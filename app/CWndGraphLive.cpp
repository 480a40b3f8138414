// CWndGraphLive.cpp - set-up, lifecycle, layout and the failure guard.
#include "CWndGraphLive.h"

#include "GraphGlyphs.h"
#include "MainWindowIds.h"
#include "MouseFlags.h"
#include "NavControlOwner.h"
#include "OperatorInterface.h"
#include "WindowTimers.h"

#include <QMouseEvent>
#include <QResizeEvent>

#include <cstdio>
#include <stdexcept>

namespace {
// Draws a live graph into an off-screen image and copies finished frames to the widget. Start
// makes the image and sets the redraw timer; each tick runs through OnRedrawTimer and Redraw to
// DisplayGraph, while Paint redraws the whole surface after a resize or new settings. The value
// and time arrays are kept as plain pointers, so they must outlive their use here. This flag is
// shared by all graphs of the process and stops their timer drawing after an exception.
bool g_graphDrawingEnabled = true;

/// Clears the busy flag when a frame ends, however it ends.
class BusyScope {
public:
    explicit BusyScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~BusyScope() { m_flag = false; }
    // A copy would clear the flag at its own end, while the frame is still being drawn.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& m_flag;
};
}  // namespace

bool CWndGraphLive::GraphDrawingEnabled() { return g_graphDrawingEnabled; }
void CWndGraphLive::SetGraphDrawingEnabled(bool enabled) { g_graphDrawingEnabled = enabled; }

CWndGraphLive::CWndGraphLive(QWidget* parent)
    : SurfaceWidget(parent),
      m_timers(std::make_unique<WindowTimers>([this](int id) {
          // Compared with the id in the current settings when the timer fires; a tick with another
          // id is dropped.
          if (id == m_settings.TimerId) OnRedrawTimer();
      })) {
    m_settings.BackColor = kInitialBackColor;
    SetBlankColor(ToQRgb(kInitialBackColor));
    m_points.reserve(kPolylineCapacity);
}

CWndGraphLive::~CWndGraphLive() { Stop(); }

void CWndGraphLive::SetStep(int step) {
    // Stored before the observer runs, so the failure message has the right step even if the
    // observer throws.
    m_step = step;
    if (m_stepObserver) m_stepObserver(step);
}

void CWndGraphLive::ApplySettings(const GraphSettings& settings) {
    // The timer id and period are used only by Start and Stop. To change either, call Stop first,
    // while the old id is still in the settings, and Start afterwards.
    m_settings = settings;
    m_windowSeconds = settings.WindowSeconds;
    m_startSeconds = settings.StartSeconds;
    Layout();
    std::unique_ptr<DeviceContext> dc = GetDC();
    dc->FillRect(m_client, m_settings.BackColor);
    if (m_started) Paint(*dc);
}

// Also drops the beat-time arrays, so SetBeatTimeArrays has to be called after this, not before.
void CWndGraphLive::SetValueArrays(const std::vector<int16_t>* primary, const std::vector<int16_t>* secondary) {
    m_primary = primary;
    m_secondary = secondary;
    m_primaryTimes = nullptr;
    m_earlierRR = nullptr;
    m_secondTimes = nullptr;
}

void CWndGraphLive::SetBeatTimeArrays(const std::vector<uint32_t>* primaryTimes,
                                      const std::vector<int16_t>* earlierRR,
                                      const std::vector<uint32_t>* secondTimes) {
    m_primaryTimes = primaryTimes;
    m_earlierRR = earlierRR;
    m_secondTimes = secondTimes;
}

void CWndGraphLive::SetTimingSources(const GraphTiming* first, const GraphTiming* second) {
    m_firstTiming = first;
    m_secondTiming = second;
}

void CWndGraphLive::Layout() {
    m_client = {0, 0, width(), height()};
    m_plot = m_client;
    // The strip stays reserved when the value labels are off, so the plot's left edge does not
    // depend on that setting.
    m_plot.left += kValueStripWidth;
    m_valueLabels = m_settings.ShowValueLabels ? Rect{0, 0, kValueStripWidth, m_client.bottom} : Rect{};
    const Size glyph = GraphGlyphSize();
    m_timeLabels = {};
    if (m_settings.ShowTimeLabels) {
        // With a client height of 200 and glyphs 12 high, the labels take 183 to 200 and the plot
        // ends at 183.
        m_timeLabels = {m_plot.left, m_client.bottom - glyph.cy - 5, m_client.right, m_client.bottom};
        m_plot.bottom = m_timeLabels.top;
    }
    m_currentValue = {};
    if (m_settings.ShowCurrentValue) {
        // The resting screen's heart-rate text, in main-window coordinates.
        const int x0 = kSkinLayout[LAYOUT_WORK_AREA].left, y0 = kSkinLayout[LAYOUT_WORK_AREA].top;
        // Four glyphs wide and one high. With the work area at (8, 7) and glyphs of 10 by 12, this
        // gives left 177, top 69, right 217, bottom 81.
        m_currentValue = {x0 + 169, y0 + 74 - glyph.cy, x0 + 169 + 4 * glyph.cx, y0 + 74};
    }
}

void CWndGraphLive::resizeEvent(QResizeEvent* event) {
    SurfaceWidget::resizeEvent(event);
    Layout();
    if (!m_offscreen.isNull()) {
        // At least 1 by 1, because an image with a zero side is null, and this branch would then
        // never make a new one when the widget grows again.
        m_offscreen = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
        m_offscreen.fill(ToQRgb(m_settings.BackColor));
    }
    if (m_started) {
        std::unique_ptr<DeviceContext> dc = GetDC();
        Paint(*dc);
    }
}

void CWndGraphLive::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        if (NavControlOwner* owner = FindNavOwner(this)) {
            const QPoint p = event->position().toPoint();
            owner->OnLButtonUp(MouseFlagsOf(*event), p.x(), p.y());
            return;
        }
    }
    SurfaceWidget::mouseReleaseEvent(event);
}

bool CWndGraphLive::IsTimerRunning() const { return m_timers->IsRunning(m_settings.TimerId); }

void CWndGraphLive::Start(DeviceContext* dc) {
    m_firstPrimary = 0;
    m_firstSecondary = 0;
    if (m_offscreen.isNull()) {
        // A widget without a size gets no image and no timer; Start has to be called again once it
        // has one.
        if (width() <= 0 || height() <= 0) return;
        m_offscreen = QImage(width(), height(), QImage::Format_RGB32);
        if (m_offscreen.isNull()) return;
    }
    m_offscreen.fill(ToQRgb(m_settings.BackColor));
    // On a first start m_started is still false here, so DisplayGraph inside Paint returns at once
    // and the trace first appears with a timer tick.
    if (!dc) {
        std::unique_ptr<DeviceContext> own = GetDC();
        Paint(*own);
    }
    if (!m_timers->IsRunning(m_settings.TimerId)) m_timers->SetTimer(m_settings.TimerId, m_settings.RedrawMs);
    m_started = true;
}

void CWndGraphLive::Stop() {
    if (m_timers) m_timers->KillTimer(m_settings.TimerId);
    // m_started stays set; the null image is what makes DisplayGraph return from now on, and a
    // resize does not bring the image back.
    m_offscreen = QImage();
}

void CWndGraphLive::Redraw() {
    // A call that arrives during a frame is dropped, not queued; the next tick draws the newer
    // data.
    if (m_busy) return;
    BusyScope busy(m_busy);
    std::unique_ptr<DeviceContext> dc = GetDC();
    DisplayGraph(*dc);
}

void CWndGraphLive::OnRedrawTimer() {
    if (!m_started || !g_graphDrawingEnabled) return;
    try {
        Redraw();
    } catch (const std::exception&) {
        // Cleared before the message is shown, so a tick that arrives meanwhile returns at once
        // and cannot raise a second one. To draw again, the flag must be set and this graph
        // started anew, since Stop drops its image.
        g_graphDrawingEnabled = false;
        Stop();
        char text[64];
        // The number is the last step reached: 2 means the trace or value text failed, 3 the value
        // labels.
        std::snprintf(text, sizeof text, "DisplayGraph() = %d", m_step);
        Operator().CaptionedMessageBox("EXCEPTION EXECUTE HANDLER", text);
    }
}

void CWndGraphLive::Paint(DeviceContext& dc) {
    dc.FillRect(m_client, m_settings.BackColor);
    dc.FillRect(m_plot, m_settings.PlotColor);
    dc.Draw3dRect(m_plot, m_settings.FrameColor, m_settings.FrameColor);
    DrawFrame(dc, true);
    DrawCurrentHeartRate();
    DisplayGraph(dc);
}

void CWndGraphLive::DisplayGraph(DeviceContext& dc) {
    if (!m_started || !m_primary || m_offscreen.isNull()) return;
    {
        // The block ends this context before the image is copied to the target.
        DeviceContext off(&m_offscreen);
        SetStep(1);
        DrawFrame(off, false);
        SetStep(2);
        if (m_settings.Kind == GRAPH_SIGNAL || m_settings.Kind == GRAPH_HEART_RATE) DrawTrace(off);
        else if (m_settings.Kind == GRAPH_CURRENT_VALUE) DrawCurrentValueText(off);
        SetStep(3);
        DrawValueLabels(off);
        SetStep(4);
    }
    dc.BitBlt(m_client.left, m_client.top, m_client.Width(), m_client.Height(), m_offscreen, 0, 0, RasterOp::SrcCopy);
    SetStep(5);
    DrawCurrentHeartRate();
    SetStep(6);
}
