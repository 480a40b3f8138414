// DeviceContext.cpp - the drawing rules over QPainter.
#include "DeviceContext.h"

#include "QtText.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {

// BitBlt asks for these bitwise modes only after HasExactRasterOps has said yes, and it handles
// SrcCopy itself before that.
QPainter::CompositionMode ModeOf(RasterOp op) {
    switch (op) {
    case RasterOp::SrcAnd: return QPainter::RasterOp_SourceAndDestination;
    case RasterOp::SrcPaint: return QPainter::RasterOp_SourceOrDestination;
    case RasterOp::SrcInvert: return QPainter::RasterOp_SourceXorDestination;
    case RasterOp::SrcCopy: break;
    }
    return QPainter::CompositionMode_Source;
}

/// The part of the source that leaves the destination unchanged under op
/// (white for AND, black for OR) made transparent; the rest opaque.
QImage KeyedForOp(const QImage& source, RasterOp op) {
    QImage out = source.convertToFormat(QImage::Format_ARGB32);
    const QRgb neutral = op == RasterOp::SrcAnd ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (!line) return QImage();  // no memory for a private copy: nothing is drawn
        for (int x = 0; x < out.width(); ++x)
            line[x] = (line[x] | 0xFF000000u) == neutral ? 0u : (line[x] | 0xFF000000u);
    }
    return out;
}

}  // namespace

// Owns its painter, which the destructor ends. m_image is set only for a QImage device and is what
// lets GetPixel read pixels back.
DeviceContext::DeviceContext(QPaintDevice* device)
    : m_ownedPainter(std::make_unique<QPainter>(device)), m_painter(m_ownedPainter.get()), m_device(device) {
    if (device && device->devType() == QInternal::Image) m_image = static_cast<QImage*>(device);
    Init();
}

// Borrows a painter that must outlive this object. The save here pairs with the restore in the
// destructor, so the caller gets its own settings back.
DeviceContext::DeviceContext(QPainter& painter) : m_painter(&painter), m_device(painter.device()) {
    if (m_device && m_device->devType() == QInternal::Image) m_image = static_cast<QImage*>(m_device);
    m_painter->save();
    Init();
}

DeviceContext::~DeviceContext() {
    if (m_ownedPainter) m_ownedPainter->end();
    else m_painter->restore();
    // The hook runs last, when an owned painter has already ended and no longer paints on the
    // device.
    if (m_releaseHook) m_releaseHook();
}

