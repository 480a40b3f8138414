// DibBlock.h - the packed device-independent bitmap in a byte block.
//
// Layout: a header (BITMAPINFOHEADER when its first 32-bit field biSize is 40,
// else the 12-byte BITMAPCOREHEADER), the colour table (4-byte RGBQUAD entries
// after the 40-byte header, 3-byte RGBTRIPLE entries after the core header),
// then the pixel rows, bottom row first, each padded to whole 32-bit words.
// All fields little-endian. Offsets of the 40-byte header: biSize 0, biWidth 4,
// biHeight 8, biPlanes 12, biBitCount 14, biCompression 16, biSizeImage 20,
// biClrUsed 32. Of the core header: bcSize 0, bcWidth 4 (16 bits), bcHeight 6,
// bcPlanes 8, bcBitCount 10.
// The readers never read outside the block: a block too short for what they
// read gives 0. No Qt.
#ifndef TAVIMO_REPORTS_DIBBLOCK_H
#define TAVIMO_REPORTS_DIBBLOCK_H

#include <cstdint>
#include <optional>
#include <vector>

using DibBlock = std::vector<uint8_t>;

constexpr uint32_t kDibInfoHeaderSize = 40;
constexpr uint32_t kDibCoreHeaderSize = 12;
/// Largest pixel area a DIB may have here (bytes).
constexpr uint64_t kDibMaxImageSize = 256ull * 1024 * 1024;

/// One colour table entry.
struct DibColor {
    uint8_t red = 0, green = 0, blue = 0;
};

bool DibIsCore(const DibBlock& dib);
int32_t DibWidth(const DibBlock& dib);
int32_t DibHeight(const DibBlock& dib);
int DibBitCount(const DibBlock& dib);
/// biClrUsed when set, else 2 / 16 / 256 for 1 / 4 / 8 bits, else 0.
uint32_t DibNumColors(const DibBlock& dib);
/// Colour table size in bytes (entries x 4, or x 3 after a core header).
uint64_t DibPaletteSize(const DibBlock& dib);
/// Where the pixel rows start.
uint64_t DibBitsOffset(const DibBlock& dib);
/// The colour table (CreateDibPalette's entries); empty without one.
std::vector<DibColor> DibColorTable(const DibBlock& dib);

/// Bit count of a DIB made from a bitmap of bitsPerPixel: <= 1 -> 1, <= 4 -> 4,
/// <= 8 -> 8, else 24.
int DibBitCountFor(int bitsPerPixel);
/// ((bitCount x width + 31) / 32) x 4 x height in 64 bits; none above the cap.
std::optional<uint64_t> DibImageSize(int bitCount, uint32_t width, uint32_t height);
/// Bytes per padded row.
uint64_t DibRowBytes(int bitCount, uint32_t width);

/// A header, the table and the rows of an uncompressed DIB all lie inside the
/// block, width and height are positive and the bit count is 1, 4, 8 or 24.
bool DibFitsBlock(const DibBlock& dib);

/// A zero-filled BI_RGB DIB (40-byte header) with room for `colors` table
/// entries and the rows; none when the size is above the cap.
std::optional<DibBlock> MakeDib(uint32_t width, uint32_t height, int bitCount, uint32_t colors);

#endif
