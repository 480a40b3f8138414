// SkinSheet.h - the whole skin at a glance, and the skin folder.
#ifndef TAVIMO_RESOURCES_SKINSHEET_H
#define TAVIMO_RESOURCES_SKINSHEET_H

#include <QImage>

#include <string>

/// Every image of the skin (overrides applied) with its id and caption, in
/// three groups: window and screens (at half size), buttons, marks and glyphs
/// (enlarged). Transparent parts are shown over a light checkerboard.
QImage RenderContactSheet();

/// Writes every generated image as SkinFileName(...) and "contact-sheet.png"
/// into folder (made when missing): a starting point for an override folder.
/// False, with the reason in *error, when a file cannot be written.
bool WriteSkinFolder(const std::string& folder, std::string* error = nullptr);

#endif
