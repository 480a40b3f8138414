// Tests for CExportImport: ".ex1" export with volumes, import of ".ex1" and
// ".exp", the questions and the working files.
//
// Every case checks at its end that no working file ("nostrelhrv.dat",
// "chklng", "tmp.$$$") is left and that every expected box was shown. PATH
// holds no mail program unless a case installs a fake one.
//
// Test organization:
//   Export.*   marker order of the unpacked stream, file names, mail offer
//   Volumes.*  the floppy split with small limits, existing later volumes,
//              free space, write failures
//   Import.*   both file kinds: clients found or added, duplicates asked
//              about, damaged files, upper-case extensions
#include "CExportImport.h"

#include "CHrvDatabase.h"
#include "CHrvZip.h"
#include "DaoRecordset.h"
#include "DaoTable.h"
#include "ExchangeDecoder.h"
#include "ExchangeEncoder.h"
#include "LocaleDateText.h"
#include "PiecewiseContainer.h"
#include "ScopedEnv.h"
#include "ScriptedOperator.h"
#include "TblClient.h"
#include "TblData.h"
#include "TestEnv.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

#include <filesystem>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ExportClients puts the floppy question before its file dialog. The ExportClient cases script the
// mail question alone.
const char* const kMailQuestion = "Would you like to send this file via E-mail ?";
const char* const kFloppyQuestion = "Would you like to create multiple files to fit them to floppy disks ?";

// access() follows links, so a link counts as present only while its target exists. TearDown
// therefore notices a "tmp.$$$" link left pointing at the victim file.
bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Every case gets its own database with two clients, Ann and Bob, and a scripted operator in place
// of the message boxes and file dialogs. Answers must be queued before the export or import runs,
// because the dialogs are answered from that script during the call.
class ExchangeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The later checks use relative names for the database and the working files, so this
        // folder has to be the current one when a case starts and again when it ends.
        dir = testenv::WorkDir();
        ::mkdir((dir + "/out").c_str(), 0755);
        ::mkdir((dir + "/nomail").c_str(), 0755);
        // An empty folder as the whole PATH keeps a mail program installed on the machine from
        // being started by a case that answers Yes to the mail offer.
        env.Set("PATH", dir + "/nomail");
        // The fake mail program writes its arguments under $HOME, so they land in the case's own
        // folder.
        env.Set("HOME", dir);
        db.SetName("tavmo.mdb");
        // A fatal failure in SetUp makes the test framework skip the test body, so no case runs on
        // a database that did not open.
        ASSERT_TRUE(db.OpenOrCreate());
        ann = AddClient("a1", "Ann", "Lee", 1);
        bob = AddClient("b1", "Bob", "Roe", 0);
    }
    void TearDown() override {
        EXPECT_EQ(op.PendingBoxes(), 0u) << "expected message boxes not shown";
        // These are relative names, which is why a case that changes the current folder must
        // change back before it ends.
        for (const char* f : {"nostrelhrv.dat", "chklng", "tmp.$$$"}) EXPECT_FALSE(Exists(f)) << f << " left";
    }

    int32_t AddClient(const std::string& alias, const std::string& first, const std::string& last, int16_t sex) {
        ClientRecord c;
        c.Alias = alias;
        c.FirstName = first;
        c.LastName = last;
        c.Sex = sex;
        c.Birthday = OleDateTime(1970, 1, 2, 0, 0, 0);
        return TblClient(&db).Add(c);
    }
    // The minute identifies a test. It sets the creation date, by which an import recognises a
    // duplicate, and it seeds the samples, so tests with different minutes also carry different
    // signals.
    int32_t AddTest(int32_t client, int minute, size_t samples = 600, int32_t testType = 0,
                    const std::string& note = "n") {
        TestRecord r;
        r.ClientID = client;
        r.TestType = testType;
        r.SampleRate = 250;
        r.Time = 300;
        r.DeviceType = 1;
        r.DateCreate = OleDateTime(2024, 5, 6, 10, minute, 30);
        r.Note = note;
        std::vector<int16_t> rr{800, 810, 790};
        std::vector<float> signal(samples);
        uint32_t x = 12345u + uint32_t(minute);
        for (auto& s : signal) {
            x = x * 1103515245u + 12345u;  // noise: packs poorly, like a real signal
            // The cast gives -32768 to 32767 and the integer division narrows this to -4096 to
            // 4095. For example, 32767 / 8 is 4095. The samples are whole numbers, so they survive
            // the change from float to 16-bit integer and back exactly.
            s = float(int16_t(x >> 16) / 8);
        }
        // One beat is negative so that the comparison after an import also covers the sign.
        std::vector<int32_t> beats{10, -200, 400};
        return TblData(&db).Add(r, &rr, &signal, &beats);
    }
    // Callers match rows[0], rows[1] and so on to rising minutes, so they depend on the order in
    // which ListByClient returns the tests.
    std::vector<TestRecord> Rows(int32_t client) {
        std::vector<TestRecord> rows;
        TblData(&db).ListByClient(client, rows);
        return rows;
    }
    /// The unpacked volume as tokens: "C" client, "T" test, markers as digits.
    std::vector<std::string> Tokens(const std::string& path) {
        // A client is followed directly by its first test, with no marker between them. After that
        // a marker says what comes next: 3 another test, 4 another client, while 2 and 1 end the
        // client and the volume. Two tests of one client give C T 3 T 2 1.
        std::vector<std::string> out;
        if (CHrvZip::DecompressFile(path, dir + "/unpacked") != 0) return {"not a container"};
        const std::string s = testenv::ReadFile(dir + "/unpacked");
        ::unlink((dir + "/unpacked").c_str());
        ExchangeDecoder in(reinterpret_cast<const uint8_t*>(s.data()), s.size());
        bool wantClient = true;
        // The walk does not stop at marker 1. Bytes written after the end of a volume would show
        // up as extra tokens and fail the comparison.
        while (!in.AtEnd()) {
            ClientRecord c;
            ExchangeTest t;
            uint32_t m = 0;
            if (wantClient) {
                // The comma expression appends the reason and then returns the list, so a decoding
                // failure is the last token, after everything that was read correctly.
                if (!in.ReadClient(c)) return out.push_back("bad client"), out;
                out.push_back("C");
                wantClient = false;
                if (!in.ReadTest(t)) return out.push_back("bad test"), out;
                out.push_back("T");
                continue;
            }
            if (!in.ReadMarker(m)) return out.push_back("bad marker"), out;
            out.push_back(std::to_string(m));
            // Markers 2 and 1 carry no data, so they need no branch here and the loop goes on to
            // the next marker.
            if (m == 3) {
                if (!in.ReadTest(t)) return out.push_back("bad test"), out;
                out.push_back("T");
            } else if (m == 4) {
                wantClient = true;
            }
        }
        return out;
    }
    std::string Out(const std::string& name) { return dir + "/out/" + name; }
    // Answers No to the floppy question, so the export is a single volume. The three answers are
    // queued in the order in which the export asks for them.
    void ExportAnn(const std::string& target, MsgResult mail = MsgResult::No) {
        op.ExpectBox(kFloppyQuestion, MsgResult::No);
        op.QueueFile(target);
        op.ExpectBox(kMailQuestion, mail);
        CExportImport(&db).ExportClients({ann});
    }
    // Goes through the file dialog, so the extension of the path decides which kind of import
    // runs. The full-disk case calls ImportEx1 directly instead.
    void ImportFile(const std::string& path) {
        op.QueueFile(path);
        CExportImport(&db).Import();
    }

    // Members are destroyed in reverse order, so the database goes before the operator and the
    // environment it was used with.
    ScopedEnv env;
    ScriptedOperator op;
    CHrvDatabase db;
    std::string dir;
    int32_t ann = 0, bob = 0;
};

