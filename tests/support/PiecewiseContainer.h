// PiecewiseContainer.h - "hrvzip" containers (CHrvZip.h) made piece by piece,
// for tests and benchmarks of hostile files: a stream of hundreds of MiB,
// mostly zeros, costs no memory to make.
#ifndef TAVIMO_TESTS_PIECEWISECONTAINER_H
#define TAVIMO_TESTS_PIECEWISECONTAINER_H

#include "CHrvZip.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace piecewise {

/// Bytes, then a run of that many zero bytes.
struct Piece {
    std::vector<uint8_t> bytes;
    uint64_t zeros = 0;
};

/// The container of the pieces in turn, deflated as they come; its header
/// stores storedLength, by default the stream's length.
inline std::string Container(const std::vector<Piece>& pieces, std::optional<uint32_t> storedLength = {},
                             int level = Z_DEFAULT_COMPRESSION) {
    uint64_t total = 0;
    for (const auto& p : pieces) total += p.bytes.size() + p.zeros;
    const uint32_t stored = storedLength.value_or(static_cast<uint32_t>(total));
    std::string file(CHrvZip::kMagic, CHrvZip::kMagic + sizeof CHrvZip::kMagic);
    file += '\0';
    for (int i = 0; i < 4; ++i) file += char(uint8_t(stored >> (8 * i)));
    z_stream zs{};
    deflateInit(&zs, level);
    const std::vector<uint8_t> zeros(1 << 20, 0);
    std::vector<uint8_t> out(1 << 16);
    auto feed = [&](const uint8_t* data, size_t n, int flush) {
        zs.next_in = const_cast<uint8_t*>(data);
        zs.avail_in = static_cast<uInt>(n);
        do {
            zs.next_out = out.data();
            zs.avail_out = static_cast<uInt>(out.size());
            deflate(&zs, flush);
            file.append(out.begin(), out.end() - zs.avail_out);
        } while (zs.avail_out == 0);
    };
    for (const auto& p : pieces) {
        feed(p.bytes.data(), p.bytes.size(), Z_NO_FLUSH);
        for (uint64_t left = p.zeros; left > 0;) {
            const size_t n = size_t(std::min<uint64_t>(left, zeros.size()));
            feed(zeros.data(), n, Z_NO_FLUSH);
            left -= n;
        }
    }
    feed(nullptr, 0, Z_FINISH);
    deflateEnd(&zs);
    return file;
}

}  // namespace piecewise

#endif
