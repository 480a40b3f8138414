// GraphGlyphs.cpp - glyph strings and skin images for the graphs.
#include "GraphGlyphs.h"

#include "CMaskedBitmap.h"
#include "CSkinBitmapSet.h"
#include "SkinTable.h"

#include <array>

namespace {
// Turns label text into pixels: Advance measures a character and DrawGlyph draws it, from a slot
// of the installed skin or from a pattern table inked in the skin's colour. Both paths depend on
// this one shared pointer, which SetGraphSkin replaces; while it is null, the sizes come from
// constants. Pattern images are built at first use and kept until the skin pointer or the glyph
// height changes.
const CSkinBitmapSet* g_skin = nullptr;

int GlyphSlot(char c) {
    if (c >= '0' && c <= '9') return CSkinBitmapSet::kGlyphSlotDigits + (c - '0');
    switch (c) {
    case '-': return CSkinBitmapSet::kGlyphSlotMinus;
    case '.': return CSkinBitmapSet::kGlyphSlotPoint;
    case '+': return CSkinBitmapSet::kGlyphSlotPlus;
    case ':': return CSkinBitmapSet::kGlyphSlotColon;
    // DrawSkinSlot turns -1 away in its range test, so DrawGlyph can pass the result on unchecked.
    default: return -1;
    }
}

/// A glyph the skin has no image for: rows of '#' ink from (x, y) of its cell.
struct Pattern {
    char c;
    int advance, x, y;
    // Patterns with fewer than 7 rows leave null pointers at the end, which stop the row loop in
    // PatternBitmap.
    std::array<const char*, 7> rows;
};

// The thousands sign beside the skin's digits, and the small set (3 x 5).
constexpr Pattern kSkinK{'k', 6, 1, 1, {"#...", "#...", "#..#", "#.#.", "##..", "#.#.", "#..#"}};
// Each advance is the ink's width plus one blank column: 4 for a digit, 3 for '-', 2 for '.'.
constexpr Pattern kSmall[] = {
    {'0', 4, 0, 3, {"###", "#.#", "#.#", "#.#", "###"}}, {'1', 4, 0, 3, {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', 4, 0, 3, {"###", "..#", "###", "#..", "###"}}, {'3', 4, 0, 3, {"###", "..#", ".##", "..#", "###"}},
    {'4', 4, 0, 3, {"#.#", "#.#", "###", "..#", "..#"}}, {'5', 4, 0, 3, {"###", "#..", "###", "..#", "###"}},
    {'6', 4, 0, 3, {"###", "#..", "###", "#.#", "###"}}, {'7', 4, 0, 3, {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', 4, 0, 3, {"###", "#.#", "###", "#.#", "###"}}, {'9', 4, 0, 3, {"###", "#.#", "###", "..#", "###"}},
    {'-', 3, 0, 3, {"...", "...", "##.", "...", "..."}}, {'.', 2, 0, 3, {".", ".", ".", ".", "#"}},
    {'k', 4, 0, 3, {"#..", "#.#", "##.", "#.#", "#.#"}},
};

const Pattern* SmallPattern(char c) {
    for (const Pattern& p : kSmall)
        if (p.c == c) return &p;
    return nullptr;
}

/// The ink of the skin's digits: the first drawn pixel of its "1".
QRgb SkinInk() {
    if (!g_skin) return qRgb(0, 0, 0);
    const CMaskedBitmap& one = g_skin->Slot(CSkinBitmapSet::kGlyphSlotDigits + 1);
    // Red 0 in the mask marks a drawn pixel; black is the fallback when the scan finds none.
    for (int y = 0; y < one.Height(); ++y)
        for (int x = 0; x < one.Width(); ++x)
            if (qRed(one.Mask().pixel(x, y)) == 0) return one.Image().pixel(x, y);
    return qRgb(0, 0, 0);
}

/// The pattern as a masked image of the glyph height in the skin's ink.
CMaskedBitmap PatternBitmap(const Pattern& p) {
    const int h = GraphGlyphSize().cy;
    QImage image(p.advance, h, QImage::Format_RGB32);
    const QRgb key = qRgb(255, 0, 255), ink = SkinInk();
    image.fill(key);
    // Row 0 of the small '1', ".#." with x 0 and y 3, inks pixel (1, 3). The bounds test crops a
    // pattern taller than the glyph height, since setPixel needs coordinates inside the image.
    for (int row = 0; row < 7 && p.rows[static_cast<size_t>(row)]; ++row)
        for (int col = 0; p.rows[static_cast<size_t>(row)][col]; ++col)
            if (p.rows[static_cast<size_t>(row)][col] == '#' && p.x + col < image.width() && p.y + row < h)
                image.setPixel(p.x + col, p.y + row, ink);
    CMaskedBitmap bitmap;
    (void)bitmap.Load(image);
    return bitmap;
}

/// The images of the patterns, made for the skin installed.
const CMaskedBitmap* PatternImage(const Pattern& p) {
    static const CSkinBitmapSet* madeFor = nullptr;
    static int madeHeight = 0;
    static std::array<CMaskedBitmap, std::size(kSmall) + 1> images;
    if (!g_skin) return nullptr;
    // The height is compared as well as the pointer because every pattern image is made as tall as
    // a skin glyph.
    if (madeFor != g_skin || madeHeight != GraphGlyphSize().cy) {
        madeHeight = GraphGlyphSize().cy;
        for (size_t i = 0; i < std::size(kSmall); ++i) images[i] = PatternBitmap(kSmall[i]);
        images.back() = PatternBitmap(kSkinK);
        madeFor = g_skin;
    }
    if (&p == &kSkinK) return &images.back();
    // The index comes from the address, so p must be an element of kSmall itself, not a copy; '-'
    // gives 10. The extra last image belongs to kSkinK, which is handled before this subtraction.
    return &images[static_cast<size_t>(&p - kSmall)];
}

int Advance(char c, GlyphSet set) {
    if (set == GlyphSet::Small) {
        const Pattern* p = SmallPattern(c);
        // A character without a pattern takes the room of a small digit.
        return p ? p->advance : 4;
    }
    if (c == 'k') return kSkinK.advance;
    return GlyphAdvance(c);
}

void DrawGlyph(DeviceContext& dc, char c, GlyphSet set, int x, int y) {
    if (set == GlyphSet::Small) {
        if (const Pattern* p = SmallPattern(c)) DrawMaskedBitmap(x, y, dc, PatternImage(*p));
        return;
    }
    if (c == 'k') DrawMaskedBitmap(x, y, dc, PatternImage(kSkinK));
    else DrawSkinSlot(dc, GlyphSlot(c), x, y);
}
}  // namespace

void SetGraphSkin(const CSkinBitmapSet* skin) { g_skin = skin; }
const CSkinBitmapSet* GraphSkin() { return g_skin; }

Size GraphGlyphSize() {
    // A skin that reports a width of 0 is treated like no skin, so callers get a usable size.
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

int GlyphTextWidth(const std::string& text, GlyphSet set) {
    int width = 0;
    for (char c : text) width += Advance(c, set);
    return width;
}

void DrawSkinSlot(DeviceContext& dc, int slot, int x, int y) {
    if (!g_skin || slot < 0 || slot >= CSkinBitmapSet::kSlotCount) return;
    DrawMaskedBitmap(x, y, dc, &g_skin->Slot(slot));
}

void DrawGlyphString(DeviceContext& dc, const Rect& rect, const std::string& text, bool fromRight, COLORREF back,
                     GlyphSet set) {
    dc.FillRect(rect, back);
    const int w = set == GlyphSet::Small ? 4 : GraphGlyphSize().cx;
    if (fromRight) {
        int x = rect.right;
        for (auto it = text.rbegin(); it != text.rend(); ++it) {
            x -= Advance(*it, set);
            // Text too wide loses its leading characters. With small digits in 10 px, "123" puts
            // '3' at 6 and '2' at 2; '1' would start at -2, so it is moved to 0 and the loop ends.
            if (x < rect.left) x = rect.left;
            DrawGlyph(dc, *it, set, x, rect.top);
            if (x == rect.left) break;
        }
        return;
    }
    int x = rect.left;
    for (char c : text) {
        // The test uses a full digit's width even for the narrower '.', ':' and '-'. In 9 px the
        // small "1.5" stops before '5', as 6 + 4 exceeds 9.
        if (x + w > rect.right) break;
        DrawGlyph(dc, c, set, x, rect.top);
        x += Advance(c, set);
    }
}
