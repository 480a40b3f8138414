// Tests for the exchange record stream: encoder, decoder, code page and the
// working file.
//
// Test organization:
//   Golden.*     byte-exact records (empty client, a 72-byte test, weekdays)
//   RoundTrip.*  clients and tests back field for field; every code-page byte
//   Hostile.*    counts and lengths beyond the buffer, headers out of range,
//                truncation at every byte: refused without a large allocation
//   WorkingFile.* byte count, truncation, private mode, links not followed
//   Packer.*     volumes packed in pieces inflate as one zlib stream
#include "CDataExport.h"
#include "CHrvZip.h"
#include "ExchangeDecoder.h"
#include "ExchangeEncoder.h"
#include "ScriptedOperator.h"
#include "TestEnv.h"
#include "StreamPacker.h"
#include "VolumePacker.h"
#include "Windows1252.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

// Any allocation above 256 MB aborts the sanitizer build: the hostile counts
// below would ask for gigabytes if they were trusted.
extern "C" const char* __asan_default_options() {
    // The second option makes a request above the limit end the run. With 1 the allocator would
    // hand back null instead, and the code could take that for an ordinary failure.
    return "max_allocation_size_mb=256:allocator_may_return_null=0";
}

namespace {

// Turns hex text into bytes, two digits at a time. Spaces may stand between pairs but not inside
// one, so "d0 07" and "d007" give the same two bytes; a lone last digit is dropped.
std::vector<uint8_t> Hex(const std::string& text) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size(); ) {
        if (text[i] == ' ') { ++i; continue; }
        out.push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

// The record that most tests below start from. Its length follows from the arrays: a 52-byte
// header, 3 signal values of 2 bytes, 2 rr values of 2 bytes, 2 beats of 4 bytes and a 2-byte
// note, 52 + 6 + 4 + 8 + 2 = 72. Changing an array or the note here also changes the expected
// bytes and the byte counts further down.
ExchangeTest GoldenTest() {
    ExchangeTest t;
    t.rec.DateCreate = OleDateTime(2000, 6, 15, 14, 5, 9);
    t.rec.SampleRate = 250;
    t.rec.Time = 300;
    t.rec.TestType = 0;
    t.rec.PartType = 0;
    t.rec.DeviceType = 5;
    t.rec.Note = "ab";
    t.signal = {1, -1, 2};
    t.rr = {800, 810};
    t.beats = {10, -260};
    return t;
}

std::vector<uint8_t> Encode(const ExchangeTest& t) {
    std::vector<uint8_t> out;
    // The call takes rr before signal, whereas the header counts the signal first (offset 36) and
    // rr second (offset 40).
    ExchangeEncoder(out).Test(t.rec, t.rr, t.signal, t.beats);
    return out;
}

const char* const kGolden72 =
    "d0 07 06 00 05 00 0f 00 0e 00 05 00 09 00 00 00 fa 00 00 00 2c 01 00 00 00 00 00 00 00 00 00 00 "
    "05 00 00 00 03 00 00 00 02 00 00 00 02 00 00 00 02 00 00 00 01 00 ff ff 02 00 20 03 2a 03 0a 00 "
    "00 00 fc fe ff ff 61 62";

// Overwrites four bytes at the given offset, lowest byte first, so 65536 becomes 00 00 01 00. The
// index is unchecked: at + 4 must not exceed the size of the vector.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

TEST(Golden, EmptyClientIs102BytesWithInvalidDates) {
    ClientRecord c;
    c.Birthday.SetStatus(OleDateTime::invalid);
    // Null on purpose, between two invalid dates: both states are written as the same 16 bytes, so
    // a null date reads back as invalid.
    c.DateCreated.SetStatus(OleDateTime::null);
    c.DateUpdated.SetStatus(OleDateTime::invalid);
    std::vector<uint8_t> out;
    ExchangeEncoder(out).Client(c);
    // Must stop the test on failure, because the slices below reach up to byte 98.
    ASSERT_EQ(out.size(), 102u);
    const std::vector<uint8_t> invalidDate = Hex("ffff ffff ffff ffff ffff ffff ffff 0000");
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 12, out.begin() + 28), invalidDate);  // Birthday
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 66, out.begin() + 82), invalidDate);  // DateCreated
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 82, out.begin() + 98), invalidDate);  // DateUpdated

    ExchangeDecoder in(out.data(), out.size());
    ClientRecord back;
    ASSERT_TRUE(in.ReadClient(back));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(back.Birthday.GetStatus(), OleDateTime::invalid);
    EXPECT_EQ(back.DateCreated.GetStatus(), OleDateTime::invalid);
}

