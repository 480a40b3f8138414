// CWndGraphOffline.h - the graphs of stored, analysed tests.
//
// Draws one graph kind (GraphSettings::Kind) into a plot rectangle of a
// DeviceContext, in the caller's coordinates: the result views, the beat
// editor and the reports all use it. It owns no window and no data.
//
// Use:
//     CWndGraphOffline graph;
//     graph.Init(left, top, right, bottom, owner);   // plot rectangle; owner may be null
//     graph.SetSettings(settings);                   // kind, range, colours, labels
//     graph.SetResultsSource(&results);              // one source group at a time
//     graph.Draw(dc);          // into any DeviceContext (image, window surface, page)
//     graph.Redraw();          // or into the owner window's surface
//
// The value labels stand in (plot left - 2 - 3 glyph widths .. plot left - 2)
// beside the plot, the time labels in (plot bottom + 2 .. + glyph height)
// under it. Bound sources must outlive the drawing; they are read, except the
// beat positions, which ToggleBeatAt negates. The bar and balance kinds take
// their norms as values with the results source, so drawing itself loads
// nothing. A value range, length,
// sample rate or number of divisions of zero or less draws no data; a value
// that is not finite (the log of 0) draws no bar or point. UI thread only.
#ifndef TAVIMO_APP_CWNDGRAPHOFFLINE_H
#define TAVIMO_APP_CWNDGRAPHOFFLINE_H

#include "BreathingCycle.h"
#include "DeviceContext.h"
#include "GdiGeometry.h"
#include "GraphSettings.h"
#include "HrvResults.h"
#include "ReportSources.h"
#include "SpectrumPoint.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class SurfaceWidget;

class CWndGraphOffline {
public:
    /// One drawn beat mark: the beat's sample position and the top-left
    /// corner of its mark image.
    struct Marker {
        int32_t position = 0;
        int32_t x = 0;
        int32_t y = 0;
    };

    static constexpr int kScrollStepSeconds = 5;

    CWndGraphOffline() = default;
    static std::unique_ptr<CWndGraphOffline> CreateObject() { return std::make_unique<CWndGraphOffline>(); }

    /// The plot rectangle (right and bottom exclusive) and the window that
    /// Redraw draws on (may be null); clears the marker list.
    void Init(int left, int top, int right, int bottom, SurfaceWidget* owner);
    /// Copies the settings; the visible span becomes [StartSeconds, WindowSeconds].
    void SetSettings(const GraphSettings& settings);

    /// @name Sources (each binds its group and unbinds all others)
    /// Signal: 16-bit samples at sampleRate Hz, R-R intervals (ms) and beat
    /// positions (sample indexes, negative = excluded from analysis).
    void SetSignalSource(const std::vector<int16_t>* samples, const std::vector<int16_t>* rr,
                         std::vector<int32_t>* beatPositions, int sampleRate);
    /// Heart-rate trend: R-R intervals (ms) at beat times (ms), and an
    /// optional earlier part drawn before it (both may be null).
    void SetRateSource(const std::vector<int16_t>* rr, const std::vector<uint32_t>* beatTimes,
                       const std::vector<int16_t>* earlierRR = nullptr,
                       const std::vector<uint32_t>* earlierBeatTimes = nullptr);
    /// Bar and balance kinds, with the client's norm ranges (none: the bars
    /// without norm bands) and the balance diagram's box.
    void SetResultsSource(const HrvResults* results, const std::optional<NormRanges>& norms = std::nullopt,
                          const LnPowerBox& lnPowerBox = {});
    /// The single-value bars (kinds 29 to 36).
    void SetBarSource(const float* value);
    void SetSeriesSource(const std::vector<SpectrumPoint>* spectrum);
    /// @}

    /// Draws the kind, then its labels, into dc.
    void Draw(DeviceContext& dc);
    /// Draw on a context of the owner's surface; nothing without an owner.
    void Redraw();

