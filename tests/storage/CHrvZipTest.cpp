// Tests for the compressed blob (DaoTable) and the "hrvzip" container (CHrvZip).
//
// Test organization:
//   Blob.*       golden bytes, round trips, data that do not shrink, damaged blobs
//   Container.*  golden bytes, files of other writers and levels, corrupt inputs
//                as one table of cases, an existing output surviving a failure
#include "CHrvZip.h"
#include "DaoTable.h"
#include "PiecewiseContainer.h"

#include "TestEnv.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using Bytes = std::vector<uint8_t>;

// "R-R 812 790 805 " eight times (128 bytes), and its zlib stream at the
// default level as zlib writes it.
const std::string kPlain = [] {
    std::string s;
    for (int i = 0; i < 8; ++i) s += "R-R 812 790 805 ";
    return s;
}();
// The 27 bytes are a bare zlib stream with no length in front. The last four are the Adler-32
// checksum of the plain data, which is why the damaged variants below cut or flip bytes at the
// end.
const Bytes kStream = {0x78, 0x9c, 0x0b, 0xd2, 0x0d, 0x52, 0xb0, 0x30, 0x34, 0x52, 0x30, 0xb7, 0x34, 0x50,
                       0xb0, 0x30, 0x30, 0x55, 0x08, 0xa2, 0x33, 0x1f, 0x00, 0x6e, 0x12, 0x19, 0x49};

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string ToString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Least significant byte first, whatever the byte order of the host: 128 gives 80 00 00 00 in hex.
Bytes Le32(uint32_t n) { return {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)}; }

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The header is 12 bytes: six letters, a NUL, the reserved byte and the little-endian length. The
// zlib stream starts at offset 12. The length is whatever the caller passes, so a test can declare
// a wrong one.
Bytes ContainerHeader(uint32_t storedLength, uint8_t reserved = 0) {
    Bytes h = {'h', 'r', 'v', 'z', 'i', 'p', 0, reserved};
    return Concat({h, Le32(storedLength)});
}

// The C++ standard fixes the sequence of mt19937 for a given seed, so the same n and seed give the
// same bytes on each run and a failure can be repeated.
Bytes RandomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = uint8_t(rng());
    return b;
}

bool Exists(const std::string& p) { return std::filesystem::exists(p); }

}  // namespace

TEST(Blob, GoldenBytes) {
    Bytes out;
    ASSERT_TRUE(DaoTable::CompressBlob(ToBytes(kPlain), out));
    EXPECT_EQ(out, Concat({Le32(128), kStream}));

    // UncompressBlob erases the four prefix bytes from its input, so the blob needs a named,
    // writable array and cannot be unpacked a second time from it.
    Bytes in = Concat({Le32(128), kStream});
    Bytes plain;
    ASSERT_TRUE(DaoTable::UncompressBlob(in, plain));
    EXPECT_EQ(ToString(plain), kPlain);
    EXPECT_EQ(in, kStream) << "the length prefix is removed from the caller's array";
}

TEST(Blob, DataThatDoNotShrinkAreStillPackedAndReadBack) {
    // Size 0 belongs to the contract: an empty array packs successfully and reads back as an empty
    // array.
    for (size_t n : {0u, 1u, 7u, 64u, 100000u}) {
        const Bytes data = RandomBytes(n, 7 + unsigned(n));
        Bytes packed;
        ASSERT_TRUE(DaoTable::CompressBlob(data, packed)) << n;
        if (n > 0) {
            // The 4 is the length prefix, so this says that the zlib stream alone is longer than
            // the data.
            EXPECT_GT(packed.size(), n + 4) << "random data grow when packed";
        }
        Bytes back;
        ASSERT_TRUE(DaoTable::UncompressBlob(packed, back)) << n;
        EXPECT_EQ(back, data) << n;
    }
}

