// CReportPage.h - the drawing the resting and the test reports share: page
// header, table printer, bar chart, R-R tachogram, power spectrum, note field.
//
// One implementation; what differs between the two reports is a parameter
// (the table's cell font, the bar chart's small-scale labels and shift, the
// tachogram placing beats by index or by their times). Everything is drawn in
// device units of the page given. Pixel positions go through PlotPixel: R-R
// intervals of 0, NaN and infinite results land on an edge or are not drawn,
// and a divisor the data can make 0 (no intervals, duration 0, an all-zero
// spectrum) leaves the frame and labels without the curve. UI thread only.
#ifndef TAVIMO_REPORTS_CREPORTPAGE_H
#define TAVIMO_REPORTS_CREPORTPAGE_H

#include "CPrintCommon.h"
#include "ReportSources.h"

#include <functional>
#include <string>
#include <vector>

/// What the table printer reads: a separator above separatorRow when set.
struct TableStyle {
    uint8_t first = 1;
    uint8_t separator = 1;
    int separatorRow = 1;
};

/// The bar chart's differences between the reports.
struct BarChartOptions {
    /// Labels from NiceAxisStep (and bars on the same scale) when a fifth of
    /// the range is below 1.
    bool niceStepForSmallScale = false;
    /// The plot's left edge one character width further right.
    bool shiftPlot = false;
};

/// What the tachogram draws: intervals by index, or at their beat times with
/// optional breathing-cycle marks.
struct TachogramData {
    const std::vector<int16_t>* rr = nullptr;           ///< ms
    const std::vector<uint32_t>* beatTimes = nullptr;   ///< ms; null: by index
    const std::vector<BreathingCycle>* cycles = nullptr;
};

class CReportPage : public CPrintCommon {
public:
    /// Printer caps and fonts of the page, line height (1/8 inch).
    void BeginPage(DeviceContext& dc);

    /// @name Shared drawing
    /// Border, title, client block; then body(dc, frame) with current line 6.
    void DrawPageHeader(DeviceContext& dc, const std::string& title, const ReportHeader& header,
                        const std::function<void(DeviceContext&, const Rect&)>& body);
    void DrawTable(DeviceContext& dc, const Rect& area, const std::vector<std::string>& rows, int cellFont);
    void DrawBarChart(DeviceContext& dc, const Rect& area, const std::vector<float>& values,
                      const std::vector<float>& lows, const std::vector<float>& highs, float min, float max,
                      const std::string& title, const std::vector<std::string>& labels,
                      const std::vector<COLORREF>& colours, bool stacked, const BarChartOptions& options);
    void DrawTachogram(DeviceContext& dc, const Rect& area, const TachogramData& data);
    void DrawSpectrum(DeviceContext& dc, const Rect& area, const std::vector<SpectrumPoint>& spectrum);
    /// "Test note: " and two ruled lines in the 1.5 cm above the frame bottom.
    void DrawNoteField(DeviceContext& dc, const Rect& frame, const std::string& label);
    /// A section or graph title: framed, centred, font 1.
    void DrawTitle(DeviceContext& dc, const Rect& r, const std::string& text);

    int LineHeight() const { return m_lineHeight; }
    int Duration() const { return m_duration; }

protected:
    int MmH() const { return m_cmWidth / 10; }
    int MmV() const { return m_cmHeight / 10; }
    /// Outer border of a graph area, filled when the fill flag is set.
    void DrawAreaBorder(DeviceContext& dc, const Rect& area);
    void DrawPlotBox(DeviceContext& dc, const Rect& plot);
    /// The height of the tallest of the texts in the upright font (3).
    int UprightTitleHeight(DeviceContext& dc, const std::vector<std::string>& titles);
    /// The width of the widest of the texts in the current font.
    static int WidestText(DeviceContext& dc, const std::vector<std::string>& texts);
    void DrawCycleMarks(DeviceContext& dc, const Rect& plot, float minHr, float maxHr, int duration,
                        const TachogramData& data);

    int m_lineHeight = 0;
    int m_duration = 0;          ///< s, from the test row
    bool m_normsShown = false;
    bool m_fill = false;
    bool m_colouredBars = true;
    TableStyle m_tableStyle;
};

#endif
