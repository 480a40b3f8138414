// CWndSelectResults.cpp - the stored sessions screen.
#include "CWndSelectResults.h"

#include "AppOptions.h"
#include "ButtonBar.h"
#include "CDlgMain.h"
#include "CHrvApp.h"
#include "FontSpec.h"
#include "LocaleDateText.h"
#include "MouseFlags.h"
#include "OperatorInterface.h"
#include "Resources.h"
#include "TblData.h"

#include <QBitmap>
#include <QHeaderView>
#include <QPixmap>

namespace {

// Function-local static, so every instance of the screen shares one set of hooks, built on first
// use. A hook that was not set is an empty std::function that tests false, which is why each
// caller checks it before the call.
SessionActions& Actions() {
    static SessionActions actions;
    return actions;
}

// These rectangles are offsets from the work area, and OnWindow adds m_origin to them. With an
// origin of (8, 7) the list's corner (21, 46) lands at (29, 53) on the window.
constexpr Rect kListRect = {21, 46, 511, 309};
// The order must match m_info: ShowTestInfo fills the texts by these indexes and DrawInfo pairs
// cell i with text i.
constexpr std::array<Rect, 4> kCells = {{{71, 330, 512, 345},    // Name
                                         {71, 357, 149, 372},    // DOB
                                         {219, 357, 269, 372},   // Gender
                                         {357, 357, 512, 372}}};  // Test Date
constexpr Rect kCommentRect = {21, 400, 512, 457};
constexpr Rect kComboRect = {105, 18, 514, 35};
constexpr COLORREF kCellColor = RgbColor(231, 231, 231);

// Normal, pressed and disabled slots of Save, Delete, Send, Export.
constexpr int kNormal[4] = {18, 21, 42, 45};
constexpr int kPressed[4] = {19, 22, 43, 46};
constexpr int kDisabled[4] = {20, 23, 44, 47};

// The index is the protocol number. The combo stores it as item data, and DeleteQuestion looks up
// the name by TestType.
const char* const kProtocols[3] = {"Resting HRV Test", "Metronomic Breathing Test", "Orthostatic Test"};

// Sized from the Name cell: height 345 - 330 = 15, width 15 * 10 / 23 = 6 in integer division.
FontSpec ScreenFont() {
    const int h = kCells[0].Height();
    return FontSpec{"Arial", h, h * 10 / 23, 700};
}

}  // namespace

void CWndSelectResults::SetActions(SessionActions actions) { Actions() = std::move(actions); }

const char* CWndSelectResults::DeviceLabel(int32_t deviceType) {
    return deviceType == DEVICE_SERIAL_PULSE || deviceType == DEVICE_PULSE_DLL ? " (PPG)" : " (ECG)";
}

CWndSelectResults::~CWndSelectResults() {
    // The widgets are children of the main window, which may delete them first. QPointer then
    // reads null, so nothing is deleted twice.
    if (m_list) delete m_list.data();
    if (m_comment) delete m_comment.data();
    if (m_combo) delete m_combo.data();
}

void CWndSelectResults::CreateTab(CDlgMain* dlg) {
    Trace("CreateTab");
    m_dlg = dlg;
    const Rect& work = kSkinLayout[LAYOUT_WORK_AREA];
    m_origin = {work.left, work.top};
    const int down = dlg ? dlg->HeaderPosition().y / 4 : 3;
    m_buttons[kSave] = BarButtonFromLeft(0).Offset(0, down);
    m_buttons[kDelete] = BarButtonFromLeft(1).Offset(0, down);
    m_buttons[kSend] = BarButtonFromRight(0).Offset(0, down);
    m_buttons[kExport] = BarButtonFromRight(1).Offset(0, down);
}

