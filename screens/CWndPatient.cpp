// CWndPatient.cpp - the client screen.
#include "CWndPatient.h"

#include "ButtonBar.h"
#include "CDlgMain.h"
#include "CHrvApp.h"
#include "CNavComboBox.h"
#include "CNavDateTimeCtrl.h"
#include "CNavEdit.h"
#include "FieldText.h"
#include "FontSpec.h"
#include "OperatorInterface.h"
#include "Resources.h"
#include "TblClient.h"

#include <QBitmap>
#include <QListWidget>
#include <QPixmap>


namespace {

// One pair of hooks serves the whole program. It is built on the first call, so SetExchange works
// before a client screen exists.
ClientExchange& Exchange() {
    static ClientExchange exchange;
    return exchange;
}

/// Form fields 1..15: rectangle (offsets from the work area) and, for the
/// edits, the record's string.
struct FieldDef {
    // Offsets from the work area; OnWindow adds m_origin before the rectangle is given to a
    // widget.
    Rect rect;
    std::string ClientRecord::*text;  // nullptr: date, combo or Zip
};
// Row 0 is a placeholder, so a row's index equals its field number and the index used in m_fields.
// Moving a row also means changing the kField constants below, and it changes the order in which
// MoveFocus walks the form.
const std::array<FieldDef, 16> kFields = {{
    {{}, nullptr},
    {{102, 234, 238, 249}, &ClientRecord::FirstName},
    {{338, 234, 510, 249}, &ClientRecord::LastName},
    {{102, 260, 203, 276}, &ClientRecord::Alias},
    {{264, 258, 359, 277}, nullptr},  // birthday
    {{434, 259, 512, 275}, nullptr},  // sex
    {{129, 287, 512, 302}, &ClientRecord::Street},
    {{59, 314, 248, 329}, &ClientRecord::City},
    {{307, 314, 346, 329}, &ClientRecord::State},
    {{437, 314, 512, 329}, nullptr},  // Zip
    {{113, 340, 248, 355}, &ClientRecord::csHomePhone},
    {{377, 340, 512, 355}, &ClientRecord::csWorkPhone},
    {{73, 367, 264, 382}, &ClientRecord::Email},
    {{108, 393, 512, 408}, &ClientRecord::Diagnosis},
    {{108, 420, 512, 435}, &ClientRecord::Medications},
    {{108, 446, 512, 462}, &ClientRecord::AddInfo},
}};
constexpr int kFieldBirthday = 4, kFieldSex = 5, kFieldAlias = 3, kFieldState = 8, kFieldZip = 9;
constexpr int kAliasLength = 10, kStateLength = 2;
const char* const kAliasText = "A unique alias nickname must be specified!";
const char* const kBirthdayText = "The birthday can not be later than today!";
const char* const kSaveText = "Client data has been changed.\nSave changes?";
constexpr Rect kListRect = {19, 18, 516, 226};

// Slots: normal, pressed and (Save, Delete, Send) disabled.
constexpr int kNormal[5] = {12, 18, 21, 42, 83};
constexpr int kPressed[5] = {13, 19, 22, 43, 84};
// Indexed by Button like the two arrays above. New and Receive have no disabled look, so their
// entries repeat the normal slot and SlotOf does not read them.
constexpr int kDisabled[5] = {12, 20, 23, 44, 83};

/// Orders clients by name without regard to case, ties by ClientID.
class ClientItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    // The list calls this while sorting. "anna" with ClientID 3 and "Anna" with ClientID 7 compare
    // equal as text, so 3 comes first; without the tie-break their order would not be fixed.
    bool operator<(const QListWidgetItem& other) const override {
        const int c = text().compare(other.text(), Qt::CaseInsensitive);
        if (c != 0) return c < 0;
        return data(Qt::UserRole).toInt() < other.data(Qt::UserRole).toInt();
    }
};

