// CWndViewSummary.cpp - the trend screen.
#include "CWndViewSummary.h"

#include "ButtonBar.h"
#include "CDlgMain.h"
#include "CHrvApp.h"
#include "CMaskedBitmap.h"
#include "CNavComboBox.h"
#include "CWndPrintSummaty.h"
#include "DeviceContext.h"
#include "FontSpec.h"
#include "OperatorInterface.h"
#include "PrintFromScreens.h"
#include "ReportScreenState.h"
#include "Resources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Plots one chosen measure over the client's stored tests, up to twenty at a time, and opens a
// test when its date is double-clicked. The two combo boxes set the kind of test and the measure;
// ComputeChart loads the list when the kind has changed and turns the visible tests into m_points.
// Drawing and hit testing work from those points, so a change of page, kind or measure has to go
// through Refresh. CreateTab, OpenTab and StartTab must run in that order, as each needs what the
// one before has set up.
constexpr int kPerPage = 20;
// Pixels between two marks, and the width of a date's click area. Twenty steps take 460 of the
// chart's 464 pixels, so a change here or in kPerPage must keep the product within that width.
constexpr int kStep = 23;
constexpr COLORREF kLabelBack = 0xF9F4FD;

// Skin slots: Print 251/254; previous 282/285/281; next 280/283/284.
constexpr int kSlotPrint = 48, kSlotPrintPressed = 49;
constexpr int kSlotPrevious = 60, kSlotPreviousPressed = 61, kSlotPreviousDisabled = 62;
constexpr int kSlotNext = 63, kSlotNextPressed = 64, kSlotNextDisabled = 65;
constexpr int kSlotMark = 75;

// Id, name and axis range. The ids are stored in the parameter combo and resolved by ValueOf, so
// they must stay unique across the three tables. The ranges of the powers and of LF/HF are in
// logarithms: a top of 10 stands for a power of about 22026.
const CWndViewSummary::Measure kResting[] = {
    {0, "Mean HR", 40, 140},   {1, "Mean RR", 428, 1500}, {2, "SDNN", 0, 120},      {3, "RMS-SD", 0, 120},
    {4, "Total Power", 0, 10}, {5, "VLF", 0, 10},         {6, "LF", 0, 10},         {7, "HF", 0, 10},
    {8, "LF norm", 0, 100},    {9, "HF norm", 0, 100},    {10, "LF/HF Ratio", -1, 4},
};
// Ids run from 20 without a gap, because ValueOf subtracts 20 to index kBreathingIndex; a new row
// needs an entry there and a wider id check.
const CWndViewSummary::Measure kBreathing[] = {
    {20, "HR Min", 40, 140},         {21, "HR Max", 40, 140},          {22, "SD of HR", 5, 30},
    {23, "Max Variance of HR", 5, 30}, {24, "HR max / HR min", 0, 5},   {25, "RR Min", 428, 1500},
    {26, "RR Max", 428, 1500},       {27, "SD of RR", 100, 1000},      {28, "Max Variance of RR", 100, 1000},
    {29, "E/I Ratio", 0, 5},
};
const CWndViewSummary::Measure kStanding[] = {
    {30, "HR Min", 40, 140},        {31, "HR Max", 40, 140},        {32, "Time HR Max", 5, 30},
    {33, "Time HR - 75%", 5, 30},   {34, "30 : 15 Ratio", 0, 5},    {35, "RR Min", 428, 1500},
    {36, "RR Max", 428, 1500},
};
// Record indexes of the breathing (20-29) and standing (30-36) measures.
constexpr int kBreathingIndex[] = {1, 2, 3, 4, 5, 9, 10, 11, 12, 6};
// Position is the id minus 30: id 32, "Time HR Max", reads entry 2 and so figure 6 of the standing
// record.
constexpr int kStandingIndex[] = {0, 1, 6, 7, 5, 2, 3};

// A name's position is its combo data, which is compared with the protocol and passed to
// MeasuresOf, so the order must follow the protocol constants.
const char* const kTestTypes[] = {"Resting HRV Test", "Metronomic Breathing Test", "Orthostatic Test"};

FontSpec ChartFont(int stripHeight) {
    FontSpec f;
    f.face = "Arial";
    // The division is in whole numbers: a strip of 67 px gives 11, and 11 * 2.3 cuts down to a
    // height of 25.
    f.height = static_cast<int>(static_cast<float>(stripHeight / 6) * 2.3f);
    f.weight = 700;
    // In tenths of a degree: the text runs upwards.
    f.escapement = 900;
    return f;
}