// Turns literals into strings so that a case can compare them directly with the result of Tokens.
std::vector<std::string> V(std::initializer_list<const char*> items) { return {items.begin(), items.end()}; }

/// A container of raw stream bytes.
void WriteContainer(const std::string& path, const std::vector<uint8_t>& stream) {
    // CompressFile works from file to file, so the stream is first put beside the target and
    // removed afterwards.
    const std::string raw = path + ".raw";
    // In a helper, ASSERT leaves only the helper. The failure is recorded, but the calling test
    // carries on.
    ASSERT_TRUE(testenv::WriteFile(raw, std::string(stream.begin(), stream.end())));
    ASSERT_EQ(CHrvZip::CompressFile(raw, path), 0);
    ::unlink(raw.c_str());
}

// The hour is 11, while AddTest uses 10, so a test built here never has the date of one stored by
// the fixture. The arrays are tiny, and by default the note is empty, so the beats are the last
// bytes of the record.
ExchangeTest StreamTest(int minute, int32_t testType = 0, const std::string& note = "") {
    ExchangeTest t;
    t.rec.DateCreate = OleDateTime(2024, 5, 6, 11, minute, 0);
    t.rec.SampleRate = 250;
    t.rec.Time = 60;
    t.rec.TestType = testType;
    t.rec.Note = note;
    t.rr = {700, 710};
    t.signal = {1, 2, 3};
    t.beats = {5, 9};
    return t;
}

// The result also serves as a search key. FindDuplicate fills in ClientID on a match, and the
// fixed birthday makes a key built here equal to the client that was written.
ClientRecord StreamClient(const std::string& alias, const std::string& first, const std::string& last) {
    ClientRecord c;
    c.Alias = alias;
    c.FirstName = first;
    c.LastName = last;
    c.Birthday = OleDateTime(1980, 7, 8, 0, 0, 0);
    return c;
}

/// A container of head, then zeroBytes zero bytes, then tail.
void WriteZeroPaddedContainer(const std::string& path, const std::vector<uint8_t>& head, uint64_t zeroBytes,
                              const std::vector<uint8_t>& tail) {
    // Each piece is some bytes followed by a number of zeros, so the caller can ask for a run of
    // over 100 MB without building it as a vector.
    ASSERT_TRUE(testenv::WriteFile(path, piecewise::Container({{head, zeroBytes}, {tail, 0}}, {}, Z_BEST_SPEED)));
}

/// The test record's header with its four counts replaced (S, R, B, L).
void SetCounts(std::vector<uint8_t>& s, size_t testStart, std::initializer_list<uint32_t> counts) {
    // The counts are four 32-bit numbers in bytes 36 to 51 of the record: samples, intervals,
    // beats and note length. StreamTest with an empty note has 3, 2, 2, 0 there.
    size_t at = testStart + 36;
    for (uint32_t c : counts) {
        // The low byte goes first, so 0x10000000 is stored as 00 00 00 10.
        for (int i = 0; i < 4; ++i) s[at + i] = uint8_t(c >> (8 * i));
        at += 4;
    }
}

/// A client unknown to the fixture's database, its first test and marker 3.
void BeginNewClientBlock(ExchangeEncoder& e, const ExchangeTest& t) {
    // The stream is left just after marker 3, so the caller's next item is normally another test.
    e.Client(StreamClient("n1", "Nia", "Park"));
    e.Test(t.rec, t.rr, t.signal, t.beats);
    e.Marker(EXPORT_MARK_NEXT_TEST);
}

}  // namespace

using Export = ExchangeFixture;
using Volumes = ExchangeFixture;
using Import = ExchangeFixture;

