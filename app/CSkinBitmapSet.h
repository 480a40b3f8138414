// CSkinBitmapSet.h - the shared skin images in 100 numbered slots.
//
// Slot i holds the bitmap resource kSlotResources[i]: buttons, the exit
// button, marks, boxes and the digit and sign glyphs (slots 86 to 95 "0" to
// "9", 96 "-", 97 ".", 98 "+", 99 ":"). LoadAll also keeps the reference
// sizes the layouts use: the button (bitmap 133), the glyph (223), bitmap 231
// and the beat mark (273). Glyphs and numbers are drawn only while an owner
// window is set; numbers fill their rectangle with the back colour first.
// Owned by the application object; UI thread only.
#ifndef TAVIMO_APP_CSKINBITMAPSET_H
#define TAVIMO_APP_CSKINBITMAPSET_H

#include "CMaskedBitmap.h"
#include "ColorRef.h"
#include "DeviceContext.h"
#include "GdiGeometry.h"

#include <array>
#include <string>

class QWidget;

class CSkinBitmapSet {
public:
    static constexpr int kSlotCount = 100;
    /// Resource id of every slot, in slot order.
    static const std::array<int, kSlotCount> kSlotResources;
    static constexpr int kGlyphSlotDigits = 86;  // "0"; "1" to "9" follow
    static constexpr int kGlyphSlotMinus = 96;
    static constexpr int kGlyphSlotPoint = 97;
    static constexpr int kGlyphSlotPlus = 98;
    static constexpr int kGlyphSlotColon = 99;

    /// DrawNumber alignments (any other value centres).
    static constexpr int kAlignLeft = 0;
    static constexpr int kAlignRight = 2;

    CSkinBitmapSet() = default;
    virtual ~CSkinBitmapSet() { FreeAll(); }
    CSkinBitmapSet(const CSkinBitmapSet&) = delete;
    CSkinBitmapSet& operator=(const CSkinBitmapSet&) = delete;

    /// Loads every slot and the reference sizes; nothing when dc is null.
    void LoadAll(DeviceContext* dc);
    void FreeAll();

    void SetBackColor(COLORREF color) { m_backColor = color; }
    COLORREF GetBackColor() const { return m_backColor; }
    void SetOwner(QWidget* owner) { m_owner = owner; }
    QWidget* GetOwner() const { return m_owner; }

    /// Glyph of c with its top-left at topLeft ("0"-"9", "-", ".", "+", ":";
    /// any other character draws nothing).
    void DrawGlyph(DeviceContext& dc, const Point& topLeft, char c);
    /// Text in glyphs inside (left, top, right, bottom) aligned left (0),
    /// right (2) or centred; "." and ":" (and "-" before a glyph, from the
    /// right) take 3 px less room.
    void DrawNumber(DeviceContext& dc, int left, int top, int right, int bottom, const std::string& text, int align);

    CMaskedBitmap& Slot(int index) { return m_slots.at(static_cast<size_t>(index)); }
    const CMaskedBitmap& Slot(int index) const { return m_slots.at(static_cast<size_t>(index)); }
    /// Reference sizes, px.
    Size ButtonSize() const { return m_buttonSize; }
    Size GlyphSize() const { return m_glyphSize; }
    Size Bitmap231Size() const { return m_size231; }
    Size MarkSize() const { return m_markSize; }

private:
    std::array<CMaskedBitmap, kSlotCount> m_slots;
    Size m_buttonSize;
    Size m_glyphSize;
    Size m_size231;
    Size m_markSize;
    COLORREF m_backColor = RgbColor(255, 255, 255);
    QWidget* m_owner = nullptr;
};

#endif