// The widest date the strip shows, for sizing the font.
constexpr const char* kWidestDate = "00-00-0000";
constexpr int kDateMargin = 2;

}  // namespace

CWndViewSummary::CWndViewSummary() { m_background = LoadBitmapResource(274); }

// CloseTab therefore has to cope with a view that was never opened or is already closed. It still
// calls TheApp() when a dialog was set, so the application object must outlive the view.
CWndViewSummary::~CWndViewSummary() { CloseTab(); }

std::vector<CWndViewSummary::Measure> CWndViewSummary::MeasuresOf(int testKind) {
    switch (testKind) {
    case PROTOCOL_RESTING: return {std::begin(kResting), std::end(kResting)};
    case PROTOCOL_BREATHING: return {std::begin(kBreathing), std::end(kBreathing)};
    case PROTOCOL_ORTHOSTATIC: return {std::begin(kStanding), std::end(kStanding)};
    default: return {};
    }
}

// Powers and LF/HF are returned as natural logarithms, to match their axis ranges. A power of 0
// gives -inf and a negative one nan, and callers must handle both; an unknown id gives 0.
float CWndViewSummary::ValueOf(const TestSummary& t, int id) {
    const HrvResults& h = t.hrv;
    switch (id) {
    case 0: return h.meanHeartRate;
    case 1: return h.meanRR;
    case 2: return h.sdnn;
    case 3: return h.rmssd;
    case 4: return std::log(h.totalPower);
    case 5: return std::log(h.vlfPower);
    case 6: return std::log(h.lfPower);
    case 7: return std::log(h.hfPower);
    case 8: return h.lfNormalised;
    case 9: return h.hfNormalised;
    case 10: return std::log(h.lfHfRatio);
    default: break;
    }
    if (id >= 20 && id <= 29) return t.breathing[kBreathingIndex[id - 20]];
    if (id >= 30 && id <= 36) return t.standing[kStandingIndex[id - 30]];
    return 0.0f;
}

void CWndViewSummary::RangeOf(int id, float& lowest, float& highest) {
    // The range for an id that is in none of the tables; it keeps highest above lowest, which
    // MarkTop needs for its division.
    lowest = 40, highest = 140;
    for (int kind = 0; kind < 3; ++kind)
        for (const Measure& m : MeasuresOf(kind))
            if (m.id == id) lowest = m.lowest, highest = m.highest;
}

std::vector<std::string> CWndViewSummary::AxisLabels(int measureId) {
    float lowest = 0, highest = 0;
    RangeOf(measureId, lowest, highest);
    // Each label from the range itself, so that the top one is the range's top.
    std::vector<std::string> labels;
    for (int k = 0; k <= 5; ++k) {
        char text[16];
        // Six labels in five equal steps, rounded to whole numbers: 428 to 1500 gives 428, 642,
        // 857, 1071, 1286 and 1500.
        std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(lowest + k * (highest - lowest) / 5.0)));
        labels.emplace_back(text);
    }
    return labels;
}

FontSpec CWndViewSummary::DateFont(DeviceContext& dc) const {
    // The chart font, made smaller until the upright date fits its strip.
    FontSpec font = ChartFont(m_strip.Height());
    // A strip of 67 px leaves 63 for the length of the date.
    const int room = m_strip.Height() - 2 * kDateMargin;
    dc.SaveState();
    // Ends at height 6 even if the date is still too long; DrawPage limits the width it centres by
    // for that case.
    for (; font.height > 6; --font.height) {
        dc.SelectFont(font);
        if (dc.GetTextExtent(kWidestDate).cx <= room) break;
    }
    dc.RestoreState();
    return font;
}

// Puts the middle of the mark at the value's height and returns its top edge. With top 97, bottom
// 386, range 40 to 140 and a mark 7 px wide, a value of 60 lies trunc(20 * 2.89 + 0.5) = 58 px up,
// so the result is 386 - 58 - 3 = 325. Infinite values and nan give the bottom edge.
int CWndViewSummary::MarkTop(double v, float lowest, float highest, int top, int bottom, int markWidth) {
    // Clamped in floating point: ln 0 is -inf, and a nan may come from a ratio.
    if (!std::isfinite(v)) return bottom;
    const double scale = static_cast<double>(bottom - top) / (highest - lowest);
    const double y = bottom - std::trunc((v - lowest) * scale + 0.5) - markWidth / 2;
    return static_cast<int>(std::clamp(y, static_cast<double>(top), static_cast<double>(bottom)));
}