// A client without tests leaves no trace in the stream, not even marker 4. That marker appears
// only when another client block really follows.
TEST_F(Export, MarkerOrderOfClientBlocks) {
    struct Case {
        const char* what;
        std::vector<int> bobTests;
        std::vector<std::string> tokens;
    } cases[] = {
        {"second client without tests", {}, V({"C", "T", "3", "T", "3", "T", "2", "1"})},
        {"two client blocks", {7}, V({"C", "T", "3", "T", "3", "T", "2", "4", "C", "T", "2", "1"})},
    };
    // Ann's tests are stored once and stay for both rounds. Only Bob's tests differ between them.
    for (int m : {1, 2, 3}) AddTest(ann, m);
    for (const auto& c : cases) {
        for (int m : c.bobTests) AddTest(bob, m);
        op.ExpectBox(kFloppyQuestion, MsgResult::No);
        // The second round writes over the file of the first. No replace question is scripted,
        // because the name is used exactly as it was given in the dialog.
        op.QueueFile(Out("two.ex1"));
        op.ExpectBox(kMailQuestion, MsgResult::No);
        CExportImport ex(&db);
        ex.ExportClients({ann, bob});
        EXPECT_EQ(Tokens(Out("two.ex1")), c.tokens) << c.what;
        EXPECT_EQ(ex.VolumePaths(), std::vector<std::string>{Out("two.ex1")});
    }
}

// A choice of tests of one client goes into one file without the floppy question. The test not
// chosen must be missing, so there are two T tokens although three tests are stored.
TEST_F(Export, StoredSessionsSendWritesTheChosenTests) {
    const int32_t t1 = AddTest(ann, 1);
    AddTest(ann, 2);
    const int32_t t3 = AddTest(ann, 3);
    op.QueueFile(Out("sel.txt"));  // another extension typed: written as .ex1
    op.ExpectBox(kMailQuestion, MsgResult::No);
    CExportImport ex(&db);
    ex.ExportClient(ann, {t3, t1}, true);
    EXPECT_EQ(ex.VolumePaths(), std::vector<std::string>{Out("sel.ex1")});
    EXPECT_EQ(Tokens(Out("sel.ex1")), V({"C", "T", "3", "T", "2", "1"}));
    EXPECT_FALSE(Exists(Out("sel.txt")));
    ASSERT_EQ(op.fileRequests.size(), 1u);
    EXPECT_EQ(op.fileRequests[0].filter, "Export Files (*.ex1) | *.ex1 ||");
    EXPECT_EQ(op.fileRequests[0].fileName, "*.ex1");
    EXPECT_EQ(op.fileRequests[0].initialDir, dir);
}

TEST_F(Export, NothingWrittenAndRefusedNames) {
    // A client without tests writes nothing and offers no mail; '*', '?' and ';'
    // bring the dialog back, saying why.
    op.ExpectBox(kFloppyQuestion, MsgResult::No);
    op.QueueFile(Out("a*.ex1"));
    op.ExpectBox("File Name is not correct.");
    op.QueueFile(Out("a;b.ex1"));
    op.ExpectBox("File Name is not correct.");
    op.QueueFile(Out("empty.ex1"));
    CExportImport(&db).ExportClients({bob});
    EXPECT_FALSE(Exists(Out("empty.ex1")));
    // Both refused names and the accepted one each took a dialog of their own.
    EXPECT_EQ(op.fileRequests.size(), 3u);

    // Cancelling ends the export without a box, so neither a mail offer nor an error is scripted.
    op.QueueFile(std::nullopt);  // cancelled
    CExportImport(&db).ExportClient(ann, {}, true);
}

// The first half finds no mail program and expects the failure box. The second half installs a
// script that records what it was called with.
TEST_F(Export, MailOfferWithAndWithoutMailProgram) {
    AddTest(ann, 1);
    op.ExpectBox(kFloppyQuestion, MsgResult::No);
    op.QueueFile(Out("m.ex1"));
    op.ExpectBox(kMailQuestion, MsgResult::Yes);
    op.ExpectBox("Failure to send file via E-mail.");
    CExportImport(&db).ExportClients({ann});
    EXPECT_EQ(op.boxes.back().icon, MsgIcon::None);

    ::mkdir((dir + "/bin").c_str(), 0755);
    // The script appends each argument as its own line, so an argument split at a space would be
    // seen. printf is built into the shell, so the script works although PATH holds nothing but
    // its folder.
    ASSERT_TRUE(testenv::WriteFile(dir + "/bin/xdg-email",
                                   "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$HOME/argv\"; done\n"));
    ::chmod((dir + "/bin/xdg-email").c_str(), 0755);
    env.Set("PATH", dir + "/bin");
    ExportAnn(Out("m.ex1"), MsgResult::Yes);
    EXPECT_EQ(testenv::ReadFile(dir + "/argv"), "--attach\n" + Out("m.ex1") + "\n");
}