// Counts UTF-16 units rather than bytes, so an alias of ten two-byte letters (20 bytes in UTF-8)
// passes a limit of 10 uncut, and no such letter is split in the middle.
std::string Cut(const std::string& utf8, int characters) {
    return QString::fromStdString(utf8).left(characters).toStdString();
}

}  // namespace

// Replaces both hooks together: a hook left empty in the argument is unset afterwards, even if it
// was set before.
void CWndPatient::SetExchange(ClientExchange exchange) { Exchange() = std::move(exchange); }

CWndPatient::CWndPatient() {
    // New clients start with both numeric phone columns 0.
    m_record = ClientRecord{};
}

// The main window is the parent of these widgets and may have destroyed them already. QPointer is
// then null, which keeps this from deleting them twice.
CWndPatient::~CWndPatient() {
    if (m_list) delete m_list.data();
    for (auto& f : m_fields)
        if (f) delete f.data();
}

// Sets up geometry only; the widgets are made later by OpenTab, which needs the m_dlg stored here.
void CWndPatient::CreateTab(CDlgMain* dlg) {
    Trace("CreateTab");
    m_dlg = dlg;
    const Rect& work = kSkinLayout[LAYOUT_WORK_AREA];
    m_origin = {work.left, work.top};
    m_buttons[kNew] = BarButtonFromLeft(0);
    m_buttons[kSave] = BarButtonFromLeft(1);
    m_buttons[kDelete] = BarButtonFromLeft(2);
    m_buttons[kSend] = BarButtonFromRight(0);
    m_buttons[kReceive] = BarButtonFromRight(1);
}

// Returns nullptr for a number outside 1..15 and for a field whose widget is not there, as after
// CloseTab. Callers loop over the fields and rely on this instead of testing whether the screen is
// open.
QWidget* CWndPatient::Field(int field) const {
    if (field < 1 || field > 15) return nullptr;
    return m_fields[static_cast<size_t>(field)];
}

// The cast also gives nullptr for the date picker and the combo box. The loops that load, clear
// and store text use this to pass over fields 4 and 5.
CNavEdit* CWndPatient::Edit(int field) const { return qobject_cast<CNavEdit*>(Field(field)); }

// Makes just the widgets that are missing, so a repeated OpenTab keeps the existing ones and their
// connections.
void CWndPatient::CreateControls() {
    // The first name's height sets the font for the whole form: 249 - 234 = 15 high, and 15 * 10 /
    // 23 = 6 wide in integer division.
    const int height = kFields[1].rect.Height();
    const QFont font = ResolveFont(FontSpec{"Arial", height, height * 10 / 23, 700});
    if (!m_list) {
        auto* list = new QListWidget(m_dlg);
        list->setObjectName("ClientList");
        list->setGeometry(OnWindow(kListRect).ToQRect());
        list->setFrameShape(QFrame::NoFrame);
        list->setViewMode(QListView::ListMode);
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(true);
        // Several clients can be selected for Send, while opening and deleting use the first
        // selected one.
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setSortingEnabled(true);
        list->setIconSize(QSize(16, 16));
        list->setFont(ResolveFont(FontSpec{"Arial", 15, 0, 400}));
        // The list is also the context object, so the connection ends with it. The click goes
        // through the main window instead of calling this class's OnListClick directly.
        QObject::connect(list, &QListWidget::itemClicked, list, [this](QListWidgetItem*) {
            if (m_dlg) m_dlg->OnListClick();
        });
        list->hide();
        m_list = list;
    }
    for (int f = 1; f <= 15; ++f) {
        if (m_fields[static_cast<size_t>(f)]) continue;
        QWidget* w = nullptr;
        if (f == kFieldBirthday) {
            auto* date = new CNavDateTimeCtrl(m_dlg);
            // dateChanged also fires when code calls setDate, so ClearForm and RecordToForm block
            // the picker's signals; the flag is meant for the operator's changes.
            QObject::connect(date, &QDateEdit::dateChanged, date, [this] { m_birthdayChanged = true; });
            w = date;
        } else if (f == kFieldSex) {
            auto* combo = new CNavComboBox(5, m_dlg);
            // The order is part of the stored data: the index goes into ClientRecord::Sex, 0 for
            // Male and 1 for Female, with -1 for no choice.
            combo->addItems({"Male", "Female"});
            w = combo;
        } else {
            auto* edit = new CNavEdit(f, m_dlg);
            // What the columns hold, visible as the operator types.
            if (f == kFieldAlias) edit->SetLimitText(kAliasLength);
            if (f == kFieldState) edit->SetLimitText(kStateLength);
            if (f == kFieldZip) edit->SetNumberLimit(INT32_MAX);
            w = edit;
        }
        w->setObjectName(QString("Field%1").arg(f));
        w->setGeometry(OnWindow(kFields[static_cast<size_t>(f)].rect).ToQRect());
        w->setFont(font);
        // Stays hidden until StartTab has filled the list and cleared the form.
        w->hide();
        m_fields[static_cast<size_t>(f)] = w;
    }
}

