// FontSpec.h - a font as the drawing code describes it, and its Qt font.
//
// The description is the one the screens and reports fill: face name, cell
// height and average character width in device pixels, weight (400 normal,
// 700 bold) and escapement (tenths of a degree, counter-clockwise; 900 writes
// upwards). "Arial" and the sans serif faces resolve to Liberation Sans,
// "Courier New" to Liberation Mono and "Times New Roman" to Liberation Serif,
// which have the same metrics. ResolveFont picks the pixel size whose cell
// height (ascent + descent) matches the height, and a horizontal stretch whose
// average character width (AverageCharWidth) matches the width. UI thread only (Qt fonts).
#ifndef TAVIMO_PLATFORM_QT_FONTSPEC_H
#define TAVIMO_PLATFORM_QT_FONTSPEC_H

#include <QFont>
#include <QString>

#include <string>

class QPaintDevice;

struct FontSpec {
    std::string face = "MS Sans Serif";
    int height = 13;      // cell height, px; negative: character (em) height; 0: 13
    int width = 0;        // average character width, px; 0: the face's own proportions
    int weight = 400;     // 100..900, 700 = bold
    int escapement = 0;   // tenths of a degree, counter-clockwise
    bool italic = false;
    bool underline = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

/// Average character width of a font in device pixels: the width of lower-
/// case text and spaces weighted by their frequency in English, the average
/// that the fonts' own tables carried before they switched to averaging all
/// glyphs (which Qt reports, and which is a quarter wider for these faces).
double AverageCharWidth(const QFont& font, const QPaintDevice* device = nullptr);

/// The installed family that stands for a face name ("Arial" -> "Liberation Sans").
QString ResolveFamily(const std::string& face);

/// The Qt font of a description, sized for the given device (nullptr: the
/// screen; pixel sizes are device pixels on every device). The escapement is
/// not part of the result: the device context rotates the text itself.
QFont ResolveFont(const FontSpec& spec, const QPaintDevice* device = nullptr);

#endif
