// CMaskedBitmap.cpp - mask building and the AND/OR draw.
#include "CMaskedBitmap.h"

#include "Resources.h"

namespace {
// Turns one image into an image and mask pair and draws the pair with two raster operations. Both
// Load overloads end in the QImage one, which converts to RGB32 and copies; BuildMask then
// rewrites both copies in place, and drawing only reads them.
bool g_buildingMask = false;  // process-wide: BuildMask does not nest
}

bool CMaskedBitmap::Load(int resourceId) { return Load(LoadBitmapResource(resourceId)); }

bool CMaskedBitmap::Load(const QImage& image) {
    m_image = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
    m_mask = m_image.copy();
    if (m_mask.size() != m_image.size()) Free();  // no memory for the mask
    BuildMask();
    return IsLoaded();
}

void CMaskedBitmap::BuildMask() {
    if (!IsLoaded() || g_buildingMask) return;
    g_buildingMask = true;
    // Read before the loop, because the first pixel visited is (0, 0) itself and turns black.
    // Forcing the top byte to FF on both sides lets only the colour decide.
    const QRgb key = m_image.pixel(0, 0) | 0xFF000000u;
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    const int w = std::min(m_mask.width(), m_image.width());
    const int h = std::min(m_mask.height(), m_image.height());
    for (int y = 0; y < h; ++y) {
        auto* img = reinterpret_cast<QRgb*>(m_image.scanLine(y));
        auto* msk = reinterpret_cast<QRgb*>(m_mask.scanLine(y));
        if (!img || !msk) {
            // No memory for a private copy: nothing is drawn rather than half a mask.
            Free();
            // Leaves by break, not return, so that the flag below is cleared and later masks can
            // be built.
            break;
        }
        for (int x = 0; x < w; ++x) {
            if ((img[x] | 0xFF000000u) == key) {
                img[x] = black;
                msk[x] = white;
            } else {
                msk[x] = black;
            }
        }
    }
    g_buildingMask = false;
}

void CMaskedBitmap::Free() {
    m_image = QImage();
    m_mask = QImage();
}

void DrawMaskedBitmap(int x, int y, DeviceContext& target, const CMaskedBitmap* bitmap) {
    if (!bitmap || !bitmap->IsLoaded()) return;
    const int w = bitmap->Width(), h = bitmap->Height();
    // The AND must come first: black mask pixels clear the shape's area, and the OR then fills it.
    target.BitBlt(x, y, w, h, bitmap->Mask(), 0, 0, RasterOp::SrcAnd);
    target.BitBlt(x, y, w, h, bitmap->Image(), 0, 0, RasterOp::SrcPaint);
}
