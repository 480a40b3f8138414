// ColorRef.h - colours as the drawing code writes them: COLORREF 0x00BBGGRR.
//
// Red is the lowest byte: 0xF9F4FD is RGB(253, 244, 249). The helpers convert
// to and from Qt's colour and pixel forms (QRgb is 0xAARRGGBB, the other order).
#ifndef TAVIMO_PLATFORM_QT_COLORREF_H
#define TAVIMO_PLATFORM_QT_COLORREF_H

#include <QColor>
#include <QRgb>

#include <cstdint>

using COLORREF = uint32_t;

/// COLORREF of red, green and blue (each 0..255).
constexpr COLORREF RgbColor(int red, int green, int blue) {
    return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

/// The opaque Qt pixel value (0xFFRRGGBB) of a COLORREF.
constexpr QRgb ToQRgb(COLORREF c) { return qRgb(RedOf(c), GreenOf(c), BlueOf(c)); }
/// The COLORREF of a Qt pixel value; alpha is dropped.
constexpr COLORREF FromQRgb(QRgb p) { return RgbColor(qRed(p), qGreen(p), qBlue(p)); }
inline QColor ToQColor(COLORREF c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }
inline COLORREF FromQColor(const QColor& c) { return RgbColor(c.red(), c.green(), c.blue()); }

#endif
