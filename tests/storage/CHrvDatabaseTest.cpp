// Tests for CHrvDatabase with the scripted operator.
//
// Test organization:
//   Start.*    first start creates file, tables, relation and default row;
//              second start opens it; an older file gets its missing column
//   Name.*     SetName and the backup file name
//   Start.*    also: stale temporary files removed, unknown settings versions refused
//   Compact.*  rows, relation and permissions kept, no temporary file left
//   Archive.*  backup, change, restore; restores that must change nothing:
//              unreadable, foreign, damaged, hostile and bomb archives
#include "CHrvDatabase.h"

#include "CHrvZip.h"
#include "DaoRecordset.h"
#include "DaoTable.h"
#include "ScriptedOperator.h"
#include "TblClient.h"
#include "TblData.h"
#include "TblInfo.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Both texts are also compared by content in BackupChangeRestoreGivesTheBackedUpData to tell
// questions from outcome boxes, so they must match the program's wording to the letter.
const char* const kBackupQuestion = "Are you sure you want to backup database?";
const char* const kRestoreQuestion = "Are you sure you want to restore database from backup file?";

// Opens a fresh recordset for each call, so the result reflects the file at that moment. The table
// name goes straight into the SQL inside brackets, which is why callers pass fixed names only.
int Count(DaoDatabase& db, const std::string& table) {
    DaoRecordset rs(db);
    rs.Open("SELECT count(*) AS n FROM [" + table + "]");
    return rs.GetLong("n");
}

// Returns what TblClient::Add returns, the id that HostileDatabasesAreRefusedAndChangeNothing uses
// as ClientID to link a test record to this client.
int32_t AddClient(DaoDatabase& db, const std::string& alias) {
    TblClient t(&db);
    ClientRecord c;
    c.Alias = alias;
    return t.Add(c);
}

// The tests' main probe of the contents: one alias for each client row, in the order ListAll
// delivers. Tests with two clients expect "current" before "later", which is both the order of
// insertion and the alphabetical one.
std::vector<std::string> Aliases(DaoDatabase& db) {
    TblClient t(&db);
    std::vector<ClientRecord> all;
    t.ListAll(all);
    std::vector<std::string> v;
    for (const ClientRecord& c : all) v.push_back(c.Alias);
    return v;
}

/// Files beside the database whose names mark them as temporary.
std::vector<std::string> TemporaryFiles() {
    // rfind with position 0 can match only at the start of the name, so "~tavmo-copy-j1k2l3" would
    // be found but "notes~tavmo-.txt" would not. The iterator does not descend, so files in
    // Archive are not seen, while a matching link or folder would be listed too.
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator("."))
        if (entry.path().filename().string().rfind(CHrvDatabase::kTempPrefix, 0) == 0)
            found.push_back(entry.path().filename().string());
    return found;
}

// Gives each test an open tavmo.mdb and a scripted operator, and checks the same end state after
// each of them. A test that closes db, or opens the file through another object, must therefore
// leave db open again when it ends.
class DatabaseFixture : public ::testing::Test {
protected:
    void SetUp() override {
        db.SetName("tavmo.mdb");
        ASSERT_TRUE(db.OpenOrCreate());
    }
    void TearDown() override {
        // A box that a test announced but the program did not show is still pending here and fails
        // the test, so ExpectBox proves that the box really appeared.
        EXPECT_EQ(op.PendingBoxes(), 0u);
        ASSERT_TRUE(db.IsOpen()) << "the database is always left open";
        EXPECT_EQ(db.IntegrityCheck(), "ok");
    }

    /// Backs up into path (as typed in the dialog), which must succeed.
    void BackupTo(const std::string& path) {
        // The answers are queued before the call because Backup runs through question, file dialog
        // and outcome box without returning in between. A failure is only recorded, so the calling
        // test goes on and its own checks report too.
        op.ExpectBox(kBackupQuestion, MsgResult::Yes);
        op.QueueFile(path);
        op.ExpectBox("Database backup complete.");
        EXPECT_TRUE(db.Backup());
    }

    // Declared before db, so the operator is constructed first and destroyed last. It still exists
    // while the database object is being torn down.
    ScriptedOperator op;
    CHrvDatabase db;
};

}  // namespace

using Start = DatabaseFixture;
using Compact = DatabaseFixture;
using Archive = DatabaseFixture;

