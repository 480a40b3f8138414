// Resources.cpp - generated images, overrides and the cache.
#include "Resources.h"

#include "SkinArtwork.h"
#include "SkinTable.h"

#include <QFile>
#include <QHash>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

namespace {

// Supplies bitmaps, cursors and icons by number, each from a file in the override folder or else
// drawn from the skin table. The public loaders go through Load, which keeps its results in one
// cache by type and number. Changing the folder empties that cache.
std::string g_folder;  // empty: TAVIMO_SKIN or "skin"

QHash<qint64, QImage>& Cache() {
    static QHash<qint64, QImage> cache;
    return cache;
}

// The type fills the upper 32 bits and the number the lower. The cast to quint32 stops a negative
// number from spreading its sign into the type half.
qint64 Key(ResourceType type, int id) { return (static_cast<qint64>(type) << 32) | static_cast<quint32>(id); }

QImage Load(ResourceType type, int id) {
    const qint64 key = Key(type, id);
    if (auto it = Cache().constFind(key); it != Cache().constEnd()) return *it;
    // May be null for an unknown number; an override file can still supply the image then.
    const SkinEntry* entry = FindSkinEntry(type, id);
    QImage image;
    const QString path = QString::fromStdString(SkinOverrideFolder() + "/" + SkinFileName(type, id));
    if (QFile::exists(path)) {
        image.load(path);
        if (image.isNull()) std::fprintf(stderr, "Tavimo: skin file %s is not a readable image\n", qPrintable(path));
        else if (entry && image.size() != QSize(entry->width, entry->height))
            std::fprintf(stderr, "Tavimo: skin file %s is %dx%d, the skin's own is %dx%d\n", qPrintable(path),
                         image.width(), image.height(), entry->width, entry->height);
    }
    // An override that cannot be read falls back to the drawn image. One of another size is used
    // as it is, with only the message above.
    if (image.isNull() && entry) image = RenderSkinImage(*entry);
    if (!image.isNull())
        image = image.convertToFormat(type == ResourceType::Bitmap ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    // A null image is stored too, so a missing resource is searched for and reported only once per
    // folder setting.
    Cache().insert(key, image);
    return image;
}

}  // namespace

QImage LoadBitmapResource(int id) { return Load(ResourceType::Bitmap, id); }

QSize BitmapResourceSize(int id) { return LoadBitmapResource(id).size(); }

QCursor LoadCursorResource(int id) {
    const QImage image = Load(ResourceType::Cursor, id);
    if (image.isNull()) return QCursor(Qt::ArrowCursor);
    // The hot spot is the top left pixel.
    return QCursor(QPixmap::fromImage(image), 0, 0);
}

QIcon LoadIconResource(int id) {
    const QImage image = Load(ResourceType::Icon, id);
    QIcon icon;
    if (image.isNull()) return icon;
    // Scaled with the aspect ratio kept, so an image that is not square gives pixmaps smaller than
    // the size in one direction.
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return icon;
}

void SetSkinOverrideFolder(const std::string& folder) {
    g_folder = folder;
    Cache().clear();
}

std::string SkinOverrideFolder() {
    if (!g_folder.empty()) return g_folder;
    // An empty variable counts as unset.
    if (const char* env = std::getenv("TAVIMO_SKIN"); env && *env) return env;
    return "skin";
}