// Each volume repeats the client record and ends with 2 and 1, so it can be imported by itself.
// Importing all three must give three tests and still only the two clients.
TEST_F(Volumes, SmallLimitsSplitBetweenTestsAndImportRestoresEachOnce) {
    for (int m : {1, 2, 3}) AddTest(ann, m);
    ::mkdir((dir + "/bin").c_str(), 0755);
    ASSERT_TRUE(testenv::WriteFile(dir + "/bin/xdg-email",
                                   "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$HOME/argv\"; done\n"));
    ::chmod((dir + "/bin/xdg-email").c_str(), 0755);
    env.Set("PATH", dir + "/bin");

    op.ExpectBox(kFloppyQuestion, MsgResult::Yes);
    op.QueueFile(Out("base.ex1"));
    op.ExpectBox(kMailQuestion, MsgResult::Yes);
    CExportImport ex(&db);
    // With both limits at 0 the first test already reaches them, so every further test starts a
    // new volume. The first keeps the plain name and the later ones are numbered from 1.
    ex.SetSplitLimits(0, 0);
    ex.ExportClients({ann});
    const std::vector<std::string> names{Out("base.ex1"), Out("base1.ex1"), Out("base2.ex1")};
    EXPECT_EQ(ex.VolumePaths(), names);
    for (const auto& n : names) EXPECT_EQ(Tokens(n), V({"C", "T", "2", "1"})) << n;
    // The script appends to its record, so this text is the same whether the program is run once
    // for all volumes or once for each.
    EXPECT_EQ(testenv::ReadFile(dir + "/argv"),
              "--attach\n" + names[0] + "\n--attach\n" + names[1] + "\n--attach\n" + names[2] + "\n");

    // Only the tests are removed. The client stays, so every volume must find Ann again instead of
    // adding her.
    db.Execute("DELETE FROM [TblData]");
    for (const auto& n : names) ImportFile(n);
    const std::vector<TestRecord> rows = Rows(ann);
    ASSERT_EQ(rows.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[i].DateCreate.GetMinute(), i + 1);
    std::vector<ClientRecord> clients;
    TblClient(&db).ListAll(clients);
    EXPECT_EQ(clients.size(), 2u);
}

// Reaching the first limit is not enough to split. The second limit, on the packed size, is far
// above what three small tests take, so all of them stay in one volume.
TEST_F(Volumes, PackedSizeBelowTheLimitKeepsTheVolumeOpen) {
    for (int m : {1, 2, 3}) AddTest(ann, m);
    op.ExpectBox(kFloppyQuestion, MsgResult::Yes);
    op.QueueFile(Out("one.ex1"));
    op.ExpectBox(kMailQuestion, MsgResult::No);
    CExportImport ex(&db);
    ex.SetSplitLimits(0, 1000000);
    ex.ExportClients({ann});
    EXPECT_EQ(ex.VolumePaths().size(), 1u);
    EXPECT_EQ(Tokens(Out("one.ex1")), V({"C", "T", "3", "T", "3", "T", "2", "1"}));
}

// The question about the second volume comes when the first has already been filled. The answer No
// must still leave both old files as they were, so the new first volume may not replace the old
// one before the question is answered.
TEST_F(Volumes, ExistingLaterVolumeIsAskedAbout) {
    for (int m : {1, 2}) AddTest(ann, m);
    ASSERT_TRUE(testenv::WriteFile(Out("v.ex1"), "old first"));
    ASSERT_TRUE(testenv::WriteFile(Out("v1.ex1"), "old"));
    const std::string question = Out("v1.ex1") + " already exists.\nDo you want to replace it?";

    // No: nothing of the new export is left, the old set stays whole.
    op.ExpectBox(kFloppyQuestion, MsgResult::Yes);
    op.QueueFile(Out("v.ex1"));
    op.ExpectBox(question, MsgResult::No);  // stops: no mail offer
    CExportImport no(&db);
    no.SetSplitLimits(0, 0);
    no.ExportClients({ann});
    EXPECT_TRUE(no.VolumePaths().empty());
    EXPECT_EQ(testenv::ReadFile(Out("v.ex1")), "old first");
    EXPECT_EQ(testenv::ReadFile(Out("v1.ex1")), "old");
    // Exactly the two old files may be in the folder. A temporary file left by the stopped export
    // would make it three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir + "/out"), {}), 2) << "files left in out/";

    op.ExpectBox(kFloppyQuestion, MsgResult::Yes);
    op.QueueFile(Out("v.ex1"));
    op.ExpectBox(question, MsgResult::Yes);
    op.ExpectBox(kMailQuestion, MsgResult::No);
    CExportImport yes(&db);
    yes.SetSplitLimits(0, 0);
    yes.ExportClients({ann});
    EXPECT_EQ(Tokens(Out("v.ex1")), V({"C", "T", "2", "1"}));
    EXPECT_EQ(Tokens(Out("v1.ex1")), V({"C", "T", "2", "1"}));
}

// The dialog was given f.dat, so nobody has yet agreed to replace f.ex1. The export has to ask
// about the name it really writes, and after No there is no mail offer.
TEST_F(Volumes, ForcedExtensionOverAnExistingFileIsAskedAbout) {
    AddTest(ann, 1);
    ASSERT_TRUE(testenv::WriteFile(Out("f.ex1"), "old"));
    op.ExpectBox(kFloppyQuestion, MsgResult::No);
    op.QueueFile(Out("f.dat"));
    op.ExpectBox(Out("f.ex1") + " already exists.\nDo you want to replace it?", MsgResult::No);
    CExportImport(&db).ExportClients({ann});
    EXPECT_EQ(testenv::ReadFile(Out("f.ex1")), "old");
}

// The check also applies when the export has a single volume, which is both the first and the
// last.
TEST_F(Volumes, LastVolumeGetsTheFreeSpaceCheck) {
    AddTest(ann, 1);
    op.ExpectBox(kFloppyQuestion, MsgResult::No);
    op.QueueFile(Out("d.ex1"));
    op.ExpectBox("Insert next disk.");
    op.ExpectBox(kMailQuestion, MsgResult::No);
    CExportImport ex(&db);
    std::string probed;
    // The probe stands in for the real disk and always reports 10 bytes. One box is expected and
    // the volume is then written in full, so a low answer delays the export but does not stop it.
    ex.SetFreeSpaceProbe([&](const std::string& folder) { probed = folder; return uint64_t(10); });
    ex.ExportClients({ann});
    EXPECT_EQ(probed, dir + "/out/");
    // Box 0 is the floppy question, so box 1 is the request for the next disk. The file dialog is
    // not counted among the boxes.
    EXPECT_EQ(op.boxes[1].icon, MsgIcon::Error);
    EXPECT_EQ(Tokens(Out("d.ex1")), V({"C", "T", "2", "1"}));
}

