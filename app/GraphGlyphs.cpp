// GraphGlyphs.cpp - glyph strings and skin images for the graphs.
#include "GraphGlyphs.h"

#include "CSkinBitmapSet.h"
#include "SkinTable.h"

namespace {
// Not owned, so the skin must stay alive until another one or nullptr is installed.
const CSkinBitmapSet* g_skin = nullptr;

int GlyphSlot(char c) {
    if (c >= '0' && c <= '9') return CSkinBitmapSet::kGlyphSlotDigits + (c - '0');
    switch (c) {
    case '-': return CSkinBitmapSet::kGlyphSlotMinus;
    case '.': return CSkinBitmapSet::kGlyphSlotPoint;
    case '+': return CSkinBitmapSet::kGlyphSlotPlus;
    case ':': return CSkinBitmapSet::kGlyphSlotColon;
    // DrawSkinSlot ignores a negative slot, which is how characters without a glyph leave a blank.
    default: return -1;
    }
}
}  // namespace

void SetGraphSkin(const CSkinBitmapSet* skin) { g_skin = skin; }
const CSkinBitmapSet* GraphSkin() { return g_skin; }

Size GraphGlyphSize() {
    // A skin that reports no width counts as missing, so layout never works with zero-wide glyphs.
    if (g_skin && g_skin->GlyphSize().cx > 0) return g_skin->GlyphSize();
    return {kSkinGlyphWidth, kSkinGlyphHeight};
}

Size GraphMarkSize() {
    if (g_skin && g_skin->MarkSize().cx > 0) return g_skin->MarkSize();
    return {kSkinMarkSize, kSkinMarkSize};
}

int GlyphAdvance(char c) {
    const int w = GraphGlyphSize().cx;
    return (c == '.' || c == ':' || c == '-') ? w - 3 : w;
}

void DrawSkinSlot(DeviceContext& dc, int slot, int x, int y) {
    if (!g_skin || slot < 0 || slot >= CSkinBitmapSet::kSlotCount) return;
    DrawMaskedBitmap(x, y, dc, &g_skin->Slot(slot));
}

void DrawGlyphString(DeviceContext& dc, const Rect& rect, const std::string& text, bool fromRight, COLORREF back) {
    dc.FillRect(rect, back);
    const int w = GraphGlyphSize().cx;
    if (fromRight) {
        int x = rect.right;
        for (auto it = text.rbegin(); it != text.rend(); ++it) {
            x -= GlyphAdvance(*it);
            // The last glyph that reaches the left edge is moved onto it and ends the text, so
            // leading characters are lost: 12 px digits in 30 px show 1234 as 234, with the 2
            // partly under the 3's place.
            if (x < rect.left) x = rect.left;
            DrawSkinSlot(dc, GlyphSlot(*it), x, rect.top);
            if (x == rect.left) break;
        }
        return;
    }
    int x = rect.left;
    for (char c : text) {
        // Tests the full glyph width even for the narrower characters, so a point needs as much
        // free room as a digit.
        if (x + w > rect.right) break;
        DrawSkinSlot(dc, GlyphSlot(c), x, rect.top);
        x += GlyphAdvance(c);
    }
}
