// CWndOptions.cpp - the options screen.
#include "CWndOptions.h"

#include "AppOptionsHolder.h"
#include "ButtonBar.h"
#include "CDlgMain.h"
#include "CHrvApp.h"
#include "CNavEdit.h"
#include "FieldText.h"
#include "FontSpec.h"
#include "LocaleDateText.h"
#include "TblClient.h"
#include "TblData.h"
#include "TblInfo.h"

#include <climits>
#include <filesystem>

namespace {

// The position here is the box number: drawing and clicks pair kBoxFlags[i] with kBoxes[i], and
// kReminderBox must stay the index of OPT_BACKUP_REMINDER. Reorder all of them together.
constexpr uint16_t kBoxFlags[5] = {OPT_SELECT_LAST_CLIENT, OPT_SELECT_LAST_TEST, OPT_BACKUP_REMINDER,
                                   OPT_PPG_DEVICE, OPT_ECG_DEVICE};
constexpr size_t kReminderBox = 2;
// The same colour as kBeige in the skin palette, so the square cleared behind a box blends into
// the background.
constexpr COLORREF kBoxBackground = RgbColor(245, 230, 223);

// Normal and pressed slots per button (Default, Update, Restore, Backup).
constexpr int kNormalSlot[4] = {54, 57, 80, 77};
constexpr int kPressedSlot[4] = {55, 58, 81, 78};
constexpr int kUpdateDisabledSlot = 59;

}  // namespace

CWndOptions::~CWndOptions() {
    // Covers destruction while the screen is still open; CloseTab leaves m_edit null.
    if (m_edit) delete m_edit.data();
}

AppOptionsHolder& CWndOptions::Holder() const { return m_dlg->OptionsHolder(); }

void CWndOptions::CreateTab(CDlgMain* dlg) {
    Trace("CreateTab");
    // Must come before any use of Holder(), which goes through m_dlg.
    m_dlg = dlg;
    const Rect& work = kSkinLayout[LAYOUT_WORK_AREA];
    m_origin = {work.left, work.top};
    m_buttons[kDefault] = BarButtonFromLeft(0);
    m_buttons[kUpdate] = BarButtonFromLeft(1);
    // Counted from the right edge, so Restore is outermost and Backup stands to its left.
    m_buttons[kRestore] = BarButtonFromRight(0);
    m_buttons[kBackup] = BarButtonFromRight(1);
    m_open = m_shown = false;
    Holder().LoadOptions(true);
}

void CWndOptions::OpenTab() {
    Trace("OpenTab");
    // Opening again without a CloseTab between keeps the existing edit instead of making a second
    // one.
    if (!m_edit) {
        m_edit = new CNavEdit(0, m_dlg);
        m_edit->setObjectName("BackupDays");
        m_edit->SetNumberLimit(UINT16_MAX);  // what BackupDays holds
        m_edit->setGeometry(OnWindow(kEdit).ToQRect());
        const int height = kEdit.Height();
        // Multiplying before the integer division matters: a height of 17 gives 170 / 23 = 7,
        // while 10 / 23 taken first would be 0.
        m_edit->setFont(ResolveFont(FontSpec{"Arial", height, height * 10 / 23, 700}));
        // Stays hidden until StartTab has filled it from the options.
        m_edit->hide();
    }
    m_ticked.Load(259);
    m_empty.Load(260);
    m_selected.Load(261);
    m_unselected.Load(262);
    m_pressed.fill(false);
    // While this flag is clear, DrawButton shows Update as disabled and a click on it does
    // nothing.
    Holder().SetChanged(false);
    m_open = true;
    Holder().LoadOptions(true);
}

void CWndOptions::StartTab() {
    Trace("StartTab");
    Holder().LoadOptions(true);
    {
        auto dc = m_dlg->GetDC();
        DrawMarks(*dc, 0, 0);
        DrawButton(*dc, kUpdate, 0, 0);
    }
    TheApp().ShowStatus("Select appropriate settings then click 'Update'");
    m_shown = true;
    // Sets the text and the enabled state before the edit becomes visible.
    SyncEdit();
    if (m_edit) m_edit->show();
}

void CWndOptions::CloseTab() {
    Trace("CloseTab");
    DropWidget(m_edit);
    // With the pointer null, SyncEdit and OnBackupDaysChange return at once, and the next OpenTab
    // builds a new edit.
    m_edit = nullptr;
    m_ticked.Free();
    m_empty.Free();
    m_selected.Free();
    m_unselected.Free();
    m_shown = false;
    m_open = false;
    TheApp().ShowStatus("");
}

void CWndOptions::DrawButton(DeviceContext& dc, Button b, int dx, int dy) {
    int slot = m_pressed[b] ? kPressedSlot[b] : kNormalSlot[b];
    // The disabled look wins over both the normal and the pressed one. The changed flag is read at
    // each draw, so set or clear it before redrawing.
    if (b == kUpdate && !Holder().IsChanged()) slot = kUpdateDisabledSlot;
    DrawSkinSlot(dc, slot, m_buttons[b].left, m_buttons[b].top, dx, dy);
}