void CWndSelectResults::OpenTab() {
    Trace("OpenTab");
    if (!m_dlg) return;
    const QFont font = ResolveFont(ScreenFont());
    // Each widget is built only where its pointer is null, so a second OpenTab without CloseTab
    // keeps the existing ones. They start hidden and StartTab shows them.
    if (!m_list) {
        auto* list = new QTreeWidget(m_dlg);
        list->setObjectName("TestList");
        list->setGeometry(OnWindow(kListRect).ToQRect());
        list->setColumnCount(3);
        list->setHeaderHidden(true);
        list->setRootIsDecorated(false);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setIconSize(QSize(16, 16));
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const int third = list->viewport()->width() > 0 ? kListRect.Width() / 3 : 163;
        for (int c = 0; c < 3; ++c) list->setColumnWidth(c, third);
        // The list is the context object, so the connection ends with it. The destructor deletes
        // the list, and the captured this is not used after the screen is gone.
        QObject::connect(list, &QTreeWidget::itemClicked, list, [this](QTreeWidgetItem*, int) {
            if (m_dlg) m_dlg->OnListClick();
        });
        // A row chosen from the keyboard (arrows, Home, End) is chosen as a click chooses it.
        auto onChange = [this] {
            // One key press can raise both signals. The first handling records the id in m_shownId
            // through ShowTestInfo, so the second finds it equal and does nothing.
            if (m_dlg && ChosenId() != m_shownId) m_dlg->OnListClick();
        };
        QObject::connect(list, &QTreeWidget::itemSelectionChanged, list, onChange);
        QObject::connect(list, &QTreeWidget::currentItemChanged, list, onChange);
        // White pixels become transparent. The finished pixmap is kept as a property of the list,
        // so FillTestList need not load the resource at every refill.
        QPixmap icon = QPixmap::fromImage(LoadBitmapResource(156));
        if (!icon.isNull()) icon.setMask(icon.createMaskFromColor(Qt::white));
        list->setProperty("testIcon", QVariant::fromValue(icon));
        list->hide();
        m_list = list;
    }
    if (!m_comment) {
        m_comment = new CNavEdit(0, m_dlg, true);
        m_comment->setObjectName("Comment");
        m_comment->setGeometry(OnWindow(kCommentRect).ToQRect());
        m_comment->setFont(font);
        m_comment->hide();
    }
    if (!m_combo) {
        m_combo = new CNavComboBox(0, m_dlg);
        m_combo->setObjectName("TestType");
        m_combo->setGeometry(OnWindow(kComboRect).ToQRect());
        m_combo->setFont(font);
        m_combo->hide();
    }
    m_noTestSelected = true;
    m_saveDisabled = true;
    m_exportArmed = false;
    m_pressed.fill(false);
}

// Also the way back to a fresh screen after Send and Export: with a valid protocol the combo
// refill goes on to refill the list and drop the choice.
void CWndSelectResults::StartTab() {
    Trace("StartTab");
    if (!m_dlg || !m_list) return;
    ClearInfo();
    FillTestTypeCombo();
    m_list->show();
    if (m_combo) m_combo->show();
    if (m_comment) m_comment->show();
}

void CWndSelectResults::CloseTab() {
    Trace("CloseTab");
    DropWidget(m_list);
    DropWidget(m_comment);
    DropWidget(m_combo);
    // Nulled at once, since OpenTab builds a widget only where its pointer is null.
    m_list = nullptr;
    m_comment = nullptr;
    m_combo = nullptr;
    m_index.clear();
}

// Two independent conditions: Save follows edits of the comment, the other three buttons follow
// whether a test is chosen.
bool CWndSelectResults::Enabled(Button b) const {
    return b == kSave ? !m_saveDisabled : !m_noTestSelected;
}

int CWndSelectResults::SlotOf(Button b) const {
    // Disabled wins over pressed: Delete without a chosen test shows slot 23 even while its
    // pressed flag is set.
    if (!Enabled(b)) return kDisabled[b];
    return m_pressed[b] ? kPressed[b] : kNormal[b];
}

void CWndSelectResults::DrawButtons(DeviceContext& dc, int dx, int dy) {
    for (int b = 0; b < kButtonCount; ++b)
        DrawSkinSlot(dc, SlotOf(static_cast<Button>(b)), m_buttons[b].left, m_buttons[b].top, dx, dy);
}

// dx and dy are the window position of the context's origin, so they are subtracted. Drawing
// directly on the window passes 0, 0. Saving and restoring the state keeps the font and colours
// from leaking into later drawing.
void CWndSelectResults::DrawInfo(DeviceContext& dc, int dx, int dy) {
    dc.SaveState();
    dc.SelectFont(ScreenFont());
    dc.SetBkMode(BkMode::Transparent);
    dc.SetTextColor(0);
    for (size_t i = 0; i < kCells.size(); ++i) {
        const Rect cell = OnWindow(kCells[i]).Offset(-dx, -dy);
        // The fill erases the previous text, which the transparent background mode would otherwise
        // leave showing through.
        dc.FillRect(cell, kCellColor);
        dc.TextOut(cell.left + 2, cell.top, m_info[i]);
    }
    dc.RestoreState();
}

