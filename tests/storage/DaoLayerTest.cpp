// Tests for the database layer and the table base (DaoDatabase, DaoTable).
//
// Test organization:
//   Schema.*     column types and order of the three tables, appending a
//                missing column with the data kept, tables differing in case
//   Rows.*       keys that only grow, update of a missing key, text limits,
//                delete of a missing key
//   Relation.*   cascade delete and refused orphan rows
//   Open.*       open never creates; files that are no database
#include "DaoDatabase.h"
#include "DaoException.h"
#include "DaoRecordset.h"
#include "DaoTable.h"
#include "StorageFixture.h"
#include "TblClient.h"
#include "TblData.h"
#include "TblInfo.h"

#include "TestEnv.h"

#include <filesystem>

namespace {

// Runs the database layer against a new database per fixture test and compares what field lists
// and record sets give back with exact expected values. Describe folds a column list into one
// string, so a single comparison covers names, types, sizes, order and flags, and TestTable brings
// up a small table in its constructor. Building a table object is what creates or extends its
// table, so it comes before any row is added. Table methods report failure by returning 0 or
// false, with a message box that must be announced to op beforehand, while direct calls on db
// throw DaoException.
std::string Describe(const std::vector<DaoFieldInfo>& fields) {
    std::string s;
    for (const DaoFieldInfo& f : fields) {
        s += f.name + ":" + std::to_string(f.type);
        if (f.size) s += "(" + std::to_string(f.size) + ")";
        if (f.attributes & dbAutoIncrField) s += " key";
        // A key column is required as well, so the word is printed only for other columns: TestID
        // gives "TestID:4 key" with the key and "TestID:4 required" without it.
        if (f.required && !(f.attributes & dbAutoIncrField)) s += " required";
        s += "; ";
    }
    return s;
}

/// A small table for the base operations: a key and three columns.
class TestTable : public DaoTable {
public:
    // Without withKey, TestID stays as a plain required number; without withNote, the table has
    // the shape of an older one. Value lists passed to AddRow follow the order of the AddField
    // calls.
    explicit TestTable(DaoDatabase* db, bool withKey = true, bool withNote = true) : DaoTable(db) {
        m_tableName = "TblTest";
        AddField("TestID", dbLong, 0, withKey ? dbAutoIncrField : 0, true);
        // At most four characters, null allowed, empty text refused; Note below differs in that it
        // takes empty text.
        AddField("Code", dbText, 4, 0, false, false);
        if (withNote) AddField("Note", dbMemo, 0, 0, false, true);
        AddField("Count", dbInteger);
        // Comes after the AddField calls because it works on the columns declared so far.
        CheckSchema(true);
    }
};

}  // namespace

using Schema = StorageFixture;
using Rows = StorageFixture;
using Relation = StorageFixture;

TEST_F(Schema, TablesHaveTheirColumnsInOrder) {
    TblClient client(&db);
    TblData data(&db);
    TblInfo info(&db);
    EXPECT_EQ(Describe(db.GetFields("TblClient")),
              "ClientID:4 key; Alias:10(10); FirstName:12; LastName:12; Birthday:8; Sex:3; Diagnosis:12; "
              "Street:12; City:12; State:10(2); Zip:4; WorkPhone:4 required; HomePhone:4 required; Email:12; "
              "AddInfo:12; Date Created:8; Date Updated:8; Medications:12; csWorkPhone:12; csHomePhone:12; ");
    EXPECT_EQ(Describe(db.GetFields("TblData")),
              "DataID:4 key; ClientID:4; TestType:3; Time:3; SampleRate:3; DateCreate:8; PartType:3; RR:11; "
              "ECG:11; QRS:11; Note:12; DeviceType:3; QualityRR:6; Compress:3; ");
    EXPECT_EQ(Describe(db.GetFields("TblInfo")),
              "ID:4 key; Version:3; LastSizeMDB:4; NMSaveData:3; Data1:11; BackupDate:8; ");

    // Every text column of the two tables takes an empty text.
    const int32_t clientId = client.Add(ClientRecord{});
    // Passes only if a default record gives the two required phone columns a value instead of
    // null.
    EXPECT_GT(clientId, 0);
    TestRecord rec;
    rec.ClientID = clientId;
    EXPECT_GT(data.Add(rec, nullptr, nullptr, nullptr), 0);
}