void CWndPatient::OpenTab() {
    Trace("OpenTab");
    if (!m_dlg) return;
    CreateControls();
    // The icon is kept as a property of the list, so FillClientList can reuse it at each refill
    // without loading the bitmap again. White pixels become transparent through the mask.
    if (m_list && m_list->count() == 0) {
        QPixmap icon = QPixmap::fromImage(LoadBitmapResource(165));
        if (!icon.isNull()) icon.setMask(icon.createMaskFromColor(Qt::white));
        m_list->setProperty("clientIcon", QVariant::fromValue(icon));
    }
    ClearForm();
    m_newRecord = m_editing = false;
    m_pressed.fill(false);
}

// Needs the widgets from OpenTab and returns without them. ImportClients calls it again to go back
// to the idle state with a freshly read list.
void CWndPatient::StartTab() {
    Trace("StartTab");
    if (!m_dlg || !m_list) return;
    ClearForm();
    FillClientList();
    // Fields stay locked until New is pressed or a client is opened, so nothing can be typed that
    // has no record to go to.
    EnableControls(false);
    m_newRecord = m_editing = false;
    m_list->show();
    for (int f = 1; f <= 15; ++f)
        if (QWidget* w = Field(f)) w->show();
    TheApp().ShowStatus("");
}

// The pointers are cleared at once because the widgets are deleted later. Otherwise an OpenTab
// before that deletion would find the old widgets through CreateControls and make no new ones.
void CWndPatient::CloseTab() {
    Trace("CloseTab");
    DropWidget(m_list);
    m_list = nullptr;
    for (auto& f : m_fields) {
        DropWidget(f);
        f = nullptr;
    }
}

// A held button wins over its enabled state. In a new form m_editing and m_newRecord are both
// true, so Save shows slot 18 and Delete slot 23, as there is no stored client to delete yet.
int CWndPatient::SlotOf(Button b) const {
    if (m_pressed[b]) return kPressed[b];
    switch (b) {
    case kSave: return m_editing ? kNormal[b] : kDisabled[b];
    case kDelete: return m_editing && !m_newRecord ? kNormal[b] : kDisabled[b];
    // m_loaded is set when the first client is opened and is not cleared with the form; what is
    // sent comes from the list selection.
    case kSend: return m_loaded ? kNormal[b] : kDisabled[b];
    default: return kNormal[b];
    }
}

void CWndPatient::DrawButtons(DeviceContext& dc, int dx, int dy) {
    for (int b = 0; b < kButtonCount; ++b)
        DrawSkinSlot(dc, SlotOf(static_cast<Button>(b)), m_buttons[b].left, m_buttons[b].top, dx, dy);
}

void CWndPatient::OnPaintTab(DeviceContext& dc, int dx, int dy) {
    DrawButtons(dc, dx, dy);
}

