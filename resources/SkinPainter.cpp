// SkinPainter.cpp - shared drawing helpers of the skin.
#include "SkinPainter.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainterPath>

#include <cmath>

namespace skin {

QImage NewCanvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so this fill is what gives untouched pixels alpha
    // 0, which Flatten later turns into the key colour.
    image.fill(Qt::transparent);
    return image;
}

QImage NewOpaque(int width, int height, const QColor& fill) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

QImage Flatten(const QImage& canvas, const QColor& under) {
    // The canvas is premultiplied; converting to straight alpha first keeps the mix below from
    // applying the alpha twice.
    const QImage src = canvas.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_RGB32);
    // A null image goes back to the caller. Past this check there is at least one pixel, so the
    // write to (0, 0) at the end is in range.
    if (src.isNull() || out.isNull()) return QImage();  // no memory
    const QRgb key = kKey.rgb();
    for (int y = 0; y < src.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            const int a = qAlpha(in[x]);
            // Alpha 127 becomes the key and 128 is blended, so the outline has a hard edge with no
            // half-transparent pixels.
            if (a < 128) {
                o[x] = key;
                continue;
            }
            // Adding 127 rounds the division to the nearest value: c = 200, u = 100 and a = 180
            // give 43627 / 255 = 171, where plain truncation would give 170.
            const auto mix = [a](int c, int u) { return (c * a + u * (255 - a) + 127) / 255; };
            QRgb v = qRgb(mix(qRed(in[x]), under.red()), mix(qGreen(in[x]), under.green()),
                          mix(qBlue(in[x]), under.blue()));
            if ((v | 0xFF000000u) == key) v = qRgb(254, 0, 255);  // never the key inside the shape
            o[x] = v;
        }
    }
    // Set last, over whatever was drawn there, because masked drawing takes its transparent colour
    // from this pixel. Art that reaches the corner loses that one pixel.
    out.setPixel(0, 0, key);
    return out;
}

