// VolumePacker.h - packs an exchange stream into an "hrvzip" container (layout:
// CHrvZip.h) with several threads.
//
// The input is cut into 1 MiB pieces, each deflated at the default level with
// the 32 KiB before it as its dictionary and ended on a byte boundary (sync
// flush), so the pieces joined form one ordinary zlib stream (RFC 1950) that
// any reader inflates in one go. The container is written through AtomicFile:
// a failure leaves an existing file as it was.
#ifndef TAVIMO_REPORTS_VOLUMEPACKER_H
#define TAVIMO_REPORTS_VOLUMEPACKER_H

#include "Status.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace volumepacker {

/// One zlib stream of src (default level), built from pieces in parallel.
Status Deflate(const uint8_t* src, size_t size, std::vector<uint8_t>& out);
/// The container bytes of src: header, then Deflate's stream.
Status Pack(const uint8_t* src, size_t size, std::vector<uint8_t>& container);
/// Reads the file at inPath (no link followed) and writes its container to
/// outPath. The container's size in *packedBytes when given.
Status PackFile(const std::string& inPath, const std::string& outPath, uint64_t* packedBytes = nullptr);

}  // namespace volumepacker

#endif
