// fuzz_blob.cpp - libFuzzer target: DaoTable::UncompressBlob on any bytes, and
// the pack/unpack round trip of the same bytes.
#include "DaoTable.h"

#include <cstdlib>
#include <vector>

// Aborts when unpacking arbitrary bytes gives a wrong size or touches the output on failure, or
// when a pack and unpack does not restore the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> in(data, data + size), out = {1, 2, 3};
    const bool ok = DaoTable::UncompressBlob(in, out);
    if (ok) {
        // Little-endian unpacked size: 5, 1, 0, 0 declares 261.
        const uint32_t declared = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                                  uint32_t(data[3]) << 24;
        if (out.size() != declared) std::abort();
    } else if (out != std::vector<uint8_t>{1, 2, 3}) {
        std::abort();
    }
    // Unpacking strips the four size bytes from in, even when it fails.
    if (size >= 4 && in.size() != size - 4) std::abort();

    std::vector<uint8_t> packed, back;
    const std::vector<uint8_t> plain(data, data + size);
    if (!DaoTable::CompressBlob(plain, packed) || !DaoTable::UncompressBlob(packed, back) || back != plain)
        std::abort();
    return 0;
}
