// CWndEditTestData.cpp - the beat editing screen.
#include "CWndEditTestData.h"

#include "BreathingPartId.h"
#include "ButtonBar.h"
#include "CDataSource.h"
#include "CDlgMain.h"
#include "CHrvApp.h"
#include "GraphSettings.h"
#include "Resources.h"


namespace {

// Skin slots, normal and pressed, of Save, Insert, Remove, Reset, Search,
// next, previous (bitmaps 161/162, 290/296, 293/291, 144/143, 288/294,
// 280/283, 282/285); Save's disabled look is slot 20 (bitmap 196).
constexpr int kNormal[7] = {18, 66, 72, 9, 69, 63, 60};
// Both tables are indexed by the Button enum of the header, so a new button needs an entry at the
// same position in each. kNext is 5, which gives slot 63 at rest and slot 64 when pressed.
constexpr int kPressed[7] = {19, 67, 73, 10, 70, 64, 61};
constexpr int kSaveDisabled = 20;
constexpr int kPick = 16;  // the pick cursor's tip, px right of and below its hot spot

// viewedSeconds counts for the heart-rate trend alone. The signal keeps a fixed 10 second window
// and has AutoRange on, and callers pass 0 for it.
GraphSettings EditGraphSettings(int kind, int viewedSeconds) {
    GraphSettings s;
    s.Kind = kind;
    s.TimeDivisions = 5;
    s.ValueDivisions = 4;
    s.ShowTimeLabels = s.ShowValueLabels = true;
    s.BackColor = 0xF9F4FD;
    s.FillColor = 0xE7E7E7;
    s.PlotColor = 0xE6FFFF;
    s.ValueTextColor = 0;
    s.FrameColor = 0xB8C5CE;
    s.InkColor = 0;
    s.TraceColor = 0x45558F;
    s.FontsValid = GetGraphFont(&s.ValueFont);
    s.LabelFont = s.ValueFont;
    if (kind == GRAPH_SIGNAL) {
        s.ValueMin = 0;
        s.ValueMax = 1023;
        s.WindowSeconds = 10;
        s.AutoRange = true;
        SetGraphTitle(s, "ECG ");
    } else {
        s.WindowSeconds = viewedSeconds;
        s.ValueMin = 40;
        s.ValueMax = 140;
        SetGraphTitle(s, "Heart Rate (beats/min): ");
    }
    return s;
}

}  // namespace

CWndEditTestData::~CWndEditTestData() { Disarm(); }

CDataSource& CWndEditTestData::Data() const { return TheApp().Primary(); }

// Fixes all rectangles once, in window coordinates, from the work area and the header position.
// With no main window the header falls back to {6, 15}, so the rate graph starts 6 + 34 = 40 px
// right of and 15 + 56 = 71 px below the work area's corner.
void CWndEditTestData::CreateTab(CDlgMain* dlg) {
    Trace("CreateTab");
    m_dlg = dlg;
    const Rect& work = kSkinLayout[LAYOUT_WORK_AREA];
    const Point h = dlg ? dlg->HeaderPosition() : Point{6, 15};
    const int x0 = work.left + h.x, y0 = work.top + h.y;
    m_rateRect = {x0 + 34, y0 + 56, x0 + 509, y0 + 253};
    m_signalRect = {x0 + 34, y0 + 290, x0 + 508, y0 + 438};
    // Integer division: a header y of 15 moves the whole button row down by 3 px.
    const int down = h.y / 4;
    m_buttons[kSave] = BarButtonFromLeft(0).Offset(0, down);
    m_buttons[kInsert] = BarButtonFromLeft(1).Offset(0, down);
    m_buttons[kRemove] = BarButtonFromLeft(2).Offset(0, down);
    m_buttons[kReset] = BarButtonFromRight(0).Offset(0, down);
    m_buttons[kSearch] = BarButtonFromRight(1).Offset(0, down);
    m_buttons[kNext] = BarButtonFromRight(2).Offset(0, down);
    m_buttons[kPrevious] = BarButtonFromRight(3).Offset(0, down);
}

