// VolumePacker.h - packs an exchange stream into an "hrvzip" container (layout:
// CHrvZip.h) with several threads.
//
// The input is cut into 1 MiB pieces, each deflated at the default level with
// the 32 KiB before it as its dictionary and ended on a byte boundary (sync
// flush), so the pieces joined form one ordinary zlib stream (RFC 1950) that
// any reader inflates in one go. The container is written through AtomicFile:
// a failure leaves an existing file as it was.
#ifndef TAVIMO_EXCHANGE_VOLUMEPACKER_H
#define TAVIMO_EXCHANGE_VOLUMEPACKER_H

#include "Status.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace volumepacker {

/// Size of the pieces deflated apart (the last one may be shorter or empty).
constexpr size_t kPieceBytes = size_t(1) << 20;

/// Code of a failed Pack or PackFile (and StreamPacker::Finish): a stream too
/// large, a deflate that failed, nothing to pack, a container not written.
constexpr int kPackFailed = 1;

/// Raw deflate of one piece at the default level, with the (up to) 32 KiB at
/// the end of before[0, beforeSize) as dictionary; the last piece finishes the
/// stream, the others end with a sync flush.
bool DeflatePiece(const uint8_t* before, size_t beforeSize, const uint8_t* data, size_t size, bool last,
                  std::vector<uint8_t>& out);
/// The container: header for size bytes, zlib header, the pieces, adler.
void BuildContainer(const std::vector<std::vector<uint8_t>>& pieces, uint32_t adler, size_t size,
                    std::vector<uint8_t>& container);
/// zlib's adler32 over any size (start with 1).
uint32_t Adler32(uint32_t adler, const uint8_t* data, size_t size);
/// The container bytes of src, its pieces deflated on every core.
Status Pack(const uint8_t* src, size_t size, std::vector<uint8_t>& container);
/// Reads the file at inPath (no link followed) and writes its container to
/// outPath. The container's size in *packedBytes when given.
Status PackFile(const std::string& inPath, const std::string& outPath, uint64_t* packedBytes = nullptr);

}  // namespace volumepacker

#endif