// Draws straight to the window for state changes that happen outside a paint; OnPaintTab draws the
// same slots during one.
void CWndPatient::RepaintButtons() {
    if (!m_dlg) return;
    auto dc = m_dlg->GetDC();
    DrawButtons(*dc, 0, 0);
}

// Shows the pressed look first, then runs the part of the action that belongs to the press. The
// rest follows in Released, normally from OnLButtonUpTab.
void CWndPatient::OnLButtonDownTab(uint32_t, int x, int y) {
    if (TheApp().GetMode() != MODE_PATIENT) return;
    for (int b = 0; b < kButtonCount; ++b) {
        if (!m_buttons[b].Contains(x, y)) continue;
        if (b == kSend && !m_loaded) continue;
        m_pressed[b] = true;
        DrawSkinSlotOnWindow(kPressed[b], m_buttons[b]);
        switch (b) {
        case kNew:
            ClearForm();
            // Must come before MoveFocus, since a disabled widget cannot take the focus.
            EnableControls(true);
            // Field 0 does not exist; one step forward from it lands on field 1, the first name.
            MoveFocus(0, true);
            break;
        case kSave:
            // Without an open form the press changes the look of the button and nothing is saved.
            if (m_editing) {
                m_lastSave = SaveClient();
                if (m_list) m_list->setFocus();
                // A refused save asked in a message box, which took the release.
                if (!m_lastSave) EndPress(static_cast<Button>(b));
            }
            break;
        case kDelete:
            if (DeleteClient()) EndPress(static_cast<Button>(b));  // as above: the question took it
            break;
        // Send and Receive do their work on the release.
        default: break;
        }
        return;
    }
}

// The flag is cleared before SlotOf is asked, or the pressed slot would be drawn again. The test
// at the top keeps the release action from running a second time for the same press.
void CWndPatient::EndPress(Button b) {
    if (!m_pressed[b]) return;
    m_pressed[b] = false;
    DrawSkinSlotOnWindow(SlotOf(b), m_buttons[b]);
    Released(b, true);
}

void CWndPatient::OnLButtonUpTab(uint32_t, int x, int y) {
    if (TheApp().GetMode() != MODE_PATIENT) return;
    for (int b = 0; b < kButtonCount; ++b) {
        // The second condition lets a pressed button come up again when the mouse was dragged off
        // it to an empty part of the window.
        if (!m_buttons[b].Contains(x, y) && !m_pressed[b]) continue;
        const bool pressed = m_pressed[b];
        m_pressed[b] = false;
        DrawSkinSlotOnWindow(SlotOf(static_cast<Button>(b)), m_buttons[b]);
        Released(static_cast<Button>(b), pressed);
        return;
    }
}

void CWndPatient::Released(Button b, bool pressed) {
    switch (b) {
    case kNew:
        // The press has already cleared and enabled the form; from here on Save adds a record
        // instead of updating one.
        m_newRecord = m_editing = true;
        RepaintButtons();
        break;
    case kSave: RepaintButtons(); break;
    case kDelete:
        m_newRecord = m_editing = false;
        RepaintButtons();
        break;
    case kSend:
        // A release that merely ends over the button, with the press made elsewhere, must not
        // start a transfer. The same test guards Receive.
        if (m_loaded && pressed) ExportSelectedClients();
        break;
    case kReceive:
        if (pressed) ImportClients();
        break;
    default: break;
    }
}