TEST_F(Volumes, FailedWriteIsReportedAndNotMailed) {
    AddTest(ann, 1);
    op.ExpectBox(kFloppyQuestion, MsgResult::No);
    // A missing folder makes the write fail for root as well, which a read-only folder would not.
    op.QueueFile(dir + "/missing-folder/x.ex1");
    op.ExpectBox("Unable to write " + dir + "/missing-folder/x.ex1.");
    CExportImport ex(&db);
    ex.ExportClients({ann});
    EXPECT_TRUE(ex.Failed());
    EXPECT_TRUE(ex.VolumePaths().empty());
}

TEST_F(Import, TwiceAsksForEachTestAndNoKeepsTheRows) {
    for (int m : {1, 2}) AddTest(ann, m);
    ExportAnn(Out("x.ex1"));
    // The edit tells the stored rows from those in the file, which still have the note "n".
    db.Execute("UPDATE [TblData] SET [Note] = 'edited'");
    // One question per test, queued in row order. The test of minute 1 is answered No and keeps
    // "edited". The test of minute 2 is answered Yes and gets "n" back.
    for (const auto& row : Rows(ann))
        op.ExpectBox("You are about to add test data to 'Ann Lee' record in the database. Such test data (" +
                         LocaleDateText(row.DateCreate) + ") already exists in it. Would you like to overwrite it?",
                     row.DateCreate.GetMinute() == 1 ? MsgResult::No : MsgResult::Yes);
    ImportFile(Out("x.ex1"));
    const std::vector<TestRecord> rows = Rows(ann);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Note, "edited");
    EXPECT_EQ(rows[1].Note, "n");
    // Request 0 was the dialog of the export, so request 1 is the one the import opened.
    EXPECT_EQ(op.fileRequests[1].filter, "Import Files (*.ex1) | *.ex1 | Import Files (*.exp) | *.exp ||");
}

TEST_F(Import, Ex1FindsTheClientByNamesNotAliasAndKeepsTheArrays) {
    const int32_t id = AddTest(ann, 1, 3000);
    std::vector<int16_t> rr, signal, rrBack, signalBack;
    std::vector<int32_t> beats, beatsBack;
    // The reference arrays are read back from the database before the export, so the comparison is
    // between two stored tests and not with the generated floats.
    ASSERT_TRUE(TblData(&db).LoadSignals(id, &rr, &signal, &beats));
    ExportAnn(Out("x.ex1"));
    db.Execute("DELETE FROM [TblData]");
    // With the alias changed, a search by alias would miss Ann and add a third client.
    db.Execute("UPDATE [TblClient] SET [Alias] = 'other' WHERE [ClientID] = ?", {ann});
    ImportFile(Out("x.ex1"));
    ASSERT_EQ(Rows(ann).size(), 1u);
    EXPECT_EQ(Rows(ann)[0].QualityRR, 0.0f);
    ASSERT_TRUE(TblData(&db).LoadSignals(Rows(ann)[0].DataID, &rrBack, &signalBack, &beatsBack));
    EXPECT_EQ(rrBack, rr);
    EXPECT_EQ(signalBack, signal);
    EXPECT_EQ(beatsBack, beats);
    std::vector<ClientRecord> clients;
    TblClient(&db).ListAll(clients);
    EXPECT_EQ(clients.size(), 2u);
}

// The test is written twice, and its first copy is already stored when the second is read, so the
// duplicate question appears even though the database began without this client. Marker 3 followed
// by marker 2 must be accepted as an ordinary end.
TEST_F(Import, Ex1AddsUnknownClientsAndRepeatsInsideOneFile) {
    // Old writers' "3, 2, 1" ending; the same test twice in one file is asked about.
    std::vector<uint8_t> s;
    ExchangeEncoder e(s);
    const ExchangeTest t = StreamTest(5);
    BeginNewClientBlock(e, t);
    e.Test(t.rec, t.rr, t.signal, t.beats);
    e.Marker(EXPORT_MARK_NEXT_TEST);
    e.Marker(EXPORT_MARK_CLIENT_END);
    e.Marker(EXPORT_MARK_VOLUME_END);
    WriteContainer(Out("old.ex1"), s);
    // This text is the part of the question just before the date, so the case does not depend on
    // how the date is formatted.
    op.AllowBox("Such test data (", MsgResult::No);
    ImportFile(Out("old.ex1"));
    ClientRecord nia = StreamClient("", "Nia", "Park");
    ASSERT_TRUE(TblClient(&db).FindDuplicate(nia));
    EXPECT_EQ(Rows(nia.ClientID).size(), 1u);
    EXPECT_EQ(op.boxes.size(), 1u);
}

