// Resources.cpp - generated images, overrides and the cache.
#include "Resources.h"

#include "SkinArtwork.h"
#include "SkinTable.h"

#include "RegularFile.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace {

std::string g_folder;  // empty: TAVIMO_SKIN or "skin"

/// Far above any image of the window's size, even stored raw.
constexpr uint64_t kMaxSkinFileBytes = 8u << 20;

// Constructed on first use and not locked, which is why loading is tied to one thread.
QHash<qint64, QImage>& Cache() {
    static QHash<qint64, QImage> cache;
    return cache;
}

// The type fills the upper half and the id the lower: type value 1 with id 257 gives 0x100000101.
// The unsigned cast keeps a negative id from spreading its sign bits over the type.
qint64 Key(ResourceType type, int id) { return (static_cast<qint64>(type) << 32) | static_cast<quint32>(id); }

/// The designer's replacement for entry, or a null image: only a plain file
/// of at most kMaxSkinFileBytes whose header gives the entry's own size is
/// decoded (a FIFO, a device or a huge image never is).
QImage LoadReplacement(const SkinEntry& entry) {
    const std::string path = SkinOverrideFolder() + "/" + SkinFileName(entry.type, entry.id);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};  // no replacement
    Result<std::string> bytes = ReadRegularFile(path, kMaxSkinFileBytes);
    if (!bytes) {
        std::fprintf(stderr, "Tavimo: skin file not used: %s\n", bytes.detail().c_str());
        return {};
    }
    QByteArray data = QByteArray::fromStdString(*bytes);
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    const QSize own(entry.width, entry.height);
    // size() comes from the image header, so a wrong size is refused before any pixels are
    // decoded.
    if (reader.size() != own) {
        std::fprintf(stderr, "Tavimo: skin file %s is %dx%d, not the skin's own %dx%d: not used\n", path.c_str(),
                     reader.size().width(), reader.size().height(), own.width(), own.height());
        return {};
    }
    QImage image = reader.read();
    // A failed read gives a null image, whose size of 0 x 0 differs from the entry's and ends here
    // too.
    if (image.size() != own) {
        std::fprintf(stderr, "Tavimo: skin file %s is not a readable image\n", path.c_str());
        return {};
    }
    return image;
}

QImage Load(ResourceType type, int id) {
    const qint64 key = Key(type, id);
    // Null images are cached as well, so an unknown id is searched for once, and a rejected skin
    // file is reported once until the cache is cleared.
    if (auto it = Cache().constFind(key); it != Cache().constEnd()) return *it;
    const SkinEntry* entry = FindSkinEntry(type, id);
    QImage image;
    if (entry) image = LoadReplacement(*entry);
    if (image.isNull() && entry) image = RenderSkinImage(*entry);
    // Bitmaps lose their alpha channel; cursors and icons keep theirs for transparency.
    if (!image.isNull())
        image = image.convertToFormat(type == ResourceType::Bitmap ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    Cache().insert(key, image);
    return image;
}

}  // namespace

QImage LoadBitmapResource(int id) { return Load(ResourceType::Bitmap, id); }

// Loads and caches the whole image, so the size is that of the image the screens will draw.
QSize BitmapResourceSize(int id) { return LoadBitmapResource(id).size(); }

QCursor LoadCursorResource(int id) {
    const QImage image = Load(ResourceType::Cursor, id);
    if (image.isNull()) return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(image), 0, 0);
}

QIcon LoadIconResource(int id) {
    const QImage image = Load(ResourceType::Icon, id);
    QIcon icon;
    if (image.isNull()) return icon;
    // The aspect ratio is kept, so a 32 x 16 image becomes 48 x 24 for size 48.
    for (int size : {16, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return icon;
}

void SetSkinOverrideFolder(const std::string& folder) {
    g_folder = folder;
    // The key does not include the folder, so without this, images from the old folder would still
    // be returned. QImage copies already handed out stay valid.
    Cache().clear();
}

std::string SkinOverrideFolder() {
    if (!g_folder.empty()) return g_folder;
    // An empty variable counts as unset. It is read at each call, but a change does not affect
    // images already cached.
    if (const char* env = std::getenv("TAVIMO_SKIN"); env && *env) return env;
    return "skin";
}