TEST(Blob, SamplesPackedAsFloatsPieceByPieceReadBackAsTheFloats) {
    // Lengths around the converter's piece of 16 Ki samples.
    for (size_t n : {0u, 1u, 16383u, 16384u, 16385u, 50000u}) {
        // The sizes sit just under, at and just over one piece of 16384. 50000 makes three full
        // pieces and a rest of 848, so a piece dropped or repeated at a border shows up.
        std::vector<int16_t> samples(n);
        uint32_t x = 99;
        // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence is the same
        // everywhere. The upper 16 bits become the sample.
        for (auto& v : samples) v = int16_t((x = x * 1103515245u + 12345u) >> 16);
        // The comma puts both assignments under the if. With n = 1 they hit the same element and
        // INT16_MAX stays.
        if (n) samples[0] = INT16_MIN, samples[n - 1] = INT16_MAX;
        Bytes packed;
        ASSERT_TRUE(DaoTable::CompressSamplesAsFloats(samples, packed)) << n;
        Bytes back;
        ASSERT_TRUE(DaoTable::UncompressBlob(packed, back)) << n;
        ASSERT_EQ(back.size(), n * sizeof(float)) << n;
        std::vector<float> floats(n);
        // For n = 0 both data pointers may be null, which memcpy does not allow even for a length
        // of zero.
        if (n) std::memcpy(floats.data(), back.data(), back.size());
        // Exact comparison is right here: a float holds any 16-bit integer without rounding. It
        // also pins that samples are not scaled, so -32768 must come back as -32768.0.
        EXPECT_TRUE(std::equal(floats.begin(), floats.end(), samples.begin())) << n;
    }
}

TEST(Blob, DamagedBlobsAreRefusedAndLeaveTheOutputAlone) {
    const Bytes good = Concat({Le32(128), kStream});
    // Six bytes less removes the four checksum bytes and the last two of the deflate data, so the
    // stream stops before its end mark.
    Bytes truncated(good.begin(), good.end() - 6);
    Bytes badChecksum = good;
    // Flipping one bit of the checksum leaves the deflate data intact. The unpacked length is then
    // still 128, and the checksum is the one thing that can expose the damage.
    badChecksum.back() ^= 0x01;
    struct Case {
        const char* name;
        Bytes blob;
        // The prefix is taken off before the stream is judged, so a refused blob of four bytes or
        // more still loses four: "no stream" goes from 8 to 4. A shorter one stays whole, as
        // "three bytes" does.
        size_t inAfter;  // bytes left in the input array afterwards
    } cases[] = {
        {"empty", {}, 0},
        {"three bytes", {1, 2, 3}, 3},
        {"length only", Le32(128), 0},
        {"declared one byte short", Concat({Le32(127), kStream}), kStream.size()},
        {"declared one byte more", Concat({Le32(129), kStream}), kStream.size()},
        {"declared huge", Concat({Le32(0xFFFFFFFFu), kStream}), kStream.size()},
        {"truncated stream", truncated, truncated.size() - 4},
        {"bad checksum", badChecksum, kStream.size()},
        {"no stream", Concat({Le32(4), ToBytes("abcd")}), 4},
    };
    for (Case& c : cases) {
        // A recognisable old value shows that a failure does not even clear the output.
        Bytes out = {9, 9};
        EXPECT_FALSE(DaoTable::UncompressBlob(c.blob, out)) << c.name;
        EXPECT_EQ(out, (Bytes{9, 9})) << c.name;
        EXPECT_EQ(c.blob.size(), c.inAfter) << c.name;
    }
}

TEST(Container, GoldenBytesAndRoundTrip) {
    ASSERT_TRUE(testenv::WriteFile("plain.bin", kPlain));
    ASSERT_EQ(CHrvZip::CompressFile("plain.bin", "arc.hrv"), 0);
    // The container holds the same zlib stream as the blob and differs in what precedes it: 12
    // header bytes here, 4 length bytes there.
    EXPECT_EQ(testenv::ReadFile("arc.hrv"), ToString(Concat({ContainerHeader(128), kStream})));
    ASSERT_EQ(CHrvZip::DecompressFile("arc.hrv", "back.bin"), 0);
    EXPECT_EQ(testenv::ReadFile("back.bin"), kPlain);
}

TEST(Container, RandomDataThatDoNotShrinkAreStored) {
    const Bytes data = RandomBytes(5000, 3);
    ASSERT_TRUE(testenv::WriteFile("random.bin", ToString(data)));
    ASSERT_EQ(CHrvZip::CompressFile("random.bin", "arc.hrv"), 0);
    ASSERT_EQ(CHrvZip::DecompressFile("arc.hrv", "back.bin"), 0);
    EXPECT_EQ(testenv::ReadFile("back.bin"), ToString(data));
}