void CWndOptions::DrawBox(DeviceContext& dc, size_t box, int dx, int dy) {
    const Rect r = OnWindow(kBoxes[box]);
    const int side = m_ticked.Width() > 0 ? m_ticked.Width() : 19;
    // Masked drawing leaves the key-coloured pixels untouched, so without this fill an old tick
    // could show through the empty box. The side falls back to 19 when the bitmap has no width.
    dc.FillRect(Rect::FromSize(r.left - dx, r.top - dy, side, side), kBoxBackground);
    AppOptions o;
    Holder().GetOptions(o);
    DrawMaskedBitmap(r.left - dx, r.top - dy, dc, (o.Flags & kBoxFlags[box]) ? &m_ticked : &m_empty);
}

void CWndOptions::DrawMarks(DeviceContext& dc, int dx, int dy) {
    AppOptions o;
    Holder().GetOptions(o);
    // Only exactly 300 selects the first mark; any other stored length shows the second as
    // selected.
    const bool five = o.BaselineLength == 300;
    const Rect r5 = OnWindow(kRadio5), r10 = OnWindow(kRadio10);
    DrawMaskedBitmap(r5.left - dx, r5.top - dy, dc, five ? &m_selected : &m_unselected);
    DrawMaskedBitmap(r10.left - dx, r10.top - dy, dc, five ? &m_unselected : &m_selected);
    for (size_t box = 0; box < kBoxes.size(); ++box) DrawBox(dc, box, dx, dy);
}

// dc's origin lies at window position (dx, dy), so the drawing methods subtract it from window
// coordinates. Drawing directly on the window passes 0, 0.
void CWndOptions::OnPaintTab(DeviceContext& dc, int dx, int dy) {
    for (int b = 0; b < kButtonCount; ++b) DrawButton(dc, static_cast<Button>(b), dx, dy);
    DrawMarks(dc, dx, dy);
}

void CWndOptions::DrawOnWindow(Button b) {
    auto dc = m_dlg->GetDC();
    DrawButton(*dc, b, 0, 0);
}

void CWndOptions::SetChanged() {
    Holder().SetChanged(true);
    DrawOnWindow(kUpdate);
}

// Brings the edit in line with the held options. The number can be edited only while the reminder
// flag is set, but its text is filled in either case.
void CWndOptions::SyncEdit() {
    if (!m_edit) return;
    AppOptions o;
    Holder().GetOptions(o);
    m_edit->SetText(std::to_string(o.BackupDays));
    m_edit->setEnabled((o.Flags & OPT_BACKUP_REMINDER) != 0);
}

void CWndOptions::OnLButtonDownTab(uint32_t, int x, int y) {
    if (TheApp().GetMode() != MODE_OPTIONS) return;
    for (int b = 0; b < kButtonCount; ++b) {
        if (!m_buttons[b].Contains(x, y)) continue;
        // An unchanged Update is not marked as pressed.
        if (b == kUpdate && !Holder().IsChanged()) continue;
        m_pressed[b] = true;
        DrawOnWindow(static_cast<Button>(b));
    }
    // Boxes and radio marks act on the press, buttons on the release. Changes go into the held
    // options only; the database row is written when Update calls SaveOptions.
    AppOptions& o = Holder().Edit();
    auto dc = m_dlg->GetDC();
    for (size_t box = 0; box < kBoxes.size(); ++box) {
        if (!OnWindow(kBoxes[box]).Contains(x, y)) continue;
        // Flips the one bit, and must come before DrawBox, which reads the options again. A second
        // click restores the bit, but the changed flag stays set.
        o.Flags ^= kBoxFlags[box];
        DrawBox(*dc, box, 0, 0);
        SetChanged();
        // Only this box decides whether the number of days can be edited.
        if (box == kReminderBox) SyncEdit();
    }
    const bool on5 = OnWindow(kRadio5).Contains(x, y), on10 = OnWindow(kRadio10).Contains(x, y);
    if (on5 || on10) {
        o.BaselineLength = on5 ? 300 : 600;
        // Both marks are redrawn, since selecting one clears the other.
        DrawMarks(*dc, 0, 0);
        SetChanged();
    }
}

void CWndOptions::OnLButtonUpTab(uint32_t, int x, int y) {
    if (TheApp().GetMode() != MODE_OPTIONS) return;
    for (int b = 0; b < kButtonCount; ++b) {
        if (!m_buttons[b].Contains(x, y) && !m_pressed[b]) continue;
        // Cleared and redrawn before the action below, so the button already looks released while
        // a backup or restore runs.
        m_pressed[b] = false;
        DrawOnWindow(static_cast<Button>(b));
        switch (b) {
        case kDefault:
            Holder().SetDefaultOptions(true);
            {
                auto dc = m_dlg->GetDC();
                DrawMarks(*dc, 0, 0);
                DrawButton(*dc, kUpdate, 0, 0);
            }
            // The defaults may change the reminder flag and the days, so the edit is refreshed
            // along with the marks.
            SyncEdit();
            break;
        case kUpdate:
            if (!Holder().IsChanged()) break;
            // Cleared before the redraw so that Update turns disabled; SaveOptions takes its
            // values from the held options and does not need the flag.
            Holder().SetChanged(false);
            DrawOnWindow(kUpdate);
            SaveOptions();
            break;
        case kBackup: BackupDatabase(); break;
        case kRestore: RestoreDatabase(); break;
        default: break;
        }
    }
}

