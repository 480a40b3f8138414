// CWndSelectTest.cpp - the protocol selection screen.
#include "CWndSelectTest.h"

#include "CDlgMain.h"
#include "CHrvApp.h"

// Draws the three radio marks and turns a click on a row into the application's protocol.
// CreateTab takes the work area's corner as the origin that both hit testing and drawing add to
// their offsets. OpenTab then loads the two mark bitmaps, and StartTab and each handled click
// paint through OnPaintTab. The selection itself is kept in the application and read again at each
// paint.
CWndSelectTest::~CWndSelectTest() {
    m_selected.Free();
    m_unselected.Free();
    Trace("CloseTab");
}

void CWndSelectTest::CreateTab(CDlgMain* dlg) {
    Trace("CreateTab");
    m_dlg = dlg;
    const Rect& work = kSkinLayout[LAYOUT_WORK_AREA];
    m_origin = {work.left, work.top};
}

void CWndSelectTest::OpenTab() {
    Trace("OpenTab");
    if (!m_dlg) return;
    m_selected.Load(261);
    m_unselected.Load(262);
}

void CWndSelectTest::StartTab() {
    Trace("StartTab");
    if (!m_dlg) return;
    DrawMarks();
}

void CWndSelectTest::CloseTab() {
    Trace("CloseTab");
    m_selected.Free();
    m_unselected.Free();
}

void CWndSelectTest::OnPaintTab(DeviceContext& dc, int dx, int dy) {
    if (!m_dlg) return;
    const int protocol = TheApp().GetProtocol();
    for (int row = 0; row < 3; ++row) {
        const Point p = kMarks[static_cast<size_t>(row)];
        // Subtracting dx and dy turns window coordinates into those of dc; DrawMarks passes 0, 0
        // because it draws on the window itself.
        DrawMaskedBitmap(p.x + m_origin.x - dx, p.y + m_origin.y - dy, dc,
                         row == protocol ? &m_selected : &m_unselected);
    }
}

void CWndSelectTest::OnLButtonDownTab(uint32_t, int x, int y) {
    if (!m_dlg || TheApp().GetMode() != MODE_SELECT_TEST) return;
    for (int row = 0; row < 3; ++row) {
        if (kRows[static_cast<size_t>(row)].Offset(m_origin.x, m_origin.y).Contains(x, y)) SelectProtocol(row);
    }
    // Every click redraws the marks, also one between the rows.
    DrawMarks();
}

// A click on the row that is already selected comes here too, so it also clears both test ids.
void CWndSelectTest::SelectProtocol(int protocol) {
    CHrvApp& app = TheApp();
    app.SelectProtocol(protocol);
    app.SetSelectedDataId(0);
    (void)app.SetSecondDataId(0);
}

void CWndSelectTest::DrawMarks() {
    auto dc = m_dlg->GetDC();
    OnPaintTab(*dc, 0, 0);
}
