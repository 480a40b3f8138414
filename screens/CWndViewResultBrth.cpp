// CWndViewResultBrth.cpp - the breathing result view.
#include "CWndViewResultBrth.h"

#include "BreathingPartId.h"
#include "CDataSource.h"
#include "CDlgMain.h"
#include "CHrvApp.h"
#include "CSkinBitmapSet.h"
#include "ReportScreenState.h"

// Copies the breathing figures and cycles out of the data source, so that bars, table, cycle marks
// and report share one set of numbers. OpenTab must run first: it analyses the part that StartTab
// then reads. StartTab fills the copies, binds the graphs, builds the cells and only then draws.
// The heart rate and the spectrum are still bound to the data source itself.
CWndViewResultBrth::~CWndViewResultBrth() = default;

const std::vector<CWndViewResult::GraphDef>& CWndViewResultBrth::Graphs() const {
    static const std::vector<GraphDef> defs = {
        {GRAPH_HEART_RATE, {34, 51, 286, 153}}, {29, {31, 185, 89, 290}},   {30, {114, 185, 172, 290}},
        {31, {198, 185, 255, 290}},             {32, {281, 185, 338, 290}}, {33, {364, 185, 421, 290}},
        {36, {447, 185, 504, 290}},             {GRAPH_SPECTRUM, {310, 50, 509, 152}},
    };
    return defs;
}

void CWndViewResultBrth::OpenTab() {
    Trace("OpenTab");
    if (!m_dlg) return;
    m_started = false;
    MakeGraphs(false);
    // The breathing part of the pair, whichever screen chose the test.
    m_shownId = BreathingPartId();
    // The breathing figures of a part too short for the spectrum still show.
    if (m_shownId != 0) NoteAnalysis(Data().AnalyseTestData(m_shownId, 1), true);
    m_report = std::make_unique<CWndPrintTestResult>();
}

void CWndViewResultBrth::Bind(size_t i, CWndGraphOffline& graph) {
    // Indexed by graph position, so it must keep the order of Graphs(): graph 6 shows
    // BRTH_EI_RATIO. The -1 at 0 and 7 is not used as an index, because those two graphs take the
    // branches before it.
    static const int kFigure[8] = {-1, BRTH_MIN_HR, BRTH_MAX_HR, BRTH_SD_HR, BRTH_MAX_HR_SWING, BRTH_MEAN_HR_SWING,
                                   BRTH_EI_RATIO, -1};
    CDataSource& ds = Data();
    if (i == 0) graph.SetRateSource(&ds.GetRRIntervals(), &ds.GetBeatTimes());
    else if (i == 7) graph.SetSeriesSource(&ds.GetSpectrum());
    else graph.SetBarSource(&m_figures[kFigure[i]]);
}

void CWndViewResultBrth::StartTab() {
    Trace("StartTab");
    if (!m_dlg) return;
    m_started = false;
    // Filled before SetUpGraphs, since Bind hands the bar graphs addresses inside m_figures.
    m_figures = Data().GetBreathingResults();
    m_cycles = Data().GetBreathingCycles();
    SetUpGraphs();
    m_cells.clear();
    struct Row {
        int figure, decimals, top;
    };
    // Ratios get three decimals, the shortest and longest RR none: 1.25 reads "1.250".
    static const Row kRows[11] = {{BRTH_MIN_HR, 1, 319},  {BRTH_MAX_HR, 1, 330},        {BRTH_SD_HR, 1, 342},
                                  {BRTH_MAX_HR_SWING, 1, 354}, {BRTH_MEAN_HR_SWING, 1, 365}, {BRTH_EI_RATIO, 3, 377},
                                  {BRTH_MIN_RR, 0, 389},  {BRTH_MAX_RR, 0, 400},        {BRTH_SD_RR, 1, 412},
                                  {BRTH_RR_SWING, 1, 424}, {BRTH_MEAN_RR_SWING, 1, 435}};
    for (const Row& r : kRows) {
        AddCell(180, r.top, 236, FormatValue(m_figures[r.figure], r.decimals), CSkinBitmapSet::kAlignRight);
        AddCell(263, r.top, 378, "---", 1);
    }
    m_tableReady = true;
    m_started = true;
    RedrawGraphs();
    ShowNotice();
}

void CWndViewResultBrth::CloseTab() {
    CWndViewResult::CloseTab();
    m_started = false;
    m_report.reset();
}

void CWndViewResultBrth::RedrawGraphs() {
    for (auto& g : m_graphs)
        if (g) g->Redraw();
    // Until StartTab has filled the cells and cycles, a redraw stops after the graphs.
    if (!m_started) return;
    DrawValueTable();
    // Marks go on after graph 0 has been redrawn, so they lie over its curve.
    if (!m_cycles.empty() && !m_graphs.empty() && m_graphs[0]) m_graphs[0]->DrawCycleMarks(m_cycles);
}

void CWndViewResultBrth::OnLButtonDownTab(uint32_t, int x, int y) {
    if (m_dlg && TheApp().GetMode() == MODE_RESULT_BREATHING) (void)PrintPress(x, y);
}

void CWndViewResultBrth::OnLButtonUpTab(uint32_t, int x, int y) {
    if (m_dlg && TheApp().GetMode() == MODE_RESULT_BREATHING) PrintRelease(x, y);
}

void CWndViewResultBrth::Print() {
    if (!m_report) return;
    CHrvApp& app = TheApp();
    // state.cycles points at m_cycles, which must stay unchanged until the print call returns; the
    // figures are assigned into the state.
    ResultScreenState state = ResultScreenStateOf(app);
    state.breathing = m_figures;
    state.cycles = &m_cycles;
    (void)PrintBreathingView(state, *m_report, PrintHostOf(app));  // failures are shown by the print
}