TEST_F(Schema, MissingColumnIsAppendedAndDataKept) {
    {
        TestTable old(&db, true, false);  // an older table without Note
        // The second list marks the columns to write; the 0 for TestID leaves the key to the
        // engine, which gives 1 in an empty table.
        ASSERT_EQ(old.AddRow({0, "AB", int32_t(7)}, {0, 1, 1}), 1);
    }
    TestTable current(&db);  // schema check still pending: appends Note
    // Note lands at the end although it is declared before Count, so column positions depend on a
    // table's past and values have to be read by name.
    EXPECT_EQ(Describe(db.GetFields("TblTest")), "TestID:4 key; Code:10(4); Count:3; Note:12; ");
    DaoRecordset rs(db);
    rs.Open("SELECT * FROM [TblTest]");
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs.GetText("Code"), "AB");
    EXPECT_EQ(rs.GetLong("Count"), 7);
    EXPECT_TRUE(rs.IsNull("Note"));
    EXPECT_TRUE(current.AddMissingFields()) << "nothing left to add";
    EXPECT_EQ(db.GetFields("TblTest").size(), 4u);
}

TEST_F(Schema, TableDifferingOnlyInCaseIsNeverDropped) {
    // SQLite compares table names without regard to case, so this table blocks the creation of
    // TblClient.
    db.Execute("CREATE TABLE [tblclient] (x INTEGER)");
    db.Execute("INSERT INTO [tblclient] VALUES (42)");
    op.AllowBox("(TblClient)");
    TblClient client(&db);
    ASSERT_EQ(op.boxes.size(), 1u) << "the create fails and says so";
    DaoRecordset rs(db);
    rs.Open("SELECT x FROM [tblclient]");
    ASSERT_FALSE(rs.IsEOF());
    // The value survives only if the table was neither dropped nor built again.
    EXPECT_EQ(rs.GetLong("x"), 42);
}

TEST_F(Schema, SchemaCheckRunsOnlyWhilePending) {
    // The pending mark is static and so shared by the table objects: while it is cleared, a
    // constructor creates no table.
    DaoTable::ClearSchemaCheck();
    TblInfo info(&db);
    EXPECT_TRUE(db.GetTableNames().empty());
    DaoTable::ResetSchemaCheck();
    TestTable noKey(&db, false);
    EXPECT_EQ(Describe(db.GetFields("TblTest")), "TestID:4 required; Code:10(4); Note:12; Count:3; ");
}

TEST_F(Rows, KeysOnlyGrowAndUpdateOfMissingKeyFails) {
    TestTable t(&db);
    const int32_t a = t.AddRow({0, "A", "one", int32_t(1)}, {0, 1, 1, 1});
    const int32_t b = t.AddRow({0, "B", "two", int32_t(2)}, {0, 1, 1, 1});
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    // Deletes the highest key on purpose: a key taken as highest plus one would hand out b again.
    ASSERT_TRUE(t.DeleteByKey(b));
    const int32_t c = t.AddRow({0, "C", "three", int32_t(3)}, {0, 1, 1, 1});
    EXPECT_GT(c, b) << "a deleted key is not given again";

    // The first value names the row and only Note is marked for writing, so Code must still be "A"
    // below.
    EXPECT_TRUE(t.UpdateByKey({a, DaoValue(), "changed", DaoValue()}, {0, 0, 1, 0}));
    op.ExpectBox("No current record.");
    EXPECT_FALSE(t.UpdateByKey({int32_t(999), "X", "x", int32_t(0)}, {0, 1, 1, 1}));
    EXPECT_FALSE(t.DeleteByKey(999)) << "a missing key deletes nothing and shows nothing";

    DaoRecordset rs(db);
    rs.Open("SELECT * FROM [TblTest] WHERE [TestID] = ?", {a});
    EXPECT_EQ(rs.GetText("Code"), "A");
    EXPECT_EQ(rs.GetText("Note"), "changed");
}

TEST_F(Rows, TextLimitsAreEnforcedAsTheEngineDid) {
    TestTable t(&db);
    const std::string tooLong =
        "The field is too small to accept the amount of data you attempted to add.  Try inserting or pasting less "
        "data.";
    // Each limit is tried from both sides: four characters fit and five do not, counted in
    // characters, since the four umlaut letters take eight bytes. Empty text passes in Note but
    // not in Code. Count is a 16-bit number, so 40000 overflows while -32768 just fits.
    struct Case {
        DaoValue code;
        DaoValue note;
        DaoValue count;
        std::string box;  // "" = accepted
    } cases[] = {
        {"ABCD", "", int32_t(1), ""},
        {"ABCDE", "x", int32_t(1), tooLong},
        {"", "x", int32_t(1), "Field 'TblTest.Code' cannot be a zero-length string."},
        {"\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f", "x", int32_t(1), ""},  // four characters
        {"AB", "x", int32_t(40000), "Overflow"},
        {"AB", "x", int32_t(-32768), ""},
    };
    int accepted = 0;
    for (const Case& c : cases) {
        // Announced before AddRow, because the box appears during that call.
        if (!c.box.empty()) op.ExpectBox(c.box);
        const int32_t key = t.AddRow({0, c.code, c.note, c.count}, {0, 1, 1, 1});
        EXPECT_EQ(key != 0, c.box.empty()) << c.box;
        accepted += key != 0;
    }
    DaoRecordset rs(db);
    rs.Open("SELECT count(*) AS n FROM [TblTest]");
    // Three of the six cases are accepted; a higher count would mean that a refused row was stored
    // after all.
    EXPECT_EQ(rs.GetLong("n"), accepted);
}

