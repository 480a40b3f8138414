// CWndViewResultBsl.h - the resting result view: heart rate, spectrum and
// six bar graphs of a resting test (or the resting part of an orthostatic
// test), and its value table with the client's norms.
#ifndef TAVIMO_SCREENS_CWNDVIEWRESULTBSL_H
#define TAVIMO_SCREENS_CWNDVIEWRESULTBSL_H

#include "CWndPrintResult.h"
#include "CWndViewResult.h"

#include <memory>

class CWndViewResultBsl : public CWndViewResult {
public:
    ~CWndViewResultBsl() override;
    const char* ClassName() const override { return "CWndViewResultBsl"; }

    void CreateTab(CDlgMain* dlg) override;
    void OpenTab() override;
    void StartTab() override;
    void CloseTab() override;
    void RedrawGraphs() override;
    void OnLButtonDownTab(uint32_t flags, int x, int y) override;
    void OnLButtonUpTab(uint32_t flags, int x, int y) override;

    /// The resting tab (window coordinates).
    Rect RestingTab() const { return m_tab; }

protected:
    int Mode() const override { return MODE_RESULT_BASELINE; }
    int PanelBitmap() const override { return 250; }
    const std::vector<GraphDef>& Graphs() const override;
    void Bind(size_t i, CWndGraphOffline& graph) override;
    void Print() override;

private:
    void ComputeTable();

    Rect m_tab;
    std::unique_ptr<CWndPrintResult> m_report;
};

#endif