TEST(Golden, TestRecordOf72Bytes) {
    EXPECT_EQ(Encode(GoldenTest()), Hex(kGolden72));
}

// 18 June 2000 was a Sunday, the 17th a Saturday and the 15th a Thursday, which gives 1, 7 and 5
// when counting from Sunday as 1.
TEST(Golden, DayOfWeekSundayIsOneSaturdaySeven) {
    struct Case { int day; uint16_t weekday; } cases[] = {{18, 1}, {17, 7}, {15, 5}};
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        ExchangeEncoder(out).Date(OleDateTime(2000, 6, c.day, 0, 0, 0));
        // The weekday is the third 16-bit field of the date, after year and month, so it sits in
        // bytes 4 and 5, low byte first.
        EXPECT_EQ(out[4] | (out[5] << 8), c.weekday) << "June " << c.day;
    }
}

TEST(RoundTrip, ClientFieldsAndDatesToTheSecond) {
    ClientRecord c;
    c.ClientID = 99;  // does not travel
    c.Alias = "al";
    c.FirstName = "Ren\xC3\xA9";            // é
    // All the accented letters and the euro sign exist in Windows-1252, so the names can come back
    // unchanged. A character outside that page would come back as a question mark.
    c.LastName = "M\xC3\xBCller \xE2\x82\xAC";  // ü €
    c.Birthday = OleDateTime(1961, 3, 5, 0, 0, 0);
    c.Sex = 1;
    c.Diagnosis = "d";
    c.Street = "s";
    c.City = "c";
    c.State = "NY";
    c.Zip = 12345;
    c.WorkPhone = -7;
    c.HomePhone = 5550100;
    c.Email = "e@x";
    c.AddInfo = "info";
    c.DateCreated = OleDateTime(2001, 12, 31, 23, 59, 59);
    c.DateUpdated = OleDateTime(2026, 1, 2, 3, 4, 5);
    c.Medications = "none";
    std::vector<uint8_t> out;
    ExchangeEncoder(out).Client(c);
    ExchangeDecoder in(out.data(), out.size());
    ClientRecord b;
    ASSERT_TRUE(in.ReadClient(b));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(b.ClientID, 0);
    EXPECT_EQ(b.Alias, c.Alias);
    EXPECT_EQ(b.FirstName, c.FirstName);
    EXPECT_EQ(b.LastName, c.LastName);
    EXPECT_EQ(b.Sex, 1);
    EXPECT_EQ(b.State, "NY");
    EXPECT_EQ(b.Zip, 12345);
    EXPECT_EQ(b.WorkPhone, -7);
    EXPECT_EQ(b.HomePhone, 5550100);
    EXPECT_EQ(b.Email, c.Email);
    EXPECT_EQ(b.AddInfo, c.AddInfo);
    EXPECT_EQ(b.Medications, c.Medications);
    EXPECT_EQ(b.Birthday.Format("%Y-%m-%d %H:%M:%S"), "1961-03-05 00:00:00");
    EXPECT_EQ(b.DateCreated.Format("%Y-%m-%d %H:%M:%S"), "2001-12-31 23:59:59");
    EXPECT_EQ(b.DateUpdated.Format("%Y-%m-%d %H:%M:%S"), "2026-01-02 03:04:05");
    // No display name was set on the record that was written; the decoded one has it made up of
    // first name, space and last name.
    EXPECT_EQ(b.m_displayName, c.FirstName + " " + c.LastName);
}

