// ButtonBar.h - buttons of a screen in the main window's button bar, and
// drawing a skin slot at a window position.
//
// Buttons have the skin's button size (bw, bh) and sit at
// top = B.top + (B.bottom - B.top - bh) / 2 of the bar B. Counted from the
// left, the first starts at B.left + bw / 4 and each next one bw / 4 after the
// previous one's right; counted from the right, the first starts at
// B.right - bw / 4 - bw and each next one bw / 4 + bw before the previous one.
#ifndef TAVIMO_SCREENS_BUTTONBAR_H
#define TAVIMO_SCREENS_BUTTONBAR_H

#include "GdiGeometry.h"

class DeviceContext;

/// The index-th button from the bar's left edge (window coordinates).
Rect BarButtonFromLeft(int index);
/// The index-th button from the bar's right edge (window coordinates).
Rect BarButtonFromRight(int index);
/// Draws skin slot at window position (x, y) on dc, whose origin lies at
/// window position (dx, dy).
void DrawSkinSlot(DeviceContext& dc, int slot, int x, int y, int dx = 0, int dy = 0);
/// Draws skin slot at once on the main window at r's top-left corner.
void DrawSkinSlotOnWindow(int slot, const Rect& r);

#endif