TEST_F(Import, DamagedFilesShowTheFormatErrorAndKeepEarlierRows) {
    std::vector<uint8_t> s;
    ExchangeEncoder e(s);
    const ExchangeTest t = StreamTest(5);
    BeginNewClientBlock(e, t);
    // Remembers where the second test starts. Keeping 30 bytes from there ends the file inside the
    // header, before the counts at byte 36.
    const size_t cut = s.size();
    e.Test(StreamTest(6).rec, t.rr, t.signal, t.beats);
    s.resize(cut + 30);
    WriteContainer(Out("cut.ex1"), s);
    ASSERT_TRUE(testenv::WriteFile(Out("junk.ex1"), "not a container at all"));
    // Seven bytes of the header are the magic and the other five stay zero, while the data behind
    // it unpacks to 1 MiB.
    std::string bomb(12, '\0');  // stored length 0: inflation stops at once
    std::copy(CHrvZip::kMagic, CHrvZip::kMagic + 7, bomb.begin());
    std::vector<uint8_t> zeros(1 << 20), packed;
    ASSERT_EQ(CHrvZip::Pack(zeros.data(), zeros.size(), packed), 0);
    ASSERT_TRUE(testenv::WriteFile(Out("bomb.ex1"), bomb + std::string(packed.begin(), packed.end())));

    const std::string rest = "Data format error.\nNot imported: ";
    op.ExpectBox(rest + "a test of 'Nia Park' and all that follows it.");  // its header is cut
    ImportFile(Out("cut.ex1"));
    for (const char* f : {"junk.ex1", "bomb.ex1"}) {
        op.ExpectBox(rest + "the whole file.");
        ImportFile(Out(f));
    }
    ClientRecord nia = StreamClient("", "Nia", "Park");
    ASSERT_TRUE(TblClient(&db).FindDuplicate(nia));
    // The first test of the cut file was stored before the damage was reached, and the two failed
    // imports after it leave it in place.
    EXPECT_EQ(Rows(nia.ClientID).size(), 1u);
}

// The upper-case name brings no import and no box. Renaming the same file back makes it import, so
// the extension alone made the difference.
TEST_F(Import, UpperCaseExtensionImportsNothingAndLinksAreNotFollowed) {
    AddTest(ann, 1);
    ExportAnn(Out("x.ex1"));
    ASSERT_EQ(::rename(Out("x.ex1").c_str(), Out("X.EX1").c_str()), 0);
    db.Execute("DELETE FROM [TblData]");
    ImportFile(Out("X.EX1"));
    EXPECT_TRUE(Rows(ann).empty());
    ASSERT_EQ(::rename(Out("X.EX1").c_str(), Out("x.ex1").c_str()), 0);
    ASSERT_TRUE(testenv::WriteFile(dir + "/victim", "keep"));
    // The import uses "tmp.$$$" as a working file. If it opened the existing link, it would write
    // through it into the victim file. TearDown also requires the link to be gone.
    ASSERT_EQ(::symlink("victim", "tmp.$$$"), 0);
    ImportFile(Out("x.ex1"));
    EXPECT_EQ(Rows(ann).size(), 1u);
    EXPECT_EQ(testenv::ReadFile(dir + "/victim"), "keep");
}

TEST_F(Import, ExpFindsByAliasAndAsks) {
    const std::string exists = "You are about to add test data to  '%s %s' record in the database. Such patient "
                               "record exists. Would you like to add data to this record?";
    const std::string missing = "You are about to add test data to '%s %s' record in the database. Such patient "
                                "record doesn't exist. Would you like to create such record, then add data to it?";
    const std::string overwrite = "You are about to add test data to '%s %s' record in the database. Such test "
                                  "data already exists in it. Would you like to overwrite it?";
    // The second search starts behind the inserted first name, so a name that is itself "%s" is
    // not replaced again. With "%s" and "X" the question reads '%s X'.
    auto fill = [](std::string q, const std::string& a, const std::string& b) {
        q.replace(q.find("%s"), 2, a);
        q.replace(q.find("%s", q.find(a) + a.size()), 2, b);
        return q;
    };
    // Alias "a1" is Ann's, whatever the names in the file; a breathing test
    // (type 1) carries its second record, whose empty note stays empty.
    std::vector<uint8_t> s;
    ExchangeEncoder e(s);
    // The first name looks like a format directive and must appear in the box unchanged, which
    // fails if a name is ever used as part of a format.
    e.Client(StreamClient("a1", "%s", "X"));
    const ExchangeTest first = StreamTest(1, 1, "first"), second = StreamTest(2, 1, "");
    // An ".exp" stream has no markers: the client is followed by its test, and the type of the
    // first test tells whether a second one comes.
    e.Test(first.rec, first.rr, first.signal, first.beats);
    e.Test(second.rec, second.rr, second.signal, second.beats);
    WriteContainer(Out("a.exp"), s);

    op.ExpectBox(fill(exists, "%s", "X"), MsgResult::No);
    ImportFile(Out("a.exp"));
    EXPECT_TRUE(Rows(ann).empty());

    op.ExpectBox(fill(exists, "%s", "X"), MsgResult::Yes);
    op.ExpectBox("Test data has been successfully added to the database.");
    ImportFile(Out("a.exp"));
    std::vector<TestRecord> rows = Rows(ann);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Note, "first");
    EXPECT_EQ(rows[1].Note, "");

    // Again: the first is asked about; stored, the second is overwritten unasked.
    op.ExpectBox(fill(exists, "%s", "X"), MsgResult::Yes);
    op.ExpectBox(fill(overwrite, "%s", "X"), MsgResult::Yes);
    op.ExpectBox("Test data has been successfully added to the database.");
    ImportFile(Out("a.exp"));
    EXPECT_EQ(Rows(ann).size(), 2u);

    // An empty alias names no client.
    std::vector<uint8_t> s2;
    ExchangeEncoder e2(s2);
    e2.Client(StreamClient("", "Ann", "Lee"));
    // Type 0 has no second record, so the stream ends after this test.
    const ExchangeTest single = StreamTest(9);
    e2.Test(single.rec, single.rr, single.signal, single.beats);
    WriteContainer(Out("b.exp"), s2);
    op.ExpectBox(fill(missing, "Ann", "Lee"), MsgResult::Yes);
    op.ExpectBox("Test data has been successfully added to the database.");
    ImportFile(Out("b.exp"));
    std::vector<ClientRecord> clients;
    TblClient(&db).ListAll(clients);
    // Ann, Bob and a second Ann Lee. The equal names did not count as a match.
    EXPECT_EQ(clients.size(), 3u);
}

