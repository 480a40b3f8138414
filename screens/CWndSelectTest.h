// CWndSelectTest.h - the protocol selection screen: three rows, a radio mark
// in front of each, a click on a row makes it the selected protocol.
//
// The rows' names are part of the background image (bitmap 168). Marks:
// bitmap 261 (selected) and 262 (unselected), 16 x 16. UI thread only.
#ifndef TAVIMO_SCREENS_CWNDSELECTTEST_H
#define TAVIMO_SCREENS_CWNDSELECTTEST_H

#include "CMaskedBitmap.h"
#include "CScreenTab.h"
#include "GdiGeometry.h"

#include <array>

class CWndSelectTest : public CScreenTab {
public:
    ~CWndSelectTest() override;
    const char* ClassName() const override { return "CWndSelectTest"; }

    void CreateTab(CDlgMain* dlg) override;
    void OpenTab() override;
    void StartTab() override;
    void CloseTab() override;
    void OnPaintTab(DeviceContext& dc, int dx, int dy) override;
    void OnLButtonDownTab(uint32_t flags, int x, int y) override;

    /// Makes protocol the application's (caption, settings row) and clears
    /// both selected test ids.
    void SelectProtocol(int protocol);

    /// Click rectangles and mark positions, offsets from the work area.
    static constexpr std::array<Rect, 3> kRows = {{{89, 167, 370, 183}, {89, 210, 370, 227}, {89, 251, 370, 270}}};
    static constexpr std::array<Point, 3> kMarks = {{{89, 167}, {89, 210}, {89, 252}}};

private:
    void DrawMarks();

    CMaskedBitmap m_selected;
    CMaskedBitmap m_unselected;
    Point m_origin{8, 7};
};

#endif