void CWndPatient::OnListClick() {
    // Read before CanCloseTab: a save in there refills the list, which drops the selection and the
    // items. The number survives and lets SelectOnly find the client again.
    const int32_t id = FirstSelectedId();
    if (id == 0) return;
    // Opening a client leaves the form: a changed one is saved or dropped first.
    if (IsFormChanged()) {
        if (!CanCloseTab()) {
            SelectOnly(m_record.ClientID);  // the list shows the client the form holds
            return;
        }
        if (FirstSelectedId() == 0) SelectOnly(id);  // a save refilled the list
    }
    TblClient table(&TheApp().Database());
    // Read into a local record, so a failed lookup leaves m_record and the form as they were.
    ClientRecord rec;
    if (!table.FindById(id, rec)) return;
    m_record = rec;
    m_loaded = true;
    RecordToForm();
    m_newRecord = false;
    m_editing = true;
    RepaintButtons();
    TheApp().SelectClient(id);
    EnableControls(true);
}

// Accepts 0 as a start as well as 1..15. Forward from 15 gives 16, which becomes 1; back from 1
// gives 0, which becomes 15.
void CWndPatient::MoveFocus(int field, bool forward) {
    int next = forward ? field + 1 : field - 1;
    if (next > 15) next = 1;
    if (next < 1) next = 15;
    QWidget* w = Field(next);
    if (!w) return;
    if (CNavEdit* edit = Edit(next)) {
        // The focus goes to the inner editor of the CNavEdit, and selecting the text lets the
        // operator type over it.
        edit->Editor()->setFocus(Qt::TabFocusReason);
        edit->SelectAll();
    } else {
        // Backwards into the date field lands on its last section.
        w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
}

// Also resets m_record, so a following save cannot carry over the ClientID or values of the client
// shown before. It leaves m_newRecord and m_editing to the caller.
void CWndPatient::ClearForm() {
    m_record = ClientRecord{};
    for (int f = 1; f <= 15; ++f)
        if (CNavEdit* e = Edit(f)) e->SetText("");
    if (auto* combo = qobject_cast<CNavComboBox*>(Field(kFieldSex))) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(-1);
    }
    if (auto* date = qobject_cast<CNavDateTimeCtrl*>(Field(kFieldBirthday))) {
        const QSignalBlocker block(date);
        date->setDate(QDate::currentDate());
    }
    // A new form's picker shows today: what it shows is what Save stores.
    m_birthdayShown = true;
    m_birthdayChanged = false;
    // Taken last, when the fields hold their final values; IsFormChanged compares against this
    // snapshot.
    m_shownForm = FormText();
}

void CWndPatient::RecordToForm() {
    if (m_record.ClientID == 0) return ClearForm();
    for (int f = 1; f <= 15; ++f) {
        CNavEdit* e = Edit(f);
        if (!e) continue;
        // Zip is a number in the record and 0 stands for none, so it is shown as an empty field.
        if (f == kFieldZip) e->SetText(m_record.Zip == 0 ? "" : std::to_string(m_record.Zip));
        else if (kFields[static_cast<size_t>(f)].text) e->SetText(m_record.*kFields[static_cast<size_t>(f)].text);
    }
    if (auto* combo = qobject_cast<CNavComboBox*>(Field(kFieldSex))) {
        const QSignalBlocker block(combo);
        // A stored value other than 0 or 1, such as 2, shows as no choice.
        combo->setCurrentIndex(m_record.Sex == 0 || m_record.Sex == 1 ? m_record.Sex : -1);
    }
    const OleDateTime& b = m_record.Birthday;
    // An empty OLE date of 0 is 30 December 1899 and so counts as no birthday. The picker then
    // keeps the date it had, and m_birthdayShown = false stops FormToRecord from storing that
    // leftover date.
    m_birthdayShown = b.GetStatus() == OleDateTime::valid && b.GetYear() > 1900;
    if (m_birthdayShown)
        if (auto* date = qobject_cast<CNavDateTimeCtrl*>(Field(kFieldBirthday))) {
            const QSignalBlocker block(date);
            date->setDate(QDate(b.GetYear(), b.GetMonth(), b.GetDay()));
        }
    m_birthdayChanged = false;
    m_shownForm = FormText();
}