TEST(RoundTrip, TestHeaderArraysAndNote) {
    ExchangeTest t = GoldenTest();
    t.rec.SampleRate = 32767;
    // The highest accepted values of these three fields: the Hostile test below has TestType 3,
    // PartType 2 and DeviceType 11 refused.
    t.rec.TestType = 2;
    t.rec.PartType = 1;
    t.rec.DeviceType = 10;
    t.signal = {INT16_MIN, INT16_MAX, 0};
    // The largest 32-bit value is a valid beat. The smallest one is not, as the last Hostile case
    // shows.
    t.beats = {INT32_MAX, -1};
    const std::vector<uint8_t> bytes = Encode(t);
    ExchangeDecoder in(bytes.data(), bytes.size());
    ExchangeTest b;
    ASSERT_TRUE(in.ReadTest(b));
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(b.rec.DateCreate.Format("%Y-%m-%d %H:%M:%S"), "2000-06-15 14:05:09");
    EXPECT_EQ(b.rec.SampleRate, 32767);
    EXPECT_EQ(b.rec.Time, 300);
    EXPECT_EQ(b.rec.TestType, 2);
    EXPECT_EQ(b.rec.PartType, 1);
    EXPECT_EQ(b.rec.DeviceType, 10);
    EXPECT_EQ(b.signal, t.signal);
    EXPECT_EQ(b.rr, t.rr);
    EXPECT_EQ(b.beats, t.beats);
    EXPECT_EQ(b.rec.Note, "ab");
}

TEST(RoundTrip, SecondRecordWithoutNoteHasAnEmptyNote) {
    ExchangeTest first = GoldenTest(), second = GoldenTest();
    second.rec.Note.clear();
    std::vector<uint8_t> bytes = Encode(first);
    const std::vector<uint8_t> more = Encode(second);
    bytes.insert(bytes.end(), more.begin(), more.end());
    ExchangeDecoder in(bytes.data(), bytes.size());
    ExchangeTest t;
    ASSERT_TRUE(in.ReadTest(t));
    // Reads into the object that still holds the first record. The second has a note of length 0,
    // so the old "ab" must be cleared and not merely left alone.
    ASSERT_TRUE(in.ReadTest(t));
    EXPECT_EQ(t.rec.Note, "");
}

TEST(RoundTrip, EveryCodePageByteAndUnmappableText) {
    std::string all;
    // Windows-1252 assigns no character to 0x81, 0x8D, 0x8F, 0x90 and 0x9D, yet these bytes must
    // survive the way to UTF-8 and back like the others.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
    EXPECT_EQ(Utf8ToWindows1252("\xE2\x82\xAC"), "\x80");        // €
    EXPECT_EQ(Utf8ToWindows1252("\xC5\xB8"), "\x9F");            // Ÿ
    // One question mark stands for the whole character, not for each of its three UTF-8 bytes.
    EXPECT_EQ(Utf8ToWindows1252("a\xE6\x97\xA5z"), "a?z");       // 日
    EXPECT_EQ(Utf8ToWindows1252("\xF0\x9F\x98\x80"), "?");       // outside the BMP
    EXPECT_EQ(Utf8ToWindows1252("x\xC3"), "x?");                 // cut sequence
    // These two bytes are a longer spelling of the slash. They must count as malformed and not
    // turn into a slash.
    EXPECT_EQ(Utf8ToWindows1252("\xC0\xAF"), "?");               // overlong
}

TEST(RoundTrip, ImpossibleDatesReadAsInvalid) {
    for (const char* date : {"d007 0d00 0100 0100 0000 0000 0000 0000",     // month 13
                             "d007 0200 0100 1f00 0000 0000 0000 0000",     // 31 February
                             "d007 0100 0100 0100 1800 0000 0000 0000"}) {  // hour 24
        const std::vector<uint8_t> bytes = Hex(date);
        ExchangeDecoder in(bytes.data(), bytes.size());
        OleDateTime d;
        // The read itself succeeds, since all 16 bytes are there; an impossible date shows only in
        // the status. Failure is kept for input that is too short.
        ASSERT_TRUE(in.ReadDate(d));
        EXPECT_EQ(d.GetStatus(), OleDateTime::invalid) << date;
    }
}

