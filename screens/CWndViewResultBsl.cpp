// CWndViewResultBsl.cpp - the resting result view.
#include "CWndViewResultBsl.h"

#include "CDataSource.h"
#include "CDlgMain.h"
#include "CHrvApp.h"
#include "CSkinBitmapSet.h"
#include "ReportScreenState.h"
#include "TextFormat.h"

#include <cmath>

// Presents the analysis of the selected resting test as graphs and a table with logarithms and
// norm ranges. OpenTab runs the analysis, StartTab binds the graphs to its results and computes
// the cells, and later redraws reuse them. With no test selected, the analysis, the table and the
// redraw are skipped. Outside its own mode the view still answers a press on its tab, which
// switches to it.
CWndViewResultBsl::~CWndViewResultBsl() = default;

const std::vector<CWndViewResult::GraphDef>& CWndViewResultBsl::Graphs() const {
    static const std::vector<GraphDef> defs = {
        {GRAPH_HEART_RATE, {34, 51, 286, 153}}, {GRAPH_HR_BAR, {43, 185, 64, 291}},
        {GRAPH_TIME_BARS, {89, 185, 146, 290}},  {GRAPH_POWER_BARS, {174, 185, 285, 290}},
        {GRAPH_LF_HF_BAR, {311, 185, 332, 290}}, {GRAPH_NU_BAR, {357, 185, 379, 290}},
        {GRAPH_BALANCE, {404, 185, 509, 290}},   {GRAPH_SPECTRUM, {310, 50, 509, 152}},
    };
    return defs;
}

void CWndViewResultBsl::CreateTab(CDlgMain* dlg) {
    CWndViewResult::CreateTab(dlg);
    const int t = dlg ? dlg->HeaderPosition().y : 15;
    // With m_px 14, m_py 12 and no dialog (t = 15) the tab spans x 14 to 273 and y 27 to 53. The
    // standing tab starts one pixel further right, at m_px + 260.
    m_tab = {m_px, m_py + t, m_px + 259, m_py + t + 26};
}

void CWndViewResultBsl::OpenTab() {
    Trace("OpenTab");
    if (!m_dlg) return;
    MakeGraphs(true);
    if (const int id = TheApp().GetSelectedDataId(); id != 0) NoteAnalysis(Data().AnalyseTestData(id, 1), false);
    m_report = std::make_unique<CWndPrintResult>();
}

// Positions 0 and 7 must stay the heart rate and the spectrum in Graphs(). The six between share
// one results source, along with the norm ranges and the ln power box.
void CWndViewResultBsl::Bind(size_t i, CWndGraphOffline& graph) {
    CDataSource& ds = Data();
    if (i == 0) graph.SetRateSource(&ds.GetRRIntervals(), &ds.GetBeatTimes());
    else if (i == 7) graph.SetSeriesSource(&ds.GetSpectrum());
    else graph.SetResultsSource(&ds.GetHrvResults(), NormRangesOf(TheApp()), LnPowerBoxOf(TheApp()));
}

void CWndViewResultBsl::StartTab() {
    Trace("StartTab");
    if (!m_dlg) return;
    SetUpGraphs();
    ComputeTable();
    RedrawGraphs();
    ShowNotice();
}

void CWndViewResultBsl::ComputeTable() {
    m_cells.clear();
    // Lowered first, so that the early return without a selected test leaves no table marked as
    // ready.
    m_tableReady = false;
    CHrvApp& app = TheApp();
    if (app.GetSelectedDataId() == 0) return;
    OleDateTime date;
    (void)app.GetSelectedTestDate(date);
    // Zeroed, because a pair of 0 and 0 is read below as "no norm".
    float low[12] = {}, high[12] = {};
    const bool norms = app.GetNormRanges(low, high, date);
    const HrvResults& r = Data().GetHrvResults();
    struct Row {
        int result;  // HrvResults index
        bool ln;
        int norm;    // -1: none
    };
    // The norm column indexes low and high; -1 marks a measure without a norm. ln is set for the
    // powers and LF/HF, which get a second cell with the logarithm.
    static const Row kRows[11] = {{HRV_MEAN_HR, false, 0}, {HRV_MEAN_RR, false, -1}, {HRV_SDNN, false, 1},
                                  {HRV_RMSSD, false, 3},  {HRV_TP, true, 4},        {HRV_VLF, true, 5},
                                  {HRV_LF, true, 6},       {HRV_HF, true, 8},         {HRV_LF_NU, false, -1},
                                  {HRV_HF_NU, false, -1},  {HRV_LF_HF, true, 10}};
    // The first four rows form the left block and the other seven the right one, so both blocks
    // start at 346. The order must match kRows.
    static const int kTops[11] = {346, 358, 370, 382, 346, 358, 370, 382, 393, 405, 417};
    for (int row = 0; row < 11; ++row) {
        const Row& def = kRows[row];
        const bool timeBlock = row < 4;
        const int top = kTops[row];
        const float value = r[def.result];
        AddCell(timeBlock ? 93 : 366, top, timeBlock ? 140 : 413, FormatValue(value, 1), CSkinBitmapSet::kAlignRight);
        // The logarithm only of a positive finite value; ln 1 = 0 stays empty too.
        if (def.ln && std::isfinite(value) && value > 0.0f) {
            // A power of 400 gives ln 5.99 and the cell "6.0".
            const float ln = std::log(value);
            if (ln != 0.0f) AddCell(timeBlock ? 143 : 416, top, timeBlock ? 174 : 440, FormatValue(ln, 1), CSkinBitmapSet::kAlignRight);
        }
        const float lo = def.norm >= 0 ? low[def.norm] : 0.0f, hi = def.norm >= 0 ? high[def.norm] : 0.0f;
        // Stays "---" when no norms were found, the row has none, or a limit is not finite. Limits
        // 60 and 80 read "(60.0-80.0)".
        std::string normText = "---";
        if (norms && (lo != 0.0f || hi != 0.0f) && std::isfinite(lo) && std::isfinite(hi))
            normText = FormatText("(%3.1f-%3.1f)", static_cast<double>(lo), static_cast<double>(hi));
        AddCell(timeBlock ? 176 : 442, top, timeBlock ? 259 : 508, normText, 1);
    }
    m_tableReady = true;
}

void CWndViewResultBsl::CloseTab() {
    CWndViewResult::CloseTab();
    m_report.reset();
}

void CWndViewResultBsl::RedrawGraphs() {
    // Leaves the graphs and the table undrawn while no test is selected.
    if (TheApp().GetSelectedDataId() == 0) return;
    CWndViewResult::RedrawGraphs();
}

void CWndViewResultBsl::OnLButtonDownTab(uint32_t, int x, int y) {
    if (!m_dlg) return;
    CHrvApp& app = TheApp();
    if (app.GetMode() == MODE_RESULT_BASELINE) {
        (void)PrintPress(x, y);
        return;
    }
    // Reached only from another mode; under the breathing protocol a press on the tab does
    // nothing.
    if (app.GetProtocol() != PROTOCOL_BREATHING && m_tab.Contains(x, y)) m_dlg->SwitchTab(SCREEN_RESULT, MODE_RESULT_BASELINE);
}

void CWndViewResultBsl::OnLButtonUpTab(uint32_t, int x, int y) {
    if (m_dlg && TheApp().GetMode() == MODE_RESULT_BASELINE) PrintRelease(x, y);
}

void CWndViewResultBsl::Print() {
    if (!m_report) return;
    CHrvApp& app = TheApp();
    (void)PrintRestingView(ResultScreenStateOf(app), *m_report, PrintHostOf(app));  // failures are shown by the print
}
