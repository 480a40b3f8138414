// CSkinBitmapSet.cpp - slots, glyphs and numbers.
#include "CSkinBitmapSet.h"

#include "Resources.h"

// Draws digits and signs from bitmaps held in numbered slots. LoadAll loads entry i of the table
// below into slot i and records the glyph size, which DrawNumber uses as its step from one
// character to the next. DrawNumber works out where each character goes and hands it to DrawGlyph,
// which picks the slot. LoadAll has to run before there are bitmaps to draw, and an owner must be
// set before either drawing method does anything.
const std::array<int, CSkinBitmapSet::kSlotCount> CSkinBitmapSet::kSlotResources = {
    135, 134, 134,                                               // 0-2 exit button released, pressed
    133, 138, 191, 141, 142, 194, 144, 143, 193,                  // 3-11 Abort, Start, Reset
    157, 158,                                                    // 12-13 New
    192, 159, 160, 190,                                          // 14-17
    161, 162, 196, 163, 164, 188,                                // 18-23 Save, Delete
    166, 167, 195, 228, 230, 229, 146, 152, 183, 148, 147, 189,  // 24-35
    145, 151, 231, 233, 235, 234,                                // 36-41
    243, 244, 245, 315, 316, 317,                                // 42-47 Send, Export
    251, 254, 255, 253, 256, 252,                                // 48-53 Print
    187, 185, 186, 263, 265, 264,                                // 54-59 Default, Update
    282, 285, 281, 280, 283, 284, 290, 296, 289, 288, 294, 295, 293, 291, 292,  // 60-74 paging, edit
    273, 297,                                                    // 75-76 beat marks
    308, 311, 307, 306, 309, 310,                                // 77-82 Backup, Restore
    312, 314, 313,                                               // 83-85 Receive
    223, 212, 213, 214, 215, 216, 217, 218, 219, 220,            // 86-95 "0" to "9"
    221, 222, 211, 236,                                          // 96-99 "-", ".", "+", ":"
};

namespace {
Size SizeOf(int id) {
    const QSize s = BitmapResourceSize(id);
    return {s.width(), s.height()};
}
}  // namespace

// dc is only a gate here: sizes and bitmaps are both fetched by resource id.
void CSkinBitmapSet::LoadAll(DeviceContext* dc) {
    if (!dc) return;
    m_buttonSize = SizeOf(133);
    m_markSize = SizeOf(273);
    m_size231 = SizeOf(231);
    m_glyphSize = SizeOf(223);
    // The kGlyphSlot constants index this same order, so an entry inserted into the table before
    // slot 86 would shift every glyph.
    for (int i = 0; i < kSlotCount; ++i) m_slots[static_cast<size_t>(i)].Load(kSlotResources[static_cast<size_t>(i)]);
}

// Leaves the recorded sizes as they are. The destructor runs it too, so slots may be freed twice.
void CSkinBitmapSet::FreeAll() {
    for (CMaskedBitmap& slot : m_slots) slot.Free();
}

// Digits are found by offset: "7" gives 86 + 7 = 93, which holds resource 218. An unknown
// character returns without drawing, but DrawNumber still steps past it and so leaves a gap.
void CSkinBitmapSet::DrawGlyph(DeviceContext& dc, const Point& topLeft, char c) {
    if (!m_owner) return;
    int slot;
    if (c >= '0' && c <= '9') slot = kGlyphSlotDigits + (c - '0');
    else if (c == '-') slot = kGlyphSlotMinus;
    else if (c == '.') slot = kGlyphSlotPoint;
    else if (c == '+') slot = kGlyphSlotPlus;
    else if (c == ':') slot = kGlyphSlotColon;
    else return;
    DrawMaskedBitmap(topLeft.x, topLeft.y, dc, &m_slots[static_cast<size_t>(slot)]);
}

void CSkinBitmapSet::DrawNumber(DeviceContext& dc, int left, int top, int right, int bottom, const std::string& text,
                                int align) {
    if (!m_owner) return;
    // Clearing first removes the glyphs of a longer number shown before; an empty text therefore
    // just blanks the rectangle.
    dc.FillRect({left, top, right, bottom}, m_backColor);
    const int w = m_glyphSize.cx;
    // Signed, so that the loop from the right can count down past 0 and end.
    const int n = static_cast<int>(text.size());
    if (align == kAlignRight) {
        // From the last character back; a glyph never starts left of the rectangle.
        int x = right - w;
        for (int i = n - 1; i >= 0; --i) {
            if (x < left) x = left;
            DrawGlyph(dc, {x, top}, text[static_cast<size_t>(i)]);
            // The step depends on the character drawn next, as the narrow cell is its own. With w
            // = 10 and right = 100, "1.5" puts "5" at 90, "." at 83 and "1" at 73.
            const char before = i > 0 ? text[static_cast<size_t>(i - 1)] : '\0';
            x -= (before == '.' || before == ':' || before == '-') ? w - 3 : w;
        }
        return;
    }
    int x = left;
    // Centring counts a full w for each character: two glyphs of 10 px in a 100 px rectangle start
    // 40 px in.
    if (align != kAlignLeft) x = left + ((right - left) - n * w) / 2;
    for (char c : text) {
        DrawGlyph(dc, {x, top}, c);
        x += (c == '.' || c == ':') ? w - 3 : w;
    }
}
