// GraphSettings.cpp - the graphs' font.
#include "GraphSettings.h"

bool GetGraphFont(FontSpec* font) {
    if (!font) return false;
    *font = FontSpec{};
    font->face = "MS Shell Dlg";
    font->height = 6;
    font->weight = 700;
    return true;
}
