// ButtonBar.cpp - button bar positions and skin slots.
#include "ButtonBar.h"

#include "CDlgMain.h"
#include "CHrvApp.h"

namespace {

// Places buttons in the main window's bar and draws skin slots; both position functions work out a
// left edge and share the vertical centring here.
Rect BarButton(int left) {
    const Rect& bar = kSkinLayout[LAYOUT_BUTTON_BAR];
    const Size size = TheApp().Skin().ButtonSize();
    const int top = bar.top + (bar.Height() - size.cy) / 2;
    return Rect::FromSize(left, top, size.cx, size.cy);
}

}  // namespace

Rect BarButtonFromLeft(int index) {
    const int bw = TheApp().Skin().ButtonSize().cx;
    return BarButton(kSkinLayout[LAYOUT_BUTTON_BAR].left + bw / 4 + index * (bw + bw / 4));
}

Rect BarButtonFromRight(int index) {
    const int bw = TheApp().Skin().ButtonSize().cx;
    // With 56 px buttons the gap is 14 and the step 70, so index 0 starts at right - 70 and index
    // 1 at right - 140.
    return BarButton(kSkinLayout[LAYOUT_BUTTON_BAR].right - bw / 4 - bw - index * (bw + bw / 4));
}

void DrawSkinSlot(DeviceContext& dc, int slot, int x, int y, int dx, int dy) {
    DrawMaskedBitmap(x - dx, y - dy, dc, &TheApp().Skin().Slot(slot));
}

void DrawSkinSlotOnWindow(int slot, const Rect& r) {
    CDlgMain* dlg = TheApp().GetMainWnd();
    if (!dlg) return;
    auto dc = dlg->GetDC();
    DrawSkinSlot(*dc, slot, r.left, r.top);
}
