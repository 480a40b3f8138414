// ScreenTestSupport.h - small helpers shared by the screen tests.
#ifndef TAVIMO_TESTS_SCREENS_SCREENTESTSUPPORT_H
#define TAVIMO_TESTS_SCREENS_SCREENTESTSUPPORT_H

#include "CMaskedBitmap.h"
#include "GdiGeometry.h"

#include <QImage>

namespace screentest {

/// Centre of a rectangle (window client coordinates).
inline Point Centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

/// True when every opaque pixel of the masked bitmap is what shot shows at (x, y) + its offset.
inline bool MaskedBitmapAt(const QImage& shot, int resourceId, int x, int y) {
    CMaskedBitmap bmp;
    if (!bmp.Load(resourceId)) return false;
    int opaque = 0;
    for (int j = 0; j < bmp.Height(); ++j)
        for (int i = 0; i < bmp.Width(); ++i) {
            if (QColor(bmp.Mask().pixel(i, j)) != QColor(Qt::black)) continue;
            ++opaque;
            if ((shot.pixel(x + i, y + j) & 0xFFFFFF) != (bmp.Image().pixel(i, j) & 0xFFFFFF)) return false;
        }
    return opaque > 0;
}

}  // namespace screentest

#endif
