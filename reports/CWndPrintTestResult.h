// CWndPrintTestResult.h - the one-page report of a metronomic breathing test
// or an orthostatic test, chosen by the protocol of its source.
//
// Two value tables, the R-R tachogram with the beats at their times (the
// breathing cycles marked on the breathing page), the power spectrum
// (breathing only), single-bar summary charts and a ruled note field. No
// norms. Another protocol gives the border, an empty title and the client
// block. UI thread only.
#ifndef TAVIMO_REPORTS_CWNDPRINTTESTRESULT_H
#define TAVIMO_REPORTS_CWNDPRINTTESTRESULT_H

#include "CReportPage.h"

class CWndPrintTestResult : public CReportPage {
public:
    void PrintPage(DeviceContext& dc, const TestReportSource& source);
    void DrawBreathingBody(DeviceContext& dc, const Rect& frame);
    void DrawOrthostaticBody(DeviceContext& dc, const Rect& frame);

private:
    struct Chart {
        const char* title;
        float value;
        float min, max;
        COLORREF colour;
    };
    /// Tables at the top; returns G, the top of the summary band.
    int DrawTables(DeviceContext& dc, const Rect& frame, const std::vector<std::string>& left,
                   const std::vector<std::string>& right);
    void DrawSummary(DeviceContext& dc, const Rect& frame, int g, const std::vector<Chart>& charts, bool shift);

    const TestReportSource* m_source = nullptr;
};

#endif
