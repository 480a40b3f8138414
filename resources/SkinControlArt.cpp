// SkinControlArt.cpp - buttons, the exit button, the progress frame, the
// breathing prompts, recording titles and the status-line background.
#include "SkinArt.h"
#include "SkinPainter.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace skin {

namespace {

/// A small filled triangle pointing left (dir -1) or right (+1).
void Arrow(QPainter& p, double cx, double cy, double size, int dir, const QColor& color) {
    // The direction mirrors the x offsets around cx. With cx 10, size 6 and dir -1 the tip lies at
    // x = 7 and the base at x = 13, reaching 3.6 px above and below cy.
    QPainterPath path;
    path.moveTo(cx + dir * size * 0.5, cy);
    path.lineTo(cx - dir * size * 0.5, cy - size * 0.6);
    path.lineTo(cx - dir * size * 0.5, cy + size * 0.6);
    path.closeSubpath();
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
    p.restore();
}

}  // namespace

// Draws the plate for the variant first, then centres caption and arrow on it as one block, and
// flattens the result. A variant that is neither normal nor pressed gets the disabled look.
QImage DrawButton(const SkinEntry& e) {
    QImage canvas = NewCanvas(e.width, e.height);
    QPainter p;
    BeginArt(p, canvas);
    // A one-pixel pen is centred on its path, so the half-pixel inset makes the outline fill the
    // edge pixels exactly instead of smearing over two rows.
    const QRectF r(0.5, 0.5, e.width - 1.0, e.height - 1.0);
    QColor text = Qt::white;
    int dy = 0;
    if (e.variant == BtnNormal) {
        QLinearGradient g(0, 0, 0, e.height);
        g.setColorAt(0, QColor(44, 134, 180));
        g.setColorAt(1, kAccent);
        p.setPen(QPen(kAccentDark, 1.0));
        p.setBrush(g);
        p.drawRoundedRect(r, 6, 6);
        p.setPen(QPen(QColor(255, 255, 255, 70), 1.0));
        p.drawLine(QPointF(6, 1.5), QPointF(e.width - 6, 1.5));
    } else if (e.variant == BtnPressed) {
        p.setPen(QPen(QColor(14, 62, 90), 1.0));
        p.setBrush(kAccentDark);
        p.drawRoundedRect(r, 6, 6);
        p.setPen(QPen(QColor(0, 0, 0, 60), 1.0));
        p.drawLine(QPointF(6, 1.5), QPointF(e.width - 6, 1.5));
        // Caption and arrow move down with the pressed plate.
        dy = 1;
    } else {
        p.setPen(QPen(QColor(204, 208, 214), 1.0));
        p.setBrush(kDisabled);
        p.drawRoundedRect(r, 6, 6);
        text = kDisabledText;
    }
    QString caption = QString::fromUtf8(e.caption);
    // A '<' at the start or a '>' at the end asks for an arrow and is not printed. Both tests must
    // come before the removal, which strips these characters everywhere in the caption.
    const bool left = caption.startsWith('<');
    const bool right = caption.endsWith('>');
    caption.remove('<').remove('>');
    const int px = 11;
    const int tw = TextWidth(caption, px);
    const int arrowRoom = (left || right) ? 9 : 0;
    // For a width of 80 and a caption of 41 px with one arrow, x0 is (80 - 41 - 9) / 2 = 15. A
    // left arrow then spans 15 to 21 with the text from 24; with a right arrow the text ends at 56
    // and the arrow spans 59 to 65.
    const double x0 = (e.width - tw - arrowRoom) / 2.0;
    const double cy = e.height / 2.0 + dy;
    if (left) Arrow(p, x0 + 3, cy, 6, -1, text);
    Text(p, QRectF(x0 + (left ? arrowRoom : 0), dy, tw + 1, e.height), caption, px, true, text,
         Qt::AlignLeft | Qt::AlignVCenter);
    if (right) Arrow(p, x0 + tw + 6, cy, 6, 1, text);
    p.end();
    // The edge pixels are blended over the colour that ButtonBar fills its bar with, so the
    // rounded corners show no fringe there.
    return Flatten(canvas, kPaperShade);
}

