// DeviceContext.h - the drawing surface every screen, graph and report uses.
//
// One class over QPainter that keeps the drawing rules the screens and the
// reports were written for, in one place:
//   - rectangles have exclusive right and bottom edges: FillRect (0,0,10,5)
//     paints x 0..9, y 0..4; Rectangle draws its 1-px outline on x 0 and 9,
//     y 0 and 4 and fills inside with the brush (with a null pen the filled
//     area is one pixel smaller to the right and bottom);
//   - lines (LineTo, Polyline) leave out their last pixel;
//   - dotted (3 on, 3 off) and dashed (18 on, 6 off) pens of one pixel; with
//     an opaque background their gaps are painted in the background colour;
//   - shapes are drawn without anti-aliasing, text with it;
//   - TextOut places the top-left corner of the text cell at (x, y) and, with
//     an opaque background, paints the cell behind it; a font's escapement
//     turns the text counter-clockwise about that point (900: upwards);
//   - DrawText aligns inside a rectangle by the format bits below;
//   - BitBlt copies an RGB32 image with the raster operations copy, AND and
//     OR; on an image target these are exact bitwise operations. On a printer
//     or PDF page AND draws the non-white source pixels and OR the non-black
//     ones, which is what the masked-image drawing needs.
// The same object draws on a window's back buffer, on a QImage and on a
// printer or PDF page. It owns its QPainter when made from a device, or
// borrows one. Not copyable; UI thread only.
#ifndef TAVIMO_PLATFORM_QT_DEVICECONTEXT_H
#define TAVIMO_PLATFORM_QT_DEVICECONTEXT_H

#include "ColorRef.h"
#include "FontSpec.h"
#include "GdiGeometry.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class PenStyle { Solid, Dash, Dot, Null };

struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 1;  // px; 0 is one pixel
    COLORREF color = 0;
    friend bool operator==(const Pen&, const Pen&) = default;
};

struct Brush {
    bool hollow = false;  // a null brush: shapes are not filled
    COLORREF color = RgbColor(255, 255, 255);
    static Brush Solid(COLORREF c) { return {false, c}; }
    static Brush Hollow() { return {true, 0}; }
    friend bool operator==(const Brush&, const Brush&) = default;
};

enum class BkMode { Transparent = 1, Opaque = 2 };

/// Block transfer operations.
enum class RasterOp {
    SrcCopy,   // destination = source
    SrcAnd,    // destination = destination AND source
    SrcPaint,  // destination = destination OR source
    SrcInvert, // destination = destination XOR source
};

/// DrawText format bits (the values the drawing code passes: 0x25 is
/// centred, vertically centred, single line).
enum DrawTextFormat : unsigned {
    DtLeft = 0x00,
    DtCenter = 0x01,
    DtRight = 0x02,
    DtVCenter = 0x04,
    DtBottom = 0x08,
    DtWordBreak = 0x10,
    DtSingleLine = 0x20,
    DtNoClip = 0x100,
};

/// What the device reports about itself (GetDeviceCaps).
enum class DeviceCap {
    HorzRes,     // width, px
    VertRes,     // height, px
    HorzSize,    // width, mm
    VertSize,    // height, mm
    LogPixelsX,  // px per inch
    LogPixelsY,
};

struct TextMetrics {
    int height = 0;          // ascent + descent, px
    int ascent = 0;
    int descent = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int externalLeading = 0;
};

class DeviceContext {
public:
    /// Draws on a device (a QImage, a widget in its paint event, a QPrinter or
    /// QPdfWriter) with a painter of its own.
    explicit DeviceContext(QPaintDevice* device);
    /// Draws through a painter that is already active; the painter is borrowed
    /// and its state is restored when this object goes away.
    explicit DeviceContext(QPainter& painter);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    /// Runs once when the context is destroyed (for example to schedule the
    /// repaint of the window whose back buffer was drawn on).
    void SetReleaseHook(std::function<void()> hook) { m_releaseHook = std::move(hook); }

    /// @name Drawing state (each Select returns what it replaced)
    Pen SelectPen(const Pen& pen);
    Brush SelectBrush(const Brush& brush);
    FontSpec SelectFont(const FontSpec& font);
    const Pen& CurrentPen() const { return m_state.pen; }
    const Brush& CurrentBrush() const { return m_state.brush; }
    const FontSpec& CurrentFont() const { return m_state.font; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    BkMode SetBkMode(BkMode mode);
    /// Keeps and puts back pen, brush, font, colours, background mode and the
    /// current position.
    void SaveState();
    void RestoreState();

    /// @name Shapes
    void FillRect(const Rect& rect, COLORREF color);
    /// One-pixel border inside the rectangle.
    void FrameRect(const Rect& rect, COLORREF color);
    /// Top and left edges in topLeft, bottom and right edges in bottomRight
    /// (which also takes the top-right and bottom-left corners).
    void Draw3dRect(const Rect& rect, COLORREF topLeft, COLORREF bottomRight);
    void Rectangle(const Rect& rect);
    void Rectangle(int left, int top, int right, int bottom) { Rectangle(Rect{left, top, right, bottom}); }
    void Ellipse(const Rect& rect);
    void Polygon(const std::vector<Point>& points);
    void Polyline(const std::vector<Point>& points);
    void MoveTo(int x, int y) { m_state.pos = {x, y}; }
    void LineTo(int x, int y);
    Point CurrentPosition() const { return m_state.pos; }
    void SetPixel(int x, int y, COLORREF color);
    /// The pixel of an image target; 0xFFFFFFFF (no colour) elsewhere.
    COLORREF GetPixel(int x, int y) const;

    /// @name Text
    void TextOut(int x, int y, const std::string& text);
    /// Draws text aligned in rect by DrawTextFormat bits; returns its height.
    int DrawText(const std::string& text, const Rect& rect, unsigned format);
    /// Width and cell height of the text in the current font.
    Size GetTextExtent(const std::string& text) const;
    TextMetrics GetTextMetrics() const;

    /// @name Block transfers
    void BitBlt(int x, int y, int width, int height, const QImage& source, int sx, int sy, RasterOp op);
    /// Copies the source rectangle onto the destination rectangle, scaled.
    void StretchBlt(const Rect& dest, const QImage& source, const Rect& sourceRect);

    /// @name Device
    int GetDeviceCaps(DeviceCap cap) const;
    bool IsPrinting() const;
    /// True when raster operations are exact (an RGB32 or ARGB32 image target).
    bool HasExactRasterOps() const;
    /// The image drawn on, when the target is one.
    QImage* TargetImage() const { return m_image; }
    QPainter& Painter() { return *m_painter; }

private:
    struct State {
        Pen pen;
        Brush brush;
        FontSpec font;
        COLORREF textColor = 0;
        COLORREF bkColor = RgbColor(255, 255, 255);
        BkMode bkMode = BkMode::Opaque;
        Point pos;
    };

    void Init();
    QPen MakeQPen(const Pen& pen, bool forGaps) const;
    void StrokeLines(const std::vector<QPoint>& points, bool closed);
    QFont Font() const;

    std::unique_ptr<QPainter> m_ownedPainter;
    QPainter* m_painter = nullptr;
    QPaintDevice* m_device = nullptr;
    QImage* m_image = nullptr;
    std::function<void()> m_releaseHook;
    State m_state;
    std::vector<State> m_saved;
};

#endif
