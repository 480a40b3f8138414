// CMaskedBitmap.h - a skin image with its mask, drawn transparently.
//
// Load takes the bitmap resource twice, as image and as mask, and BuildMask
// makes the mask from the colour of the image's top-left pixel: wherever the
// image has that colour (inside the shape too), the image pixel becomes
// black and the mask pixel white; everywhere else the mask is black. After
// loading, image and mask have the same size. DrawMaskedBitmap copies the
// mask with AND, then the image with OR, so white mask pixels leave the
// target as it was. A resource that cannot be loaded leaves both empty and
// nothing is drawn. Free drops both; the destructor leaves that to the owner
// (the images are values, nothing leaks). UI thread only.
#ifndef TAVIMO_APP_CMASKEDBITMAP_H
#define TAVIMO_APP_CMASKEDBITMAP_H

#include "DeviceContext.h"

#include <QImage>

class CMaskedBitmap {
public:
    CMaskedBitmap() = default;
    virtual ~CMaskedBitmap() = default;

    /// Image and mask from a bitmap resource; false when there is no such resource.
    bool Load(int resourceId);
    /// Image and mask from an image (the same steps as Load).
    bool Load(const QImage& image);
    /// Builds the mask (see the file comment); nothing unless both exist, and
    /// nothing for a call that arrives while another one runs.
    void BuildMask();
    void Free();

    bool IsLoaded() const { return !m_image.isNull() && !m_mask.isNull(); }
    const QImage& Image() const { return m_image; }
    const QImage& Mask() const { return m_mask; }
    /// Size of the mask, px (0 when not loaded).
    int Width() const { return m_mask.width(); }
    int Height() const { return m_mask.height(); }

private:
    QImage m_image;  // RGB32, black where transparent
    QImage m_mask;   // RGB32, white where transparent, black elsewhere
};

/// Draws the bitmap transparently with its top-left corner at (x, y); nothing
/// for a null or empty bitmap.
void DrawMaskedBitmap(int x, int y, DeviceContext& target, const CMaskedBitmap* bitmap);

#endif