void CWndSelectResults::OnPaintTab(DeviceContext& dc, int dx, int dy) {
    DrawButtons(dc, dx, dy);
    // The panel is part of what the screen shows: drawn again at every composition.
    DrawInfo(dc, dx, dy);
}

void CWndSelectResults::RepaintButtons() {
    // Needs m_dlg, which is not checked here. Callers reach this only after CreateTab has set it.
    auto dc = m_dlg->GetDC();
    DrawButtons(*dc, 0, 0);
}

void CWndSelectResults::DrawInfoPanel() {
    {
        auto dc = m_dlg->GetDC();
        DrawInfo(*dc, 0, 0);
    }
    if (m_comment) m_comment->SetText(m_commentText);
}

void CWndSelectResults::ClearInfo() {
    m_info = {};
    // Zero makes any chosen row differ from the shown one, so choosing the same test again is
    // handled. SaveTestComment relies on this to get its test back into the panel.
    m_shownId = 0;
    m_commentText.clear();
    if (m_dlg) DrawInfoPanel();
}

void CWndSelectResults::FillTestTypeCombo() {
    if (!m_combo) return;
    {
        // Filling the combo changes its current index. With signals blocked the list is not filled
        // for a half-built combo, and OnTestTypeChange is called once at the end.
        const QSignalBlocker block(m_combo.data());
        m_combo->clear();
        for (int p = 0; p < 3; ++p) m_combo->addItem(kProtocols[p], p);
        const int protocol = TheApp().GetProtocol();
        // A protocol outside 0..2 leaves nothing chosen (-1), and OnTestTypeChange then skips the
        // refill.
        m_combo->setCurrentIndex(protocol >= 0 && protocol <= 2 ? protocol : -1);
    }
    ClearInfo();
    OnTestTypeChange();
}

void CWndSelectResults::OnTestTypeChange() {
    if (!m_combo) return;
    if (m_combo->currentIndex() >= 0) {
        m_noTestSelected = true;  // the list is filled again with nothing chosen
        CHrvApp& app = TheApp();
        // Must come before FillTestList, which reads the protocol back from the application.
        app.SelectProtocol(m_combo->currentData().toInt());
        FillTestList();
        ClearInfo();
        // The ids named tests of the former list, so both are dropped with the choice.
        app.SetSelectedDataId(0);
        (void)app.SetSecondDataId(0);
    }
    m_combo->show();
}

void CWndSelectResults::FillTestList() {
    if (!m_list) return;
    WaitCursor wait;
    CHrvApp& app = TheApp();
    const int protocol = app.GetProtocol();
    // Test parts are listed only for the breathing protocol with the breathing-only option set. In
    // every other case the baseline rows stand for the whole test, and SelectListedTest finds the
    // second part.
    const int part = protocol == PROTOCOL_BREATHING && (m_dlg->GetOptions().Flags & OPT_BREATHING_ONLY)
                         ? PART_TEST
                         : PART_BASELINE;
    std::vector<TestRecord> rows;
    // Without a client (id 0) no query runs and the list ends up empty.
    if (app.GetClientId() != 0) TblData(&app.Database()).ListByClientProtocolPart(app.GetClientId(), protocol, part, rows);
    m_list->clear();
    m_index.clear();
    const QIcon icon(m_list->property("testIcon").value<QPixmap>());
    for (const TestRecord& r : rows) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setIcon(0, icon);
        item->setText(0, QString::fromStdString(LocaleDateText(r.DateCreate) + DeviceLabel(r.DeviceType)));
        // The id travels with the item, so ChosenId and the loops over the rows need no lookup by
        // position.
        item->setData(0, Qt::UserRole, r.DataID);
        item->setFirstColumnSpanned(true);  // the other two columns stay empty: the text may use them
        m_index.emplace_back(r.DataID, r.TestType);
    }
    RepaintButtons();
}

int32_t CWndSelectResults::ChosenId() const {
    if (!m_list) return 0;
    if (const QTreeWidgetItem* current = m_list->currentItem(); current && current->isSelected())
        return current->data(0, Qt::UserRole).toInt();
    // Ctrl+click can leave the current item unselected. If rows 1 and 3 are selected and row 3 is
    // clicked off, row 3 stays current and the id of row 1 is returned.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected()) return m_list->topLevelItem(i)->data(0, Qt::UserRole).toInt();
    return 0;
}

