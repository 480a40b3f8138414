// CDibImage.cpp - DIBs from images and onto device contexts.
#include "CDibImage.h"

#include <cstring>

namespace {

// Turns images into bottom-up DIB blocks and back, and paints a DIB by way of an image.
// PaintFilledRect draws the framed rectangle into an image; DrawBitmap packs that into a temporary
// DIB and lends it to the object, InitDibData takes up its size and colours, and Draw passes it to
// PaintDib. InUse chooses between the lent and the own block, so the steps after it are the same
// for both.
void PutRow24(uint8_t* row, const QRgb* line, int width) {
    for (int x = 0; x < width; ++x) {
        // A 24-bit DIB pixel is stored blue, green, red: pure red becomes the bytes 0, 0, 255.
        row[3 * x] = static_cast<uint8_t>(qBlue(line[x]));
        row[3 * x + 1] = static_cast<uint8_t>(qGreen(line[x]));
        row[3 * x + 2] = static_cast<uint8_t>(qRed(line[x]));
    }
}

}  // namespace

std::optional<DibBlock> BitmapToDib(const QImage& bitmap) {
    if (bitmap.isNull()) return std::nullopt;
    const int bits = DibBitCountFor(bitmap.depth());
    const uint32_t w = static_cast<uint32_t>(bitmap.width()), h = static_cast<uint32_t>(bitmap.height());
    const bool indexed = bits <= 8;
    // The conversion fixes the row layout the loop below relies on, one byte or one QRgb per
    // pixel, whatever format the bitmap came in.
    const QImage source = indexed ? bitmap.convertToFormat(QImage::Format_Indexed8)
                                  : bitmap.convertToFormat(QImage::Format_RGB32);
    // 1- and 4-bit screens do not occur; their DIBs are made 8-bit.
    const int dibBits = indexed ? 8 : 24;
    auto dib = MakeDib(w, h, dibBits, indexed ? 256 : 0);
    if (!dib) return std::nullopt;
    const uint64_t offset = DibBitsOffset(*dib);
    if (indexed) {
        const QList<QRgb> table = source.colorTable();
        // The bound of 256 keeps the copy within the entries asked of MakeDib. Each entry takes
        // four bytes, of which the first three are set here.
        for (int i = 0; i < table.size() && i < 256; ++i) {
            uint8_t* e = dib->data() + kDibInfoHeaderSize + 4 * i;
            e[0] = static_cast<uint8_t>(qBlue(table[i]));
            e[1] = static_cast<uint8_t>(qGreen(table[i]));
            e[2] = static_cast<uint8_t>(qRed(table[i]));
        }
    }
    // DIB rows are padded to a multiple of four bytes: 3 pixels of 24 bits take 12 bytes, not 9.
    // The loop writes the pixel bytes and leaves the padding alone.
    const uint64_t rowBytes = DibRowBytes(dibBits, w);
    for (uint32_t y = 0; y < h; ++y) {
        // With h = 3, image row 0 goes to DIB row 2 and image row 2 to DIB row 0.
        uint8_t* row = dib->data() + offset + rowBytes * (h - 1 - y);  // bottom-up
        if (indexed) std::memcpy(row, source.constScanLine(static_cast<int>(y)), w);
        else PutRow24(row, reinterpret_cast<const QRgb*>(source.constScanLine(static_cast<int>(y))), static_cast<int>(w));
    }
    return dib;
}

QImage DibToImage(const DibBlock& dib) {
    // The loops below read the block without further bounds checks, so this test must come before
    // them.
    if (!DibFitsBlock(dib)) return QImage();
    const int w = DibWidth(dib), h = DibHeight(dib), bits = DibBitCount(dib);
    const std::vector<DibColor> table = DibColorTable(dib);
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull()) return image;
    const uint8_t* bitsStart = dib.data() + DibBitsOffset(dib);
    const uint64_t rowBytes = DibRowBytes(bits, static_cast<uint32_t>(w));
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = bitsStart + rowBytes * static_cast<uint64_t>(h - 1 - y);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (bits == 24) {
                line[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                continue;
            }
            const int perByte = 8 / bits;
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 gives shift 4 and x =
            // 1 gives shift 0; at 1 bit, x = 0 gives shift 7; at 8 bits the shift is 0 for every
            // x.
            const int shift = 8 - bits * (x % perByte + 1);
            const unsigned index = (row[x / perByte] >> shift) & ((1u << bits) - 1);
            // An index beyond the colour table gets the default colour instead of reading past the
            // table's end.
            const DibColor c = index < table.size() ? table[index] : DibColor{};
            line[x] = qRgb(c.red, c.green, c.blue);
        }
    }
    return image;
}