// Only the two modes tested here edit the breathing part or the selected id. Every other mode, the
// standing one included, falls through to the second id.
int CWndEditTestData::ModeDataId() const {
    const int mode = TheApp().GetMode();
    if (mode == MODE_EDIT_DATA || mode == MODE_EDIT_DATA_BREATHING)
        return mode == MODE_EDIT_DATA_BREATHING ? BreathingPartId() : TheApp().GetSelectedDataId();
    return TheApp().GetSecondDataId();
}

void CWndEditTestData::OpenTab() {
    Trace("OpenTab");
    if (!m_dlg) return;
    // The graphs are made only when absent, so opening twice without a close reuses them. Init
    // runs each time and places them again.
    if (!m_rate) m_rate = CWndGraphOffline::CreateObject();
    if (!m_signal) m_signal = CWndGraphOffline::CreateObject();
    m_rate->Init(m_rateRect.left, m_rateRect.top, m_rateRect.right, m_rateRect.bottom, m_dlg);
    m_signal->Init(m_signalRect.left, m_signalRect.top, m_signalRect.right, m_signalRect.bottom, m_dlg);
    // The mode's own row, or nothing (an id of 0 empties the arrays): never
    // the arrays of an earlier analysis.
    m_loadedId = ModeDataId();
    // A part too short to analyse can still be edited once its beats are loaded.
    if (!Data().AnalyseTestData(m_loadedId, 1) && Data().GetBeatPositions().empty()) m_loadedId = 0;
    // Publishes the id after the check above, so it is 0 when the analysis failed and left no
    // beats. An id of 0 also turns off StartTab, RedrawGraphs and every edit in the mouse
    // handlers.
    m_dlg->SetEditedDataId(m_loadedId);
    m_saveDisabled = true;
    m_insertArmed = m_removeArmed = m_beatsChanged = false;
    m_pressed.fill(false);
}

// m_starting turns away a nested call that arrives while the graphs are still being bound and
// drawn.
void CWndEditTestData::StartTab() {
    Trace("StartTab");
    if (!m_dlg || m_starting || m_loadedId == 0) return;
    m_starting = true;
    BindGraphs();
    RedrawGraphs();
    m_starting = false;
}

// Disarm comes first, so an edit waiting for its click gives the cursor and its lock back to the
// main window before the graphs go.
void CWndEditTestData::CloseTab() {
    Trace("CloseTab");
    Disarm();
    m_rate.reset();
    m_signal.reset();
}

// Runs after every edit, because the edit changes the arrays the graphs were given. The beat
// positions go into a member and not a local, since the signal graph gets the address of that
// vector and must not outlive it.
void CWndEditTestData::BindGraphs() {
    if (!m_rate || !m_signal) return;
    CDataSource& ds = Data();
    m_positions = ds.GetBeatPositions();
    // Read before the new settings and source go in. The loop below pages forward until the start
    // is back at this value, stopping early when no further page exists, which can happen once an
    // edit has changed the data.
    const int span = m_signal->SpanStart();
    // The signal kind is set by this method, so finding it already there means an earlier bind has
    // run and there is a page to return to.
    const bool rebinding = m_signal->Settings().Kind == GRAPH_SIGNAL;
    m_signal->SetSettings(EditGraphSettings(GRAPH_SIGNAL, 0));
    m_signal->SetSignalSource(&ds.GetSignal16(), &ds.GetRRIntervals(), &m_positions, ds.GetSampleRate());
    // An edit keeps the page the operator is on.
    if (rebinding)
        for (int guard = 0; guard < 100000 && m_signal->SpanStart() < span && m_signal->CanScrollForward(); ++guard)
            m_signal->ScrollForward();
    m_rate->SetSettings(EditGraphSettings(GRAPH_HEART_RATE, m_dlg->GetViewedTestLength()));
    m_rate->SetRateSource(&ds.GetRRIntervals(), &ds.GetBeatTimes());
}

void CWndEditTestData::RedrawGraphs() {
    if (!m_dlg || m_loadedId == 0) return;
    if (m_rate) m_rate->Redraw();
    if (m_signal) m_signal->Redraw();
}