TEST_F(Rows, RequiredColumnRefusesNull) {
    TblClient client(&db);
    op.ExpectBox(
        "The field 'TblClient.WorkPhone' cannot contain a Null value because the Required property for this field is "
        "set to True.  Enter a value in this field.");
    // The lists cover only ClientID and Alias, so the phone columns are left null and WorkPhone,
    // the first required one, is reported.
    EXPECT_EQ(client.AddRow({0, "x"}, {0, 1}), 0);
}

TEST_F(Relation, CascadeDeleteAndRefusedOrphans) {
    TblClient client(&db);
    TestTable data(&db);  // stands in for the foreign table
    db.Execute("ALTER TABLE [TblTest] ADD COLUMN [ClientID] INTEGER");
    ClientRecord a, b;
    a.Alias = "a";
    b.Alias = "b";
    const int32_t ida = client.Add(a), idb = client.Add(b);
    // Rows x and y belong to client a, z to client b, and n to nobody.
    db.Execute("INSERT INTO [TblTest] ([Code], [ClientID]) VALUES ('x', ?), ('y', ?), ('z', ?), ('n', NULL)",
               {ida, ida, idb});
    db.CreateRelation("TblClientToTblTest", "TblClient", "TblTest", dbRelationDeleteCascade, "ClientID", "ClientID");
    EXPECT_EQ(db.GetRelationNames(), std::vector<std::string>{"TblClientToTblTest"});

    ASSERT_TRUE(client.DeleteByKey(ida));
    DaoRecordset rs(db);
    rs.Open("SELECT group_concat([Code], '') AS codes FROM [TblTest]");
    // Row n stays because a null ClientID refers to no client.
    EXPECT_EQ(rs.GetText("codes"), "zn") << "only the deleted client's rows go";
    rs.Close();

    // Caught by hand because the text matters here, not only the throw.
    try {
        db.Execute("INSERT INTO [TblTest] ([Code], [ClientID]) VALUES ('o', ?)", {int32_t(999)});
        ADD_FAILURE() << "orphan accepted";
    } catch (const DaoException& e) {
        EXPECT_EQ(e.Description(),
                  "You cannot add or change a record because a related record is required in table 'TblClient'.");
    }
    // Turning existing rows into orphans is refused just like inserting one.
    EXPECT_THROW(db.Execute("UPDATE [TblTest] SET [ClientID] = 999"), DaoException);
    EXPECT_THROW(db.CreateRelation("TblClientToTblTest", "TblClient", "TblTest", dbRelationDeleteCascade, "ClientID",
                                   "ClientID"),
                 DaoException);
}

TEST(Open, NeverCreatesAndRejectsFilesThatAreNoDatabase) {
    DaoDatabase db;
    EXPECT_THROW(db.Open("missing.mdb"), DaoException);
    EXPECT_FALSE(std::filesystem::exists("missing.mdb"));
    // SQLite takes an empty name as a request for a temporary database, so the layer has to refuse
    // it itself.
    EXPECT_THROW(db.Open(""), DaoException) << "no temporary database either";
    EXPECT_THROW(db.Create(""), DaoException);
    EXPECT_FALSE(db.IsOpen());
    ASSERT_TRUE(testenv::WriteFile("text.mdb", std::string(4096, 'x')));
    // SQLite looks at the file header only on the first read, so Open has to read something to
    // notice this file.
    EXPECT_THROW(db.Open("text.mdb"), DaoException);
    EXPECT_FALSE(db.IsOpen());
    db.Create("new.mdb");
    db.Close();
    // SQLite leaves a new file at zero bytes until something is written, so Create must write at
    // once.
    EXPECT_GT(std::filesystem::file_size("new.mdb"), 0u);
    EXPECT_THROW(db.Create("new.mdb"), DaoException);
    db.Open("new.mdb");
    DaoRecordset rs(db);
    rs.Open("PRAGMA journal_mode");
    // With a rollback journal that is deleted after each transaction, the closed database is one
    // single file.
    EXPECT_EQ(rs.GetText("journal_mode"), "delete");
}
