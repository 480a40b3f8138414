// DibBlock.cpp - reading and sizing packed DIBs without reading past the block.
#include "DibBlock.h"

#include <cstring>

namespace {

// Reads the fields of a packed bitmap straight from its bytes, works out the size of its table and
// rows, and builds zeroed ones. The field readers rest on U32 and U16, which give 0 when the block
// is too short, while Put32 and Put16 do not check and rely on MakeDib having allocated the header
// first. DibFitsBlock brings the sizes together, so it has to succeed before pixel rows are
// addressed through DibBitsOffset.
uint32_t U32(const DibBlock& b, size_t at) {
    if (b.size() < at + 4) return 0;
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t U16(const DibBlock& b, size_t at) {
    if (b.size() < at + 2) return 0;
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

void Put32(DibBlock& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void Put16(DibBlock& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

// A first field other than 40 counts as core, even the 0 read from a block under four bytes; the
// exact test for 12 is in DibFitsBlock.
bool DibIsCore(const DibBlock& dib) { return U32(dib, 0) != kDibInfoHeaderSize; }

int32_t DibWidth(const DibBlock& dib) {
    return DibIsCore(dib) ? U16(dib, 4) : static_cast<int32_t>(U32(dib, 4));
}

int32_t DibHeight(const DibBlock& dib) {
    return DibIsCore(dib) ? U16(dib, 6) : static_cast<int32_t>(U32(dib, 8));
}

int DibBitCount(const DibBlock& dib) { return DibIsCore(dib) ? U16(dib, 10) : U16(dib, 14); }

uint32_t DibNumColors(const DibBlock& dib) {
    if (!DibIsCore(dib)) {
        // Taken from the header without a limit, which is why DibPaletteSize multiplies in 64
        // bits.
        const uint32_t used = U32(dib, 32);
        if (used != 0) return used;
    }
    switch (DibBitCount(dib)) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

uint64_t DibPaletteSize(const DibBlock& dib) {
    return static_cast<uint64_t>(DibNumColors(dib)) * (DibIsCore(dib) ? 3u : 4u);
}

uint64_t DibBitsOffset(const DibBlock& dib) {
    return (DibIsCore(dib) ? kDibCoreHeaderSize : kDibInfoHeaderSize) + DibPaletteSize(dib);
}

std::vector<DibColor> DibColorTable(const DibBlock& dib) {
    std::vector<DibColor> table;
    const uint64_t header = DibIsCore(dib) ? kDibCoreHeaderSize : kDibInfoHeaderSize;
    const uint64_t entry = DibIsCore(dib) ? 3 : 4;
    const uint64_t n = DibNumColors(dib);
    if (n == 0 || header + n * entry > dib.size()) return table;
    table.reserve(n);
    for (uint64_t i = 0; i < n; ++i) {
        const size_t at = header + i * entry;  // RGBQUAD / RGBTRIPLE: blue, green, red
        table.push_back({dib[at + 2], dib[at + 1], dib[at]});
    }
    return table;
}

int DibBitCountFor(int bitsPerPixel) {
    if (bitsPerPixel <= 1) return 1;
    if (bitsPerPixel <= 4) return 4;
    if (bitsPerPixel <= 8) return 8;
    return 24;
}

uint64_t DibRowBytes(int bitCount, uint32_t width) {
    // Rounds the bits up to 32-bit words: width 3 at 24 bits is 72 bits, (72 + 31) / 32 = 3 words,
    // 12 bytes.
    return (static_cast<uint64_t>(bitCount) * width + 31) / 32 * 4;
}

std::optional<uint64_t> DibImageSize(int bitCount, uint32_t width, uint32_t height) {
    if (bitCount <= 0 || bitCount > 32) return std::nullopt;
    const uint64_t size = DibRowBytes(bitCount, width) * height;  // at most ~2^69 / 2^5: checked below
    // Dividing back reveals a product that wrapped: at 32 bits a row can near 2^34 bytes, and a
    // height near 2^32 then passes 64 bits. The test for zero height guards the division.
    if (width > 0 && height > 0 && size / height != DibRowBytes(bitCount, width)) return std::nullopt;
    if (size > kDibMaxImageSize) return std::nullopt;
    return size;
}

bool DibFitsBlock(const DibBlock& dib) {
    const uint32_t headerSize = U32(dib, 0);
    const bool core = headerSize == kDibCoreHeaderSize;
    if (!core && headerSize != kDibInfoHeaderSize) return false;
    if (dib.size() < headerSize) return false;
    if (!core && U32(dib, 16) != 0) return false;  // BI_RGB only
    const int32_t w = DibWidth(dib), h = DibHeight(dib);
    // This also refuses a negative biHeight, the mark of a top-down bitmap, and makes the unsigned
    // casts below exact.
    if (w <= 0 || h <= 0) return false;
    const int bits = DibBitCount(dib);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
    // A pixel of this depth cannot index further entries: 4 bits reach 16 colours.
    if (bits <= 8 && DibNumColors(dib) > (1u << bits)) return false;
    const auto image = DibImageSize(bits, static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    if (!image) return false;
    return DibBitsOffset(dib) + *image <= dib.size();
}

std::optional<DibBlock> MakeDib(uint32_t width, uint32_t height, int bitCount, uint32_t colors) {
    const auto image = DibImageSize(bitCount, width, height);
    if (!image || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu || colors > 256) return std::nullopt;
    DibBlock dib(kDibInfoHeaderSize + colors * 4ull + *image, 0);
    Put32(dib, 0, kDibInfoHeaderSize);
    Put32(dib, 4, width);
    Put32(dib, 8, height);
    Put16(dib, 12, 1);
    Put16(dib, 14, static_cast<uint16_t>(bitCount));
    Put32(dib, 16, 0);  // BI_RGB
    Put32(dib, 20, static_cast<uint32_t>(*image));
    // With biClrUsed 0 the readers derive the table length from the bit count, so colors has to be
    // 2, 16 or 256 for 1, 4 or 8 bits and 0 for 24; otherwise DibBitsOffset misses the rows.
    Put32(dib, 32, 0);
    return dib;
}
