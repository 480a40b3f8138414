// ValueLabelForm.h - the texts of a graph's value labels, in a form that fits
// the width of their strip.
//
// A label reads as its value in the first form in which every label of the
// strip fits: the skin's glyphs as "%d" (or "%3.1f" of tenths); thousands as
// "1k", "1.5k", "-1.25k"; the small glyphs; the small glyphs with thousands.
// When none fits, the last.
#ifndef TAVIMO_APP_VALUELABELFORM_H
#define TAVIMO_APP_VALUELABELFORM_H

#include "GraphGlyphs.h"

#include <string>
#include <vector>

struct ValueLabelForm {
    std::vector<std::string> texts;
    GlyphSet set = GlyphSet::Skin;
};

/// values are whole numbers; with tenths each is shown as value x 0.1.
ValueLabelForm FitValueLabels(const std::vector<long long>& values, bool tenths, int width);

/// value / 1000 with the digits it needs and 'k' for |value| >= 1000; as "%d" below.
std::string ThousandsText(long long value);

#endif
