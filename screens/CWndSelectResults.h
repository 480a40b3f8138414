// CWndSelectResults.h - the stored sessions screen: the current client's
// stored tests of one protocol, the client's and the chosen test's details,
// the test's comment, and the buttons Save (comment), Delete, Send and Export.
//
// The chosen test (clicked, or reached with the arrows, Home or End) is shown
// in the panel and becomes the application's selected test (and, for the
// two-part protocols, its second part the second id), which the result
// screens, the beat editor and the reports use; Save and Delete act on it. Ctrl held on a press arms the
// results export for statistics, which opens on the release. Send, Export
// and the statistics export run through SessionActions. UI thread only.
#ifndef TAVIMO_SCREENS_CWNDSELECTRESULTS_H
#define TAVIMO_SCREENS_CWNDSELECTRESULTS_H

#include "CNavComboBox.h"
#include "CNavEdit.h"
#include "CScreenTab.h"
#include "GdiGeometry.h"
#include "TestRecord.h"

#include <QPointer>
#include <QTreeWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

/// What Send, Export and the Ctrl-armed export run. Unset hooks do nothing.
struct SessionActions {
    /// The exchange export of some stored tests of a client (its own dialogs).
    std::function<void(int32_t clientId, const std::vector<int32_t>& dataIds)> sendTests;
    /// "Export Test" for one stored test.
    std::function<void(int32_t dataId)> exportTest;
    /// "Excel Export Results for Statistica".
    std::function<void()> exportResults;
};

class CWndSelectResults : public CScreenTab {
public:
    ~CWndSelectResults() override;
    const char* ClassName() const override { return "CWndSelectResults"; }

    void CreateTab(CDlgMain* dlg) override;
    void OpenTab() override;
    void StartTab() override;
    void CloseTab() override;
    void OnPaintTab(DeviceContext& dc, int dx, int dy) override;
    void OnLButtonDownTab(uint32_t flags, int x, int y) override;
    void OnLButtonUpTab(uint32_t flags, int x, int y) override;
    void OnListClickTab() override { OnListClick(); }
    void OnComboSelChangeTab() override { OnTestTypeChange(); }
    void OnEditChangeTab() override { OnCommentChange(); }

    void OnListClick();
    void OnTestTypeChange();
    void OnCommentChange();

    static void SetActions(SessionActions actions);
    /// " (PPG)" for the pulse-wave units (device types 0 and 3), else " (ECG)".
    static const char* DeviceLabel(int32_t deviceType);

    /// @name For tests
    QTreeWidget* List() const { return m_list; }
    CNavEdit* Comment() const { return m_comment; }
    CNavComboBox* TestType() const { return m_combo; }
    /// Name, DOB, Gender, Test Date as shown.
    const std::array<std::string, 4>& InfoTexts() const { return m_info; }
    Rect ButtonRect(int index) const { return m_buttons[static_cast<size_t>(index)]; }
    /// @}

    enum Button { kSave, kDelete, kSend, kExport, kButtonCount };

private:
    Rect OnWindow(const Rect& r) const { return r.Offset(m_origin.x, m_origin.y); }
    bool Enabled(Button b) const;
    int SlotOf(Button b) const;
    void DrawButtons(DeviceContext& dc, int dx, int dy);
    void RepaintButtons();
    void DrawInfo(DeviceContext& dc, int dx, int dy);
    /// Draws the panel on the window and puts the comment into the box.
    void DrawInfoPanel();
    void ClearInfo();
    void FillTestTypeCombo();
    void FillTestList();
    void ShowTestInfo();
    void SelectListedTest();
    void SaveTestComment();
    void DeleteTest();
    void SendSelectedTests();
    void ExportSelectedTest();
    /// DataID of the row acted on: the current item when it is selected, else
    /// the first selected item; 0 when none.
    int32_t ChosenId() const;
    /// The delete question, naming the test by its protocol and date.
    static std::string DeleteQuestion(const TestRecord& row);

    Point m_origin{8, 7};
    std::array<Rect, kButtonCount> m_buttons{};
    std::array<bool, kButtonCount> m_pressed{};
    QPointer<QTreeWidget> m_list;
    QPointer<CNavEdit> m_comment;
    QPointer<CNavComboBox> m_combo;
    std::array<std::string, 4> m_info;  // Name, DOB, Gender, Test Date
    std::string m_commentText;
    int32_t m_shownId = 0;  // DataID of the test in the panel
    std::vector<std::pair<int32_t, int32_t>> m_index;  // (DataID, TestType) per list item
    bool m_noTestSelected = true;
    bool m_saveDisabled = true;
    bool m_exportArmed = false;
};

#endif
