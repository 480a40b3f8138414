// CWndEditTestData.h - the beat editing screen: the heart-rate trend and the
// raw signal of a stored part with a mark on every beat, and the buttons
// Save, Insert, Remove, Search, Reset and previous/next page.
//
// The part is loaded into the first data source when the screen opens (the
// selected id, or the second id for the standing part); the row loaded is the
// row Save writes back. A click on a mark excludes or includes the beat;
// Remove and Insert act on the next click, 16 px right of and below it (the
// pick cursor's tip). Every edit goes through the data source's verbs, which
// keep the saved intervals in step. UI thread only.
#ifndef TAVIMO_SCREENS_CWNDEDITTESTDATA_H
#define TAVIMO_SCREENS_CWNDEDITTESTDATA_H

#include "CScreenTab.h"
#include "CWndGraphOffline.h"
#include "GdiGeometry.h"

#include <QCursor>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CDataSource;

class CWndEditTestData : public CScreenTab {
public:
    ~CWndEditTestData() override;
    const char* ClassName() const override { return "CWndEditTestData"; }

    enum Button { kSave, kInsert, kRemove, kReset, kSearch, kNext, kPrevious, kButtonCount };

    void CreateTab(CDlgMain* dlg) override;
    void OpenTab() override;
    void StartTab() override;
    void CloseTab() override;
    void OnPaintTab(DeviceContext& dc, int dx, int dy) override;
    void OnLButtonDownTab(uint32_t flags, int x, int y) override;
    void OnLButtonUpTab(uint32_t flags, int x, int y) override;
    void RedrawGraphs() override;

    /// @name For tests
    Rect ButtonRect(Button b) const { return m_buttons[b]; }
    CWndGraphOffline* SignalGraph() const { return m_signal.get(); }
    CWndGraphOffline* RateGraph() const { return m_rate.get(); }
    int LoadedDataId() const { return m_loadedId; }
    bool IsSaveEnabled() const { return !m_saveDisabled; }
    bool IsArmed() const { return m_insertArmed || m_removeArmed; }
    /// @}

    /// Part tabs (window coordinates; the header picture draws them).
    static constexpr Rect kRestingTab = {8, 22, 267, 63};
    static constexpr Rect kStandingTab = {269, 22, 527, 63};

private:
    CDataSource& Data() const;
    bool Enabled(Button b) const { return b != kSave || !m_saveDisabled; }
    void DrawButtons(DeviceContext& dc, int dx, int dy);
    void DrawButton(Button b, bool pressed);
    void RepaintButtons();
    /// Binds both graphs to the data source's arrays (after every edit).
    void BindGraphs();
    void EnableSave();
    void Arm(bool insert);
    void Disarm();
    void RemoveBeat(int x, int y);
    void InsertBeat(int x, int y);
    void SaveEdits();
    /// The id this mode edits (0: nothing to edit).
    int ModeDataId() const;

    std::array<Rect, kButtonCount> m_buttons{};
    std::array<bool, kButtonCount> m_pressed{};
    Rect m_rateRect, m_signalRect;
    std::unique_ptr<CWndGraphOffline> m_rate, m_signal;
    std::vector<int32_t> m_positions;  // the graph's view of the beat positions
    std::optional<QCursor> m_savedCursor;
    int m_loadedId = 0;
    bool m_saveDisabled = true;
    bool m_insertArmed = false;
    bool m_removeArmed = false;
    bool m_beatsChanged = false;
    bool m_starting = false;
};

#endif
