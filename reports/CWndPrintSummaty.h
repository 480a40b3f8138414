// CWndPrintSummaty.h - the progress report of the trend screen's test kind.
//
// The client line, the span of test dates and four trend charts over the
// trend screen's list of test summaries (the first 50 plotted). Resting
// tests ("Resting HRV Test Progress Report"): mean heart rate; SDNN and
// RMS-SD; ln of total, VLF, LF and HF power; ln LF/HF. Breathing and
// orthostatic tests: the trend screen's measures of that kind. A point whose
// value is not finite is left out with both segments that touch it; a value
// beyond a chart's range widens the range. UI thread only.
#ifndef TAVIMO_REPORTS_CWNDPRINTSUMMATY_H
#define TAVIMO_REPORTS_CWNDPRINTSUMMATY_H

#include "CPrintCommon.h"
#include "ReportSources.h"

#include <string>
#include <vector>

class CWndPrintSummaty : public CPrintCommon {
public:
    /// A titled section of two charts (the page layout of a test kind).
    struct SectionDef;

    void PrintPage(DeviceContext& dc, const ProgressReportSource& source);
    void DrawPage(DeviceContext& dc);
    void DrawTimeDomainTrends(DeviceContext& dc, const Rect& area);
    void DrawFrequencyDomainTrends(DeviceContext& dc, const Rect& area);
    /// One chart; series[0] is the unit label, then the series names.
    void DrawTrendChart(DeviceContext& dc, const Rect& chart, const TextMetrics& tm, float lowest, float highest,
                        int labelLeft, const std::vector<std::string>& series, bool wholeNumbers);
    /// A 2 mm marker with its top-left corner at (x, y): 1 square, 2 circle,
    /// 3 triangle (apex up), 4 diamond; any other shape a square.
    void DrawMarker(DeviceContext& dc, int shape, int x, int y);

    /// Points plotted by the last page, over all series.
    int PointsDrawn() const { return m_points; }

private:
    void DrawSection(DeviceContext& dc, const Rect& area, const SectionDef& def);

    const ProgressReportSource* m_source = nullptr;
    int m_lineHeight = 0;
    int m_points = 0;
    std::string m_workText;
};

#endif