void CWndViewSummary::CreateTab(CDlgMain* dlg) {
    Trace("CreateTab");
    m_dlg = dlg;
    const Rect& work = kSkinLayout[LAYOUT_WORK_AREA];
    m_origin = {work.left, work.top};
    const int x0 = work.left, y0 = work.top;
    m_chart = {x0 + 53, y0 + 97, x0 + 517, y0 + 386};
    m_strip = {x0 + 53, y0 + 390, x0 + 517, y0 + 457};
    m_labels = {x0 + 11, y0 + 97, x0 + 50, y0 + 386};
    // Print counts from the left end of the button bar; Next is outermost on the right, with
    // Previous beside it.
    m_print = BarButtonFromLeft(0);
    m_next = BarButtonFromRight(0);
    m_previous = BarButtonFromRight(1);
    m_loaded = false;
}

void CWndViewSummary::OpenTab() {
    Trace("OpenTab");
    if (!m_dlg) return;
    // Takes a rectangle relative to the work area and moves it into window coordinates. The box
    // stays hidden until StartTab shows it.
    auto make = [this](int id, const Rect& r) {
        auto* combo = new CNavComboBox(0, m_dlg);
        combo->setObjectName(QString("Combo%1").arg(id));
        combo->setGeometry(r.Offset(m_origin.x, m_origin.y).ToQRect());
        combo->setFont(m_dlg->font());
        combo->setMaxVisibleItems(12);
        combo->hide();
        return combo;
    };
    if (!m_typeCombo) m_typeCombo = make(126, Rect{97, 17, 292, 37});
    if (!m_parameterCombo) {
        m_parameterCombo = make(140, Rect{359, 17, 516, 37});
        m_parameterCombo->SetSummaryMode(true);
    }
    m_first = 0;
    m_loaded = false;
    m_points.clear();
    // Needs both boxes to exist, since it fills the parameter list too and checks neither pointer.
    FillTestTypeCombo();
    m_report = std::make_unique<CWndPrintSummaty>();
}

// Also runs after a change in either combo box, so it has to be repeatable: showing a visible box
// again does no harm, and Refresh reloads the tests only when needed.
void CWndViewSummary::StartTab() {
    Trace("StartTab");
    if (!m_dlg || !m_typeCombo || !m_parameterCombo) return;
    m_typeCombo->show();
    m_parameterCombo->show();
    Refresh();
    TheApp().ShowStatus("Double-click on date to see selected test results.");
}

void CWndViewSummary::CloseTab() {
    Trace("CloseTab");
    m_report.reset();
    for (QPointer<CNavComboBox>* c : {&m_typeCombo, &m_parameterCombo}) {
        DropWidget(*c);
        *c = nullptr;
    }
    if (m_dlg) TheApp().ShowStatus("");
    // Makes the next opening read the list again, so tests stored in the meantime appear.
    m_loaded = false;
    m_points.clear();
    m_pressed[kPrint] = m_pressed[kNext] = m_pressed[kPrevious] = false;
}

void CWndViewSummary::FillTestTypeCombo() {
    m_typeCombo->clear();
    for (int i = 0; i < 3; ++i) m_typeCombo->addItem(kTestTypes[i], i);
    const int protocol = TheApp().GetProtocol();
    const int index = m_typeCombo->findData(protocol);
    // If the protocol is not in the list, index is -1: nothing is selected, m_kind keeps its value
    // and FillParameterCombo returns at once.
    m_typeCombo->setCurrentIndex(index);
    if (index >= 0) m_kind = protocol;
    FillParameterCombo();
}

void CWndViewSummary::FillParameterCombo() {
    if (m_typeCombo->currentIndex() < 0) return;
    m_kind = m_typeCombo->currentData().toInt();
    m_parameterCombo->clear();
    for (const Measure& m : MeasuresOf(m_kind)) m_parameterCombo->addItem(m.name, m.id);
    m_parameterCombo->setCurrentIndex(m_parameterCombo->count() > 0 ? 0 : -1);
    if (m_parameterCombo->currentIndex() >= 0) m_parameter = m_parameterCombo->currentData().toInt();
}