TEST(Hostile, TestRecordsRefusedAndPositionKept) {
    // Each case overwrites one field of the valid record. Offsets 16 to 32 are header values, 36
    // to 48 the three counts and the note length, and 62 is the first beat: 52 + 3 * 2 + 2 * 2. A
    // count of 0x80000000 matters because twice that is 0 in 32 bits, which would seem to fit; a
    // note length of 3 is refused because only 2 bytes are left.
    struct Case { const char* what; size_t offset; uint32_t value; } cases[] = {
        {"S = 0x80000000", 36, 0x80000000u},
        {"S = 0xFFFFFFFF", 36, 0xFFFFFFFFu},
        {"R beyond the buffer", 40, 0x7FFFFFFFu},
        {"B = 0x40000000 (4B wraps in 32 bits)", 44, 0x40000000u},
        {"L one past the rest", 48, 3},
        {"L = 0xFFFFFFFF", 48, 0xFFFFFFFFu},
        {"SampleRate 0", 16, 0},
        {"SampleRate 65536", 16, 65536},
        {"SampleRate -250", 16, uint32_t(-250)},
        {"Time -1", 20, uint32_t(-1)},
        {"Time 32768", 20, 32768},
        {"TestType 3", 24, 3},
        {"PartType 2", 28, 2},
        {"DeviceType 11", 32, 11},
        {"beat INT_MIN", 62, 0x80000000u},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = Hex(kGolden72);
        Put32(bytes, c.offset, c.value);
        ExchangeDecoder in(bytes.data(), bytes.size());
        ExchangeTest t;
        EXPECT_FALSE(in.ReadTest(t)) << c.what;
        // The bad beat at offset 62 lies behind the header and two arrays, so a late failure also
        // has to put the position back to the start.
        EXPECT_EQ(in.Position(), 0u) << c.what;
    }
}

TEST(Hostile, StringLengthBeyondTheBuffer) {
    ClientRecord c;
    std::vector<uint8_t> bytes;
    ExchangeEncoder(bytes).Client(c);
    // These offsets hold only while the strings before them are empty, as in this client. Of the
    // three lengths tried, 102 is the closest to fitting: after the length field at 0 just 98
    // bytes remain.
    for (size_t at : {size_t(0), size_t(4), size_t(98)}) {  // Alias, FirstName, Medications
        for (uint32_t n : {0xFFFFFFFFu, 0x80000000u, uint32_t(bytes.size())}) {
            std::vector<uint8_t> b = bytes;
            Put32(b, at, n);
            ExchangeDecoder in(b.data(), b.size());
            ClientRecord out;
            EXPECT_FALSE(in.ReadClient(out)) << "length " << n << " at " << at;
            EXPECT_EQ(in.Position(), 0u);
        }
    }
}

TEST(Hostile, TruncationAtEveryByte) {
    const std::vector<uint8_t> test = Hex(kGolden72);
    for (size_t n = 0; n < test.size(); ++n) {
        ExchangeDecoder in(test.data(), n);
        ExchangeTest t;
        EXPECT_FALSE(in.ReadTest(t)) << n << " bytes";
    }
    ClientRecord c;
    // A non-empty alias makes some of the cuts fall inside text and not only inside lengths and
    // numbers.
    c.Alias = "alias";
    std::vector<uint8_t> client;
    ExchangeEncoder(client).Client(c);
    for (size_t n = 0; n < client.size(); ++n) {
        ExchangeDecoder in(client.data(), n);
        ClientRecord out;
        EXPECT_FALSE(in.ReadClient(out)) << n << " bytes";
    }
}

TEST(WorkingFile, ByteCountTruncationAndPrivateMode) {
    ScriptedOperator op;
    CDataExport stream;
    ExchangeTest t = GoldenTest();
    ClientRecord c;
    // The last argument of the write calls decides between starting the file anew (true) and
    // appending to it (false).
    ASSERT_TRUE(stream.WriteClient(c, true));
    ASSERT_TRUE(stream.WriteTest(t.rec, t.rr, t.signal, t.beats, false));
    ASSERT_TRUE(stream.WriteMarker(2, false));
    EXPECT_EQ(stream.GetByteCount(), 102u + 72u + 4u);
    EXPECT_EQ(testenv::ReadFile("nostrelhrv.dat").size(), 178u);
    struct stat st {};
    ASSERT_EQ(::stat("nostrelhrv.dat", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Starting anew must shorten the file from 178 bytes to 72, with nothing of the old content
    // left behind the new record.
    ASSERT_TRUE(stream.WriteTest(t.rec, t.rr, t.signal, t.beats, true));
    EXPECT_EQ(stream.GetByteCount(), 72u);
    const std::string bytes = testenv::ReadFile("nostrelhrv.dat");
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), Hex(kGolden72));

    // A second object shares only the file with the writer, so the record has to come from disk.
    CDataExport reader;
    ExchangeTest back;
    ASSERT_TRUE(reader.ReadTest(back, false));
    EXPECT_EQ(back.beats, t.beats);
}

