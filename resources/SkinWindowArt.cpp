// SkinWindowArt.cpp - the start-up picture and the window background with
// its navigation column.
#include "SkinArt.h"
#include "SkinPainter.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace skin {

namespace {

// Paints two whole pictures of the skin from their table rows: the window background with its
// navigation tiles, and the start-up picture. Each takes the image size from its row, fills the
// ground first and puts the details over it, so the order of the calls decides what stays visible.
// For the background, one pass over kNav lays a gradient tile, then its icon, then its label. Most
// positions inside the pictures are fixed numbers, so a change of size in a row needs a matching
// change here.
enum NavIcon { IcHome, IcClients, IcProtocol, IcStart, IcSessions, IcEdit, IcResults, IcTrend, IcOptions, IcHelp };

// Neighbouring tiles start 45 px apart and are 43 px high, which leaves a 2 px gap: Home covers y
// 7 to 50 and Clients starts at 52.
struct NavTile {
    QRect rect;  // window client coordinates (right and bottom exclusive)
    const char* label;
    NavIcon icon;
};

// The navigation rectangles of the window layout, top to bottom.
const NavTile kNav[] = {
    {QRect(547, 7, 109, 43), "Home", IcHome},
    {QRect(552, 52, 109, 43), "Clients", IcClients},
    {QRect(552, 97, 109, 43), "Protocol", IcProtocol},
    {QRect(552, 142, 109, 43), "Start Test", IcStart},
    {QRect(552, 187, 109, 43), "Sessions", IcSessions},
    {QRect(552, 232, 109, 43), "Edit Beats", IcEdit},
    {QRect(552, 277, 109, 43), "Results", IcResults},
    {QRect(552, 322, 109, 43), "Trend", IcTrend},
    {QRect(552, 367, 109, 43), "Options", IcOptions},
    {QRect(552, 412, 109, 43), "Help", IcHelp},
};

// c is the centre of the icon. Strokes reach about 8 px from it at most, as in the help circle
// with radius 7 plus half the 1.7 px pen. The outer save and restore keep the pen and brush set
// here from reaching the caller.
void DrawNavIcon(QPainter& p, NavIcon icon, const QPointF& c, const QColor& color) {
    p.save();
    p.setPen(QPen(color, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const double x = c.x(), y = c.y();
    switch (icon) {
    case IcHome: {
        QPainterPath h;
        h.moveTo(x - 7, y);
        h.lineTo(x, y - 7);
        h.lineTo(x + 7, y);
        p.drawPath(h);
        p.drawRect(QRectF(x - 5, y - 1, 10, 8));
        break;
    }
    case IcClients:
        p.drawEllipse(QPointF(x, y - 3.5), 3.2, 3.2);
        // Arc angles count in sixteenths of a degree, so 180 * 16 draws just the upper half of the
        // ellipse, between y + 1 and y + 7.
        p.drawArc(QRectF(x - 6.5, y + 1, 13, 12), 0, 180 * 16);
        break;
    case IcProtocol:
        for (int i = -1; i <= 1; ++i) {
            p.drawEllipse(QPointF(x - 5, y + i * 5), 1.0, 1.0);
            p.drawLine(QPointF(x - 1.5, y + i * 5), QPointF(x + 7, y + i * 5));
        }
        break;
    case IcStart: {
        QPainterPath t;
        t.moveTo(x - 4, y - 6.5);
        t.lineTo(x + 6.5, y);
        t.lineTo(x - 4, y + 6.5);
        t.closeSubpath();
        p.setBrush(color);
        p.drawPath(t);
        break;
    }
    case IcSessions:
        p.drawRoundedRect(QRectF(x - 7, y - 4, 14, 10), 1.5, 1.5);
        p.drawLine(QPointF(x - 5, y - 6.5), QPointF(x + 5, y - 6.5));
        break;
    case IcEdit:
        p.drawLine(QPointF(x - 5, y + 5), QPointF(x + 4, y - 4));
        p.drawLine(QPointF(x + 2, y - 6), QPointF(x + 6, y - 2));
        p.drawLine(QPointF(x - 6.5, y + 6.5), QPointF(x - 3, y + 6.5));
        break;
    case IcResults:
        p.drawLine(QPointF(x - 6, y + 6), QPointF(x - 6, y));
        p.drawLine(QPointF(x - 1, y + 6), QPointF(x - 1, y - 6));
        p.drawLine(QPointF(x + 4, y + 6), QPointF(x + 4, y - 2));
        break;
    case IcTrend: {
        QPainterPath t;
        t.moveTo(x - 7, y + 4);
        t.lineTo(x - 2, y - 1);
        t.lineTo(x + 1, y + 2);
        t.lineTo(x + 7, y - 5);
        p.drawPath(t);
        break;
    }
    case IcOptions:
        p.drawEllipse(QPointF(x, y), 3.0, 3.0);
        for (int i = 0; i < 8; ++i) {
            // Each ray starts from the saved transform. Without the inner restore the shifts and
            // rotations would add up from ray to ray; with it they stand at 0, 45 and so on up to
            // 315 degrees.
            p.save();
            p.translate(x, y);
            p.rotate(i * 45.0);
            p.drawLine(QPointF(0, -5.2), QPointF(0, -7.2));
            p.restore();
        }
        break;
    case IcHelp:
        p.drawEllipse(QPointF(x, y), 7.0, 7.0);
        Text(p, QRectF(x - 7, y - 7.5, 14, 14), "?", 11, true, color, Qt::AlignCenter);
        break;
    }
    p.restore();
}

}  // namespace

QImage DrawFrame(const SkinEntry& e) {
    QImage image = NewOpaque(e.width, e.height, kChrome);
    QPainter p;
    BeginArt(p, image);
    QLinearGradient g(0, 0, 0, e.height);
    g.setColorAt(0, QColor(44, 63, 86));
    g.setColorAt(1, QColor(30, 44, 62));
    p.fillRect(image.rect(), g);
    // Work area with a fine rim.
    p.fillRect(QRect(7, 6, 535, 518), QColor(24, 36, 52));
    // One pixel smaller on each side than the dark rectangle under it (x 8 to 541 inside 7 to
    // 542), so the rim is what stays uncovered.
    p.fillRect(QRect(8, 7, 533, 516), kPaper);
    for (const NavTile& t : kNav) {
        const bool primary = t.icon == IcStart;
        // The inset puts the outline on half pixels, where a 1 px pen covers whole ones: Home's
        // tile runs from x 548.5 to 654.5.
        const QRectF r = QRectF(t.rect).adjusted(1.5, 1.5, -1.5, -1.5);
        QLinearGradient tg(0, r.top(), 0, r.bottom());
        tg.setColorAt(0, primary ? QColor(44, 134, 180) : QColor(64, 88, 117));
        tg.setColorAt(1, primary ? kAccent : kChromeLight);
        p.setPen(QPen(primary ? kAccentDark : QColor(28, 41, 58), 1.0));
        p.setBrush(tg);
        p.drawRoundedRect(r, 7, 7);
        DrawNavIcon(p, t.icon, QPointF(r.left() + 17, r.center().y()), kChromeText);
        // The label starts 31 px into the tile, clear of the icon centred at 17, and the width
        // less 33 leaves 2 px free at the right.
        Text(p, QRectF(r.left() + 31, r.top(), r.width() - 33, r.height()), t.label, 13, true, kChromeText,
             Qt::AlignLeft | Qt::AlignVCenter);
    }
    // Status line area (the status line widget lies over it).
    p.setPen(QPen(QColor(24, 36, 52), 1.0));
    p.setBrush(QColor(244, 240, 244));
    p.drawRoundedRect(QRectF(5.5, 527.5, 654, 56), 6, 6);
    p.end();
    return image;
}

QImage DrawSplash(const SkinEntry& e) {
    QImage image = NewOpaque(e.width, e.height, kChrome);
    QPainter p;
    BeginArt(p, image);
    QRadialGradient g(QPointF(e.width / 2.0, e.height * 0.38), e.width * 0.75);
    g.setColorAt(0, QColor(58, 84, 114));
    g.setColorAt(1, QColor(26, 38, 54));
    p.fillRect(image.rect(), g);
    // The card and the wave below have fixed positions centred on x = 333, while the heart and the
    // texts follow e.width. They line up for a width of 666, where 93 + 480 + 93 fills the row.
    const QRectF card(93, 120, 480, 300);
    // White with a low alpha, 40 of 255 here and 16 for the fill, lets the gradient show through
    // the card.
    p.setPen(QPen(QColor(255, 255, 255, 40), 1.0));
    p.setBrush(QColor(255, 255, 255, 16));
    p.drawRoundedRect(card, 18, 18);
    Heart(p, QRectF(e.width / 2.0 - 34, 150, 68, 62), QColor(214, 92, 92));
    Text(p, QRectF(0, 222, e.width, 60), QString::fromUtf8(e.caption), 50, true, Qt::white, Qt::AlignCenter);
    Text(p, QRectF(0, 282, e.width, 24), "Heart rate variability screening", 17, false, kChromeText,
         Qt::AlignCenter);
    HeartWave(p, QRectF(133, 326, 400, 56), kAccentSoft, 2.2);
    Text(p, QRectF(0, 470, e.width, 20), "Resting  \u00b7  Metronomic breathing  \u00b7  Orthostatic", 13, false,
         QColor(170, 186, 204), Qt::AlignCenter);
    p.end();
    return image;
}

}  // namespace skin
