// SkinArtwork.h - draws the skin's images from their table rows.
#ifndef TAVIMO_RESOURCES_SKINARTWORK_H
#define TAVIMO_RESOURCES_SKINARTWORK_H

#include "SkinTable.h"

#include <QImage>

#include <string>

/// The generated image of a row, of the row's size: RGB32 for bitmaps (shaped
/// ones with the key colour at their top-left pixel), ARGB32 for the cursor
/// and the icon.
QImage RenderSkinImage(const SkinEntry& entry);

/// File name of a resource in a skin folder ("257.png", "cursor312.png").
std::string SkinFileName(ResourceType type, int id);

#endif
