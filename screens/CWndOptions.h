// CWndOptions.h - the options screen: length of the resting recording, the
// start-up choices, the backup reminder and its interval, the recording
// devices, and the buttons Default, Update, Backup and Restore.
//
// The options record itself is the main window's holder (AppOptionsHolder):
// every change here acts on it at once; Update stores it in the settings row.
// The labels are part of the background image (bitmap 258). UI thread only.
#ifndef TAVIMO_SCREENS_CWNDOPTIONS_H
#define TAVIMO_SCREENS_CWNDOPTIONS_H

#include "CMaskedBitmap.h"
#include "CScreenTab.h"
#include "GdiGeometry.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <string>

class AppOptionsHolder;
#include "CNavEdit.h"

class CWndOptions : public CScreenTab {
public:
    ~CWndOptions() override;
    const char* ClassName() const override { return "CWndOptions"; }

    void CreateTab(CDlgMain* dlg) override;
    void OpenTab() override;
    void StartTab() override;
    void CloseTab() override;
    void OnPaintTab(DeviceContext& dc, int dx, int dy) override;
    void OnLButtonDownTab(uint32_t flags, int x, int y) override;
    void OnLButtonUpTab(uint32_t flags, int x, int y) override;
    void OnEditChangeTab() override { OnBackupDaysChange(); }

    /// Update: stores the lengths, Flags and BackupDays in the settings row.
    void SaveOptions();
    /// Backup: the database backup, then the listing of the database in Debug.log.
    void BackupDatabase();
    /// The edit's text as backup days.
    void OnBackupDaysChange();
    /// Backup days from a text: decimal, clamped to 32 bits, then modulo 65536;
    /// a text that is not wholly a number gives 0.
    static uint16_t ParseBackupDays(const std::string& text);

    /// The backup-days edit (nullptr while the screen is closed).
    CNavEdit* BackupDaysEdit() const { return m_edit; }

    /// Click rectangles, offsets from the work area.
    static constexpr Rect kRadio5 = {47, 55, 274, 71};
    static constexpr Rect kRadio10 = {47, 82, 274, 98};
    static constexpr std::array<Rect, 5> kBoxes = {{{36, 158, 312, 174},
                                                    {36, 195, 312, 211},
                                                    {36, 232, 312, 248},
                                                    {44, 297, 114, 313},
                                                    {44, 333, 114, 349}}};
    static constexpr Rect kEdit = {377, 230, 411, 249};

private:
    enum Button { kDefault, kUpdate, kRestore, kBackup, kButtonCount };

    AppOptionsHolder& Holder() const;
    Rect OnWindow(const Rect& r) const { return r.Offset(m_origin.x, m_origin.y); }
    void DrawButton(DeviceContext& dc, Button b, int dx, int dy);
    void DrawMarks(DeviceContext& dc, int dx, int dy);
    void DrawBox(DeviceContext& dc, size_t box, int dx, int dy);
    void DrawOnWindow(Button b);
    void SetChanged();
    /// The edit's text and enabled state from the options in memory.
    void SyncEdit();
    void RestoreDatabase();
    void LogDatabaseListing();

    Point m_origin{8, 7};
    std::array<Rect, kButtonCount> m_buttons{};
    std::array<bool, kButtonCount> m_pressed{};
    CMaskedBitmap m_ticked, m_empty, m_selected, m_unselected;
    QPointer<CNavEdit> m_edit;
    bool m_open = false;
    bool m_shown = false;
};

#endif
