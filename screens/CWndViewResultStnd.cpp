// CWndViewResultStnd.cpp - the standing result view.
#include "CWndViewResultStnd.h"

#include "CDataSource.h"
#include "CDlgMain.h"
#include "CHrvApp.h"
#include "CSkinBitmapSet.h"
#include "GraphMath.h"
#include "OperatorInterface.h"
#include "ReportScreenState.h"

#include <cmath>

// Joins the two parts of an orthostatic test on one time axis and shows the figures of the
// standing part. OpenTab analyses the resting part, keeps its beats and then analyses the standing
// part; this order matters because the second analysis uses the kept beats. StartTab copies the
// resulting figures, which the bars, their ranges, the table and the report then use. Without a
// second data id neither part is analysed and the total length stays 0.
CWndViewResultStnd::~CWndViewResultStnd() = default;

const std::vector<CWndViewResult::GraphDef>& CWndViewResultStnd::Graphs() const {
    static const std::vector<GraphDef> defs = {
        {GRAPH_HEART_RATE, {34, 51, 503, 153}}, {29, {51, 185, 109, 291}},  {30, {144, 185, 202, 291}},
        {34, {238, 185, 294, 291}},             {35, {331, 185, 389, 291}}, {33, {424, 185, 482, 291}},
    };
    return defs;
}

void CWndViewResultStnd::CreateTab(CDlgMain* dlg) {
    CWndViewResult::CreateTab(dlg);
    const int t = dlg ? dlg->HeaderPosition().y : 15;
    m_tab = {m_px + 260, m_py + t, m_px + 519, m_py + t + 26};
}

void CWndViewResultStnd::OpenTab() {
    Trace("OpenTab");
    if (!m_dlg) return;
    MakeGraphs(true);
    CHrvApp& app = TheApp();
    CDataSource& ds = Data();
    m_totalSeconds = 0;
    if (app.GetSecondDataId() != 0) {
        (void)ds.AnalyseTestData(app.GetSelectedDataId(), 1);
        // Must stand between the two analyses, which go through the same data source: Bind later
        // asks it for the resting beats and the standing beats separately.
        ds.KeepRestingBeats();
        // Read after each analysis and added up: 300 s of rest and 420 s of standing give 720.
        m_totalSeconds = m_dlg->GetViewedTestLength();
        // In this mode the standing part's analysis computes the standing
        // figures from the kept resting beats: once. Without resting beats
        // that says "No data for calculation." itself.
        NoteAnalysis(ds.AnalyseTestData(app.GetSecondDataId(), 1), true);
        m_totalSeconds += m_dlg->GetViewedTestLength();
    }
    m_report = std::make_unique<CWndPrintTestResult>();
}

void CWndViewResultStnd::Bind(size_t i, CWndGraphOffline& graph) {
    // Follows the order of Graphs(); entry 0 is the heart rate graph, which returns before the
    // table is used.
    static const int kFigure[6] = {-1, STND_MIN_HR, STND_MAX_HR, STND_TIME_TO_MAX_HR, STND_RECOVERY_TIME,
                                   STND_RATIO_30_15_HR};
    CDataSource& ds = Data();
    if (i == 0) {
        GraphSettings s = graph.Settings();
        // The window spans both parts, since the graph gets the standing beats and the resting
        // beats together.
        s.WindowSeconds = m_totalSeconds;
        graph.SetSettings(s);
        graph.SetRateSource(&ds.GetRRIntervals(), &ds.GetBeatTimes(), &ds.GetRestingRRIntervals(),
                            &ds.GetRestingBeatTimes());
        return;
    }
    // The 30:15 ratio's range is 0 to 2 and the times' 0 to 30 s, widened
    // only for a figure above them.
    const float v = m_figures[kFigure[i]];
    const float limit = kFigure[i] == STND_RATIO_30_15_HR ? 2.0f : 30.0f;
    // Graphs 1 and 2, the heart rate bars, keep the range of their base settings; the two times
    // and the ratio get one here.
    if (i >= 3) {
        GraphSettings s = graph.Settings();
        s.ValueMin = 0.0f;
        s.ValueMax = limit;
        // A time of 30 s still fits the fixed range; 34 s passes 0 and 34 to CalcNiceAxisRange and
        // takes its upper end. A figure that is not finite keeps the fixed range.
        if (std::isfinite(v) && v > limit) {
            float lo = 0.0f, hi = v;
            CalcNiceAxisRange(&lo, &hi, 5);
            s.ValueMax = hi;
        }
        graph.SetSettings(s);
    }
    graph.SetBarSource(&m_figures[kFigure[i]]);
}

void CWndViewResultStnd::StartTab() {
    Trace("StartTab");
    if (!m_dlg) return;
    m_figures = Data().GetStandingResults();  // before the settings, which read it
    SetUpGraphs();
    m_cells.clear();
    struct Row {
        int figure, decimals, top;
    };
    static const Row kRows[7] = {{STND_MIN_HR, 1, 335},         {STND_MAX_HR, 1, 347},
                                 {STND_TIME_TO_MAX_HR, 1, 359}, {STND_RECOVERY_TIME, 1, 371},
                                 {STND_RATIO_30_15_HR, 3, 383}, {STND_MIN_RR, 0, 394},
                                 {STND_MAX_RR, 0, 406}};
    for (const Row& r : kRows) {
        AddCell(180, r.top, 236, FormatValue(m_figures[r.figure], r.decimals), CSkinBitmapSet::kAlignRight);
        // No norms are looked up for these figures, so the column holds a fixed "---".
        AddCell(263, r.top, 378, "---", 1);
    }
    m_tableReady = true;
    RedrawGraphs();
    ShowNotice();
}

void CWndViewResultStnd::CloseTab() {
    CWndViewResult::CloseTab();
    m_report.reset();
}

void CWndViewResultStnd::OnLButtonDownTab(uint32_t, int x, int y) {
    if (!m_dlg) return;
    CHrvApp& app = TheApp();
    // In its own mode a press goes to Print alone, so pressing the tab of the view already shown
    // does nothing.
    if (app.GetMode() == MODE_RESULT_STANDING) {
        (void)PrintPress(x, y);
        return;
    }
    if (app.GetProtocol() != PROTOCOL_ORTHOSTATIC || !m_tab.Contains(x, y)) return;
    // An orthostatic test may be selected without its standing part; the operator is told and the
    // mode stays as it is.
    if (app.GetSecondDataId() == 0) {
        (void)Operator().MessageBox("No data.", MsgButtons::Ok, MsgIcon::None);
        return;
    }
    m_dlg->SwitchTab(SCREEN_RESULT, MODE_RESULT_STANDING);
}

void CWndViewResultStnd::OnLButtonUpTab(uint32_t, int x, int y) {
    if (m_dlg && TheApp().GetMode() == MODE_RESULT_STANDING) PrintRelease(x, y);
}

void CWndViewResultStnd::Print() {
    if (!m_report) return;
    CHrvApp& app = TheApp();
    // The figures the bars and table were made from replace those in the state, so paper and
    // screen agree.
    ResultScreenState state = ResultScreenStateOf(app);
    state.standing = m_figures;
    (void)PrintStandingView(state, *m_report, PrintHostOf(app));  // failures are shown by the print
}
