// CWndGraphLive.h - the scrolling graph of a recording screen.
//
// A child window of the main window that redraws itself from the growing
// arrays of the data sources on its own window timer (TimerId, RedrawMs):
// the raw signal over the last WindowSeconds, or the heart rate 60000 / RR at
// each beat time over the whole part. Each frame is composed in a back buffer
// and copied to the window in one go. Time is the platform clock, the one
// that stamps the data sources' ticks.
//
// Use: ApplySettings, SetValueArrays (then SetBeatTimeArrays for the heart
// rate), SetTimingSources, Start; Stop at the end of a part. The arrays and
// timing sources are not owned and must outlive the graph's use of them.
// With ShowCurrentValue the heart-rate graph also prints the newest rate in a
// rectangle of its parent window, when that is a SurfaceWidget.
//
// A frame that meets inconsistent data (a checked index out of range) stops
// the graph, disables the timed redraw of every live graph for the rest of
// the run and shows "DisplayGraph() = <step>". Lengths, rates, ranges and
// divisions of zero or less draw the frame only. UI thread only.
#ifndef TAVIMO_APP_CWNDGRAPHLIVE_H
#define TAVIMO_APP_CWNDGRAPHLIVE_H

#include "DeviceContext.h"
#include "GdiGeometry.h"
#include "GraphSettings.h"
#include "GraphTiming.h"
#include "SurfaceWidget.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class WindowTimers;

class CWndGraphLive : public SurfaceWidget {
    Q_OBJECT
public:
    static constexpr COLORREF kInitialBackColor = RgbColor(192, 192, 192);
    static constexpr COLORREF kSecondaryTraceColor = 0x800000;
    static constexpr int kValueStripWidth = 28;
    static constexpr size_t kPolylineCapacity = 12000;

    explicit CWndGraphLive(QWidget* parent = nullptr);
    ~CWndGraphLive() override;

    /// Copies the settings, lays out the rectangles and erases the window.
    void ApplySettings(const GraphSettings& settings);
    /// Binds the value arrays (16-bit samples, or R-R intervals in ms for the
    /// heart rate); unbinds the beat times.
    void SetValueArrays(const std::vector<int16_t>* primary, const std::vector<int16_t>* secondary);
    /// Heart rate: the beat times (ms ticks) of the primary values, an earlier
    /// R-R series drawn before them (may be null) and the beat times of the
    /// secondary values or of the earlier series (may be null).
    void SetBeatTimeArrays(const std::vector<uint32_t>* primaryTimes, const std::vector<int16_t>* earlierRR,
                           const std::vector<uint32_t>* secondTimes);
    /// The first and the second data source's timing (the second may be null).
    void SetTimingSources(const GraphTiming* first, const GraphTiming* second);

    /// Makes the back buffer, paints once when dc is null, starts the timer.
    void Start(DeviceContext* dc = nullptr);
    /// Stops the timer and drops the back buffer.
    void Stop();
    /// One frame on the window (skipped while a frame is being drawn).
    void Redraw();
    /// Full repaint onto dc (the window's surface).
    void Paint(DeviceContext& dc);
    /// Composes one frame in the back buffer and copies it onto dc.
    void DisplayGraph(DeviceContext& dc);
    /// What the redraw timer runs.
    void OnRedrawTimer();

    bool IsStarted() const { return m_started; }
    bool IsTimerRunning() const;
    int Step() const { return m_step; }
    const GraphSettings& Settings() const { return m_settings; }
    const Rect& PlotRect() const { return m_plot; }
    const Rect& ValueLabelRect() const { return m_valueLabels; }
    const Rect& TimeLabelRect() const { return m_timeLabels; }
    const Rect& CurrentValueRect() const { return m_currentValue; }
    const QImage& BackBuffer() const { return m_offscreen; }

    /// Timed redraw of all live graphs (set at start; cleared by a failure).
    static bool GraphDrawingEnabled();
    static void SetGraphDrawingEnabled(bool enabled);
    /// Diagnostics: called with every step number a frame reaches.
    void SetStepObserver(std::function<void(int step)> observer) { m_stepObserver = std::move(observer); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Window {
        uint32_t ms;       ///< W
        uint32_t now;
        bool elapsed;      ///< the part is longer than W
        uint32_t origin;   ///< tick of x = plot left before that
        uint32_t windowStart;
    };

    void SetStep(int step);
    void Layout();
    void DrawFrame(DeviceContext& dc, bool fullPaint);
    void DrawFixedTimeLabels(DeviceContext& dc);
    void DrawMovingTimeLabels(DeviceContext& dc);
    void DrawTrace(DeviceContext& dc);
    void DrawCurrentValueText(DeviceContext& dc);
    void DrawValueLabels(DeviceContext& dc);
    void DrawCurrentHeartRate();
    size_t FirstVisibleIndex(const std::vector<uint32_t>* times, size_t count, const GraphTiming* timing,
                             size_t* remembered);
    /// x of a sample at tick t, or false when it lies right of the plot.
    bool PlaceX(uint32_t t, const Window& w, int offset, int* x) const;
    Window WindowOf(const GraphTiming* timing, uint32_t origin) const;
    void DrawPoints(DeviceContext& dc, COLORREF color);

    GraphSettings m_settings;
    int m_windowSeconds = 0;
    int m_startSeconds = 0;
    const std::vector<int16_t>* m_primary = nullptr;
    const std::vector<int16_t>* m_secondary = nullptr;
    const std::vector<uint32_t>* m_primaryTimes = nullptr;
    const std::vector<int16_t>* m_earlierRR = nullptr;
    const std::vector<uint32_t>* m_secondTimes = nullptr;
    const GraphTiming* m_firstTiming = nullptr;
    const GraphTiming* m_secondTiming = nullptr;

    Rect m_client;
    Rect m_plot;
    Rect m_valueLabels;
    Rect m_timeLabels;
    Rect m_currentValue;
    QImage m_offscreen;
    std::unique_ptr<WindowTimers> m_timers;
    bool m_started = false;
    bool m_busy = false;
    size_t m_firstPrimary = 0;
    size_t m_firstSecondary = 0;
    std::vector<Point> m_points;
    int m_step = 0;
    std::function<void(int)> m_stepObserver;
};

#endif
