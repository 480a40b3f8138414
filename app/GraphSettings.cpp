// GraphSettings.cpp - the graphs' font.
#include "GraphSettings.h"

#include <cstring>

bool GetGraphFont(FontSpec* font) {
    if (!font) return false;
    *font = FontSpec{};
    font->face = "MS Shell Dlg";
    font->height = 6;
    font->weight = 700;
    return true;
}

void SetGraphTitle(GraphSettings& s, const char* title) {
    s.Title.fill('\0');
    // Copies at most 260 characters, so the last byte keeps its zero from the fill; title must not
    // be null.
    std::strncpy(s.Title.data(), title, s.Title.size() - 1);
}
