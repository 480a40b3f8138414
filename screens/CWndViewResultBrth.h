// CWndViewResultBrth.h - the breathing result view: heart rate with the
// breathing cycles, spectrum, six bars of the breathing figures and their
// table. It shows the breathing part of the selected test (BreathingPartId).
#ifndef TAVIMO_SCREENS_CWNDVIEWRESULTBRTH_H
#define TAVIMO_SCREENS_CWNDVIEWRESULTBRTH_H

#include "BreathingCycle.h"
#include "BreathingResults.h"
#include "CWndPrintTestResult.h"
#include "CWndViewResult.h"

#include <memory>
#include <vector>

class CWndViewResultBrth : public CWndViewResult {
public:
    ~CWndViewResultBrth() override;
    const char* ClassName() const override { return "CWndViewResultBrth"; }

    void OpenTab() override;
    void StartTab() override;
    void CloseTab() override;
    void RedrawGraphs() override;
    void OnLButtonDownTab(uint32_t flags, int x, int y) override;
    void OnLButtonUpTab(uint32_t flags, int x, int y) override;

    const BreathingResults& Figures() const { return m_figures; }
    int ShownDataId() const { return m_shownId; }

protected:
    int Mode() const override { return MODE_RESULT_BREATHING; }
    int PanelBitmap() const override { return 248; }
    const std::vector<GraphDef>& Graphs() const override;
    void Bind(size_t i, CWndGraphOffline& graph) override;
    void Print() override;

private:
    BreathingResults m_figures;
    std::vector<BreathingCycle> m_cycles;
    bool m_started = false;
    int m_shownId = 0;
    std::unique_ptr<CWndPrintTestResult> m_report;
};

#endif
