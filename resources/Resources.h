// Resources.h - the program's images by their numeric resource ids.
//
// Bitmaps, the cursor and the icon come from the skin artwork (SkinTable.h),
// drawn once per process on first use. A designer can replace any of them:
// a PNG file named as SkinFileName gives it ("257.png", "cursor312.png") in
// the override folder, which is the folder named by the environment variable
// TAVIMO_SKIN, else "skin" in the working directory. Only a plain file whose
// image has the skin's own size is used (the screens lay out with the sizes
// they find); anything else is reported once on stderr and the skin's own
// image is used. UI thread only.
#ifndef TAVIMO_RESOURCES_RESOURCES_H
#define TAVIMO_RESOURCES_RESOURCES_H

#include <QCursor>
#include <QIcon>
#include <QImage>

#include <string>

/// The bitmap as an RGB32 image; a null image for an unknown id.
QImage LoadBitmapResource(int id);
/// Size of a bitmap (0 x 0 for an unknown id).
QSize BitmapResourceSize(int id);
/// The cursor; the arrow cursor for an unknown id. The pick cursor 312 has
/// its hot spot at its top-left corner and its tip 16 px right and below.
QCursor LoadCursorResource(int id);
/// The icon in several sizes; an empty icon for an unknown id.
QIcon LoadIconResource(int id);

/// Uses another override folder ("" goes back to TAVIMO_SKIN or "skin") and
/// forgets the images loaded so far.
void SetSkinOverrideFolder(const std::string& folder);
std::string SkinOverrideFolder();

#endif