QImage DrawExitButton(const SkinEntry& e) {
    QImage canvas = NewCanvas(e.width, e.height);
    QPainter p;
    BeginArt(p, canvas);
    const bool pressed = e.variant == BtnPressed;
    const QRectF r(0.5, 0.5, e.width - 1.0, e.height - 1.0);
    QLinearGradient g(0, 0, 0, e.height);
    // Pressed, both gradient stops hold the same colour and the plate turns flat.
    g.setColorAt(0, pressed ? kExitDark : QColor(186, 82, 80));
    g.setColorAt(1, pressed ? kExitDark : kExit);
    p.setPen(QPen(QColor(96, 30, 30), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(r, 8, 8);
    const int dy = pressed ? 1 : 0;
    // Power sign over the caption.
    const QPointF c(e.width / 2.0, 17.0 + dy);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // Starting at 120 and running 300 degrees ends at 60, which leaves a gap of 60 degrees centred
    // at the top for the upright stroke.
    p.drawArc(QRectF(c.x() - 8, c.y() - 8, 16, 16), 120 * 16, 300 * 16);
    p.drawLine(QPointF(c.x(), c.y() - 10), QPointF(c.x(), c.y() - 2));
    Text(p, QRectF(0, 29 + dy, e.width, 16), QString::fromUtf8(e.caption), 13, true, Qt::white, Qt::AlignCenter);
    p.end();
    return Flatten(canvas, kChrome);
}

QImage DrawProgressFrame(const SkinEntry& e) {
    QImage canvas = NewCanvas(e.width, e.height);
    QPainter p;
    BeginArt(p, canvas);
    Text(p, QRectF(4, 1, e.width - 8, 14), QString::fromUtf8(e.caption), 10, true, kInkMuted,
         Qt::AlignLeft | Qt::AlignVCenter);
    // The screen paints the bar into (3, 16) - (139, 29); the ring lies around it.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The outer rectangle exceeds the inner one by one pixel on each side, and that rim is the
    // visible ring. The positions are fixed, so the row must be at least 140 px wide and 30 px
    // high.
    p.fillRect(QRect(2, 15, 138, 15), kLine);
    p.fillRect(QRect(3, 16, 136, 13), QColor(0xE7, 0xE7, 0xE7));
    p.end();
    return Flatten(canvas, kPaperShade);
}

QImage DrawBreathImage(const SkinEntry& e) {
    QImage image = NewOpaque(e.width, e.height, kPaper);
    QPainter p;
    BeginArt(p, image);
    const bool in = e.variant == 0;
    const QColor c = in ? kBreathIn : kBreathOut;
    const QString caption = QString::fromUtf8(e.caption);
    const int tw = TextWidth(caption, 17);
    // The pill follows the caption: a text of 90 px gives 154 px, with 38 px before the text for
    // the arrow and 26 px after it. Caption and margins together have to fit the row's width.
    const double pillW = tw + 64;
    const QRectF pill((e.width - pillW) / 2.0, 1.5, pillW, e.height - 3.0);
    QColor tint = c;
    tint.setAlpha(34);
    p.setPen(QPen(c, 1.0));
    p.setBrush(tint);
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    // Arrow up for breathing in, down for breathing out.
    const double ax = pill.left() + 22, ay = e.height / 2.0;
    QPainterPath arrow;
    // Since y grows downwards, -1 puts the tip 8 px above the centre and the tail 8 px below it;
    // +1 turns the same outline upside down.
    const double s = in ? -1 : 1;
    arrow.moveTo(ax, ay + s * 8);
    arrow.lineTo(ax - 7, ay - s * 1);
    arrow.lineTo(ax - 2.5, ay - s * 1);
    arrow.lineTo(ax - 2.5, ay - s * 8);
    arrow.lineTo(ax + 2.5, ay - s * 8);
    arrow.lineTo(ax + 2.5, ay - s * 1);
    arrow.lineTo(ax + 7, ay - s * 1);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(arrow);
    Text(p, QRectF(pill.left() + 38, 0, tw + 4, e.height), caption, 17, true, c, Qt::AlignLeft | Qt::AlignVCenter);
    // The painter must let go of the image before it is returned, because the return value is
    // built before p is destroyed.
    p.end();
    return image;
}

QImage DrawRecordingTitle(const SkinEntry& e) {
    QImage image = NewOpaque(e.width, e.height, kPaper);
    QPainter p;
    BeginArt(p, image);
    // The part before '|' is the title and the part after it the smaller second line. value()
    // yields an empty string for a missing part, so a caption without '|' leaves the second line
    // blank.
    const QStringList lines = QString::fromUtf8(e.caption).split('|');
    Text(p, QRectF(0, 0, e.width, 24), lines.value(0), 21, true, kInk, Qt::AlignLeft | Qt::AlignVCenter);
    Text(p, QRectF(1, 24, e.width, 15), lines.value(1), 12, false, kInkMuted, Qt::AlignLeft | Qt::AlignVCenter);
    p.end();
    return image;
}

QImage DrawStatusBack(const SkinEntry& e) {
    // The corners outside the rounded plate keep the window frame colour, so this image is opaque
    // and needs neither key colour nor Flatten.
    QImage image = NewOpaque(e.width, e.height, kChrome);
    QPainter p;
    BeginArt(p, image);
    QLinearGradient g(0, 0, 0, e.height);
    g.setColorAt(0, QColor(250, 247, 250));
    g.setColorAt(1, QColor(238, 233, 238));
    p.setPen(QPen(QColor(24, 36, 52), 1.0));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, e.width - 1.0, e.height - 1.0), 6, 6);
    p.end();
    return image;
}

}  // namespace skin