TEST(Container, ReadsStreamsOfOtherCompressionLevels) {
    const std::string python = testenv::Python();
    // Containers as another writer makes them: every zlib level, reserved byte 0xA5.
    int status = 0;
    // The script is passed in double quotes to the shell, so its Python strings use single quotes,
    // and the doubled backslashes reach Python as single ones. The format '<I' matches Le32. The
    // data are 20000 + 4 * 300 = 21200 bytes, and level 0 covers streams that hold them
    // uncompressed.
    testenv::RunCommand(python + " -c \"\nimport zlib, struct\n"
                                 "data = bytes((i * 7 + i // 13) % 251 for i in range(20000)) + b'tail' * 300\n"
                                 "open('plain.bin', 'wb').write(data)\n"
                                 "for level in range(0, 10):\n"
                                 "    open('level%d.hrv' % level, 'wb').write(b'hrvzip\\0\\xa5' + "
                                 "struct.pack('<I', len(data)) + zlib.compress(data, level))\n\"",
                        &status);
    ASSERT_EQ(status, 0);
    const std::string plain = testenv::ReadFile("plain.bin");
    // Without this, two unreadable files could compare as equal empty strings below.
    ASSERT_FALSE(plain.empty());
    for (int level = 0; level <= 9; ++level) {
        const std::string arc = "level" + std::to_string(level) + ".hrv";
        ASSERT_EQ(CHrvZip::DecompressFile(arc, "out.bin"), 0) << arc;
        EXPECT_EQ(testenv::ReadFile("out.bin"), plain) << arc;
    }
}