// Covers both branches of OpenOrCreate: SetUp has already created the file, and a second object
// then opens the same file as a later run would.
TEST_F(Start, FirstStartCreatesSecondStartOpens) {
    EXPECT_TRUE(fs::exists("tavmo.mdb"));
    EXPECT_FALSE(DaoTable::IsSchemaCheckPending());
    std::vector<std::string> tables = db.GetTableNames();
    // The test cares which tables exist, not in which order the engine lists them, so the names
    // are sorted before the comparison.
    std::sort(tables.begin(), tables.end());
    EXPECT_EQ(tables, (std::vector<std::string>{"TblClient", "TblData", "TblInfo"}));
    EXPECT_EQ(db.GetRelationNames(), std::vector<std::string>{"TblClientToTblData"});
    EXPECT_EQ(db.GetFields("TblData").size(), 14u);
    ASSERT_EQ(Count(db, "TblInfo"), 1);
    TblInfo info(&db);
    InfoRecord rec;
    ASSERT_TRUE(info.Read(rec));
    EXPECT_EQ(rec.Version, 2);

    db.CloseIfOpen();
    // The schema check's state is static in DaoTable and outlives any database object. Without the
    // reset the second open would count as part of the run that SetUp began, and would not stand
    // for a new start.
    DaoTable::ResetSchemaCheck();  // a new run
    CHrvDatabase second;
    // The name is given without its extension on purpose: it must lead to the same file, otherwise
    // OpenOrCreate would create a new one and the check for a single settings row would prove
    // nothing.
    second.SetName("tavmo");
    EXPECT_EQ(second.GetName(), "tavmo.mdb");
    ASSERT_TRUE(second.OpenOrCreate());
    EXPECT_EQ(Count(second, "TblInfo"), 1) << "no second settings row";
    EXPECT_EQ(second.GetRelationNames().size(), 1u);
    second.CloseIfOpen();
    // TearDown requires db to be open, and the second object has closed the file by now.
    ASSERT_TRUE(db.OpenDatabase());
}

// Makes an older file by dropping a column from a current one, then expects the next start to add
// it back without losing rows.
TEST_F(Start, OlderFileGetsItsMissingColumn) {
    AddClient(db, "kept");
    db.CloseIfOpen();
    {
        // An older TblData without QualityRR, rebuilt with its rows.
        DaoDatabase raw;
        // The inner block ends this connection before db opens the file again, so the altered
        // table is what the next start finds.
        raw.Open("tavmo.mdb");
        raw.Execute("ALTER TABLE [TblData] DROP COLUMN [QualityRR]");
    }
    // SetUp's open has already settled the check for this run. Only after the reset does
    // OpenOrCreate compare the columns again and append the missing one.
    DaoTable::ResetSchemaCheck();
    ASSERT_TRUE(db.OpenOrCreate());
    const auto fields = db.GetFields("TblData");
    ASSERT_EQ(fields.size(), 14u);
    EXPECT_EQ(fields.back().name, "QualityRR") << "appended at the end";
    EXPECT_EQ(Aliases(db), std::vector<std::string>{"kept"});
}

// A file of 4096 'x' characters lacks the header SQLite looks for, so the engine answers with code
// 26, its "not a database" error. The message must reach both the operator's box and Debug.log.
TEST_F(Start, FileThatIsNoDatabaseIsRefusedWithTheEngineMessageLogged) {
    db.CloseIfOpen();
    ASSERT_TRUE(testenv::WriteFile("other.mdb", std::string(4096, 'x')));
    CHrvDatabase other;
    other.SetName("other.mdb");
    op.ExpectBox("file is not a database");
    const Status opened = other.OpenOrCreate();
    EXPECT_EQ(opened.code(), CHrvDatabase::kFailed);
    EXPECT_FALSE(other.IsOpen());
    const std::string log = testenv::ReadFile("Debug.log");  // written through at once
    // The newlines at both ends make the search match a whole log line, so extra text before or
    // after the message would fail the test.
    EXPECT_NE(log.find("\nOpen other.mdb: file is not a database (SQLite 26)\n"), std::string::npos) << log;
    ASSERT_TRUE(db.OpenDatabase());
}

// The rule shown by the cases: ".mdb" is appended unless the name already contains it, compared
// with case. "a.mdb.old" contains it and stays as it is, while "x.MDB" does not and becomes
// "x.MDB.mdb".
TEST(Name, SetNameAppendsMdbOnlyWhenMissing) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"tavmo", "tavmo.mdb"}, {"tavmo.mdb", "tavmo.mdb"}, {"a.mdb.old", "a.mdb.old"},
                 {"x.MDB", "x.MDB.mdb"}};
    for (const Case& c : cases) {
        CHrvDatabase db;
        db.SetName(c.in);
        EXPECT_EQ(db.GetName(), c.out);
    }
    // Without SetName there is no file to open or create, and OpenOrCreate must report failure.
    CHrvDatabase empty;
    EXPECT_FALSE(empty.OpenOrCreate());
}