void CWndSelectResults::OnListClick() {
    // With no row chosen, the panel, the flags and the application's ids stay as they were.
    if (ChosenId() == 0) return;
    m_noTestSelected = false;
    ShowTestInfo();
    RepaintButtons();
    SelectListedTest();
}

void CWndSelectResults::ShowTestInfo() {
    CHrvApp& app = TheApp();
    const ClientRecord c = app.GetClientRecord();
    m_info[0] = app.GetClientName();
    m_info[1] = c.Birthday.Format("%m-%d-%Y");
    m_info[2] = c.Sex == 0 ? "Male" : c.Sex == 1 ? "Female" : "";
    m_info[3].clear();
    m_commentText.clear();
    TestRecord row;
    // Recorded even if the lookup fails, so the selection signals do not repeat the work. The date
    // and comment were cleared above and stay empty in that case.
    m_shownId = ChosenId();
    if (TblData(&app.Database()).FindById(m_shownId, row)) {
        m_info[3] = LocaleDateText(row.DateCreate);
        m_commentText = row.Note;
    }
    DrawInfoPanel();
}

void CWndSelectResults::SelectListedTest() {
    const int32_t id = ChosenId();
    CHrvApp& app = TheApp();
    // m_index supplies the test type of the chosen row without a query. The second id is zeroed
    // before the search for a second part, so one from the previous choice cannot remain.
    for (const auto& [dataId, testType] : m_index) {
        if (dataId != id) continue;
        app.SetSelectedDataId(dataId);
        app.SelectProtocol(testType);
        (void)app.SetSecondDataId(0);
        if (testType == PROTOCOL_ORTHOSTATIC || testType == PROTOCOL_BREATHING) {
            TblData table(&app.Database());
            TestRecord row;
            // The second part belongs to a baseline row (a breathing-only row is its own test).
            if (table.FindById(dataId, row) && row.PartType == PART_BASELINE)
                (void)app.SetSecondDataId(table.FindTestPart(app.GetClientId(), row.DateCreate, row.TestType,
                                                             row.SampleRate, row.DeviceType));
        }
        break;
    }
    m_dlg->UpdateCaption(0, "");
}

void CWndSelectResults::OnCommentChange() {
    // Only the first edit enables and redraws Save; further typing returns here.
    if (!m_saveDisabled) return;
    m_saveDisabled = false;
    RepaintButtons();
}

void CWndSelectResults::OnLButtonDownTab(uint32_t flags, int x, int y) {
    if (!m_dlg || TheApp().GetMode() != MODE_SELECT_RESULTS) return;
    // Arms on a press anywhere in the screen, not only on a button. The next release disarms it
    // before running the hook.
    if (flags & MouseControl) m_exportArmed = true;
    for (int b = 0; b < kButtonCount; ++b) {
        if (!m_buttons[b].Contains(x, y) || !Enabled(static_cast<Button>(b))) continue;
        m_pressed[b] = true;
        DrawSkinSlotOnWindow(kPressed[b], m_buttons[b]);
    }
}

void CWndSelectResults::OnLButtonUpTab(uint32_t, int x, int y) {
    if (!m_dlg || TheApp().GetMode() != MODE_SELECT_RESULTS) return;
    if (m_exportArmed) {
        m_exportArmed = false;
        if (Actions().exportResults) Actions().exportResults();
    }
    for (int b = 0; b < kButtonCount; ++b) {
        // A button acts if the release falls on it or if it took the press, so dragging off a
        // pressed button does not cancel it.
        if (!m_buttons[b].Contains(x, y) && !m_pressed[b]) continue;
        m_pressed[b] = false;
        // Asked again at the release, because an action run earlier in this loop can change the
        // flags: Delete sets m_noTestSelected, which also governs Send and Export.
        if (!Enabled(static_cast<Button>(b))) continue;
        switch (b) {
        case kSave:
            // Cleared before the save, because SaveTestComment refills the list and that repaints
            // the buttons from this flag.
            m_saveDisabled = true;
            DrawSkinSlotOnWindow(kDisabled[b], m_buttons[b]);
            SaveTestComment();
            if (m_list) m_list->setFocus();
            break;
        case kDelete:
            m_noTestSelected = true;
            DrawSkinSlotOnWindow(kNormal[b], m_buttons[b]);
            DeleteTest();
            break;
        case kSend:
            DrawSkinSlotOnWindow(kNormal[b], m_buttons[b]);
            SendSelectedTests();
            break;
        case kExport:
            DrawSkinSlotOnWindow(kNormal[b], m_buttons[b]);
            ExportSelectedTest();
            break;
        default: break;
        }
    }
}