// Shapes are drawn without smoothing so that edges stay on whole pixels, while text is still
// smoothed. With the pixmap transform unsmoothed, StretchBlt picks source pixels instead of
// blending them.
void DeviceContext::Init() {
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// These calls change only m_state and return the value they replace, so a caller can put it back.
// The painter receives pen, brush, font and colours when something is drawn.
Pen DeviceContext::SelectPen(const Pen& pen) { return std::exchange(m_state.pen, pen); }
Brush DeviceContext::SelectBrush(const Brush& brush) { return std::exchange(m_state.brush, brush); }
FontSpec DeviceContext::SelectFont(const FontSpec& font) { return std::exchange(m_state.font, font); }
COLORREF DeviceContext::SetTextColor(COLORREF color) { return std::exchange(m_state.textColor, color); }
COLORREF DeviceContext::SetBkColor(COLORREF color) { return std::exchange(m_state.bkColor, color); }
BkMode DeviceContext::SetBkMode(BkMode mode) { return std::exchange(m_state.bkMode, mode); }

// Copies m_state alone, including the current position; the painter's own clip and transform are
// not saved.
void DeviceContext::SaveState() { m_saved.push_back(m_state); }

// The newest copy comes back first, so pairs can nest; with nothing saved the state stays as it
// is.
void DeviceContext::RestoreState() {
    if (m_saved.empty()) return;
    m_state = m_saved.back();
    m_saved.pop_back();
}

// With forGaps the result is a solid pen of the same width in the background colour, for the first
// pass of StrokeLines.
QPen DeviceContext::MakeQPen(const Pen& pen, bool forGaps) const {
    QPen q(ToQColor(forGaps ? m_state.bkColor : pen.color));
    const int width = std::max(1, pen.width);
    q.setWidth(width);
    // A cosmetic pen keeps its width when the painter is scaled.
    q.setCosmetic(true);
    if (width == 1) {
        // One-pixel lines end one pixel short of their end point.
        q.setCapStyle(Qt::FlatCap);
        q.setJoinStyle(Qt::MiterJoin);
    } else {
        q.setCapStyle(Qt::RoundCap);
        q.setJoinStyle(Qt::RoundJoin);
    }
    if (!forGaps) {
        // Qt measures dash patterns in pen widths, so the division keeps the lengths in pixels. A
        // Dash pen of width 1 gets 18 and 6; width 2 gets 9 and 3, which is again 18 and 6 pixels.
        if (pen.style == PenStyle::Dot) q.setDashPattern({3.0 / width, 3.0 / width});
        else if (pen.style == PenStyle::Dash) q.setDashPattern({18.0 / width, 6.0 / width});
    }
    return q;
}

void DeviceContext::StrokeLines(const std::vector<QPoint>& points, bool closed) {
    const Pen& pen = m_state.pen;
    if (pen.style == PenStyle::Null || points.size() < 2) return;
    QPolygon poly;
    for (const QPoint& p : points) poly << p;
    if (closed) poly << points.front();
    m_painter->setBrush(Qt::NoBrush);
    // In Opaque mode the whole line goes down in the background colour first, and the dashes drawn
    // over it leave that colour in the gaps.
    if (pen.style != PenStyle::Solid && m_state.bkMode == BkMode::Opaque) {
        m_painter->setPen(MakeQPen(pen, true));
        m_painter->drawPolyline(poly);
    }
    m_painter->setPen(MakeQPen(pen, false));
    m_painter->drawPolyline(poly);
}

void DeviceContext::FillRect(const Rect& rect, COLORREF color) {
    if (rect.IsEmpty()) return;
    m_painter->fillRect(rect.ToQRect(), ToQColor(color));
}

// Right and bottom are exclusive: for 0, 0, 10, 5 the last column is 9 and the last row is 4. The
// selected pen and brush play no part.
void DeviceContext::FrameRect(const Rect& rect, COLORREF color) {
    if (rect.IsEmpty()) return;
    const QColor c = ToQColor(color);
    m_painter->fillRect(QRect(rect.left, rect.top, rect.Width(), 1), c);
    m_painter->fillRect(QRect(rect.left, rect.bottom - 1, rect.Width(), 1), c);
    m_painter->fillRect(QRect(rect.left, rect.top, 1, rect.Height()), c);
    m_painter->fillRect(QRect(rect.right - 1, rect.top, 1, rect.Height()), c);
}

// The top and left edges stop one pixel early, so the top-right and bottom-left corners take the
// bottomRight colour.
void DeviceContext::Draw3dRect(const Rect& rect, COLORREF topLeft, COLORREF bottomRight) {
    if (rect.IsEmpty()) return;
    m_painter->fillRect(QRect(rect.left, rect.top, rect.Width() - 1, 1), ToQColor(topLeft));
    m_painter->fillRect(QRect(rect.left, rect.top, 1, rect.Height() - 1), ToQColor(topLeft));
    m_painter->fillRect(QRect(rect.left, rect.bottom - 1, rect.Width(), 1), ToQColor(bottomRight));
    m_painter->fillRect(QRect(rect.right - 1, rect.top, 1, rect.Height()), ToQColor(bottomRight));
}

void DeviceContext::Rectangle(const Rect& rect) {
    if (rect.IsEmpty()) return;
    const Pen& pen = m_state.pen;
    // Without a pen the fill is one pixel smaller at the right and bottom: 0, 0, 10, 5 fills
    // columns 0 to 8 and rows 0 to 3.
    if (pen.style == PenStyle::Null) {
        if (!m_state.brush.hollow)
            FillRect({rect.left, rect.top, rect.right - 1, rect.bottom - 1}, m_state.brush.color);
        return;
    }
    if (!m_state.brush.hollow) FillRect(rect, m_state.brush.color);
    const int w = std::max(1, pen.width);
    // Dotted and dashed pens of any width go through StrokeLines, because FrameRect can draw only
    // solid bands.
    if (w == 1 || pen.style != PenStyle::Solid) {
        StrokeLines({{rect.left, rect.top}, {rect.right - 1, rect.top},
                     {rect.right - 1, rect.bottom - 1}, {rect.left, rect.bottom - 1}}, true);
        return;
    }
    // Wide solid pens: the outline lies inside the rectangle.
    for (int i = 0; i < w && i * 2 < std::min(rect.Width(), rect.Height()); ++i)
        FrameRect(rect.Deflate(i), pen.color);
}

void DeviceContext::Ellipse(const Rect& rect) {
    if (rect.IsEmpty()) return;
    m_painter->setBrush(m_state.brush.hollow ? QBrush(Qt::NoBrush) : QBrush(ToQColor(m_state.brush.color)));
    m_painter->setPen(m_state.pen.style == PenStyle::Null ? QPen(Qt::NoPen) : MakeQPen(m_state.pen, false));
    // The pen's outline reaches one pixel past the size given to drawEllipse, so a rectangle 10
    // wide is passed as 9 and a one-pixel pen covers columns 0 to 9.
    m_painter->drawEllipse(QRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1));
}