TEST(WorkingFile, StaleLinkIsReplacedNotFollowed) {
    ScriptedOperator op;
    ASSERT_TRUE(testenv::WriteFile("victim", "keep"));
    ASSERT_EQ(::symlink("victim", "nostrelhrv.dat"), 0);
    CDataExport stream;
    ASSERT_TRUE(stream.WriteMarker(1, true));
    EXPECT_EQ(testenv::ReadFile("victim"), "keep");
    struct stat st {};
    // Uses lstat because stat would follow a link and report the regular file behind it, so the
    // check would pass with the link still in place.
    ASSERT_EQ(::lstat("nostrelhrv.dat", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST(WorkingFile, SingleRecordFileWithTrailingBytesIsAFormatError) {
    ScriptedOperator op;
    ExchangeTest t = GoldenTest();
    CDataExport stream;
    ASSERT_TRUE(stream.WriteTest(t.rec, t.rr, t.signal, t.beats, true));
    // Adds 4 bytes behind the 72 of the test. The record itself is still intact, so the error can
    // come only from what follows it.
    ASSERT_TRUE(stream.WriteMarker(1, false));
    op.ExpectBox("Data format error.");
    ExchangeTest back;
    EXPECT_FALSE(stream.ReadTest(back, false));
}

TEST(Packer, PiecesJoinIntoOneStreamThatInflates) {
    // Sizes around the 1 MiB piece: empty, tiny, one piece exactly, several
    // pieces with matches across their borders.
    std::vector<uint8_t> text;
    // A fixed start value gives the same text on each run. The top four bits pick one of 16 words,
    // beat0 to beat15, so the text repeats enough to compress well.
    uint32_t x = 1;
    while (text.size() < (size_t(3) << 20) + 77) {
        x = x * 1103515245u + 12345u;
        const std::string word = "beat" + std::to_string(x >> 28) + " ";
        text.insert(text.end(), word.begin(), word.end());
    }
    for (size_t n : {size_t(0), size_t(1), size_t(1) << 20, text.size()}) {
        std::vector<uint8_t> container;
        ASSERT_TRUE(volumepacker::Pack(text.data(), n, container).ok()) << n;
        ASSERT_GE(container.size(), CHrvZip::kHeaderBytes);
        EXPECT_EQ(std::memcmp(container.data(), CHrvZip::kMagic, 7), 0);
        // Bytes 8 to 11 hold the unpacked size, low byte first. The top byte is widened to
        // unsigned first, because shifting an int of 128 or more by 24 would overflow it.
        EXPECT_EQ(container[8] | container[9] << 8 | container[10] << 16 | uint32_t(container[11]) << 24, n);
        std::vector<uint8_t> back;
        // The zlib stream starts behind the 12 header bytes. The bound of n + 1 stays above zero
        // for the empty input too.
        ASSERT_EQ(CHrvZip::InflateBounded(container.data() + 12, container.size() - 12, n + 1, back), 0) << n;
        EXPECT_TRUE(std::equal(back.begin(), back.end(), text.begin()) && back.size() == n) << n;
        // For the empty and the one-byte input the header alone outweighs the data, so the ratio
        // is checked only on the large sizes.
        if (n > 1000) {
            EXPECT_LT(container.size(), n / 2);  // the dictionaries carry across pieces
        }
        // Appended in uneven parts while written, the same bytes.
        StreamPacker stream;
        // The parts grow as 1, 8, 57, 400, 2801 and so on, wrapping at 300007, so their ends do
        // not line up with the 1 MiB pieces. The position moves on by the old step before the next
        // one is worked out.
        for (size_t at = 0, step = 1; at < n; at += step, step = step * 7 % 300007 + 1)
            stream.Append(text.data() + at, std::min(step, n - at));
        std::vector<uint8_t> streamed;
        ASSERT_TRUE(stream.Finish(streamed).ok()) << n;
        // How the input was cut into Append calls must leave no trace in the output.
        EXPECT_TRUE(streamed == container) << n;
    }
}
