// CWndViewResult.cpp - the result views' shared part.
#include "CWndViewResult.h"

#include "ButtonBar.h"
#include "CDataSource.h"
#include "CDlgMain.h"
#include "CHrvApp.h"
#include "OperatorInterface.h"
#include "Resources.h"
#include "TextFormat.h"

#include <cmath>

namespace {
constexpr COLORREF kCellBack = RgbColor(255, 255, 230);
constexpr int kPrintSlot = 48, kPrintPressedSlot = 49;
}  // namespace

CDataSource& CWndViewResult::Data() const { return TheApp().Primary(); }

std::string CWndViewResult::FormatValue(float value, int decimals) {
    // NaN and infinity print as dashes. Decimals are clamped to 0..3: -1 formats like 0 and 7 like
    // 3, so 72.46 with one decimal gives "72.5".
    if (!std::isfinite(value)) return "---";
    static const char* const kFormats[4] = {"%3.0f", "%3.1f", "%3.2f", "%3.3f"};
    return FormatText(kFormats[decimals < 0 ? 0 : decimals > 3 ? 3 : decimals], static_cast<double>(value));
}

// States other than these two give an empty text, which ShowNotice takes as nothing to show.
std::string CWndViewResult::NoticeFor(int partState) {
    switch (static_cast<CDataSource::PartState>(partState)) {
    case CDataSource::PartState::Damaged: return "Test data is damaged.";
    case CDataSource::PartState::NotAnalysable: return "No data for calculation.";
    default: return {};
    }
}

// Keeps the first failure: once a notice is waiting, later ones are ignored. With damagedOnly set,
// a part that merely cannot be analysed leaves no notice. It reads the source's last part state,
// so call it right after the analysis it reports.
void CWndViewResult::NoteAnalysis(bool analysed, bool damagedOnly) {
    const CDataSource::PartState state = Data().LastPartState();
    if (analysed || !m_notice.empty()) return;
    if (damagedOnly && state != CDataSource::PartState::Damaged) return;
    m_notice = NoticeFor(static_cast<int>(state));
}

void CWndViewResult::ShowNotice() {
    if (m_notice.empty()) return;
    // Taken out and cleared before the box opens, so a call made while it is open finds nothing to
    // show. A moved-from string has no guaranteed content, hence the explicit clear.
    const std::string text = std::move(m_notice);
    m_notice.clear();
    (void)Operator().MessageBox(text, MsgButtons::Ok, MsgIcon::None);
}

void CWndViewResult::CreateTab(CDlgMain* dlg) {
    Trace("CreateTab");
    m_dlg = dlg;
    const Rect& w = kSkinLayout[LAYOUT_WORK_AREA];
    const Rect& b = kSkinLayout[LAYOUT_BUTTON_BAR];
    const QSize panel = BitmapResourceSize(PanelBitmap());
    // Falls back to 520 x 460 when the panel bitmap reports no size, so the layout below still has
    // usable numbers.
    const int pw = panel.width() > 0 ? panel.width() : 520, ph = panel.height() > 0 ? panel.height() : 460;
    m_px = w.left + (w.Width() - pw) / 2;
    // The panel is centred in the space above the button bar. Graphs and cells use m_cy, which
    // adds the half margin again plus 5. With 20 pixels to spare, m_py is top + 10, m_cy is top +
    // 25 and the Print button moves down (10 + 5) / 2 = 7.
    m_py = w.top + (b.top - w.top - ph) / 2;
    m_cy = m_py + (b.top - w.top - ph) / 2 + 5;
    m_print = BarButtonFromLeft(0).Offset(0, ((b.top - w.top - ph) / 2 + 5) / 2);
}

// Sets defaults common to all kinds, then lets the switch override them. A kind without a case
// keeps the defaults and gets no value range here.
GraphSettings CWndViewResult::InitGraphSettings(int kind) const {
    GraphSettings s;
    s.Kind = kind;
    s.TimeDivisions = 5;
    s.ValueDivisions = 5;
    s.BackColor = RgbColor(253, 244, 249);
    s.FillColor = RgbColor(231, 231, 231);
    s.PlotColor = RgbColor(255, 255, 230);
    s.FrameColor = RgbColor(206, 197, 184);
    s.ValueTextColor = s.InkColor = 0;
    GetGraphFont(&s.ValueFont);
    // Copied only after GetGraphFont has filled ValueFont.
    s.LabelFont = s.ValueFont;
    // Shared setup of the bar kinds: trace colour, value range, a grey frame in place of the
    // default and value labels. Kinds with several bars add their BarColor fields after it.
    auto bar = [&](COLORREF trace, float lo, float hi) {
        s.TraceColor = trace;
        s.ValueMin = lo;
        s.ValueMax = hi;
        s.FrameColor = RgbColor(192, 192, 192);
        s.ShowValueLabels = true;
    };
    switch (kind) {
    case GRAPH_HEART_RATE: {
        s.TraceColor = RgbColor(143, 85, 69);
        s.ValueMin = 40;
        s.ValueMax = 140;
        // Without a main window the time span is 0.
        s.WindowSeconds = m_dlg ? m_dlg->GetViewedTestLength() : 0;
        s.ValueDivisions = 4;
        SetGraphTitle(s, "Heart Rate (beats/min): ");
        s.ShowTimeLabels = s.ShowValueLabels = true;
        break;
    }
    case GRAPH_HR_BAR: bar(RgbColor(147, 41, 41), 40, 140); break;
    case GRAPH_LF_HF_BAR: bar(RgbColor(179, 161, 201), -1, 4); break;
    case GRAPH_SPECTRUM:
        s.TraceColor = RgbColor(106, 122, 174);
        s.AccentColor = RgbColor(207, 205, 206);
        s.ValueMin = 0;
        s.ValueMax = 500;
        s.WindowSeconds = 5;
        s.AutoRange = true;
        s.ShowTimeLabels = s.ShowValueLabels = true;
        break;
    case GRAPH_BALANCE:
        s.TraceColor = RgbColor(255, 85, 69);
        s.ValueMin = 0;
        s.ValueMax = 10;
        s.WindowSeconds = 10;
        s.ShowTimeLabels = s.ShowValueLabels = true;
        break;
    case GRAPH_TIME_BARS:
        bar(RgbColor(175, 219, 220), 0, 100);
        s.BarColor1 = RgbColor(194, 157, 191);
        break;
    case GRAPH_POWER_BARS:
        bar(RgbColor(237, 150, 105), 0, 10);
        s.BarColor1 = RgbColor(96, 190, 228);
        s.BarColor2 = RgbColor(192, 221, 115);
        s.BarColor3 = RgbColor(236, 152, 150);
        break;
    case GRAPH_NU_BAR:
        bar(RgbColor(192, 221, 115), 0, 100);
        s.BarColor1 = RgbColor(236, 152, 150);
        break;
    case 29: bar(RgbColor(147, 41, 41), 40, 140); break;
    case 30: bar(RgbColor(102, 155, 103), 40, 140); break;
    case 31: bar(RgbColor(179, 161, 201), 0, 30); break;
    case 32: bar(RgbColor(99, 155, 156), 0, 30); break;
    case 33: bar(RgbColor(154, 156, 57), 0, 30); break;
    case 34: bar(RgbColor(179, 161, 201), 0, 30); break;
    case 35: bar(RgbColor(99, 155, 156), 0, 30); break;
    case 36: bar(RgbColor(160, 156, 57), 0, 5); break;
    default: break;
    }
    return s;
}