// The hints come after begin(), which resets the painter's settings. The image must outlive the
// painting, and p must be ended or destroyed before the image goes.
void BeginArt(QPainter& p, QImage& image) {
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QFont UiFont(int pixelSize, bool bold) {
    QFont f("Liberation Sans");
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

void Text(QPainter& p, const QRectF& rect, const QString& text, int pixelSize, bool bold, const QColor& color,
          int align) {
    p.save();
    p.setFont(UiFont(pixelSize, bold));
    p.setPen(color);
    p.drawText(rect, align, text);
    p.restore();
}

// Measures with the same UiFont that Text draws with, so both must keep using it for the widths to
// agree.
int TextWidth(const QString& text, int pixelSize, bool bold) {
    return QFontMetrics(UiFont(pixelSize, bold)).horizontalAdvance(text);
}

void Card(QPainter& p, const QRectF& rect, const QColor& fill, const QColor& border, double radius) {
    p.save();
    p.setPen(QPen(border, 1.0));
    p.setBrush(fill);
    // A one-pixel pen is centred on its path. Moving the path in by half a pixel puts the border
    // on whole pixels inside rect instead of smearing it over two rows.
    p.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.restore();
}

void FieldLabel(QPainter& p, int right, int top, int bottom, const QString& label, int width) {
    // The box grows by 3 px above and below, which leaves its centre unchanged: rows 18 to 35 give
    // a box from 15 to 38, still centred on 26.5.
    Text(p, QRectF(right - width, top - 3, width, bottom - top + 6), label, 11, true, kInkMuted,
         Qt::AlignRight | Qt::AlignVCenter);
}

void Field(QPainter& p, const QRect& control, const QString& label, int labelWidth) {
    // A control at (100, 18) of 190 x 17 gets a field at (97, 16) of 196 x 21. The label ends 8 px
    // left of the control, which is 5 px left of the field.
    const QRectF f(control.left() - 3, control.top() - 2, control.width() + 6, control.height() + 4);
    p.save();
    p.setPen(QPen(kLine, 1.0));
    p.setBrush(kWhite);
    p.drawRoundedRect(f.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.restore();
    if (!label.isEmpty())
        FieldLabel(p, control.left() - 8, control.top(), control.top() + control.height(), label,
                   labelWidth > 0 ? labelWidth : 120);
}

void ButtonBar(QPainter& p) {
    Card(p, QRectF(kBarRect), kPaperShade, kLineSoft, 8);
}

void PlotArea(QPainter& p, const QRect& plot, int gridLines) {
    p.save();
    p.fillRect(plot, kCream);
    if (gridLines > 0) {
        p.setPen(QPen(kLineSoft, 1.0));
        // gridLines counts the bands, not the lines: 4 bands in a height of 100 give lines at
        // 25.5, 50.5 and 75.5 below the top, and 0 or 1 gives none.
        for (int k = 1; k < gridLines; ++k) {
            const double y = plot.top() + plot.height() * k / double(gridLines) + 0.5;
            p.drawLine(QPointF(plot.left() + 1, y), QPointF(plot.right(), y));
        }
    }
    p.setPen(QPen(kLine, 1.0));
    p.setBrush(Qt::NoBrush);
    // Moved out by half a pixel, the frame lies on the ring of pixels just around the plot, so the
    // plot keeps its full area.
    p.drawRect(QRectF(plot).adjusted(-0.5, -0.5, 0.5, 0.5));
    p.restore();
}

void SectionHeading(QPainter& p, int x, int y, int width, const QString& title) {
    Text(p, QRectF(x, y, width, 18), title, 13, true, kInk);
    p.save();
    p.setPen(QPen(kAccentSoft, 2.0));
    p.drawLine(QPointF(x, y + 20), QPointF(x + 28, y + 20));
    p.setPen(QPen(kLineSoft, 1.0));
    // The half pixel puts this thin rule on row y + 20, level with the lower row of the 2 px
    // accent. A width below 32 would draw it back toward the accent.
    p.drawLine(QPointF(x + 32, y + 20.5), QPointF(x + width, y + 20.5));
    p.restore();
}

void ScreenHeading(QPainter& p, int x, int y, const QString& title, const QString& subtitle) {
    Text(p, QRectF(x, y, 460, 26), title, 21, true, kInk);
    if (!subtitle.isEmpty()) Text(p, QRectF(x, y + 26, 460, 16), subtitle, 12, false, kInkMuted);
}

void HeartWave(QPainter& p, const QRectF& r, const QColor& color, double width) {
    // A calm baseline with beats at slowly varying intervals.
    QPainterPath path;
    const double mid = r.center().y();
    const double h = r.height() / 2.0;
    double x = r.left();
    path.moveTo(x, mid);
    // Fractions of the width, adding up to 1. Since each beat is scaled by its own step, longer
    // intervals also get wider beats.
    const double intervals[] = {0.16, 0.13, 0.15, 0.12, 0.14, 0.17, 0.13};
    int i = 0;
    while (true) {
        const double step = r.width() * intervals[i % 7];
        // Stops before a beat that would cross the right edge; the flat line after the loop fills
        // the rest. r needs a width above zero, as only growing x ends the loop.
        if (x + step > r.right()) break;
        // The peak sits at 55 % of the step and the last curve ends at 85 %, so a beat stays
        // within its own step.
        const double b = x + step * 0.55;
        path.lineTo(b - step * 0.10, mid);
        path.lineTo(b - step * 0.05, mid + h * 0.18);
        path.lineTo(b, mid - h);
        path.lineTo(b + step * 0.06, mid + h * 0.45);
        path.lineTo(b + step * 0.11, mid);
        path.cubicTo(b + step * 0.18, mid, b + step * 0.22, mid - h * 0.22, b + step * 0.30, mid);
        x += step;
        ++i;
    }
    path.lineTo(r.right(), mid);
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.restore();
}

void Heart(QPainter& p, const QRectF& r, const QColor& color) {
    QPainterPath path;
    const double w = r.width(), h = r.height();
    const double x = r.left(), y = r.top();
    // Starts at the bottom tip, goes up the left side to the notch and comes back down the right.
    // The right-hand points mirror the left ones about the middle (0.40 and 0.60, 0.26 and 0.74),
    // so change them in pairs.
    path.moveTo(x + w * 0.5, y + h * 0.95);
    path.cubicTo(x + w * 0.05, y + h * 0.62, x - w * 0.02, y + h * 0.22, x + w * 0.26, y + h * 0.10);
    path.cubicTo(x + w * 0.40, y + h * 0.04, x + w * 0.48, y + h * 0.14, x + w * 0.5, y + h * 0.24);
    path.cubicTo(x + w * 0.52, y + h * 0.14, x + w * 0.60, y + h * 0.04, x + w * 0.74, y + h * 0.10);
    path.cubicTo(x + w * 1.02, y + h * 0.22, x + w * 0.95, y + h * 0.62, x + w * 0.5, y + h * 0.95);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
    p.restore();
}

}  // namespace skin
