// CWndPatient.h - the client screen: the list of clients, a form of fifteen
// fields, and the buttons New, Save, Delete, Send and Receive.
//
// Opening a client from the list makes it the application's current client.
// The controls are children of the main window, made by OpenTab and removed
// by CloseTab (hidden and deleteLater'd). Send and Receive go through the
// exchange hooks (ClientExchange). UI thread only.
//
//   idle    -> new      [New: press clears and enables, release sets new]
//   idle    -> editing  [a client opened from the list]
//   new     -> idle     [Save with a unique, non-empty alias; Delete]
//   editing -> idle     [Save; Delete]
//   new, editing: leaving the screen with a changed form asks whether to save
#ifndef TAVIMO_SCREENS_CWNDPATIENT_H
#define TAVIMO_SCREENS_CWNDPATIENT_H

#include "CScreenTab.h"
#include "ClientRecord.h"
#include "GdiGeometry.h"

#include <QDate>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CNavEdit.h"

#include <QListWidget>

/// What Send and Receive run: the exchange export of clients and the import.
/// Unset hooks do nothing.
struct ClientExchange {
    std::function<void(const std::vector<int32_t>& clientIds)> exportClients;
    std::function<void()> import;
};

class CWndPatient : public CScreenTab {
public:
    CWndPatient();
    ~CWndPatient() override;
    const char* ClassName() const override { return "CWndPatient"; }

    void CreateTab(CDlgMain* dlg) override;
    void OpenTab() override;
    void StartTab() override;
    void CloseTab() override;
    void OnPaintTab(DeviceContext& dc, int dx, int dy) override;
    void OnLButtonDownTab(uint32_t flags, int x, int y) override;
    void OnLButtonUpTab(uint32_t flags, int x, int y) override;
    void OnListClickTab() override { OnListClick(); }
    void OnControlKeyTab(int orderId, bool forward) override { MoveFocus(orderId, forward); }
    /// A changed form that was not saved: asks whether to save it (Yes saves,
    /// No drops the change, Cancel and a refused save stay on the screen).
    bool CanCloseTab() override;

    void OnListClick();
    /// Focus to the next (or previous) field; 15 wraps to 1 and 1 to 15.
    void MoveFocus(int field, bool forward);

    static void SetExchange(ClientExchange exchange);

    /// @name For tests
    QListWidget* List() const { return m_list; }
    /// Field 1..15 (4: the date picker, 5: the combo box).
    QWidget* Field(int field) const;
    CNavEdit* Edit(int field) const;
    bool IsEditing() const { return m_editing; }
    bool IsNewRecord() const { return m_newRecord; }
    /// The form differs from what was shown when it was cleared or loaded.
    bool IsFormChanged() const;
    /// @}

private:
    enum Button { kNew, kSave, kDelete, kSend, kReceive, kButtonCount };

    Rect OnWindow(const Rect& r) const { return r.Offset(m_origin.x, m_origin.y); }
    int SlotOf(Button b) const;
    void DrawButtons(DeviceContext& dc, int dx, int dy);
    /// A press whose own action asked a question: the box took the release,
    /// so the press ends here (its release action runs once).
    void EndPress(Button b);
    /// What a button does on its release (pressed: the press was on it).
    void Released(Button b, bool pressed);
    void RepaintButtons();
    void CreateControls();
    void ClearForm();
    void RecordToForm();
    void FormToRecord();
    void FillClientList();
    bool SaveClient();
    /// False when nothing was asked (no client selected).
    bool DeleteClient();
    /// Every field's text (date as ISO text, sex as its index), in field order.
    std::vector<std::string> FormText() const;
    QDate BirthdayShown() const;
    void EnableControls(bool enable);
    void ExportSelectedClients();
    void ImportClients();
    /// Selects the list item of that client alone (none for 0).
    void SelectOnly(int32_t clientId);
    /// ClientID of the first selected list item, 0 when none.
    int32_t FirstSelectedId() const;

    Point m_origin{8, 7};
    std::array<Rect, kButtonCount> m_buttons{};
    std::array<bool, kButtonCount> m_pressed{};
    ClientRecord m_record;
    QPointer<QListWidget> m_list;
    std::array<QPointer<QWidget>, 16> m_fields;  // index 1..15
    bool m_loaded = false;
    bool m_newRecord = false;
    bool m_editing = false;
    bool m_lastSave = false;
    bool m_birthdayShown = false;    // the picker shows the record's (or a new form's) date
    bool m_birthdayChanged = false;  // the operator changed the picker
    std::vector<std::string> m_shownForm;  // FormText() when cleared or loaded
};

#endif
