// SkinPainter.h - drawing helpers shared by the skin artwork.
//
// All artwork is drawn with QPainter on ARGB32 images with anti-aliasing.
// Shaped images are drawn on a transparent canvas and flattened: pixels
// covered less than half become the key colour (the transparent colour that
// the masked drawing takes from the top-left pixel), the others are blended
// over the colour that will lie beneath them on the screen.
#ifndef TAVIMO_RESOURCES_SKINPAINTER_H
#define TAVIMO_RESOURCES_SKINPAINTER_H

#include "SkinPalette.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

namespace skin {

/// A transparent ARGB32 canvas.
QImage NewCanvas(int width, int height);
/// An opaque RGB32 canvas filled with one colour.
QImage NewOpaque(int width, int height, const QColor& fill);
/// Shaped image: key colour where the canvas is transparent, else the canvas
/// over `under`; the result is RGB32 and its (0, 0) pixel is the key colour.
QImage Flatten(const QImage& canvas, const QColor& under);
/// Anti-aliased painter on an image.
void BeginArt(QPainter& p, QImage& image);

/// The interface font (Liberation Sans) at a pixel size.
QFont UiFont(int pixelSize, bool bold = true);
/// Text in a rectangle (Qt alignment flags).
void Text(QPainter& p, const QRectF& rect, const QString& text, int pixelSize, bool bold,
          const QColor& color, int align = Qt::AlignLeft | Qt::AlignVCenter);
/// Width of a text in the interface font.
int TextWidth(const QString& text, int pixelSize, bool bold = true);

/// Rounded card with a one-pixel border.
void Card(QPainter& p, const QRectF& rect, const QColor& fill = kWhite, const QColor& border = kLineSoft,
          double radius = 6.0);
/// White input field behind a native control at `control` (the field is a
/// little larger than the control), with its label right-aligned before it.
void Field(QPainter& p, const QRect& control, const QString& label = QString(), int labelWidth = 0);
/// Field label ending `gap` px left of x, vertically centred on the rows.
void FieldLabel(QPainter& p, int right, int top, int bottom, const QString& label, int width = 120);
/// The bar that holds a screen's buttons (button-bar rectangle in
/// background coordinates).
void ButtonBar(QPainter& p);
/// Plot area: cream fill and frame, with light horizontal grid lines.
void PlotArea(QPainter& p, const QRect& plot, int gridLines = 0);
/// Section heading with an accent rule under it.
void SectionHeading(QPainter& p, int x, int y, int width, const QString& title);
/// Screen heading: a title and a muted line under it.
void ScreenHeading(QPainter& p, int x, int y, const QString& title, const QString& subtitle);
/// A stylised beat-interval wave (decoration).
void HeartWave(QPainter& p, const QRectF& rect, const QColor& color, double width);
/// A small heart.
void Heart(QPainter& p, const QRectF& rect, const QColor& color);

/// The work area's button bar in background coordinates.
inline const QRect kBarRect(9, 470, 513, 44);

}  // namespace skin

#endif