void CWndSelectResults::SaveTestComment() {
    // The text and the chosen id are taken first: ClearInfo empties the box and the refill drops
    // the selection. The row is read whole before Note is replaced, so its other fields are
    // written back with their stored values.
    if (m_comment) m_commentText = m_comment->GetText();
    TblData table(&TheApp().Database());
    TestRecord row;
    const int32_t saved = ChosenId();
    if (table.FindById(saved, row)) {
        row.Note = m_commentText;
        // Without arrays: the stored blobs and their Compress code stay as they are.
        (void)table.Update(row, nullptr, nullptr, nullptr);  // a failed write is reported by the table
    }
    ClearInfo();
    FillTestList();
    DrawInfoPanel();
    // The saved test stays the chosen one (the list's change shows it again).
    for (int i = 0; m_list && i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->data(0, Qt::UserRole).toInt() == saved) m_list->setCurrentItem(m_list->topLevelItem(i));
}

std::string CWndSelectResults::DeleteQuestion(const TestRecord& row) {
    // The range check guards the three-entry table; an unknown type gives an empty name.
    const char* protocol = row.TestType >= 0 && row.TestType <= 2 ? kProtocols[row.TestType] : "";
    return std::string("You are about to delete selected session record.\n") + protocol + ", " +
           LocaleDateText(row.DateCreate) + "\nAll data in this record will be lost! Proceed !?";
}

void CWndSelectResults::DeleteTest() {
    const int32_t id = ChosenId();
    CHrvApp& app = TheApp();
    TblData table(&app.Database());
    TestRecord chosen;
    // The order matters: the question needs the row that FindById fills, so without a choice or a
    // stored row the operator is not asked.
    if (id == 0 || !table.FindById(id, chosen) ||
        Operator().MessageBox(DeleteQuestion(chosen), MsgButtons::YesNo, MsgIcon::None) != MsgResult::Yes) {
        RepaintButtons();  // disabled until a test is clicked again
        return;
    }
    // The second part is looked up before anything is deleted, since the search works from values
    // in the baseline row. 0 means there is none.
    int32_t linked = 0;
    for (const auto& [dataId, testType] : m_index) {
        if (dataId != id) continue;
        TestRecord row;
        // Only a baseline row has a second part. (A baseline whose second part
        // was never stored still takes a test part of the same device recorded
        // within 30 minutes after it.)
        if ((testType == PROTOCOL_BREATHING || testType == PROTOCOL_ORTHOSTATIC) && table.FindById(dataId, row) &&
            row.PartType == PART_BASELINE)
            linked = table.FindTestPart(app.GetClientId(), row.DateCreate, row.TestType, row.SampleRate,
                                        row.DeviceType);
        break;
    }
    (void)table.DeleteByKey(id);  // failures are reported by the table
    if (linked != 0) (void)table.DeleteByKey(linked);
    // No id may name a deleted row.
    for (int32_t gone : {id, linked}) {
        if (gone == 0) continue;
        if (app.GetSelectedDataId() == gone) app.SetSelectedDataId(0);
        if (app.GetSecondDataId() == gone) (void)app.SetSecondDataId(0);
    }
    ClearInfo();
    FillTestList();
    DrawInfoPanel();
    m_noTestSelected = true;
    RepaintButtons();
}

void CWndSelectResults::SendSelectedTests() {
    if (!m_list) return;
    // The ids are gathered in list order before the hook runs, and StartTab afterwards refills the
    // list. With no row selected the hook is skipped but the screen is still reset.
    std::vector<int32_t> ids;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected()) ids.push_back(m_list->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    if (!ids.empty() && Actions().sendTests) Actions().sendTests(TheApp().GetClientId(), ids);
    StartTab();
}

void CWndSelectResults::ExportSelectedTest() {
    // Exports the application's selected test, set by SelectListedTest, so one test goes out even
    // if several rows are selected. StartTab clears that id, so it must come after the hook.
    if (Actions().exportTest) Actions().exportTest(TheApp().GetSelectedDataId());
    StartTab();
}