// A name without ".hrv" gets it, a trailing ".*" is replaced by it, and a name that contains it
// anywhere is kept, as "four.hrv.bak" shows.
TEST_F(Archive, BackupNamesGetTheExtension) {
    struct Case {
        const char* typed;
        const char* written;
    } cases[] = {{"Archive/one", "Archive/one.hrv"},
                 {"Archive/two.*", "Archive/two.hrv"},
                 {"Archive/three.hrv", "Archive/three.hrv"},
                 {"Archive/four.hrv.bak", "Archive/four.hrv.bak"}};
    for (const Case& c : cases) {
        BackupTo(c.typed);
        EXPECT_TRUE(fs::exists(c.written)) << c.typed;
    }
    ASSERT_FALSE(op.fileRequests.empty());
    // The first of the four requests stands for all of them: a save dialog that starts in the
    // Archive folder under the working folder, given as an absolute path, with a wildcard as the
    // proposed name.
    const FileDialogRequest& r = op.fileRequests.front();
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.fileName, "*.hrv");
    EXPECT_EQ(r.filter, "Archive Files (*.hrv) | *.hrv||");
    EXPECT_EQ(fs::path(r.initialDir), fs::current_path() / "Archive");
    EXPECT_FALSE(fs::exists("Archive/orvkxarc.mdb")) << "the plain copy is removed";
}

