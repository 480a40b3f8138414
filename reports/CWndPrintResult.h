// CWndPrintResult.h - the one-page report of a resting HRV test.
//
// Client and test block, time- and frequency-domain tables against the
// client's norms, R-R tachogram, power spectrum, summary bar charts, the
// autonomic balance diagram and a ruled note field. Each print reads its
// source anew; the interval series is kept until the next print. UI thread only.
#ifndef TAVIMO_REPORTS_CWNDPRINTRESULT_H
#define TAVIMO_REPORTS_CWNDPRINTRESULT_H

#include "CReportPage.h"

class CWndPrintResult : public CReportPage {
public:
    /// Fonts, line height, then the page.
    void PrintPage(DeviceContext& dc, const RestingReportSource& source);
    void DrawBody(DeviceContext& dc, const Rect& frame);
    /// The diagram; returns the classification sentence (not printed).
    std::string DrawBalanceDiagram(DeviceContext& dc, const Rect& area);

    const std::vector<int16_t>& Intervals() const { return m_intervals; }

private:
    const RestingReportSource* m_source = nullptr;
    std::vector<int16_t> m_intervals;
};

#endif