void CWndViewSummary::OnTestTypeChange() {
    if (!m_typeCombo || m_typeCombo->currentIndex() < 0) return;
    // The measures must be replaced before StartTab redraws, because the old m_parameter belongs
    // to the other kind of test. The page goes back to the start because the new list has its own
    // length.
    FillParameterCombo();
    m_first = 0;
    StartTab();
}

void CWndViewSummary::OnParameterChange() {
    if (!m_parameterCombo) return;
    if (m_parameterCombo->currentIndex() >= 0) m_parameter = m_parameterCombo->currentData().toInt();
    // The kind is unchanged, so the loaded tests and the current page are kept and just the points
    // are computed again.
    StartTab();
}

void CWndViewSummary::ComputeChart() {
    // The message box below opens while the flag is set; a call that arrives meanwhile returns
    // without touching m_tests or m_points.
    if (m_computing) return;
    m_computing = true;
    CHrvApp& app = TheApp();
    // -1 stands for no selection: nothing is loaded and the list is emptied.
    const int kind = m_typeCombo && m_typeCombo->currentIndex() >= 0 ? m_typeCombo->currentData().toInt() : -1;
    if (kind != m_loadedKind) m_loaded = false;
    if (!m_loaded) {
        // The standing list leaves its last pair selected: keep the operator's.
        const int selected = app.GetSelectedDataId(), second = app.GetSecondDataId();
        CDataSource& source = app.Primary();
        if (kind == PROTOCOL_RESTING) source.LoadResultList(app.GetClientId(), kind, PART_BASELINE);
        else if (kind == PROTOCOL_BREATHING) source.LoadResultList(app.GetClientId(), kind, PART_TEST);
        else if (kind == PROTOCOL_ORTHOSTATIC) source.LoadStandingResultList(app.GetClientId());
        app.SetSelectedDataId(selected);
        (void)app.SetSecondDataId(second);
        if (kind >= 0) m_tests = source.GetResultList();
        else m_tests.clear();
        // Set whatever the outcome, so an empty list is not loaded again at each redraw.
        m_loaded = true;
        m_loadedKind = kind;
        // Once per loading; each damaged row is in the trace log.
        if (std::any_of(m_tests.begin(), m_tests.end(), [](const TestSummary& t) { return t.damaged; }))
            (void)Operator().MessageBox("Test data is damaged.", MsgButtons::Ok, MsgIcon::None);
    }
    const int n = static_cast<int>(m_tests.size());
    // Keeps the last page full where possible: with 45 tests m_first reaches at most 25, with 12
    // it stays 0. Next and Previous rely on this and check no limits themselves.
    m_first = std::clamp(m_first, 0, std::max(0, n - kPerPage));
    m_points.clear();
    float lowest = 0, highest = 0;
    RangeOf(m_parameter, lowest, highest);
    const int markWidth = app.Skin().MarkSize().cx;
    for (int k = 0; k < kPerPage && m_first + k < n; ++k) {
        const TestSummary& t = m_tests[static_cast<size_t>(m_first + k)];
        ChartPoint p;
        // With a mark 7 px wide the twentieth lies at left + 3 + 437 = left + 440, inside the
        // chart.
        const int x = std::clamp(m_chart.left + markWidth / 2 + kStep * k, m_chart.left, m_chart.right);
        const float value = ValueOf(t, m_parameter);
        // A power of 0 has the logarithm -inf and is marked on the bottom edge; nan gets a
        // position too, but the next line keeps it from being drawn.
        p.mark = {x, MarkTop(value, lowest, highest, m_chart.top, m_chart.bottom, markWidth)};
        p.marked = !std::isnan(value);  // a test without this result keeps its date only
        p.hit = {x, m_strip.top, x + kStep, m_strip.bottom};
        p.date = t.date.Format("%m-%d-%Y");
        p.firstDataId = t.firstDataId;
        p.secondDataId = t.secondDataId;
        m_points.push_back(std::move(p));
    }
    // With 45 tests and m_first 25 the last test is on the page (25 + 20 = 45), so Next is
    // disabled.
    m_nextEnabled = m_first + kPerPage < n;
    m_previousEnabled = m_first > 0;
    m_computing = false;
}

void CWndViewSummary::Refresh() {
    if (!m_dlg) return;
    ComputeChart();
    RedrawGraphs();
}