void CWndViewResult::MakeGraphs(bool redraw) {
    const auto& defs = Graphs();
    m_graphs.resize(defs.size());
    for (size_t i = 0; i < defs.size(); ++i) {
        // Graphs that already exist are kept, so a repeated call fills only the empty slots.
        // Positions come from m_px and m_cy, so CreateTab must have run.
        if (m_graphs[i]) continue;
        m_graphs[i] = CWndGraphOffline::CreateObject();
        const Rect r = defs[i].rect.Offset(m_px, m_cy);
        m_graphs[i]->Init(r.left, r.top, r.right, r.bottom, m_dlg);
        if (redraw) m_graphs[i]->Redraw();
    }
}

// Graph i takes its kind from Graphs() entry i and its data from Bind(i), so the order of Graphs()
// must be the same here as in MakeGraphs. Settings go in before the data is bound.
void CWndViewResult::SetUpGraphs() {
    const auto& defs = Graphs();
    for (size_t i = 0; i < m_graphs.size() && i < defs.size(); ++i) {
        if (!m_graphs[i]) continue;
        m_graphs[i]->SetSettings(InitGraphSettings(defs[i].kind));
        Bind(i, *m_graphs[i]);
    }
}

void CWndViewResult::CloseTab() {
    Trace("CloseTab");
    m_graphs.clear();
    m_cells.clear();
    // Cleared with the cells so DrawValueTable draws nothing until the table is built again. The
    // notice goes too, or it would appear on the next visit.
    m_tableReady = false;
    m_printPressed = false;
    m_notice.clear();
}

void CWndViewResult::OnPaintTab(DeviceContext& dc, int dx, int dy) {
    if (!m_dlg) return;
    DrawSkinSlot(dc, m_printPressed ? kPrintPressedSlot : kPrintSlot, m_print.left, m_print.top, dx, dy);
}

void CWndViewResult::RedrawGraphs() {
    for (auto& g : m_graphs)
        if (g) g->Redraw();
    // The table is drawn after the graphs, so its cells end up on top where they meet.
    DrawValueTable();
}

void CWndViewResult::AddCell(int left, int top, int right, const std::string& text, int align) {
    // The offset is applied when the cell is added, so the panel must be placed first. Each cell
    // is 9 pixels high: with m_px 14 and m_cy 30, left 10, top 20, right 50 becomes (24, 50)-(64,
    // 59).
    m_cells.push_back({Rect{left, top, right, top + 9}.Offset(m_px, m_cy), text, align});
}

void CWndViewResult::DrawValueTable() {
    if (!m_dlg || !m_tableReady) return;
    CSkinBitmapSet& skin = TheApp().Skin();
    // The skin object belongs to the application and is shared, so its back colour and owner are
    // set again before every drawing.
    skin.SetBackColor(kCellBack);
    skin.SetOwner(m_dlg);
    auto dc = m_dlg->GetDC();
    for (const Cell& c : m_cells) skin.DrawNumber(*dc, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, c.text, c.align);
}

// Returns whether the press was on the button, so the caller can tell if it was used.
bool CWndViewResult::PrintPress(int x, int y) {
    if (!m_print.Contains(x, y)) return false;
    m_printPressed = true;
    DrawSkinSlotOnWindow(kPrintPressedSlot, m_print);
    return true;
}

void CWndViewResult::PrintRelease(int x, int y) {
    // As on the stored sessions screen, a release on the button or after a press on it counts,
    // wherever the pointer has moved.
    if (!m_print.Contains(x, y) && !m_printPressed) return;
    // The flag and the slot are reset before Print runs, so the button already looks released
    // during printing and a repaint in that time agrees.
    m_printPressed = false;
    DrawSkinSlotOnWindow(kPrintSlot, m_print);
    Print();
}
