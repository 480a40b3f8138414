// ValueLabelForm.cpp - value labels that fit their strip.
#include "ValueLabelForm.h"

#include "GraphDrawing.h"

#include <cstdlib>

// Picks the first label form in which every text fits the width: FitValueLabels tries the skin's
// glyphs before the small set, and plain numbers before ThousandsText in each.
std::string ThousandsText(long long value) {
    if (std::llabs(value) < 1000) return FormatInteger(value);
    // 12500 becomes "12.500", then "12.5k"; 2000 becomes "2.000", then "2." and "2k".
    std::string text = FormatReal("%.3f", static_cast<double>(value) / 1000.0);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text + "k";
}

ValueLabelForm FitValueLabels(const std::vector<long long>& values, bool tenths, int width) {
    ValueLabelForm form;
    for (const GlyphSet set : {GlyphSet::Skin, GlyphSet::Small}) {
        for (const bool thousands : {false, true}) {
            if (thousands && tenths) continue;
            form.set = set;
            form.texts.clear();
            bool fits = true;
            // An empty list fits at once and returns the skin set without texts.
            for (long long v : values) {
                form.texts.push_back(tenths      ? FormatReal("%3.1f", static_cast<double>(v) * 0.1)
                                     : thousands ? ThousandsText(v)
                                                 : FormatInteger(v));
                fits = fits && GlyphTextWidth(form.texts.back(), set) <= width;
            }
            if (fits) return form;
        }
    }
    // Nothing fitted: the last try is returned, in small glyphs, as tenths or thousands, and is
    // wider than the strip.
    return form;
}