// Every corrupt container gives its result code and leaves an existing output
// file as it was.
TEST(Container, CorruptInputsGiveTheirCodesAndKeepTheOutput) {
    const Bytes stream = kStream;
    Bytes truncatedStream(stream.begin(), stream.end() - 5);
    // The stored length is a limit, not an exact size as in a blob: output may reach twice its
    // value. With 63 the limit is 126 and the 128 bytes are refused with Z_BUF_ERROR; with 64 it
    // is exactly 128 and they pass. Damage in the stream gives Z_DATA_ERROR, header and file
    // problems give HRVZIP_ERROR, and bytes after the end of the stream are ignored.
    struct Case {
        const char* name;
        bool present;
        Bytes file;
        int code;
        size_t written;  // bytes in the output on success
    } cases[] = {
        {"missing file", false, {}, HRVZIP_ERROR, 0},
        {"empty file", true, {}, HRVZIP_ERROR, 0},
        {"short header", true, ToBytes("hrvzip"), HRVZIP_ERROR, 0},
        {"header only", true, ContainerHeader(128), HRVZIP_ERROR, 0},
        {"wrong magic", true, Concat({ToBytes("hrvzap"), Bytes{0, 0}, Le32(128), stream}), HRVZIP_ERROR, 0},
        {"magic without NUL", true, Concat({ToBytes("hrvzipX"), Bytes{0}, Le32(128), stream}), HRVZIP_ERROR, 0},
        {"stored length 0", true, Concat({ContainerHeader(0), stream}), Z_BUF_ERROR, 0},
        {"stored length under half", true, Concat({ContainerHeader(63), stream}), Z_BUF_ERROR, 0},
        {"stored length exactly half", true, Concat({ContainerHeader(64), stream}), 0, 128},
        {"stored length larger", true, Concat({ContainerHeader(1000), stream}), 0, 128},
        {"stored length 0xFFFFFFFF", true, Concat({ContainerHeader(0xFFFFFFFFu), stream}), 0, 128},
        {"truncated stream", true, Concat({ContainerHeader(128), truncatedStream}), Z_DATA_ERROR, 0},
        {"garbage stream", true, Concat({ContainerHeader(128), ToBytes("not a zlib stream")}), Z_DATA_ERROR, 0},
        {"trailing bytes", true, Concat({ContainerHeader(128), stream, ToBytes("trailing")}), 0, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The input of the previous case must go, or "missing file" would find it.
        std::filesystem::remove("in.hrv");
        if (c.present) {
            ASSERT_TRUE(testenv::WriteFile("in.hrv", ToString(c.file)));
        }
        // Written anew for each case, because a successful one replaces it.
        ASSERT_TRUE(testenv::WriteFile("out.bin", "previous content"));
        EXPECT_EQ(CHrvZip::DecompressFile("in.hrv", "out.bin"), c.code);
        const std::string expected = c.code == 0 ? kPlain.substr(0, c.written) : "previous content";
        EXPECT_EQ(testenv::ReadFile("out.bin"), expected);
    }
    // Any value of the reserved byte reads normally.
    for (int reserved = 0; reserved < 256; ++reserved) {
        ASSERT_TRUE(testenv::WriteFile("in.hrv", ToString(Concat({ContainerHeader(128, uint8_t(reserved)), stream}))));
        ASSERT_EQ(CHrvZip::DecompressFile("in.hrv", "out.bin"), 0) << reserved;
    }
    EXPECT_EQ(testenv::ReadFile("out.bin"), kPlain);
    // The two entries are in.hrv and out.bin. The count comes after the failing cases too, so a
    // temporary file left by one of them would show.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2) << "no temporary files left";
}

TEST(Container, BombIsStoppedAtTwiceTheStoredLength) {
    // 64 MB of zeros packs to about 64 KB; a stored length of 1000 stops it early.
    const Bytes zeros(64u << 20, 0);
    Bytes stream;
    // Pack gives the bare stream without a header, which lets the next line put a false stored
    // length of 1000 in front. The limit is then 2000 bytes.
    ASSERT_EQ(CHrvZip::Pack(zeros.data(), zeros.size(), stream), Z_OK);
    ASSERT_TRUE(testenv::WriteFile("bomb.hrv", ToString(Concat({ContainerHeader(1000), stream}))));
    EXPECT_EQ(CHrvZip::DecompressFile("bomb.hrv", "out.bin"), Z_BUF_ERROR);
    EXPECT_FALSE(Exists("out.bin"));
}

/// Peak resident memory of the process so far (bytes).
uint64_t PeakResidentBytes() {
    // Linux reports ru_maxrss in kilobytes, hence the factor. It is a high-water mark that does
    // not fall when memory is freed, so a difference of two readings shows growth beyond the
    // earlier peak.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return uint64_t(u.ru_maxrss) * 1024;
}

TEST(Container, BombIsInflatedInASmallMemoryBound) {
    // 96 MB of zeros, packed chunk by chunk (so that making it costs no memory),
    // behind the largest stored length; the cap stops it at 64 MB.
    const std::string file = piecewise::Container({{{}, uint64_t(96) << 20}}, 0xFFFFFFFFu);
    ASSERT_LT(file.size(), 1u << 20);
    ASSERT_TRUE(testenv::WriteFile("bomb.hrv", file));
    // Read after the container has been built and written, so that work does not count towards the
    // growth measured below.
    const uint64_t before = PeakResidentBytes();
    // Twice the stored length would be 8589934590 bytes, more than 32 bits can hold and far above
    // the 96 MB packed. The third argument, 67108864, is therefore the limit that takes effect.
    const Status s = CHrvZip::UnpackFile("bomb.hrv", "out.bin", 64u << 20);
    EXPECT_EQ(s.code(), Z_BUF_ERROR);
    EXPECT_EQ(s.detail(), "bomb.hrv: unpacks to more than 67108864 bytes (stored length 4294967295)");
    EXPECT_LT(PeakResidentBytes() - before, 16u << 20) << "inflated through small buffers";
    EXPECT_FALSE(Exists("out.bin"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1) << "no temporary files left";
}

TEST(Container, FilesThatAreNoRegularFilesAreRefusedWithoutBlocking) {
    // A plain open of a FIFO for reading waits for a writer, and none comes here, so a missing
    // type check would hang the test. /dev/zero would never reach an end of file.
    ASSERT_EQ(mkfifo("fifo.hrv", 0600), 0);
    std::filesystem::create_directory("folder.hrv");
    for (const char* in : {"fifo.hrv", "folder.hrv", "/dev/zero"}) {
        SCOPED_TRACE(in);
        const Status unpacked = CHrvZip::UnpackFile(in, "out.bin");
        EXPECT_EQ(unpacked.code(), HRVZIP_ERROR);
        EXPECT_EQ(unpacked.detail(), std::string(in) + ": not a regular file");
        EXPECT_EQ(CHrvZip::CompressFile(in, "arc.hrv"), HRVZIP_ERROR);
    }
    EXPECT_FALSE(Exists("out.bin"));
    EXPECT_FALSE(Exists("arc.hrv"));
}

TEST(Container, CompressFileRefusesMissingAndEmptyInputs) {
    EXPECT_EQ(CHrvZip::CompressFile("missing.bin", "arc.hrv"), HRVZIP_ERROR);
    ASSERT_TRUE(testenv::WriteFile("empty.bin", ""));
    // An empty file is an error for the container, whereas CompressBlob accepts an empty array.
    EXPECT_EQ(CHrvZip::CompressFile("empty.bin", "arc.hrv"), HRVZIP_ERROR);
    EXPECT_FALSE(Exists("arc.hrv"));
}

TEST(Container, FailedWriteKeepsTheExistingOutput) {
    // Writes beyond 1 KB fail (EFBIG), whoever runs the test.
    const Bytes data = RandomBytes(5000, 11);
    ASSERT_TRUE(testenv::WriteFile("random.bin", ToString(data)));
    // Made before the limit is set, as the later unpacking needs an intact archive. Random data
    // keep it well over 1024 bytes; data that shrink could fit under the limit and the write would
    // succeed.
    ASSERT_EQ(CHrvZip::CompressFile("random.bin", "good.hrv"), 0);
    ASSERT_TRUE(testenv::WriteFile("arc.hrv", "old archive"));
    ASSERT_TRUE(testenv::WriteFile("out.bin", "old output"));
    // By default SIGXFSZ ends the process. Once it is ignored, the write beyond the limit returns
    // an error that the code can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Lowering the soft limit alone lets an ordinary user raise it again afterwards; a lowered
    // hard limit could not be undone.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_EQ(CHrvZip::CompressFile("random.bin", "arc.hrv"), HRVZIP_ERROR);
    EXPECT_EQ(CHrvZip::DecompressFile("good.hrv", "out.bin"), HRVZIP_ERROR);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(testenv::ReadFile("arc.hrv"), "old archive");
    EXPECT_EQ(testenv::ReadFile("out.bin"), "old output");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 4) << "no temporary files left";
}

TEST(Container, WriteProtectedOutputIsKeptAndOutputsGetUsualPermissions) {
    namespace fs = std::filesystem;
    using fs::perms;
    // With this mask a file created with mode 0666 gets 0644. A temporary file created as 0600 and
    // moved into place unchanged would fail the check below.
    umask(022);
    ASSERT_TRUE(testenv::WriteFile("plain.bin", kPlain));
    ASSERT_EQ(CHrvZip::CompressFile("plain.bin", "good.hrv"), 0);
    auto mode = [](const char* p) { return fs::status(p).permissions() & perms::mask; };
    EXPECT_EQ(mode("good.hrv"), perms(0644)) << "as a newly created file";
    struct Case {
        const char* name;
        perms before;
        int code;
    } cases[] = {
        {"group-writable output", perms(0660), 0},
        {"write-protected output", perms(0444), HRVZIP_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* out : {"arc.hrv", "out.bin"}) {
            // Removing first gives a fresh file in each round. The mode is set after the content
            // is written, since a 0444 file could not be opened for writing by an ordinary user.
            fs::remove(out);
            ASSERT_TRUE(testenv::WriteFile(out, "old"));
            fs::permissions(out, c.before);
        }
        // Replacing a file by rename needs write permission on the folder, not on the file, so
        // keeping a 0444 output takes a check of the file itself.
        EXPECT_EQ(CHrvZip::CompressFile("plain.bin", "arc.hrv"), c.code);
        EXPECT_EQ(CHrvZip::DecompressFile("good.hrv", "out.bin"), c.code);
        EXPECT_EQ(testenv::ReadFile("out.bin"), c.code == 0 ? kPlain : "old");
        // The archive must still be "old" exactly when the call failed; its new content is not
        // compared here.
        EXPECT_EQ(testenv::ReadFile("arc.hrv") == "old", c.code != 0);
        // A replaced output keeps the mode it had: 0660 stays and does not become the 0644 of a
        // new file.
        EXPECT_EQ(mode("arc.hrv"), c.before);
        EXPECT_EQ(mode("out.bin"), c.before);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 4) << "no temporary files left";
}

TEST(Container, MemoryCompressionKeepsTheZlibConventions) {
    CHrvZip zip;
    const Bytes data = ToBytes(kPlain);
    Bytes dst(4);
    // The length argument goes both ways: the room in the buffer on entry, the bytes used on
    // return. It is therefore set again before each call. Four bytes cannot hold the 27-byte
    // stream.
    uint32_t dstLen = uint32_t(dst.size());
    EXPECT_EQ(zip.Compress(data.data(), dst.data(), uint32_t(data.size()), &dstLen), Z_BUF_ERROR);
    dst.resize(200);
    dstLen = uint32_t(dst.size());
    ASSERT_EQ(zip.Compress(data.data(), dst.data(), uint32_t(data.size()), &dstLen), Z_OK);
    EXPECT_EQ(Bytes(dst.begin(), dst.begin() + dstLen), kStream);
    Bytes back(128);
    uint32_t backLen = 128;
    ASSERT_EQ(zip.Uncompress(dst.data(), back.data(), dstLen, &backLen), Z_OK);
    EXPECT_EQ(backLen, 128u);
    // Index 5 lies behind the two-byte zlib header, inside the deflate data, so the header still
    // passes and the error comes from the data.
    dst[5] ^= 0xFF;
    backLen = 128;
    EXPECT_EQ(zip.Uncompress(dst.data(), back.data(), dstLen, &backLen), Z_DATA_ERROR);
}
