// GdiGeometry.h - points, sizes and rectangles in device pixels.
//
// A Rect holds left, top, right, bottom with the right and bottom edges
// exclusive: (0, 0, 10, 5) covers the pixels x 0..9 and y 0..4, and a point
// on the right or bottom edge lies outside it.
#ifndef TAVIMO_PLATFORM_QT_GDIGEOMETRY_H
#define TAVIMO_PLATFORM_QT_GDIGEOMETRY_H

#include <QPoint>
#include <QRect>
#include <QSize>

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;  // width, px
    int cy = 0;  // height, px
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;   // exclusive
    int bottom = 0;  // exclusive

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool Contains(Point p) const { return Contains(p.x, p.y); }
    Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Rect Deflate(int d) const { return {left + d, top + d, right - d, bottom - d}; }
    Point TopLeft() const { return {left, top}; }
    /// The same pixels as a QRect (whose right() and bottom() are inclusive).
    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
    static Rect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    static Rect FromSize(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

#endif