// Draws the resting look of all buttons, with slot 20 for Save while it is disabled. The pressed
// look comes from DrawButton alone, straight onto the window.
void CWndEditTestData::DrawButtons(DeviceContext& dc, int dx, int dy) {
    for (int b = 0; b < kButtonCount; ++b) {
        const int slot = b == kSave && m_saveDisabled ? kSaveDisabled : kNormal[b];
        DrawSkinSlot(dc, slot, m_buttons[b].left, m_buttons[b].top, dx, dy);
    }
}

void CWndEditTestData::OnPaintTab(DeviceContext& dc, int dx, int dy) {
    if (m_dlg) DrawButtons(dc, dx, dy);
}

void CWndEditTestData::DrawButton(Button b, bool pressed) {
    DrawSkinSlotOnWindow(pressed ? kPressed[b] : (b == kSave && m_saveDisabled ? kSaveDisabled : kNormal[b]), m_buttons[b]);
}

void CWndEditTestData::RepaintButtons() {
    auto dc = m_dlg->GetDC();
    DrawButtons(*dc, 0, 0);
}

// Called only after the data source has accepted an edit. Save then goes from slot 20 back to slot
// 18.
void CWndEditTestData::EnableSave() {
    m_saveDisabled = false;
    RepaintButtons();
}

void CWndEditTestData::OnLButtonDownTab(uint32_t, int x, int y) {
    if (!m_dlg || m_dlg->GetScreen() != SCREEN_EDIT_DATA) return;
    // 1. Buttons.
    for (int b = 0; b < kButtonCount; ++b) {
        if (!m_buttons[b].Contains(x, y) || !Enabled(static_cast<Button>(b))) continue;
        // A page button already held is not drawn pressed a second time.
        if ((b == kNext || b == kPrevious) && m_pressed[b]) continue;
        m_pressed[b] = true;
        DrawButton(static_cast<Button>(b), true);
    }
    // Arming happens on the button's release, so the press that starts a Remove or Insert is not
    // taken as its pick; the next press is. The value is read here because Disarm clears both
    // flags.
    const bool armed = m_insertArmed || m_removeArmed;
    // 2. A mark of the signal graph (not while a Remove or Insert waits for this click).
    if (!armed && m_loadedId != 0 && m_signal) {
        // The lookup is shifted by kPick: a click at (316, 216) asks for the mark at (300, 200).
        // RemoveBeat and InsertBeat hand their click on unshifted, so the two kinds of lookup must
        // not be merged.
        const int index = m_signal->BeatIndexAt(x - kPick, y - kPick);
        // The sign is tested before the cast, as -1 would turn into a huge index.
        if (index >= 0 && Data().ToggleBeat(static_cast<size_t>(index))) {
            EnableSave();
            BindGraphs();
            RedrawGraphs();
        }
    }
    // 3. The part tabs; nothing of this screen is touched after a switch.
    const int protocol = TheApp().GetProtocol();
    const int mode = TheApp().GetMode();
    // The standing tab answers only in the orthostatic protocol, the resting tab in every protocol
    // but breathing. The tab of the mode already open does nothing.
    if (protocol == PROTOCOL_ORTHOSTATIC && mode != MODE_EDIT_DATA_STANDING && kStandingTab.Contains(x, y)) {
        Disarm();
        m_dlg->SwitchTab(SCREEN_EDIT_DATA, MODE_EDIT_DATA_STANDING);
        return;
    }
    if (protocol != PROTOCOL_BREATHING && mode != MODE_EDIT_DATA && kRestingTab.Contains(x, y)) {
        Disarm();
        m_dlg->SwitchTab(SCREEN_EDIT_DATA, MODE_EDIT_DATA);
        return;
    }
    // 4. The armed Remove and Insert take this click.
    if (armed) {
        // Both flags are copied because Disarm clears them. The click is used up even when it hits
        // no beat, and with both armed the removal runs before the insertion.
        const bool remove = m_removeArmed, insert = m_insertArmed;
        Disarm();
        if (remove) RemoveBeat(x, y);
        if (insert) InsertBeat(x, y);
    }
}