void DeviceContext::Polygon(const std::vector<Point>& points) {
    if (points.size() < 2) return;
    QPolygon poly;
    for (const Point& p : points) poly << QPoint(p.x, p.y);
    // The fill has no pen, so the outline can go through StrokeLines and get its gaps treated
    // there. Under the odd-even rule, a five-pointed star drawn in one stroke keeps an empty
    // centre.
    if (!m_state.brush.hollow) {
        m_painter->setPen(Qt::NoPen);
        m_painter->setBrush(ToQColor(m_state.brush.color));
        m_painter->drawPolygon(poly, Qt::OddEvenFill);
    }
    std::vector<QPoint> outline(poly.begin(), poly.end());
    StrokeLines(outline, true);
}

// Neither uses nor moves the current position, unlike LineTo.
void DeviceContext::Polyline(const std::vector<Point>& points) {
    std::vector<QPoint> q;
    q.reserve(points.size());
    for (const Point& p : points) q.emplace_back(p.x, p.y);
    StrokeLines(q, false);
}

// The position moves even when a Null pen draws nothing, so the next call still starts at the
// right point.
void DeviceContext::LineTo(int x, int y) {
    StrokeLines({QPoint(m_state.pos.x, m_state.pos.y), QPoint(x, y)}, false);
    m_state.pos = {x, y};
}

void DeviceContext::SetPixel(int x, int y, COLORREF color) { m_painter->fillRect(QRect(x, y, 1, 1), ToQColor(color)); }

// Works only for an image device, in image coordinates. The failure value 0xFFFFFFFF cannot be
// mistaken for a colour, since FromQRgb leaves the top byte 0.
COLORREF DeviceContext::GetPixel(int x, int y) const {
    if (!m_image || !m_image->valid(x, y)) return 0xFFFFFFFFu;
    return FromQRgb(m_image->pixel(x, y));
}

QFont DeviceContext::Font() const { return ResolveFont(m_state.font, m_device); }

void DeviceContext::TextOut(int x, int y, const std::string& text) {
    const QString s = ToQString(text);
    const QFont font = Font();
    const QFontMetrics fm(font, m_device);
    m_painter->save();
    m_painter->setFont(font);
    // With the origin moved to x, y, the rotation below turns the text about that point.
    m_painter->translate(x, y);
    // Escapement counts tenths of a degree counterclockwise, while rotate takes clockwise degrees:
    // 900 becomes -90, and the text runs upwards.
    if (m_state.font.escapement != 0) m_painter->rotate(-m_state.font.escapement / 10.0);
    if (m_state.bkMode == BkMode::Opaque)
        m_painter->fillRect(QRect(0, 0, fm.horizontalAdvance(s), fm.ascent() + fm.descent()), ToQColor(m_state.bkColor));
    m_painter->setPen(ToQColor(m_state.textColor));
    // drawText expects the baseline, while y is the top of the text, hence the step down by the
    // ascent.
    m_painter->drawText(QPoint(0, fm.ascent()), s);
    m_painter->restore();
}