// For ".exp" no question about the unknown client is scripted, so the first test must be decoded
// before the operator is asked anything.
TEST_F(Import, DamagedFirstTestAddsNoClient) {
    // The client record decodes, its first test does not: no client is added,
    // and the box says that nothing was imported. Nia is unknown to the database.
    struct Case {
        const char* what;
        // Gets the whole stream and the offset of the test record, so a damage can count from the
        // start of the record or from the end of the stream.
        std::function<void(std::vector<uint8_t>&, size_t testStart)> damage;
    } cases[] = {
        {"arrays cut short", [](auto& s, size_t) { s.resize(s.size() - 3); }},
        {"512 MiB declared, not there", [](auto& s, size_t t) { SetCounts(s, t, {0x10000000u, 2, 2, 0}); }},
        {"header cut", [](auto& s, size_t t) { s.resize(t + 20); }},
        {"sample rate 0", [](auto& s, size_t t) { s[t + 16] = 0; }},
        {"beat position INT32_MIN", [](auto& s, size_t) {  // the last item: no note
             // The last four bytes are the last beat. They become 00 00 00 80, which is 0x80000000
             // with the low byte first.
             for (int i = 1; i <= 4; ++i) s[s.size() - i] = i == 1 ? 0x80 : 0;
         }},
    };
    const ExchangeTest t = StreamTest(5);
    for (const char* kind : {"ex1", "exp"}) {
        for (const auto& c : cases) {
            std::vector<uint8_t> s;
            ExchangeEncoder e(s);
            // The third letter tells "exp" from "ex1". The ".exp" import searches by alias, so it
            // gets one that no stored client has.
            e.Client(StreamClient(kind[2] == 'p' ? "n1" : "", "", ""));
            const size_t testStart = s.size();
            e.Test(t.rec, t.rr, t.signal, t.beats);
            c.damage(s, testStart);
            const std::string path = Out(std::string("bad.") + kind);
            WriteContainer(path, s);
            op.ExpectBox("Data format error.\nNot imported: the whole file.");
            ImportFile(path);
            std::vector<ClientRecord> clients;
            TblClient(&db).ListAll(clients);
            EXPECT_EQ(clients.size(), 2u) << kind << ": " << c.what;
            // Checked in every round so that a box that did not appear is reported with its case.
            // TearDown could only say that one was missing.
            EXPECT_EQ(op.PendingBoxes(), 0u) << kind << ": " << c.what;
        }
    }
}

// Both tests are complete in every ending, so both are kept, and the box names the last good test
// instead of a damaged one.
TEST_F(Import, TruncatedFileSaysWhatWasNotImported) {
    const ExchangeTest t5 = StreamTest(5), t6 = StreamTest(6);
    const std::string after6 = "all that follows the test of 'Nia Park' (" + LocaleDateText(t6.rec.DateCreate) + ")";
    struct Case {
        const char* what;
        std::vector<ExportMarker> ending;  // after the second test
    } cases[] = {
        {"ends after a test", {}},
        {"ends after the client's end", {EXPORT_MARK_CLIENT_END}},
        {"unknown marker", {EXPORT_MARK_CLIENT_END, ExportMarker(9)}},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> s;
        ExchangeEncoder e(s);
        BeginNewClientBlock(e, t5);
        e.Test(t6.rec, t6.rr, t6.signal, t6.beats);
        for (ExportMarker m : c.ending) e.Marker(m);
        WriteContainer(Out("short.ex1"), s);
        op.ExpectBox("Data format error.\nNot imported: " + after6 + ".");
        ImportFile(Out("short.ex1"));
        ClientRecord nia = StreamClient("", "Nia", "Park");
        ASSERT_TRUE(TblClient(&db).FindDuplicate(nia)) << c.what;
        EXPECT_EQ(Rows(nia.ClientID).size(), 2u) << c.what;
        EXPECT_EQ(op.PendingBoxes(), 0u) << c.what;
        // The next round needs Nia to be unknown again. Otherwise its two tests would be found as
        // duplicates and asked about.
        db.Execute("DELETE FROM [TblClient] WHERE [ClientID] = ?", {nia.ClientID});
    }

    // A volume cut inside its packed stream keeps the tests before the cut.
    for (int m : {1, 2, 3}) AddTest(ann, m, 20000);
    ExportAnn(Out("cut.ex1"));
    const std::string whole = testenv::ReadFile(Out("cut.ex1"));
    // The noise packs poorly, so each of the three tests takes about a third of the file. The cut
    // falls near the end of the second, which leaves one or two complete tests.
    ASSERT_TRUE(testenv::WriteFile(Out("cut.ex1"), whole.substr(0, whole.size() * 2 / 3)));
    db.Execute("DELETE FROM [TblData]");
    // What the box names depends on where the cut falls, so only the beginning of its text is
    // fixed.
    op.AllowBox("Data format error.\nNot imported: ");
    ImportFile(Out("cut.ex1"));
    EXPECT_EQ(op.boxes.back().text.rfind("Data format error.\nNot imported: ", 0), 0u);
    EXPECT_GE(Rows(ann).size(), 1u);
    EXPECT_LT(Rows(ann).size(), 3u);
}

