// SkinSheet.cpp - contact sheet and skin folder writer.
#include "SkinSheet.h"

#include "Resources.h"
#include "SkinArtwork.h"
#include "SkinPainter.h"
#include "SkinTable.h"

#include <QDir>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {

// Lays the whole skin out on one sheet and writes it to a folder as PNG files. For the sheet, each
// table row is turned into a picture as seen on screen, scaled by its group and given a place; the
// sheet is created once the layout has yielded its height, and is then painted. The folder writer
// saves the rows one by one and the sheet last, and stops at the first failure.
constexpr int kSheetWidth = 1640;
constexpr int kMargin = 24;
constexpr int kGap = 18;

// The result is an index into titles and groupTops. A kind not listed here joins the large
// pictures and is halved when wider than 300 px.
int GroupOf(SkinKind k) {
    switch (k) {
    case SkinKind::Button:
    case SkinKind::ExitButton:
    case SkinKind::ProgressFrame: return 1;
    case SkinKind::Glyph:
    case SkinKind::BeatMark:
    case SkinKind::CheckBox:
    case SkinKind::RadioMark:
    case SkinKind::ListIcon:
    case SkinKind::InfoIcon:
    case SkinKind::Cursor:
    case SkinKind::AppIcon: return 2;
    default: return 0;
    }
}

/// The image as it shows on the screen: key colour transparent for shaped
/// bitmaps, alpha for the cursor and icon.
QImage Visible(const SkinEntry& e) {
    QImage image;
    if (e.type == ResourceType::Bitmap) {
        image = LoadBitmapResource(e.id).convertToFormat(QImage::Format_ARGB32);
        // The top-left pixel defines the key colour, so a shaped bitmap must leave that corner
        // unpainted.
        const QRgb key = image.pixel(0, 0);
        // Lists the kinds that fill their whole rectangle. A new kind counts as shaped until it is
        // added here, and would lose each pixel that matches its corner.
        const bool shaped = e.kind != SkinKind::Screen && e.kind != SkinKind::Splash && e.kind != SkinKind::Frame &&
                            e.kind != SkinKind::EditHeader && e.kind != SkinKind::BackBuffer &&
                            e.kind != SkinKind::Blank && e.kind != SkinKind::ChartBack &&
                            e.kind != SkinKind::StatusBack && e.kind != SkinKind::RecordingTitle &&
                            e.kind != SkinKind::BreathImage && e.kind != SkinKind::ListIcon;
        if (shaped)
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) == key) image.setPixel(x, y, 0);
    } else {
        const SkinEntry* row = FindSkinEntry(e.type, e.id);
        image = row ? RenderSkinImage(*row) : QImage();
    }
    return image;
}

void Checker(QPainter& p, const QRect& r) {
    p.fillRect(r, QColor(250, 250, 250));
    for (int y = r.top(); y < r.bottom(); y += 6)
        for (int x = r.left() + ((y - r.top()) / 6 % 2) * 6; x < r.right(); x += 12)
            p.fillRect(QRect(x, y, 6, 6).intersected(r), QColor(232, 232, 232));
}

struct Item {
    // Points into the table, whose rows stay in place while the sheet is made.
    const SkinEntry* e;
    QImage image;  // scaled for the sheet
    QRect place;
};

}  // namespace

QImage RenderContactSheet() {
    const char* titles[] = {"Window, screens and pictures (half size)", "Buttons", "Marks, glyphs and icons (x3)"};
    std::vector<Item> items;
    for (const SkinEntry& e : SkinTable()) {
        QImage v = Visible(e);
        const int g = GroupOf(e.kind);
        if (g == 0 && v.width() > 300) v = v.scaled(v.width() / 2, v.height() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Fast scaling repeats pixels, so enlarged marks keep hard edges; the halved screens above
        // are smoothed.
        if (g == 2) v = v.scaled(v.width() * 3, v.height() * 3, Qt::KeepAspectRatio, Qt::FastTransformation);
        items.push_back({&e, v, {}});
    }
    // Flow layout, group by group.
    int y = kMargin + 40;
    std::vector<int> groupTops(3);
    for (int g = 0; g < 3; ++g) {
        groupTops[g] = y;
        y += 28;
        int x = kMargin, rowH = 0;
        for (Item& it : items) {
            if (GroupOf(it.e->kind) != g) continue;
            // The 28 px below the image hold two caption lines, and 70 px is the least width of a
            // cell.
            const int w = std::max(it.image.width(), 70), h = it.image.height() + 28;
            // Screens halved to 266 px start at 24, 308, 592, 876 and 1160. A sixth would end at
            // 1710, past the limit of 1616, and wraps.
            if (x + w > kSheetWidth - kMargin) {
                x = kMargin;
                y += rowH + kGap;
                rowH = 0;
            }
            it.place = QRect(x, y, w, h);
            x += w + kGap;
            rowH = std::max(rowH, h);
        }
        y += rowH + kGap + 12;
    }
    // The height is known only now, after all groups are placed.
    QImage sheet(kSheetWidth, y + kMargin, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p;
    skin::BeginArt(p, sheet);
    skin::Text(p, QRectF(kMargin, kMargin - 6, 900, 32),
               QString("Tavimo skin \u2014 %1 images").arg(SkinTable().size()), 22, true, skin::kInk);
    for (int g = 0; g < 3; ++g) skin::Text(p, QRectF(kMargin, groupTops[g], 900, 22), titles[g], 15, true, skin::kAccentDark);
    for (const Item& it : items) {
        const QRect img(it.place.topLeft(), it.image.size());
        Checker(p, img);
        p.drawImage(img.topLeft(), it.image);
        p.setPen(QColor(220, 220, 220));
        p.setBrush(Qt::NoBrush);
        // Moves the frame outwards so that it surrounds the image and hides none of it.
        p.drawRect(img.adjusted(-1, -1, 0, 0));
        QString label = QString::number(it.e->id);
        if (it.e->type == ResourceType::Cursor) label = "cursor " + label;
        if (it.e->type == ResourceType::Icon) label = "icon " + label;
        // Recording titles keep two lines in one caption, parted by a bar.
        const QString caption = QString::fromUtf8(it.e->caption).replace('|', " / ");
        skin::Text(p, QRectF(it.place.left(), img.bottom() + 3, std::max(it.place.width(), 150), 13), label, 11, true,
                   skin::kInk);
        skin::Text(p, QRectF(it.place.left(), img.bottom() + 15, std::max(it.place.width(), 150), 12),
                   QString("%1 \u00d7 %2  %3").arg(it.e->width).arg(it.e->height).arg(caption), 9, false,
                   skin::kInkMuted);
    }
    p.end();
    return sheet;
}

bool WriteSkinFolder(const std::string& folder, std::string* error) {
    const QString dir = QString::fromStdString(folder);
    if (!QDir().mkpath(dir)) {
        if (error) *error = "cannot create " + folder;
        return false;
    }
    for (const SkinEntry& e : SkinTable()) {
        const QString path = dir + "/" + QString::fromStdString(SkinFileName(e.type, e.id));
        // Saves the drawn picture, whereas the sheet gets its bitmaps through LoadBitmapResource.
        // On failure the files written so far remain.
        if (!RenderSkinImage(e).save(path, "PNG")) {
            if (error) *error = "cannot write " + path.toStdString();
            return false;
        }
    }
    const QString sheet = dir + "/contact-sheet.png";
    if (!RenderContactSheet().save(sheet, "PNG")) {
        if (error) *error = "cannot write " + sheet.toStdString();
        return false;
    }
    return true;
}