void CWndViewSummary::RedrawGraphs() {
    // Draws from the points already computed and loads nothing; changed data or settings need
    // Refresh.
    if (!m_dlg || !m_typeCombo) return;
    auto dc = m_dlg->GetDC();
    DrawChart(*dc);
}

void CWndViewSummary::DrawChart(DeviceContext& dc) const {
    // The screen's background under the chart, its strips and the buttons,
    // then the chart's own; the buttons go over it.
    const QImage& screen = m_dlg->Bitmap(272);
    const Rect& work = kSkinLayout[LAYOUT_WORK_AREA];
    // Reaches one step beyond the strip, but not past the work area, and down to the end of the
    // button bar, so that older marks, dates and button states are painted over.
    const Rect area{m_labels.left, m_chart.top, std::min(work.right, m_strip.right + kStep),
                    kSkinLayout[LAYOUT_BUTTON_BAR].bottom};
    // Bitmap 272 starts at the corner of the work area, so the source position is the window
    // position less m_origin.
    dc.BitBlt(area.left, area.top, area.Width(), area.Height(), screen, area.left - m_origin.x,
              area.top - m_origin.y, RasterOp::SrcCopy);
    if (!m_background.isNull())
        dc.BitBlt(m_labels.left, m_labels.top, m_background.width(), m_background.height(), m_background, 0, 0,
                  RasterOp::SrcCopy);
    // Without tests the axis labels are left out as well; the buttons are drawn either way.
    if (!m_tests.empty()) DrawPage(dc);
    for (int b = 0; b < kButtonCount; ++b) DrawButton(dc, static_cast<Button>(b), 0, 0);
}

void CWndViewSummary::DrawPage(DeviceContext& dc) const {
    DrawAxes(dc);
    CSkinBitmapSet& skin = TheApp().Skin();
    const FontSpec font = DateFont(dc);
    dc.SaveState();
    dc.SelectFont(font);
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextColor(RgbColor(0, 0, 0));
    for (const ChartPoint& p : m_points) {
        if (p.marked) DrawMaskedBitmap(p.mark.x, p.mark.y, dc, &skin.Slot(kSlotMark));
        // Limited to the room in the strip, so that a date too long even in the smallest font is
        // not centred beyond its lower edge.
        const int width = std::min(dc.GetTextExtent(p.date).cx, m_strip.Height() - 2 * kDateMargin);
        // Upright text starts at its lower end, half its length below the middle of the strip. In
        // a strip of 67 px a date 50 px long starts at bottom - 33 + 25 = bottom - 8 and runs up
        // to bottom - 58.
        dc.TextOut(p.mark.x, m_strip.bottom - m_strip.Height() / 2 + width / 2, p.date);
    }
    dc.RestoreState();
}

void CWndViewSummary::DrawAxes(DeviceContext& dc) const {
    const std::vector<std::string> labels = AxisLabels(m_parameter);
    CSkinBitmapSet& skin = TheApp().Skin();
    const int glyph = skin.GlyphSize().cy;
    const int height = m_chart.Height();
    const COLORREF back = skin.GetBackColor();
    // The skin is shared with the rest of the application, so its back colour is put back after
    // the labels.
    skin.SetBackColor(kLabelBack);
    for (int k = 0; k <= 5; ++k) {
        // Inner labels are centred on their height; the lowest and the highest are moved inside
        // the chart by the two lines below, or half a digit would stick out.
        int y = m_chart.bottom - static_cast<int>(k * height * 0.2) - glyph / 2;
        if (k == 0) y = m_chart.bottom - glyph;
        if (k == 5) y = m_chart.top;
        skin.DrawNumber(dc, m_labels.left, y, m_labels.right, y + glyph, labels[static_cast<size_t>(k)],
                        CSkinBitmapSet::kAlignRight);
    }
    skin.SetBackColor(back);
}

