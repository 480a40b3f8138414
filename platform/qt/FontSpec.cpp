// FontSpec.cpp - face substitution and metric matching.
#include "FontSpec.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Turns a font description into a QFont whose measured size fits the requested cell. ResolveFont
// first looks in its cache, then settles the pixel size, builds the font through BaseFont and last
// stretches it to the wanted average width. The search for the pixel size builds its trial fonts
// with BaseFont too, so what is measured has the same face, weight and hinting as what is
// returned. The cache is shared by all callers and has no lock.
QFont BaseFont(const FontSpec& spec, int pixelSize) {
    QFont font(ResolveFamily(spec.face));
    font.setPixelSize(std::max(1, pixelSize));
    // A weight of 0 counts as normal, 400; other values are clamped, so 950 becomes 900.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(spec.weight == 0 ? 400 : spec.weight, 100, 900)));
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    // AverageCharWidth adds up single advances; with kerning, drawn text could differ from such a
    // sum.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

int CellHeight(const QFont& font, const QPaintDevice* device) {
    QFontMetrics fm = device ? QFontMetrics(font, device) : QFontMetrics(font);
    return fm.ascent() + fm.descent();
}

/// The pixel size whose cell height is `cell`, or the closest (smaller on a tie).
int PixelSizeForCell(const FontSpec& spec, int cell, const QPaintDevice* device) {
    // Measured at 100 px, where rounding matters little. If ascent plus descent were 115 there,
    // perPixel would be 1.15, and a cell of 13 would give the guess 11, so sizes 9 to 13 are
    // tried.
    const QFontMetricsF ref(BaseFont(spec, 100));
    const double perPixel = (ref.ascent() + ref.descent()) / 100.0;
    const int guess = std::max(1, static_cast<int>(std::lround(cell / perPixel)));
    int best = guess;
    int bestError = 1 << 30;
    // Hinted whole-pixel metrics do not grow evenly with the size, so the linear guess can miss by
    // a little and its neighbours are measured as well.
    for (int p = std::max(1, guess - 2); p <= guess + 2; ++p) {
        const int error = std::abs(CellHeight(BaseFont(spec, p), device) - cell);
        if (error < bestError) {
            best = p;
            bestError = error;
        }
    }
    return best;
}

}  // namespace

double AverageCharWidth(const QFont& font, const QPaintDevice* device) {
    // Per mille weights of 'a' to 'z', then of the space.
    static constexpr int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6,  35, 20, 56,
                                         56, 17, 4,  49, 56,  71, 31, 10, 18, 3,  18, 2,  166};
    const QFontMetricsF fm = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    double sum = kWeights[26] * fm.horizontalAdvance(QChar(' '));
    for (int i = 0; i < 26; ++i) sum += kWeights[i] * fm.horizontalAdvance(QChar('a' + i));
    // The 27 weights add up to 1000, so a font with every advance at 6 px yields 6.0.
    return sum / 1000.0;
}

QString ResolveFamily(const std::string& face) {
    static const QHash<QString, QString> substitutes = {
        {"arial", "Liberation Sans"},          {"helvetica", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},  {"microsoft sans serif", "Liberation Sans"},
        {"ms shell dlg", "Liberation Sans"},   {"system", "Liberation Sans"},
        {"tahoma", "Liberation Sans"},         {"verdana", "Liberation Sans"},
        {"courier new", "Liberation Mono"},    {"courier", "Liberation Mono"},
        {"times new roman", "Liberation Serif"}, {"times", "Liberation Serif"},
    };
    const QString name = QString::fromStdString(face).trimmed();
    // Faces outside the table keep their own trimmed name, and an empty name falls back to the
    // sans serif family.
    return substitutes.value(name.toLower(), name.isEmpty() ? QStringLiteral("Liberation Sans") : name);
}

QFont ResolveFont(const FontSpec& spec, const QPaintDevice* device) {
    // Resolving measures several candidate sizes; screens select the same few
    // fonts over and over, so results are kept (keyed without the escapement).
    static QHash<QString, QFont> cache;
    // The device enters the key only through its vertical resolution, so devices with equal
    // resolution share entries.
    const QString key = QString("%1|%2|%3|%4|%5|%6|%7")
                            .arg(QString::fromStdString(spec.face))
                            .arg(spec.height).arg(spec.width).arg(spec.weight)
                            .arg(spec.italic).arg(spec.underline)
                            .arg(device ? device->logicalDpiY() : 0);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;

    int pixelSize;
    if (spec.height > 0) pixelSize = PixelSizeForCell(spec, spec.height, device);
    else if (spec.height < 0) pixelSize = -spec.height;
    else pixelSize = PixelSizeForCell(spec, 13, device);
    QFont font = BaseFont(spec, pixelSize);

    if (spec.width > 0) {
        const double natural = AverageCharWidth(font, device);
        if (natural > 0) {
            // Stretch is a percentage of the natural width: 6 px wanted over 5 px natural gives
            // 120. It is measured after the pixel size is settled, because the natural width
            // depends on that size.
            const int stretch = static_cast<int>(std::lround(spec.width * 100.0 / natural));
            font.setStretch(std::clamp(stretch, 1, 4000));
        }
    }
    cache.insert(key, font);
    return font;
}
