// SkinMarkArt.cpp - digit glyphs, beat marks, check boxes, radio marks, list
// icons, the pick cursor and the window icon.
#include "SkinArt.h"
#include "SkinPainter.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <cstring>

namespace skin {

namespace {

/// 5 x 7 pixel patterns of the glyphs ('#' ink), drawn crisp.
struct GlyphPattern {
    char c;
    int x;  // left column in the glyph cell
    // The rows of one glyph are equally long; their length is the glyph's width, which the drawing
    // loop finds by the string's end.
    const char* rows[7];
};

const GlyphPattern kPatterns[] = {
    {'0', 1, {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', 1, {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', 1, {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', 1, {".###.", "#...#", "....#", "..##.", "....#", "#...#", ".###."}},
    {'4', 1, {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', 1, {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', 1, {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', 1, {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', 1, {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', 1, {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    // Narrow signs keep to the left: the next glyph may start 3 px early.
    {'-', 0, {"....", "....", "....", "####", "....", "....", "...."}},
    {'.', 1, {"..", "..", "..", "..", "..", "##", "##"}},
    {':', 1, {"..", "##", "##", "..", "..", "##", "##"}},
    {'+', 1, {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
};

}  // namespace

// Sets the pixels directly, without a painter, so each one is either pure key colour or pure ink
// and no flattening is needed. Ink starts at row 1, which leaves the top-left pixel in the key
// colour. The widest patterns fill columns 1 to 5 and rows 1 to 7, so their cell must be at least
// 6 by 8 px. A character without a pattern gives an empty, fully transparent cell.
QImage DrawGlyph(const SkinEntry& e) {
    QImage image(e.width, e.height, QImage::Format_RGB32);
    image.fill(kKey);
    const char c = e.caption[0];
    for (const GlyphPattern& g : kPatterns) {
        if (g.c != c) continue;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; g.rows[row][col]; ++col)
                if (g.rows[row][col] == '#') image.setPixel(g.x + col, 1 + row, kInk.rgb());
    }
    return image;
}

// Variant 0 is a filled dot; other variants are a white disc crossed out in the excluded colour.
QImage DrawBeatMark(const SkinEntry& e) {
    QImage canvas = NewCanvas(e.width, e.height);
    QPainter p;
    BeginArt(p, canvas);
    const QRectF r(0.5, 0.5, e.width - 1.0, e.height - 1.0);
    if (e.variant == 0) {
        p.setPen(QPen(Qt::white, 1.2));
        p.setBrush(kAccent);
        // The pen is wider than one pixel, so the ellipse moves further in: its path starts at 1.0
        // and the 1.2 px pen reaches out to 0.4, still inside the image. The 1.6 px pen below
        // needs 0.8 for the same reason.
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        p.setPen(QPen(kExcluded, 1.6));
        p.setBrush(Qt::white);
        p.drawEllipse(r.adjusted(0.8, 0.8, -0.8, -0.8));
        p.setPen(QPen(kExcluded, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.3, 3.3), QPointF(e.width - 3.3, e.height - 3.3));
        p.drawLine(QPointF(e.width - 3.3, 3.3), QPointF(3.3, e.height - 3.3));
    }
    p.end();
    // Cream is the fill of the plot areas, so the smoothed rim blends in there.
    return Flatten(canvas, kCream);
}

QImage DrawCheckBox(const SkinEntry& e) {
    QImage canvas = NewCanvas(e.width, e.height);
    QPainter p;
    BeginArt(p, canvas);
    const QRectF r(0.5, 0.5, e.width - 1.0, e.height - 1.0);
    // Exactly 1 means ticked and other values give an empty box, unlike DrawRadioMark, where a
    // value other than 0 counts as set.
    if (e.variant == 1) {
        p.setPen(QPen(kAccentDark, 1.0));
        p.setBrush(kAccent);
        p.drawRoundedRect(r, 3.5, 3.5);
        QPainterPath tick;
        // The tick has fixed coordinates and does not grow with the row. With its 2.3 px pen it
        // reaches to about x = 15.6 and y = 14.4, so a smaller box would cut it off.
        tick.moveTo(4.6, 9.8);
        tick.lineTo(8.0, 13.2);
        tick.lineTo(14.4, 5.6);
        p.setPen(QPen(Qt::white, 2.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.setPen(QPen(QColor(150, 140, 132), 1.0));
        p.setBrush(Qt::white);
        p.drawRoundedRect(r, 3.5, 3.5);
    }
    p.end();
    return Flatten(canvas, kBeige);
}

QImage DrawRadioMark(const SkinEntry& e) {
    QImage canvas = NewCanvas(e.width, e.height);
    QPainter p;
    BeginArt(p, canvas);
    const QRectF r(1.0, 1.0, e.width - 2.0, e.height - 2.0);
    p.setPen(QPen(e.variant ? kAccent : QColor(150, 140, 132), 1.4));
    p.setBrush(Qt::white);
    p.drawEllipse(r);
    if (e.variant) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(e.width / 2.0, e.height / 2.0), 3.6, 3.6);
    }
    p.end();
    return Flatten(canvas, kPaper);
}

QImage DrawListIcon(const SkinEntry& e) {
    // List views take white as their transparent colour.
    QImage image = NewOpaque(e.width, e.height, Qt::white);
    QPainter p;
    BeginArt(p, image);
    if (e.variant == 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        // The head spans y = 2.0 to 8.4 and the shoulders start at 9, which keeps a thin gap
        // between them. Both variants use fixed coordinates that fill a cell of 16 by 16 px.
        p.drawEllipse(QPointF(8, 5.2), 3.2, 3.2);
        QPainterPath body;
        body.moveTo(2.5, 15);
        body.cubicTo(2.5, 10, 5, 9, 8, 9);
        body.cubicTo(11, 9, 13.5, 10, 13.5, 15);
        body.closeSubpath();
        p.drawPath(body);
    } else {
        p.setPen(QPen(kLine, 1.0));
        // Cream differs from white, so the sheet stays visible when white is made transparent.
        p.setBrush(kCream);
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
        QPainterPath wave;
        wave.moveTo(3, 9);
        wave.lineTo(5.5, 9);
        wave.lineTo(7, 4);
        wave.lineTo(8.5, 12);
        wave.lineTo(10, 8);
        wave.lineTo(13, 8);
        p.setPen(QPen(kExcluded, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }
    p.end();
    return image;
}

QImage DrawInfoIcon(const SkinEntry& e) {
    QImage canvas = NewCanvas(e.width, e.height);
    QPainter p;
    BeginArt(p, canvas);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(0.5, 0.5, e.width - 1.0, e.height - 1.0));
    Text(p, QRectF(0, 0, e.width, e.height), QString::fromUtf8(e.caption), 12, true, Qt::white, Qt::AlignCenter);
    p.end();
    return Flatten(canvas, kPaper);
}

QImage DrawCursorImage(const SkinEntry& e) {
    // The tip of the pick cursor lies 16 px right of and below its hot spot (0, 0).
    QImage image(e.width, e.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p;
    BeginArt(p, image);
    // The half pixel puts the centre of the drawing in the middle of pixel 16, which keeps the
    // cross symmetrical.
    const QPointF tip(16.5, 16.5);
    // The first pass lays a wide light outline and the second a thin dark line over it, so the
    // cross shows on dark and light ground alike. In the other order the light strokes would cover
    // the dark ones.
    for (int pass = 0; pass < 2; ++pass) {
        const QColor c = pass == 0 ? QColor(255, 255, 255, 230) : QColor(20, 30, 40);
        const double w = pass == 0 ? 3.2 : 1.2;
        p.setPen(QPen(c, w, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(tip, 6.0, 6.0);
        // The arms run from 3 to 12 px off the centre, leaving the middle free for the dot. They
        // reach from 4.5 to 28.5, so the image must be at least 29 px in both directions.
        p.drawLine(QPointF(tip.x(), tip.y() - 12), QPointF(tip.x(), tip.y() - 3));
        p.drawLine(QPointF(tip.x(), tip.y() + 3), QPointF(tip.x(), tip.y() + 12));
        p.drawLine(QPointF(tip.x() - 12, tip.y()), QPointF(tip.x() - 3, tip.y()));
        p.drawLine(QPointF(tip.x() + 3, tip.y()), QPointF(tip.x() + 12, tip.y()));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kExcluded);
    p.drawEllipse(tip, 1.3, 1.3);
    p.end();
    return image;
}

QImage DrawAppIcon(const SkinEntry& e) {
    QImage image(e.width, e.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p;
    BeginArt(p, image);
    // The icon is laid out on a grid of 64 units and scaled by the width alone, so rows are
    // expected to be square. At 32 px, s is 0.5 and the plate spans 1 to 31 px with a corner
    // radius of 6.5.
    const double s = e.width / 64.0;
    QLinearGradient g(0, 0, 0, e.height);
    g.setColorAt(0, QColor(44, 134, 180));
    g.setColorAt(1, kAccentDark);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2 * s, 2 * s, 60 * s, 60 * s), 13 * s, 13 * s);
    Heart(p, QRectF(12 * s, 11 * s, 40 * s, 38 * s), Qt::white);
    // One beat across the heart.
    QPainterPath beat;
    const double y = 32 * s;
    // On the 64 grid the line rests at y = 32, dips to 37, peaks at 18, falls to 41 and returns to
    // 32.
    beat.moveTo(8 * s, y);
    beat.lineTo(22 * s, y);
    beat.lineTo(26 * s, y + 5 * s);
    beat.lineTo(31 * s, y - 14 * s);
    beat.lineTo(36 * s, y + 9 * s);
    beat.lineTo(40 * s, y);
    beat.lineTo(56 * s, y);
    p.setPen(QPen(kAccent, 3.2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(beat);
    p.end();
    return image;
}

}  // namespace skin