TEST_F(Import, SignalLargerThanARowHoldsIsNotStored) {
    // 64 Mi + 1 samples of zeros pack into about 130 KB; as floats they are
    // more than a column holds, so the test cannot be stored whole.
    const uint32_t samples = (256u << 20) / 4 + 1;
    ExchangeTest t = StreamTest(5);
    t.signal.clear();
    std::vector<uint8_t> head;
    ExchangeEncoder e(head);
    e.Client(StreamClient("", "Nia", "Park"));
    const size_t testStart = head.size();
    // Writes a header with empty arrays. The sample count is then patched in, and the zeros that
    // follow the header serve as the samples, 2 bytes each.
    e.Test(t.rec, {}, {}, {});
    SetCounts(head, testStart, {samples, 0, 0, 0});
    std::vector<uint8_t> tail;
    ExchangeEncoder(tail).Marker(EXPORT_MARK_CLIENT_END);
    ExchangeEncoder(tail).Marker(EXPORT_MARK_VOLUME_END);
    WriteZeroPaddedContainer(Out("huge.ex1"), head, uint64_t(samples) * 2, tail);
    op.ExpectBox("Data format error.\nNot imported: the whole file.");
    ImportFile(Out("huge.ex1"));
    std::vector<TestRecord> rows;
    TblData(&db).ListAll(rows);
    EXPECT_TRUE(rows.empty());
    std::vector<ClientRecord> clients;
    TblClient(&db).ListAll(clients);
    EXPECT_EQ(clients.size(), 2u);
}

TEST_F(Import, FullDiskStopsAtTheFirstWriteRollsBackAndSaysSo) {
    // The database on a small tmpfs that the import fills; the working folder
    // there too (as in the installation) or elsewhere.
    const std::string full = dir + "/full";
    ::mkdir(full.c_str(), 0755);
    if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=384k") != 0)
        GTEST_SKIP() << "needs root to mount a small tmpfs";
    // The destructor also runs when an ASSERT leaves the test early. MNT_DETACH lets the unmount
    // succeed while the database is still open there or the folder is the current one.
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{full};
    // At 2 bytes each the samples come to 2,560,000 bytes, far more than the 384 KB disk. The
    // export reads them from the fixture's database, which is not on that disk.
    for (int m = 0; m < 64; ++m) AddTest(ann, m, 20000);  // more than the page cache holds
    ExportAnn(Out("big.ex1"));
    for (const std::string& workDir : {dir, full}) {
        // The working files have relative names, so the current folder decides whether they
        // compete with the database for the small disk.
        ASSERT_EQ(::chdir(workDir.c_str()), 0);
        CHrvDatabase small;
        small.SetName(full + "/tavmo.mdb");
        DaoTable::ResetSchemaCheck();  // the tables are made in this file too
        ASSERT_TRUE(small.OpenOrCreate());
        // Zed is stored before the import, so he must survive the rollback, while Ann, whom the
        // import would have added, must not appear.
        ClientRecord zed = StreamClient("z1", "Zed", "Kay");
        ASSERT_NE(TblClient(&small).Add(zed), 0);
        const size_t shown = op.boxes.size();
        op.ExpectBox("Unable to write " + full + "/tavmo.mdb.\ndatabase or disk is full");
        CExportImport(&small).ImportEx1(Out("big.ex1"));
        // The first failed write has to end the import. Going on to the remaining tests could
        // bring a box for each of them.
        EXPECT_EQ(op.boxes.size(), shown + 1) << workDir << ": one box for the import";
        std::vector<TestRecord> rows;
        TblData(&small).ListAll(rows);
        EXPECT_TRUE(rows.empty()) << workDir;
        std::vector<ClientRecord> clients;
        TblClient(&small).ListAll(clients);
        ASSERT_EQ(clients.size(), 1u) << workDir;
        EXPECT_EQ(clients[0].FirstName, "Zed");
        DaoRecordset check(small);
        // SQLite answers this check with the single row "ok" when the file is consistent, so the
        // rollback on a full disk left no damaged pages.
        check.Open("PRAGMA integrity_check");
        EXPECT_EQ(check.GetText("integrity_check"), "ok");
        check.Close();
        small.CloseIfOpen();
        // Frees the small disk, so the second round starts with an empty database and the same
        // space.
        std::filesystem::remove(full + "/tavmo.mdb");
        ASSERT_EQ(::chdir(dir.c_str()), 0);
    }
}

TEST_F(Import, MoreTestsThanAFileOfItsSizeCanHoldAreNotImported) {
    // 5,000 tests of one interval each pack into a few bytes apiece; a file
    // holds no more records than one per 16 bytes of its size, plus 1,024.
    std::vector<uint8_t> s;
    ExchangeEncoder e(s);
    e.Client(StreamClient("", "Nia", "Park"));
    for (int i = 0; i < 5000; ++i) {
        ExchangeTest t = StreamTest(0);
        // Every test gets its own minute, so none is a duplicate: 1,440 tests fill a day and the
        // next one moves to the following year. Number 4999 falls on 1 January 2023 at 11:19.
        t.rec.DateCreate = OleDateTime(2020 + i / 1440, 1, 1, i / 60 % 24, i % 60, 0);
        // The marker stands between tests, so the first one, directly after the client, has none
        // before it.
        if (i > 0) e.Marker(EXPORT_MARK_NEXT_TEST);
        e.Test(t.rec, {700}, {}, {});
    }
    e.Marker(EXPORT_MARK_CLIENT_END);
    e.Marker(EXPORT_MARK_VOLUME_END);
    WriteContainer(Out("many.ex1"), s);
    // The limit comes from the size of the packed file. A file of 16,000 bytes would allow 1,000 +
    // 1,024 = 2,024 records, which is the client and 2,023 tests.
    const size_t records = testenv::ReadFile(Out("many.ex1")).size() / 16 + 1024;
    // If the tests packed less well, the limit could exceed 5,000 and the case would prove
    // nothing.
    ASSERT_LT(records, 5000u);
    op.ExpectBox("Data format error.\nNot imported: a test of 'Nia Park' and all that follows it.");
    ImportFile(Out("many.ex1"));
    ClientRecord nia = StreamClient("", "Nia", "Park");
    ASSERT_TRUE(TblClient(&db).FindDuplicate(nia));
    EXPECT_EQ(Rows(nia.ClientID).size(), records - 1);  // the client is a record too
}