int DeviceContext::DrawText(const std::string& text, const Rect& rect, unsigned format) {
    const QString s = ToQString(text);
    int flags = 0;
    if (format & DtCenter) flags |= Qt::AlignHCenter;
    else if (format & DtRight) flags |= Qt::AlignRight;
    else flags |= Qt::AlignLeft;
    // Vertical centring and bottom alignment count only for single-line text, and word wrap only
    // without DtSingleLine.
    if (format & DtSingleLine) {
        flags |= Qt::TextSingleLine;
        if (format & DtVCenter) flags |= Qt::AlignVCenter;
        else if (format & DtBottom) flags |= Qt::AlignBottom;
        else flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
        if (format & DtWordBreak) flags |= Qt::TextWordWrap;
    }
    const QRect r = rect.ToQRect();
    m_painter->save();
    m_painter->setFont(Font());
    // Intersecting keeps a clip that is already set in force; the restore below undoes the
    // narrowing.
    if (!(format & DtNoClip)) m_painter->setClipRect(r, Qt::IntersectClip);
    // Must follow setFont, because boundingRect measures with the painter's font. The height
    // returned is that of the laid-out text, not of rect.
    const QRect bounds = m_painter->boundingRect(r, flags, s);
    if (m_state.bkMode == BkMode::Opaque) m_painter->fillRect(bounds, ToQColor(m_state.bkColor));
    m_painter->setPen(ToQColor(m_state.textColor));
    m_painter->drawText(r, flags, s);
    m_painter->restore();
    return bounds.height();
}

// The height is ascent plus descent without leading, the same box that TextOut fills in Opaque
// mode.
Size DeviceContext::GetTextExtent(const std::string& text) const {
    const QFontMetrics fm(Font(), m_device);
    return {fm.horizontalAdvance(ToQString(text)), fm.ascent() + fm.descent()};
}

TextMetrics DeviceContext::GetTextMetrics() const {
    const QFont font = Font();
    const QFontMetrics fm(font, m_device);
    TextMetrics tm;
    tm.ascent = fm.ascent();
    tm.descent = fm.descent();
    tm.height = tm.ascent + tm.descent;
    // Rounded to the nearest whole pixel, so 6.5 gives 7.
    tm.aveCharWidth = static_cast<int>(std::lround(AverageCharWidth(font, m_device)));
    tm.maxCharWidth = fm.maxWidth();
    tm.externalLeading = fm.leading();
    return tm;
}

// Decides whether BitBlt may use the bitwise modes or must fall back on transparency.
bool DeviceContext::HasExactRasterOps() const {
    const QPaintEngine* engine = m_painter->paintEngine();
    return engine && engine->type() == QPaintEngine::Raster;
}

void DeviceContext::BitBlt(int x, int y, int width, int height, const QImage& source, int sx, int sy, RasterOp op) {
    if (width <= 0 || height <= 0 || source.isNull()) return;
    const QRect from(sx, sy, width, height);
    m_painter->save();
    if (op == RasterOp::SrcCopy) {
        m_painter->setCompositionMode(QPainter::CompositionMode_Source);
        m_painter->drawImage(QPoint(x, y), source, from);
    } else if (HasExactRasterOps()) {
        // RGB32 carries no alpha, so the bitwise modes combine colours alone.
        const QImage src = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
        m_painter->setCompositionMode(ModeOf(op));
        m_painter->drawImage(QPoint(x, y), src, from);
    } else if (op != RasterOp::SrcInvert) {
        // Copying the section first limits the keying to the pixels being drawn. The fallback
        // matches AND for a black and white mask: white leaves the destination alone, and black
        // paints black.
        m_painter->drawImage(QPoint(x, y), KeyedForOp(source.copy(from), op));
    }
    m_painter->restore();
}

void DeviceContext::StretchBlt(const Rect& dest, const QImage& source, const Rect& sourceRect) {
    if (dest.IsEmpty() || sourceRect.IsEmpty() || source.isNull()) return;
    m_painter->save();
    // Source mode replaces the destination pixels instead of blending with them.
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter->drawImage(dest.ToQRect(), source, sourceRect.ToQRect());
    m_painter->restore();
}

// Resolutions are in pixels, sizes in millimetres and LogPixels in dots per inch; without a device
// the answer is 0.
int DeviceContext::GetDeviceCaps(DeviceCap cap) const {
    if (!m_device) return 0;
    switch (cap) {
    case DeviceCap::HorzRes: return m_device->width();
    case DeviceCap::VertRes: return m_device->height();
    case DeviceCap::HorzSize: return m_device->widthMM();
    case DeviceCap::VertSize: return m_device->heightMM();
    case DeviceCap::LogPixelsX: return m_device->logicalDpiX();
    case DeviceCap::LogPixelsY: return m_device->logicalDpiY();
    }
    return 0;
}

// The engine test also catches a device that is not a printer but whose painter writes PDF.
bool DeviceContext::IsPrinting() const {
    if (m_device && m_device->devType() == QInternal::Printer) return true;
    const QPaintEngine* engine = m_painter->paintEngine();
    return engine && engine->type() == QPaintEngine::Pdf;  // QPdfWriter
}