void CWndEditTestData::OnLButtonUpTab(uint32_t, int x, int y) {
    if (!m_dlg || m_dlg->GetScreen() != SCREEN_EDIT_DATA) return;
    // A button counts as hit when the pointer is over it or when it was pressed before, so sliding
    // off it does not cancel. Previous and next further down ask for both.
    auto hit = [&](Button b) { return m_buttons[b].Contains(x, y) || m_pressed[b]; };
    if (hit(kSave) && !m_saveDisabled) {
        m_pressed[kSave] = false;
        // Set before DrawButton, which picks the disabled look from this flag.
        m_saveDisabled = true;
        DrawButton(kSave, false);
        SaveEdits();
    }
    m_pressed[kSave] = false;
    if (hit(kRemove)) {
        m_pressed[kRemove] = false;
        DrawButton(kRemove, false);
        if (m_loadedId != 0) Arm(false);
    }
    if (hit(kInsert)) {
        m_pressed[kInsert] = false;
        DrawButton(kInsert, false);
        if (m_loadedId != 0) Arm(true);
    }
    if (hit(kSearch)) {
        m_pressed[kSearch] = false;
        DrawButton(kSearch, false);
        if (m_loadedId != 0) {
            // Save is enabled only if the data source reports true; the graphs are bound and drawn
            // again either way.
            if (Data().ExcludeArtifacts()) EnableSave();
            BindGraphs();
            RedrawGraphs();
        }
    }
    if (hit(kReset)) {
        m_pressed[kReset] = false;
        DrawButton(kReset, false);
        if (m_loadedId != 0) {
            if (Data().IncludeAllBeats()) EnableSave();
            BindGraphs();
            RedrawGraphs();
        }
    }
    for (Button b : {kPrevious, kNext}) {
        const bool act = m_buttons[b].Contains(x, y) && m_pressed[b];
        m_pressed[b] = false;
        DrawButton(b, false);
        if (!act || !m_signal || m_loadedId == 0) continue;
        if (b == kPrevious) m_signal->ScrollBack();
        else m_signal->ScrollForward();
        m_signal->Redraw();
    }
}

void CWndEditTestData::Arm(bool insert) {
    if (insert) m_insertArmed = true;
    else m_removeArmed = true;
    // The cursor is saved only by the first Arm. Saving again while armed would store the pick
    // cursor as the one to restore.
    if (!m_savedCursor) {
        m_savedCursor = m_dlg->cursor();
        m_dlg->setCursor(LoadCursorResource(312));
    }
    m_dlg->SetCursorLock(true);
}

// May be called at any time and more than once: the saved cursor marks that there is something to
// give back, and resetting it makes the next call do nothing more.
void CWndEditTestData::Disarm() {
    m_insertArmed = m_removeArmed = false;
    if (!m_savedCursor) return;
    if (CDlgMain* dlg = m_dlg) {
        dlg->setCursor(*m_savedCursor);
        dlg->SetCursorLock(false);
    }
    m_savedCursor.reset();
}

void CWndEditTestData::RemoveBeat(int x, int y) {
    if (!m_signal || m_loadedId == 0 || Data().GetSampleRate() <= 0) return;
    const int j = m_signal->BeatIndexAt(x, y);
    if (j < 0 || !Data().RemoveBeat(static_cast<size_t>(j))) return;
    m_beatsChanged = true;
    EnableSave();
    BindGraphs();
    RedrawGraphs();
}

// Only the column counts: x is turned into a sample index, and a negative one means that the click
// is not on the signal.
void CWndEditTestData::InsertBeat(int x, int y) {
    (void)y;
    if (!m_signal || m_loadedId == 0 || Data().GetSampleRate() <= 0) return;
    const int s = m_signal->SampleIndexAt(x);
    if (s < 0 || !Data().InsertBeat(static_cast<size_t>(s))) return;
    m_beatsChanged = true;
    EnableSave();
    BindGraphs();
    RedrawGraphs();
}

// The id is set before the message goes out, so its receiver finds the right row. m_beatsChanged
// is set by inserting or removing a beat, so toggled marks, Search and Reset on their own send
// WMU_EDIT_UNCHANGED.
void CWndEditTestData::SaveEdits() {
    m_dlg->SetEditedDataId(m_loadedId);
    if (m_loadedId != 0) m_dlg->SendMessage(m_beatsChanged ? WMU_EDIT_CHANGED : WMU_EDIT_UNCHANGED);
    m_beatsChanged = false;
}