int PaintDib(DeviceContext& dc, const Rect& dest, const DibBlock& dib, const Rect& source) {
    const QImage image = DibToImage(dib);
    if (image.isNull() || dest.IsEmpty() || source.IsEmpty()) return 0;
    if (dest.Width() == source.Width() && dest.Height() == source.Height()) {
        // Rows are stored bottom-up: the source's top row is image row source.top.
        dc.BitBlt(dest.left, dest.top, dest.Width(), dest.Height(), image, source.left, source.top, RasterOp::SrcCopy);
    } else {
        dc.StretchBlt(dest, image, source);
    }
    return image.height();
}

const DibBlock* CDibImage::InUse() const {
    // A borrowed DIB hides the own one, which stays untouched until the loan ends.
    if (m_borrowed) return m_borrowedDib;
    return m_hasOwn ? &m_own : nullptr;
}

void CDibImage::Free() {
    m_own.clear();
    // clear alone may keep the memory allocated; shrink_to_fit asks for it to be given back.
    m_own.shrink_to_fit();
    m_hasOwn = false;
    m_palette.clear();
}

void CDibImage::InitDibData() {
    m_palette.clear();
    const DibBlock* dib = InUse();
    // With no DIB in use just the colour table is emptied; width and height keep their last
    // values.
    if (!dib) return;
    const uint32_t w = static_cast<uint32_t>(DibWidth(*dib)), h = static_cast<uint32_t>(DibHeight(*dib));
    // A top-down DIB has a negative height: -10 read unsigned is 4294967286 and is refused. A
    // borrowed block belongs to the caller, so only an own one is freed.
    if (w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) {
        if (!m_borrowed) Free();
        return;
    }
    m_width = static_cast<int>(w);
    m_height = static_cast<int>(h);
    m_palette = DibColorTable(*dib);
}

void CDibImage::Draw(DeviceContext& dc, int left, int top, int right, int bottom, bool exact) {
    const DibBlock* dib = InUse();
    if (!dib) return;
    const Rect source{0, 0, m_width, m_height};
    Rect dest{left, top, right, bottom};
    if (!exact) dest = {left, top, std::min(right, left + m_width), std::min(bottom, top + m_height)};
    (void)PaintDib(dc, dest, *dib, source);  // failures end quietly
}

void CDibImage::DrawBitmap(DeviceContext& dc, const Rect& dest, const QImage& bitmap) {
    std::optional<DibBlock> dib = BitmapToDib(bitmap);
    if (!dib) return;
    // The pointer refers to a local DIB, so the loan must be undone before the function returns.
    // Size and colour table keep the temporary's values afterwards; an own DIB needs InitDibData
    // again before Draw.
    m_borrowedDib = &*dib;
    m_borrowed = true;
    InitDibData();
    Draw(dc, dest.left, dest.top, dest.right, dest.bottom, true);
    m_borrowed = false;
    m_borrowedDib = nullptr;
}

void CDibImage::PaintFilledRect(DeviceContext& dc, int width, int height, const Rect& dest, COLORREF brushColor,
                                int penWidth, COLORREF penColor) {
    // The product is formed in 64 bits, so it cannot wrap below the limit. 8192 x 8192 is exactly
    // 1 << 26 and still passes; a size of 0 gives a bitmap one pixel wide or high.
    if (width < 0 || height < 0 || static_cast<int64_t>(width) * height > (1 << 26)) return;
    QImage bitmap(width + 1, height + 1, QImage::Format_RGB32);
    if (bitmap.isNull()) return;
    {
        // The inner block ends the memory context, and with it the drawing on the bitmap, before
        // DrawBitmap reads the pixels.
        DeviceContext memory(&bitmap);
        memory.SelectBrush(Brush::Solid(brushColor));
        memory.SelectPen(Pen{PenStyle::Solid, penWidth, penColor});
        memory.Rectangle(0, 0, bitmap.width(), bitmap.height());
    }
    DrawBitmap(dc, dest, bitmap);
}