    /// Signal source: the span moves back by the scroll step, unless that
    /// passes 0 (then only can-scroll-back is cleared).
    void ScrollBack();
    /// Signal source: the span moves forward by the scroll step while its
    /// start stays before the end of the samples.
    void ScrollForward();
    bool CanScrollBack() const { return m_canScrollBack; }
    bool CanScrollForward() const { return m_canScrollForward; }
    int SpanStart() const { return m_spanStart; }
    int SpanEnd() const { return m_spanEnd; }

    /// @name Hit tests of the signal kind (caller's coordinates)
    /// Index of the largest sample placed in (x + 8 .. x + 24), or -1.
    int SampleIndexAt(int x) const;
    /// Index in the beat positions of the mark under (x + 16, y + 16), or -1.
    int BeatIndexAt(int x, int y) const;
    /// Negates the beat position of the mark under (x, y); false when none.
    bool ToggleBeatAt(int x, int y);
    /// @}

    /// Heart-rate trend: a black tick at the two beats of every cycle whose
    /// beat indexes are valid.
    void DrawCycleMarks(DeviceContext& dc, const std::vector<BreathingCycle>& cycles) const;
    void DrawCycleMarks(const std::vector<BreathingCycle>& cycles) const;

    /// Axis step for a maximum and a number of divisions; decimals (may be
    /// null) receives the number of decimals the step has.
    static double GetAxisStep(double max, int divisions, int* decimals = nullptr);

    const GraphSettings& Settings() const { return m_settings; }
    const Rect& PlotRect() const { return m_plot; }
    const Rect& ValueLabelRect() const { return m_valueLabels; }
    const Rect& TimeLabelRect() const { return m_timeLabels; }
    const std::vector<Marker>& Markers() const { return m_markers; }
    bool HasNorms() const { return m_norms.has_value(); }

private:
    struct Bar {
        double value;
        int normEntry;
    };

    void UnbindAll();
    bool ValueScale(double* scale) const;
    /// x of sample i of the signal, as double (before the +0.5 and trunc).
    bool SignalGeometry(int64_t* firstSample, double* pxPerSample) const;
    int TrendY(int16_t rr, double scale) const;
    int TrendX(uint32_t t, uint32_t t0, double pxPerMs) const;

    void DrawSignal(DeviceContext& dc);
    void DrawHeartRate(DeviceContext& dc);
    void DrawNormBars(DeviceContext& dc);
    void DrawNuBar(DeviceContext& dc);
    void DrawValueBar(DeviceContext& dc);
    void DrawBalance(DeviceContext& dc);
    void DrawSpectrum(DeviceContext& dc);
    void DrawValueLabels(DeviceContext& dc);
    void DrawTimeLabels(DeviceContext& dc);
    void DrawBarRect(DeviceContext& dc, const Rect& bar, COLORREF fill) const;

    GraphSettings m_settings;
    Rect m_plot;
    Rect m_valueLabels;
    Rect m_timeLabels;
    SurfaceWidget* m_owner = nullptr;
    int m_spanStart = 0;
    int m_spanEnd = 0;
    bool m_canScrollBack = false;
    bool m_canScrollForward = false;

    const std::vector<int16_t>* m_samples = nullptr;
    const std::vector<int16_t>* m_rr = nullptr;
    std::vector<int32_t>* m_beatPositions = nullptr;
    int m_sampleRate = 0;
    const std::vector<uint32_t>* m_beatTimes = nullptr;
    const std::vector<int16_t>* m_earlierRR = nullptr;
    const std::vector<uint32_t>* m_earlierBeatTimes = nullptr;
    const HrvResults* m_results = nullptr;
    const float* m_barValue = nullptr;
    const std::vector<SpectrumPoint>* m_spectrum = nullptr;

    std::optional<NormRanges> m_norms;
    LnPowerBox m_lnPowerBox;

    std::vector<Marker> m_markers;
    int m_trendOffset = 0;  // x shift of the main trend behind an earlier part
};

#endif