// Both sides of the comparison in IsFormChanged come from here, so a field is noticed as changed
// only if its value is added to this list.
std::vector<std::string> CWndPatient::FormText() const {
    std::vector<std::string> text;
    for (int f = 1; f <= 15; ++f) {
        if (CNavEdit* e = Edit(f)) text.push_back(e->GetText());
        else if (auto* combo = qobject_cast<CNavComboBox*>(Field(f))) text.push_back(std::to_string(combo->currentIndex()));
        else if (auto* date = qobject_cast<CNavDateTimeCtrl*>(Field(f))) text.push_back(date->date().toString(Qt::ISODate).toStdString());
    }
    return text;
}

// Without m_editing the form is locked, so it does not count as changed.
bool CWndPatient::IsFormChanged() const { return m_editing && FormText() != m_shownForm; }

bool CWndPatient::CanCloseTab() {
    if (!IsFormChanged()) return true;
    switch (Operator().MessageBox(kSaveText, MsgButtons::YesNoCancel, MsgIcon::Question)) {
    case MsgResult::Yes: return SaveClient();  // a refused save keeps the form on the screen
    // The form is left as it is and still counts as changed; the caller goes on to replace or
    // close it.
    case MsgResult::No: return true;
    default: return false;
    }
}

// Overwrites just what the form shows. ClientID, DateCreated and other values without a field stay
// in m_record, and Update gets them back unchanged.
void CWndPatient::FormToRecord() {
    for (int f = 1; f <= 15; ++f) {
        CNavEdit* e = Edit(f);
        if (!e) continue;
        if (f == kFieldZip) m_record.Zip = ParseIntField(e->GetText());
        else if (kFields[static_cast<size_t>(f)].text) m_record.*kFields[static_cast<size_t>(f)].text = e->GetText();
    }
    // The edit's limit works while typing; this cut holds for the stored value whatever way the
    // text got into the field. Twelve characters become the first ten.
    m_record.Alias = Cut(m_record.Alias, kAliasLength);
    m_record.State = Cut(m_record.State, kStateLength);
    if (auto* combo = qobject_cast<CNavComboBox*>(Field(kFieldSex))) m_record.Sex = static_cast<int16_t>(combo->currentIndex());
    // The picker's date is stored only when it showed the record's date or
    // the operator set it; otherwise the stored birthday stays.
    if (m_birthdayShown || m_birthdayChanged)
        if (Field(kFieldBirthday)) {
            const QDate d = BirthdayShown();
            m_record.Birthday = OleDateTime(d.year(), d.month(), d.day(), 0, 0, 0);
        }
}

// Gives an invalid QDate when the picker does not exist.
QDate CWndPatient::BirthdayShown() const {
    auto* date = qobject_cast<CNavDateTimeCtrl*>(Field(kFieldBirthday));
    return date ? date->date() : QDate();
}

void CWndPatient::FillClientList() {
    if (!m_list) return;
    m_list->clear();
    TblClient table(&TheApp().Database());
    std::vector<ClientRecord> all;
    table.ListAll(all);
    const QIcon icon(m_list->property("clientIcon").value<QPixmap>());
    for (const ClientRecord& c : all) {
        auto* item = new ClientItem(icon, QString::fromStdString(c.m_displayName));
        // Set before addItem, because the list sorts on insertion and the comparison needs the
        // ClientID for equal names.
        item->setData(Qt::UserRole, c.ClientID);
        m_list->addItem(item);
    }
    m_list->sortItems();
}