void CWndViewSummary::DrawButton(DeviceContext& dc, Button b, int dx, int dy) const {
    // For Next and Previous the disabled picture comes before the pressed one, so a button that
    // becomes disabled while its flag is set does not look pressed.
    int slot = 0;
    Rect r;
    switch (b) {
    case kPrint: slot = m_pressed[kPrint] ? kSlotPrintPressed : kSlotPrint, r = m_print; break;
    case kNext:
        slot = !m_nextEnabled ? kSlotNextDisabled : m_pressed[kNext] ? kSlotNextPressed : kSlotNext, r = m_next;
        break;
    default:
        slot = !m_previousEnabled ? kSlotPreviousDisabled
               : m_pressed[kPrevious] ? kSlotPreviousPressed : kSlotPrevious;
        r = m_previous;
        break;
    }
    DrawSkinSlot(dc, slot, r.left, r.top, dx, dy);
}

void CWndViewSummary::DrawButtonsOnWindow() const {
    auto dc = m_dlg->GetDC();
    for (int b = 0; b < kButtonCount; ++b) DrawButton(*dc, static_cast<Button>(b), 0, 0);
}

void CWndViewSummary::OnPaintTab(DeviceContext& dc, int dx, int dy) {
    if (!m_dlg) return;
    // The composition gets the buttons only, shifted by dx and dy; the chart is drawn straight on
    // the window by RedrawGraphs.
    for (int b = 0; b < kButtonCount; ++b) DrawButton(dc, static_cast<Button>(b), dx, dy);
}

void CWndViewSummary::OnLButtonDownTab(uint32_t, int x, int y) {
    if (!m_dlg || TheApp().GetMode() != MODE_SUMMARY) return;
    bool changed = false;
    if (m_print.Contains(x, y)) m_pressed[kPrint] = changed = true;
    // A disabled button takes no press, so its flag stays down and nothing is redrawn for it.
    if (m_nextEnabled && m_next.Contains(x, y)) m_pressed[kNext] = changed = true;
    if (m_previousEnabled && m_previous.Contains(x, y)) m_pressed[kPrevious] = changed = true;
    if (changed) DrawButtonsOnWindow();
}

void CWndViewSummary::OnLButtonUpTab(uint32_t, int x, int y) {
    if (!m_dlg || TheApp().GetMode() != MODE_SUMMARY) return;
    if (m_print.Contains(x, y) || m_pressed[kPrint]) {
        // Cleared and redrawn first, so the button is up again while the report prints.
        m_pressed[kPrint] = false;
        DrawButtonsOnWindow();
        PrintSummary();
    }
    if ((m_next.Contains(x, y) || m_pressed[kNext]) && m_nextEnabled) {
        // Cleared before Next, whose Refresh redraws the buttons.
        m_pressed[kNext] = false;
        Next();
    }
    if ((m_previous.Contains(x, y) || m_pressed[kPrevious]) && m_previousEnabled) {
        m_pressed[kPrevious] = false;
        Previous();
    }
    m_pressed[kNext] = m_pressed[kPrevious] = false;
}

void CWndViewSummary::Next() {
    // Moves on by one test, not by a page: tests 0 to 19 become 1 to 20. ComputeChart holds
    // m_first within the list.
    ++m_first;
    Refresh();
}

void CWndViewSummary::Previous() {
    --m_first;
    Refresh();
}

void CWndViewSummary::PrintSummary() {
    // The report exists between OpenTab and CloseTab. The whole loaded list is passed on, not just
    // the visible page, along with the kind it was loaded for.
    if (!m_report) return;
    CHrvApp& app = TheApp();
    (void)PrintTrendSummary(ProgressSourceOf(app, m_tests, m_loadedKind), *m_report, PrintHostOf(app, m_chooser));
}

void CWndViewSummary::OnLButtonDblClkTab(uint32_t, int x, int y) {
    if (!m_dlg) return;
    for (const ChartPoint& p : m_points) {
        if (!p.hit.Contains(x, y)) continue;
        CHrvApp& app = TheApp();
        // The kind the points were loaded for, which decides how their ids are to be read. It is
        // copied to a local, as the switch below closes this screen.
        const int kind = m_loadedKind;
        app.SelectProtocol(kind);
        // Both ids are taken before the switch, because CloseTab clears m_points and p refers into
        // it. An orthostatic test opens on its resting part, like a resting test.
        app.SetSelectedDataId(p.firstDataId);
        (void)app.SetSecondDataId(p.secondDataId);
        m_dlg->UpdateCaption(0, "");
        // The switch closes this screen: nothing of it is used after.
        m_dlg->SwitchTab(SCREEN_RESULT, kind == PROTOCOL_BREATHING ? MODE_RESULT_BREATHING : MODE_RESULT_BASELINE);
        return;
    }
}