uint16_t CWndOptions::ParseBackupDays(const std::string& text) {
    // Keeps the low 16 bits: a parsed 70000 becomes 4464, and -1 becomes 65535.
    return static_cast<uint16_t>(static_cast<uint32_t>(ParseIntField(text)) & 0xFFFFu);
}

void CWndOptions::OnBackupDaysChange() {
    if (!m_edit) return;
    Holder().Edit().BackupDays = ParseBackupDays(m_edit->GetText());
    // Redraws only the Update button. Calling SyncEdit here would replace the text while it is
    // being typed.
    SetChanged();
}

void CWndOptions::SaveOptions() {
    CHrvDatabase& db = TheApp().Database();
    TblInfo table(&db);
    InfoRecord info;
    // Reading the row first keeps its fields outside Options as they were when it is written back.
    // Without a row, a new one is made from the size of the database file.
    if (!table.Read(info)) {
        std::error_code ec;
        // The overload with an error code does not throw; a failure counts as size 0. A larger
        // file is capped, so 3,000,000,000 bytes become 2,147,483,647.
        const auto size = std::filesystem::file_size(db.GetName(), ec);
        info = TblInfo::MakeNewRow(ec ? 0 : static_cast<int32_t>(std::min<uintmax_t>(size, INT32_MAX)));
    }
    AppOptions& o = Holder().Edit();
    // These three lengths are fixed and have no control on this screen. They go into both the held
    // options and the row, so the two agree after saving.
    o.BreathingLength = 60;
    o.SpareLength = 300;
    o.StandingLength = 120;
    info.Options.BaselineLength = o.BaselineLength;
    info.Options.Flags = o.Flags;
    info.Options.BackupDays = o.BackupDays;
    info.Options.BreathingLength = 60;
    info.Options.SpareLength = 300;
    info.Options.StandingLength = 120;
    (void)table.Write(info);  // a failed write is reported by the table
}

void CWndOptions::BackupDatabase() {
    // Declined, cancelled or failed: the operator has been told; the listing
    // is written in every case.
    (void)TheApp().Database().Backup();
    LogDatabaseListing();
}

void CWndOptions::RestoreDatabase() {
    CHrvApp& app = TheApp();
    // Unless a restore succeeded, the options, the selected client and the screen stay as they
    // are.
    if (!app.Database().Restore().ok()) return;  // declined, cancelled or refused: told already
    // Another file: its options, and no client or test of the old one.
    Holder().LoadOptions(false);
    // The options just loaded have no edits yet, so this must precede the redraw below for Update
    // to appear disabled.
    Holder().SetChanged(false);
    app.SelectClient(0);
    {
        auto dc = m_dlg->GetDC();
        DrawMarks(*dc, 0, 0);
        DrawButton(*dc, kUpdate, 0, 0);
    }
    SyncEdit();
}

// Logs a heading for each client, one line for each of the client's tests and then a spacer line.
void CWndOptions::LogDatabaseListing() {
    CHrvApp& app = TheApp();
    TblClient clients(&app.Database());
    TblData data(&app.Database());
    std::vector<ClientRecord> all;
    clients.ListAll(all);
    for (const ClientRecord& c : all) {
        app.Log("--------  " + c.FirstName + "  " + c.LastName + "  " + LocaleDateText(c.Birthday) + "  " +
                (c.Sex == 0 ? "Male" : "Female") + "--------  ");
        std::vector<TestRecord> tests;
        data.ListByClient(c.ClientID, tests);
        for (const TestRecord& t : tests) {
            static const char* const kTypes[] = {"Resting HRV - ", "Breathing Test - ", "Orthostatic Test  - "};
            std::string line;
            // The range check guards the array index; a test of another type gets no type text but
            // is still listed with its date.
            if (t.TestType >= 0 && t.TestType <= 2) line += kTypes[t.TestType];
            if (t.PartType == 0) line += " Baseline ";
            else if (t.PartType == 1) line += " Test ";
            line += LocaleDateText(t.DateCreate);
            // A new vector for each test, so intervals from the previous one cannot hide missing
            // data.
            std::vector<int16_t> rr;
            // Only the intervals are asked for. A failed load and an empty list both give "No
            // Data".
            if (!data.LoadSignals(t.DataID, &rr, nullptr, nullptr) || rr.empty()) line += "        No Data";
            app.Log(line);
        }
        app.Log("      ");
    }
}