// Returns false when a check refuses the data; the form then stays open with the operator's input.
// The record is filled first so that the checks see the alias as it will be stored: two aliases
// that differ only after the tenth character count as the same.
bool CWndPatient::SaveClient() {
    FormToRecord();
    TblClient table(&TheApp().Database());
    // Aliases are unique: the import and the legacy files find clients by them.
    ClientRecord other;
    other.Alias = m_record.Alias;
    // FindByAlias takes the alias from the record and fills in the client found. Saving client 7
    // with its alias unchanged finds client 7 itself, which is not a clash.
    const bool taken = table.FindByAlias(other) && other.ClientID != m_record.ClientID;
    if (m_record.Alias.empty() || taken) {
        Operator().MessageBox(kAliasText, MsgButtons::Ok, MsgIcon::None);
        return false;
    }
    // Checked only when the date would be stored; otherwise the picker may show a date that has
    // nothing to do with this client. Today itself is accepted.
    if ((m_birthdayShown || m_birthdayChanged) && BirthdayShown() > QDate::currentDate()) {
        Operator().MessageBox(kBirthdayText, MsgButtons::Ok, MsgIcon::None);
        return false;
    }
    const OleDateTime now = OleDateTime::GetCurrentTime();
    if (m_newRecord) {
        m_record.ClientID = 0;
        m_record.WorkPhone = m_record.HomePhone = 0;
        // Both dates take the same value, so a client that was never edited has equal dates.
        m_record.DateCreated = m_record.DateUpdated = now;
        (void)table.Add(m_record);  // a failed write is reported by the table
    } else {
        m_record.DateUpdated = now;
        (void)table.Update(m_record);  // as above
        // The caption and the tests use the current client's stored name.
        if (m_record.ClientID == TheApp().GetClientId()) TheApp().ReloadClient();
    }
    ClearForm();
    FillClientList();
    EnableControls(false);
    // Ends the editing state, so IsFormChanged is false and leaving the screen asks nothing.
    m_newRecord = m_editing = false;
    return true;
}

bool CWndPatient::DeleteClient() {
    const int32_t id = FirstSelectedId();
    if (id == 0) return false;
    // After the question the result is true for either answer, because the caller needs to know
    // that a box took the mouse release, not whether a record was deleted.
    if (Operator().MessageBox("You are about to delete selected client record.\nAll data in this record will be lost! Proceed !?",
                              MsgButtons::YesNo, MsgIcon::None) != MsgResult::Yes)
        return true;
    TblClient table(&TheApp().Database());
    (void)table.DeleteByKey(id);  // the relation removes the client's tests; a failure is reported by the table
    ClearForm();
    FillClientList();
    EnableControls(false);
    // The application must not keep a current client that has been deleted; 0 selects none.
    if (TheApp().GetClientId() == id) TheApp().SelectClient(0);
    return true;
}

// Locks or unlocks the fields alone. The list stays usable, since it is the way to open another
// client.
void CWndPatient::EnableControls(bool enable) {
    for (int f = 1; f <= 15; ++f)
        if (QWidget* w = Field(f)) w->setEnabled(enable);
}

void CWndPatient::SelectOnly(int32_t clientId) {
    if (!m_list) return;
    const QSignalBlocker quiet(m_list);
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        item->setSelected(clientId != 0 && item->data(Qt::UserRole).toInt() == clientId);
        // NoUpdate moves the current item without touching the selection that was just set.
        if (item->isSelected()) m_list->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    }
}

// First means the topmost in the sorted list, not the one clicked first.
int32_t CWndPatient::FirstSelectedId() const {
    if (!m_list) return 0;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected()) return m_list->item(i)->data(Qt::UserRole).toInt();
    return 0;
}

void CWndPatient::ExportSelectedClients() {
    if (!m_list) return;
    std::vector<int32_t> ids;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected()) ids.push_back(m_list->item(i)->data(Qt::UserRole).toInt());
    // The export hook is therefore not called with an empty list.
    if (ids.empty() || !Exchange().exportClients) return;
    Exchange().exportClients(ids);
}

void CWndPatient::ImportClients() {
    if (!CanCloseTab()) return;  // the list and form are shown anew after the import
    if (Exchange().import) Exchange().import();
    // Runs even when no import hook is set, and ends any editing, which is why CanCloseTab is
    // asked first.
    StartTab();
}
