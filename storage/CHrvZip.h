// CHrvZip.h - memory compression and the "hrvzip" file container.
//
// Container layout (a whole file; the backup archives "*.hrv" and the
// exchange files use it):
//   offset 0   7 bytes  "hrvzip" and a NUL (the magic)
//   offset 7   1 byte   reserved: written as 0, ignored when read
//   offset 8   4 bytes  uncompressed length in bytes, u32 little-endian
//   offset 12  rest     one zlib stream (RFC 1950) of the packed file
// Bytes after the end of the zlib stream are ignored.
//
// File results: 0 success, a negative zlib code (Z_BUF_ERROR -5, Z_DATA_ERROR -3,
// Z_MEM_ERROR -4), or HRVZIP_ERROR for a file that is missing, no regular file,
// empty, too large, unreadable, without the magic, or an output that cannot be
// written (or would not fit in the free space of its folder).
// An output file is written to a temporary file beside it and renamed into
// place, so a failure never destroys an existing file; a write-protected
// output is not replaced (HRVZIP_ERROR).
#ifndef TAVIMO_STORAGE_CHRVZIP_H
#define TAVIMO_STORAGE_CHRVZIP_H

#include "Status.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int HRVZIP_ERROR = 100;

class CHrvZip {
public:
    /// Header size and magic of the container.
    static constexpr size_t kHeaderBytes = 12;
    static constexpr char kMagic[7] = {'h', 'r', 'v', 'z', 'i', 'p', '\0'};
    /// Largest file that is packed or unpacked (bytes).
    static constexpr uint64_t kMaxFileBytes = uint64_t(1) << 30;

    virtual ~CHrvZip() = default;

    /// zlib compress at the default level into dst (capacity *dstLen on entry,
    /// packed length on return); returns the zlib code.
    int Compress(const uint8_t* src, uint8_t* dst, uint32_t srcLen, uint32_t* dstLen);
    /// zlib uncompress into dst (capacity *dstLen on entry, real length on
    /// return); returns the zlib code.
    int Uncompress(const uint8_t* src, uint8_t* dst, uint32_t srcLen, uint32_t* dstLen);

    /// Writes outPath as a container of inPath.
    static int CompressFile(const std::string& inPath, const std::string& outPath);
    /// Writes the file packed in the container inPath to outPath. The stream is
    /// inflated into at most twice the stored length (and kMaxFileBytes).
    static int DecompressFile(const std::string& inPath, const std::string& outPath);

    /// CompressFile with the reason of a failure; the code is CompressFile's result.
    static Status PackFile(const std::string& inPath, const std::string& outPath);
    /// DecompressFile with the reason of a failure; the code is DecompressFile's
    /// result. Inflates in a stream through fixed small buffers straight into
    /// the output, and stops at twice the stored length, at maxBytes or at the
    /// free space of the output's folder (HRVZIP_ERROR), whichever comes first.
    static Status UnpackFile(const std::string& inPath, const std::string& outPath,
                             uint64_t maxBytes = kMaxFileBytes);

    /// Packs src into one zlib stream of any size (buffer of zlib's bound).
    static int Pack(const uint8_t* src, size_t srcLen, std::vector<uint8_t>& out);
    /// Inflates the zlib stream at src into out, at most limit bytes; grows out
    /// with what the stream really holds. Codes as zlib's uncompress: Z_OK,
    /// Z_BUF_ERROR (more than limit), Z_DATA_ERROR (damaged or truncated).
    static int InflateBounded(const uint8_t* src, size_t srcLen, size_t limit, std::vector<uint8_t>& out);
};

#endif
