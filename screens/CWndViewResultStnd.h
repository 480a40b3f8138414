// CWndViewResultStnd.h - the standing result view: the heart rate over the
// resting and the standing part of an orthostatic test, five bars of the
// standing figures and their table.
#ifndef TAVIMO_SCREENS_CWNDVIEWRESULTSTND_H
#define TAVIMO_SCREENS_CWNDVIEWRESULTSTND_H

#include "CWndPrintTestResult.h"
#include "CWndViewResult.h"
#include "StandingResults.h"

#include <memory>

class CWndViewResultStnd : public CWndViewResult {
public:
    ~CWndViewResultStnd() override;
    const char* ClassName() const override { return "CWndViewResultStnd"; }

    void CreateTab(CDlgMain* dlg) override;
    void OpenTab() override;
    void StartTab() override;
    void CloseTab() override;
    void OnLButtonDownTab(uint32_t flags, int x, int y) override;
    void OnLButtonUpTab(uint32_t flags, int x, int y) override;

    const StandingResults& Figures() const { return m_figures; }
    int TotalSeconds() const { return m_totalSeconds; }
    Rect StandingTab() const { return m_tab; }

protected:
    int Mode() const override { return MODE_RESULT_STANDING; }
    int PanelBitmap() const override { return 247; }
    const std::vector<GraphDef>& Graphs() const override;
    void Bind(size_t i, CWndGraphOffline& graph) override;
    void Print() override;

private:
    StandingResults m_figures;
    int m_totalSeconds = 0;
    Rect m_tab;
    std::unique_ptr<CWndPrintTestResult> m_report;
};

#endif