// Compaction puts a new file in the old one's place. Whatever is not part of the table rows, such
// as the relation and the file mode, has to be carried over, so each is checked separately.
TEST_F(Compact, KeepsRowsAndRelationAndLeavesNoTemporaryFile) {
    AddClient(db, "x");
    // 0640 is set explicitly so that the later comparison does not depend on the mode a newly
    // created file happens to get.
    fs::permissions("tavmo.mdb", fs::perms(0640));
    EXPECT_TRUE(db.Compact());
    EXPECT_EQ(op.waitDepth, 0);
    EXPECT_EQ(Aliases(db), std::vector<std::string>{"x"});
    EXPECT_EQ(db.GetRelationNames().size(), 1u) << "the relation survives compaction";
    EXPECT_EQ(fs::status("tavmo.mdb").permissions() & fs::perms::mask, fs::perms(0640));
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

// Another process owns the folder (another login running the program there):
// neither compaction nor a restore replaces the file under it.
TEST_F(Archive, NoReplaceWhileAnotherProcessHoldsTheFolder) {
    AddClient(db, "current");
    db.CopyTo("b.db");  // an archive made without taking the folder
    ASSERT_EQ(CHrvZip::CompressFile("b.db", "b.hrv"), 0);
    AddClient(db, "later");
    // Two pipes keep the processes in step. The child reports on ready whether it holds the lock,
    // and the parent ends the child's wait through release, so no step relies on timing.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t owner = ::fork();
    ASSERT_GE(owner, 0);
    // The child must leave through _exit. A normal return would run the rest of the test, the
    // fixture's TearDown and the destructors a second time, on the same files as the parent.
    if (owner == 0) {
        WorkingFolderLock lock;
        // The lock is taken after the fork, so it belongs to the child alone. The local object
        // stays alive while the child is blocked in read, which keeps the folder held during all
        // of the parent's checks.
        const char held = lock.TryAcquire(CHrvDatabase::kLockName) == WorkingFolderLock::State::Held ? 'y' : 'n';
        (void)!::write(ready[1], &held, 1);
        char c;
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    // Starts as 0, so neither a failed read nor an 'n' from the child can pass for 'y'. If the
    // child did not get the lock, the checks below would test nothing.
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');
    // Taken after both clients were added and before either attempt, so one comparison covers
    // Compact and Restore together.
    const std::string before = testenv::ReadFile("tavmo.mdb");
    EXPECT_FALSE(db.Compact());
    op.ExpectBox(kRestoreQuestion, MsgResult::Yes);
    op.QueueFile("b.hrv");
    op.ExpectBox("Database restore error!");
    EXPECT_EQ(db.Restore().code(), CHrvDatabase::kFailed);
    // Compared inside EXPECT_TRUE, not with EXPECT_EQ, so a mismatch does not print the whole
    // binary file into the test output.
    EXPECT_TRUE(testenv::ReadFile("tavmo.mdb") == before) << "the database file changed";
    EXPECT_NE(testenv::ReadFile("Debug.log").find("tavmo.lock is held by another process"), std::string::npos);
    EXPECT_EQ(Aliases(db), (std::vector<std::string>{"current", "later"}));
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});

    (void)!::write(release[1], "x", 1);
    int status = 0;
    // The byte on release only wakes the child. As _exit skips the lock's destructor, the folder
    // becomes free when the process ends, so the parent has to wait for that end before it tries
    // Compact again.
    ASSERT_EQ(::waitpid(owner, &status, 0), owner);
    EXPECT_TRUE(db.Compact()) << "the folder is free again";
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

// Offers RestoreWorkingCopy a file that is not a database. It must report failure, with the
// previous file in place and open and its rows unchanged.
TEST_F(Compact, ReplacementThatDoesNotOpenLeavesTheOldFile) {
    AddClient(db, "kept");
    ASSERT_TRUE(testenv::WriteFile(CHrvDatabase::kUpgradeCopy1, std::string(4096, 'x')));
    op.AllowBox("file is not a database");
    EXPECT_FALSE(db.RestoreWorkingCopy(CHrvDatabase::kUpgradeCopy1));
    ASSERT_TRUE(db.IsOpen());
    EXPECT_EQ(Aliases(db), std::vector<std::string>{"kept"});
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

TEST_F(Start, StaleTemporaryFilesAreRemovedAtTheNextStart) {
    // What a killed restore, compaction, working copy or backup leaves behind.
    const std::vector<std::string> stale = {"~tavmo-restore-a1b2c3", "~tavmo-restore-a1b2c3.tmpd4e5f6",
                                            "~tavmo-compact-g7h8i9", "~tavmo-copy-j1k2l3", "cmpct.mdb",
                                            "Archive/orvkxarc.mdb", "Archive/orvkxarc.mdb-journal",
                                            "~tavmo-compact-g7h8i9-journal", "~tavmo-previous-p1q2r3"};
    // What belongs to the operator.
    const std::vector<std::string> kept = {"hrvarc.hrv", "notes~tavmo-.txt", "Archive/b.hrv", "target.txt"};
    fs::create_directories("Archive");
    // The stale and kept files get different contents, so the check on the kept ones proves that
    // they were not rewritten, beyond the fact that they still exist.
    for (const std::string& f : stale) ASSERT_TRUE(testenv::WriteFile(f, "patient data"));
    for (const std::string& f : kept) ASSERT_TRUE(testenv::WriteFile(f, "kept"));
    // The link's own name has the temporary prefix, but its target is in the kept list. Deleting
    // through the link or writing to its target would show up there.
    fs::create_symlink("target.txt", "~tavmo-link");
    // A folder with the prefix is no temporary file of the program either, and must stay.
    fs::create_directory("~tavmo-folder");

    db.CloseIfOpen();
    DaoTable::ResetSchemaCheck();  // a new run
    ASSERT_TRUE(db.OpenOrCreate());
    for (const std::string& f : stale) EXPECT_FALSE(fs::exists(f)) << f;
    for (const std::string& f : kept) EXPECT_EQ(testenv::ReadFile(f), "kept") << f;
    EXPECT_TRUE(fs::is_symlink("~tavmo-link")) << "links are not followed or removed";
    EXPECT_TRUE(fs::is_directory("~tavmo-folder"));

    // Within a run the files of other operations are left alone.
    ASSERT_TRUE(testenv::WriteFile("~tavmo-restore-m4n5o6", "in use"));
    // No ResetSchemaCheck this time: this reopen belongs to the same run, where a file with the
    // prefix may be in use by another operation. The clean-up is therefore tied to the first open
    // of a run and not to each open.
    db.CloseIfOpen();
    ASSERT_TRUE(db.OpenOrCreate());
    EXPECT_TRUE(fs::exists("~tavmo-restore-m4n5o6"));
}

// Each case writes one bad version into the file and expects the open to fail before anything is
// written. The log must show the value as stored, including text in quotes and NULL. The last
// value, 4294967297, is 2^32 + 1: cut to 32 bits it would read as 1, a known version, so it must
// be judged at full width.
TEST_F(Start, UnknownSettingsVersionIsRefusedAndTheFileLeftAlone) {
    AddClient(db, "kept");
    db.CloseIfOpen();
    struct Case {
        const char* value;  // SQL for the Version column
        const char* logged;
    } cases[] = {
        {"0", "Open tavmo.mdb: settings version 0 unknown"},
        {"-1", "Open tavmo.mdb: settings version -1 unknown"},
        {"99", "Open tavmo.mdb: settings version 99 unknown"},
        {"'three'", "Open tavmo.mdb: settings version 'three' unknown"},
        {"NULL", "Open tavmo.mdb: settings version NULL unknown"},
        {"4294967297", "Open tavmo.mdb: settings version 4294967297 unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        {
            DaoDatabase raw;
            raw.Open("tavmo.mdb");
            raw.Execute("PRAGMA ignore_check_constraints = 1");  // a file written elsewhere
            raw.Execute(std::string("UPDATE [TblInfo] SET [Version] = ") + c.value);
        }
        // Read once raw is closed, so the snapshot contains the changed version and any later
        // difference comes from OpenOrCreate.
        const std::string before = testenv::ReadFile("tavmo.mdb");
        // Makes each round a first start, with the full set of checks, instead of a reopen within
        // the run.
        DaoTable::ResetSchemaCheck();
        const Status opened = db.OpenOrCreate();
        EXPECT_EQ(opened.code(), CHrvDatabase::kFailed);
        EXPECT_FALSE(db.IsOpen());
        EXPECT_TRUE(testenv::ReadFile("tavmo.mdb") == before) << "nothing written, nothing converted";
        EXPECT_NE(testenv::ReadFile("Debug.log").find(c.logged), std::string::npos) << testenv::ReadFile("Debug.log");
    }
    // A refused file must not get as far as the working copy that RestoreWorkingCopy takes in.
    EXPECT_FALSE(fs::exists(CHrvDatabase::kUpgradeCopy1));
    // The counterpart to the refusals: 1 and 3 are accepted beside the 2 that a new file gets, and
    // the client row is still there after the open. The constraint stays on here, since these
    // values satisfy it.
    for (const char* known : {"1", "3"}) {
        {
            DaoDatabase raw;
            raw.Open("tavmo.mdb");
            raw.Execute(std::string("UPDATE [TblInfo] SET [Version] = ") + known);
        }
        ASSERT_TRUE(db.OpenOrCreate()) << known;
        EXPECT_EQ(Aliases(db), std::vector<std::string>{"kept"});
        db.CloseIfOpen();
    }
    ASSERT_TRUE(db.OpenOrCreate());
}

// The round trip: "after" is added once the backup is complete, so its absence after the restore
// shows that the contents were replaced and not merged.
TEST_F(Archive, BackupChangeRestoreGivesTheBackedUpData) {
    AddClient(db, "before");
    BackupTo("Archive/b1");
    AddClient(db, "after");
    op.ExpectBox(kRestoreQuestion, MsgResult::Yes);
    op.QueueFile("Archive/b1.hrv");
    op.ExpectBox("Database restore complete.");
    EXPECT_TRUE(db.Restore());
    EXPECT_EQ(Aliases(db), std::vector<std::string>{"before"});
    EXPECT_TRUE(fs::exists("Archive/b1.hrv"));
    EXPECT_EQ(op.fileRequests.back().save, false);
    // The questions are Yes/No with the question icon; the outcomes plain boxes.
    ASSERT_EQ(op.boxes.size(), 4u);
    // The four boxes are the backup question, its outcome, the restore question and its outcome.
    // The text decides which buttons and icon each must have.
    for (const ScriptedOperator::Box& b : op.boxes) {
        const bool question = b.text == kBackupQuestion || b.text == kRestoreQuestion;
        EXPECT_EQ(b.buttons, question ? MsgButtons::YesNo : MsgButtons::Ok) << b.text;
        EXPECT_EQ(b.icon, question ? MsgIcon::Question : MsgIcon::None) << b.text;
    }

    // Saying No or cancelling the dialog changes nothing.
    op.ExpectBox(kRestoreQuestion, MsgResult::No);
    // Declining has its own code, apart from kFailed, and brings no outcome box. The same holds
    // for a cancelled file dialog, which nullopt stands for, and for a declined backup.
    EXPECT_EQ(db.Restore().code(), CHrvDatabase::kDeclined);
    op.ExpectBox(kRestoreQuestion, MsgResult::Yes);
    op.QueueFile(std::nullopt);
    EXPECT_EQ(db.Restore().code(), CHrvDatabase::kDeclined);
    op.ExpectBox(kBackupQuestion, MsgResult::No);
    EXPECT_EQ(db.Backup().code(), CHrvDatabase::kDeclined);
    EXPECT_EQ(Aliases(db), std::vector<std::string>{"before"});
}

TEST_F(Archive, BackupThatCannotBeWrittenSaysSo) {
    AddClient(db, "current");
    struct Case {
        const char* name;
        const char* typed;
        const char* blocker;  // a folder made where a file must go
    } cases[] = {
        {"archive folder missing", "nowhere/b.hrv", nullptr},
        {"plain copy cannot be made", "Archive/c.hrv", "Archive/orvkxarc.mdb/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Creating "Archive/orvkxarc.mdb/x" turns the plain copy's name into a folder, so no file
        // can be written there. The first case needs no blocker, because its target folder does
        // not exist.
        if (c.blocker) fs::create_directories(c.blocker);
        op.ExpectBox(kBackupQuestion, MsgResult::Yes);
        op.QueueFile(c.typed);
        op.ExpectBox("Database backup error!");
        EXPECT_EQ(db.Backup().code(), CHrvDatabase::kFailed);
        EXPECT_FALSE(fs::exists(c.typed));
        // A failed backup shows a box without an icon, whereas a failed restore uses the error
        // icon.
        EXPECT_EQ(op.boxes.back().icon, MsgIcon::None);
        ASSERT_TRUE(db.IsOpen());
        EXPECT_EQ(Aliases(db), std::vector<std::string>{"current"});
    }
}

// Each archive fails at a different stage: no container header, a container whose content is no
// database, a database with other tables, a damaged database, and no file at all. The operator
// sees the same box each time, so only Debug.log tells the reasons apart.
TEST_F(Archive, RestoresThatMustChangeNothing) {
    AddClient(db, "current");
    ASSERT_TRUE(testenv::WriteFile("text.hrv", "this is not a container"));
    ASSERT_TRUE(testenv::WriteFile("plain.txt", std::string(5000, 'z')));
    ASSERT_EQ(CHrvZip::CompressFile("plain.txt", "other.hrv"), 0);
    {
        // A database that is not one of this system's.
        DaoDatabase foreign;
        foreign.Create("foreign.db");
        foreign.Execute("CREATE TABLE [TblClient] (x INTEGER)");
    }
    ASSERT_EQ(CHrvZip::CompressFile("foreign.db", "foreign.hrv"), 0);
    {
        // The three tables, but a damaged page in one of them.
        DaoDatabase damaged;
        damaged.Create("damaged.db");
        for (const char* t : {"TblClient", "TblData", "TblInfo"})
            damaged.Execute("CREATE TABLE [" + std::string(t) + "] (x)");
        // 2000 rows of 100 bytes make roughly 200 KB, about 50 pages of 4096 bytes, nearly all of
        // them in TblData. That leaves the page overwritten below well inside this table.
        damaged.Execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                        "INSERT INTO [TblData] SELECT zeroblob(100) FROM n");
    }
    std::string bytes = testenv::ReadFile("damaged.db");
    // The overwritten range is bytes 40960 to 45055, the eleventh page. The file must be larger
    // than 45056 bytes, so that the damage falls inside it and its length stays the same. The
    // first page, with the header, is left intact.
    ASSERT_GT(bytes.size(), 11u * 4096);
    bytes.replace(10 * 4096, 4096, std::string(4096, '\xAB'));
    ASSERT_TRUE(testenv::WriteFile("damaged.db", bytes));
    ASSERT_EQ(CHrvZip::CompressFile("damaged.db", "damaged.hrv"), 0);
    struct Case {
        const char* archive;
        const char* logged;  // the reason in Debug.log
    } cases[] = {
        {"text.hrv", "Restore: text.hrv: no hrvzip header"},
        {"other.hrv", "Restore: other.hrv: file is not a database (SQLite 26)"},
        {"foreign.hrv", "Restore: foreign.hrv: schema: "},
        {"damaged.hrv", "Restore: damaged.hrv: "},
        {"missing.hrv", "Restore: missing.hrv: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        op.ExpectBox(kRestoreQuestion, MsgResult::Yes);
        op.QueueFile(c.archive);
        op.ExpectBox("Database restore error!");
        EXPECT_EQ(db.Restore().code(), CHrvDatabase::kFailed);
        ASSERT_TRUE(db.IsOpen());
        EXPECT_EQ(Aliases(db), std::vector<std::string>{"current"});
        EXPECT_EQ(op.boxes.back().icon, MsgIcon::Error);
        EXPECT_NE(testenv::ReadFile("Debug.log").find(c.logged), std::string::npos) << testenv::ReadFile("Debug.log");
    }
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().rfind("hrvarc", 0), std::string::npos) << "no unpacked file left";
}

// The operator may give an archive the very name an unpacked file once had. The restore must read
// it without overwriting or deleting it, hence the byte comparison at the end.
TEST_F(Archive, ArchiveNamedLikeTheOldTemporaryFileSurvives) {
    AddClient(db, "saved");
    BackupTo("hrvarc.hrv");  // beside the database, where the unpacked file once went
    const std::string archive = testenv::ReadFile("hrvarc.hrv");
    AddClient(db, "later");
    op.ExpectBox(kRestoreQuestion, MsgResult::Yes);
    op.QueueFile("hrvarc.hrv");
    op.ExpectBox("Database restore complete.");
    EXPECT_TRUE(db.Restore());
    EXPECT_EQ(Aliases(db), std::vector<std::string>{"saved"});
    EXPECT_EQ(testenv::ReadFile("hrvarc.hrv"), archive);
}

TEST_F(Archive, WriteProtectedDatabaseIsNotReplaced) {
    AddClient(db, "current");
    BackupTo("Archive/b.hrv");
    AddClient(db, "later");
    // On POSIX systems, replacing a file by rename depends on the folder's permissions and not on
    // the file's own. A read-only database is therefore respected only if the program looks at its
    // mode, which is what this test demands of Restore and Compact alike.
    fs::permissions("tavmo.mdb", fs::perms(0444));
    op.ExpectBox(kRestoreQuestion, MsgResult::Yes);
    op.QueueFile("Archive/b.hrv");
    op.ExpectBox("Database restore error!");
    EXPECT_EQ(db.Restore().code(), CHrvDatabase::kFailed);
    EXPECT_EQ(op.boxes.back().icon, MsgIcon::Error);
    EXPECT_FALSE(db.Compact()) << "silently, as a failed copy";
    EXPECT_EQ(Aliases(db), (std::vector<std::string>{"current", "later"}));
    EXPECT_EQ(fs::status("tavmo.mdb").permissions() & fs::perms::mask, fs::perms(0444));

    // Writable again: the restored file keeps the database's permissions.
    fs::permissions("tavmo.mdb", fs::perms(0664));
    op.ExpectBox(kRestoreQuestion, MsgResult::Yes);
    op.QueueFile("Archive/b.hrv");
    op.ExpectBox("Database restore complete.");
    EXPECT_TRUE(db.Restore());
    EXPECT_EQ(Aliases(db), std::vector<std::string>{"current"});
    EXPECT_EQ(fs::status("tavmo.mdb").permissions() & fs::perms::mask, fs::perms(0664));
}

TEST_F(Archive, RestoreWhoseWriteFailsKeepsTheDatabase) {
    AddClient(db, "current");
    BackupTo("Archive/b.hrv");
    AddClient(db, "later");
    // Writes beyond 4 KB fail (EFBIG), whoever runs the test; the database
    // itself is larger and must not be touched.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Starts from the old values so that only the soft limit is lowered. With the hard limit
    // untouched, the process may raise the soft one again afterwards.
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    op.ExpectBox(kRestoreQuestion, MsgResult::Yes);
    op.QueueFile("Archive/b.hrv");
    op.ExpectBox("Database restore error!");
    EXPECT_EQ(db.Restore().code(), CHrvDatabase::kFailed);
    // The limit holds for the whole process, so it is lifted as soon as Restore returns, before
    // TearDown and later tests need to write.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(Aliases(db), (std::vector<std::string>{"current", "later"}));
}

// Archives that hold a sound database which is not exactly this program's, or
// whose settings row is missing or of an unknown version: each is refused and
// the database file stays byte for byte as it was.
TEST_F(Archive, HostileDatabasesAreRefusedAndChangeNothing) {
    TestRecord test;
    // The client and its record give the cases rows to work on. An UPDATE on an empty TblData
    // would change nothing, and no constraint would be violated.
    test.ClientID = AddClient(db, "current");
    ASSERT_NE(TblData(&db).Add(test, nullptr, nullptr, nullptr), 0);
    struct Case {
        const char* name;
        std::vector<std::string> sql;  // run on a copy of the database
        const char* logged;            // "" when the archive is accepted
    } cases[] = {
        {"trigger of its own",
         {"CREATE TRIGGER [wipe] AFTER INSERT ON [TblData] BEGIN DELETE FROM [TblClient]; END"},
         "schema: unexpected trigger wipe"},
        {"relation trigger replaced",
         {"DROP TRIGGER [rel:TblClientToTblData:insert]",
          "CREATE TRIGGER [rel:TblClientToTblData:insert] BEFORE INSERT ON [TblData] BEGIN DELETE FROM [TblClient]; END"},
         "schema: trigger rel:TblClientToTblData:insert differs"},
        {"relation index missing", {"DROP INDEX [TblClientToTblData]"}, "schema: missing index TblClientToTblData"},
        {"index of its own", {"CREATE INDEX [byDate] ON [TblData] ([DateCreate])"}, "schema: unexpected index byDate"},
        {"table of its own", {"CREATE TABLE [Other] (x)"}, "schema: unexpected table Other"},
        {"column of its own", {"ALTER TABLE [TblClient] ADD COLUMN [Extra] INTEGER"}, "schema: table TblClient differs"},
        {"column missing", {"ALTER TABLE [TblData] DROP COLUMN [Note]"}, "schema: table TblData differs"},
        {"settings version 99", {"UPDATE [TblInfo] SET [Version] = 99"}, "settings version 99 unknown"},
        {"settings version 0", {"UPDATE [TblInfo] SET [Version] = 0"}, "settings version 0 unknown"},
        {"settings version as text",
         {"PRAGMA ignore_check_constraints = 1", "UPDATE [TblInfo] SET [Version] = 'two'"},
         "integrity check: CHECK constraint failed in TblInfo"},
        {"settings row missing", {"DELETE FROM [TblInfo]"}, "no settings row"},
        {"number out of its column's range",
         {"PRAGMA ignore_check_constraints = 1", "UPDATE [TblData] SET [Time] = 70000"},
         "integrity check: CHECK constraint failed in TblData"},
        {"text longer than its column",
         {"PRAGMA ignore_check_constraints = 1", "UPDATE [TblClient] SET [Alias] = 'far too long an alias'"},
         "integrity check: CHECK constraint failed in TblClient"},
        {"older version", {"UPDATE [TblInfo] SET [Version] = 1"}, ""},
        {"column appended at a start",
         {"ALTER TABLE [TblData] DROP COLUMN [QualityRR]", "append QualityRR"},
         ""},
        // Last: the file in place afterwards is this one.
        {"journal in write-ahead mode", {"PRAGMA journal_mode = WAL"}, ""},
    };
    // Each round alters a fresh copy of the current database. The accepted cases come last because
    // each of them replaces tavmo.mdb, and later rounds then start from the restored file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string plain = std::string(c.name) + ".db", archive = std::string(c.name) + ".hrv";
        db.CopyTo(plain);
        {
            DaoDatabase raw;
            raw.Open(plain);
            for (const std::string& q : c.sql) {
                // "append QualityRR" is a marker of this test and not SQL. The prefix "append "
                // has 7 characters, so substr(7) leaves the column name, whose definition is then
                // looked up among the program's own fields.
                if (q.rfind("append ", 0) != 0) {
                    raw.Execute(q);
                    continue;
                }
                // Appended as the schema check of a start does it.
                const TblData table(&raw);
                for (const DaoFieldInfo& f : table.GetFields())
                    if (f.name == q.substr(7)) raw.AppendField("TblData", f);
            }
        }
        ASSERT_EQ(CHrvZip::CompressFile(plain, archive), 0);
        // Read anew in each round, since an accepted archive changes the file that the next round
        // starts from.
        const std::string before = testenv::ReadFile("tavmo.mdb");
        op.ExpectBox(kRestoreQuestion, MsgResult::Yes);
        op.QueueFile(archive);
        const bool accepted = *c.logged == '\0';
        op.ExpectBox(accepted ? "Database restore complete." : "Database restore error!");
        const Status restored = db.Restore();
        EXPECT_EQ(restored.ok(), accepted);
        ASSERT_TRUE(db.IsOpen());
        // Holds for both outcomes, because each altered copy contains the same single client as
        // the database it was made from.
        EXPECT_EQ(Aliases(db), std::vector<std::string>{"current"});
        if (!accepted) {
            EXPECT_TRUE(testenv::ReadFile("tavmo.mdb") == before) << "the database file changed";
            const std::string log = testenv::ReadFile("Debug.log");
            EXPECT_NE(log.find("Restore: " + archive + ": " + c.logged), std::string::npos) << log;
        }
        EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
    }
    // The write-ahead file was taken in the program's own journal mode
    // (header bytes 18 and 19 are 1 for a rollback journal, 2 for WAL).
    const std::string header = testenv::ReadFile("tavmo.mdb").substr(18, 2);
    // The journal mode is stored in the file itself, so a copy put in place unchanged would still
    // carry 2 in both bytes.
    EXPECT_EQ(header, std::string("\x01\x01", 2));
    EXPECT_FALSE(fs::exists("tavmo.mdb-wal"));
}

TEST_F(Archive, BombIsRefusedAndChangesNothing) {
    AddClient(db, "current");
    // 64 MB of zeros behind a stored length of 1 MB.
    const std::vector<uint8_t> zeros(64u << 20, 0);
    std::vector<uint8_t> stream;
    // Pack yields only the compressed stream. The header and the length are put in front by hand,
    // which lets the file state a length that does not fit its content.
    ASSERT_EQ(CHrvZip::Pack(zeros.data(), zeros.size(), stream), 0);
    // The explicit 8 keeps the two zero bytes. Without it the string would end at the first of
    // them and the length field would start too early.
    std::string file("hrvzip\0\0", 8);
    // Writes the length with its lowest byte first: 1 << 20 is 0x00100000, stored as 00 00 10 00.
    // The stream behind it unpacks to 64 times that size.
    for (int i = 0; i < 4; ++i) file += char((1u << 20) >> (8 * i));
    file.append(stream.begin(), stream.end());
    ASSERT_TRUE(testenv::WriteFile("bomb.hrv", file));
    const std::string before = testenv::ReadFile("tavmo.mdb");
    op.ExpectBox(kRestoreQuestion, MsgResult::Yes);
    op.QueueFile("bomb.hrv");
    op.ExpectBox("Database restore error!");
    EXPECT_EQ(db.Restore().code(), CHrvDatabase::kFailed);
    EXPECT_TRUE(testenv::ReadFile("tavmo.mdb") == before) << "the database file changed";
    // 2097152 bytes are 2 MB. The message names this bound and not the real 64 MB, so the stated
    // length alone does not decide how much is unpacked.
    EXPECT_NE(testenv::ReadFile("Debug.log").find("Restore: bomb.hrv: unpacks to more than 2097152 bytes"),
              std::string::npos);
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}
