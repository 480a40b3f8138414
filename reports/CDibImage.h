// CDibImage.h - a device-independent bitmap and its painting, for the report bars.
//
// The bars of the report charts are painted as a filled, framed rectangle in
// a screen-compatible image (RGB32), turned into a DIB (24 bits, no colour
// table) and painted into the bar's rectangle on the page: one to one when
// the sizes match, else stretched nearest-neighbour. A DIB is checked against
// its block before it is painted; every failure ends quietly with nothing
// painted. UI thread only (QImage, DeviceContext).
#ifndef TAVIMO_REPORTS_CDIBIMAGE_H
#define TAVIMO_REPORTS_CDIBIMAGE_H

#include "DibBlock.h"

#include "DeviceContext.h"

#include <QImage>

#include <optional>
#include <vector>

/// A new DIB with the image's pixels (bit count by DibBitCountFor of its
/// depth; indexed images keep their colour table); none for a null image.
std::optional<DibBlock> BitmapToDib(const QImage& bitmap);
/// The DIB's pixels as an RGB32 image, top row first; a null image when the
/// DIB does not fit its block.
QImage DibToImage(const DibBlock& dib);
/// Paints the source rectangle of the DIB onto dest; returns the scan lines
/// painted (0 when nothing was).
int PaintDib(DeviceContext& dc, const Rect& dest, const DibBlock& dib, const Rect& source);

/// One DIB in use: its own block or a borrowed one, its size and its colour table.
class CDibImage {
public:
    CDibImage() = default;

    /// Frees the own DIB and the colour table.
    void Free();
    /// Takes up the DIB in use (size, colour table); refuses sizes above
    /// 2^31 - 1 read unsigned (a top-down DIB included).
    void InitDibData();
    /// Paints the DIB in use into (left, top, right, bottom) when exact, else
    /// at its own size from (left, top), cut at right and bottom.
    void Draw(DeviceContext& dc, int left, int top, int right, int bottom, bool exact);
    /// Paints an image through a temporary DIB, exactly into dest.
    void DrawBitmap(DeviceContext& dc, const Rect& dest, const QImage& bitmap);
    /// A (width + 1) x (height + 1) rectangle filled with brushColor and
    /// framed with the pen, painted into dest.
    void PaintFilledRect(DeviceContext& dc, int width, int height, const Rect& dest, COLORREF brushColor,
                         int penWidth, COLORREF penColor);

    /// Sets the own DIB (taken over).
    void Attach(DibBlock dib) { m_own = std::move(dib); m_hasOwn = true; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::vector<DibColor>& ColorTable() const { return m_palette; }

private:
    const DibBlock* InUse() const;

    bool m_borrowed = false;
    DibBlock m_own;
    bool m_hasOwn = false;
    const DibBlock* m_borrowedDib = nullptr;
    std::vector<DibColor> m_palette;
    int m_width = 0;
    int m_height = 0;
};

#endif
