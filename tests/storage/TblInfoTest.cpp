// Tests for TblInfo, InfoRecord and the options holder.
//
// Test organization:
//   Settings.*  the default row and its exact Data1 bytes, short and long
//               Data1, one row after insert then update, failed writes
//   Options.*   defaults, load, and SetOptions storing only the flags
#include "AppOptionsHolder.h"
#include "TblInfo.h"

#include "DaoRecordset.h"
#include "FakeClock.h"
#include "StorageFixture.h"

namespace {

// Checks the single settings row through TblInfo, through the raw Data1 bytes and through the
// options holder. The Settings tests compare record fields with what the table stores, and the
// Options tests separate what a holder keeps in memory from what reaches the row. The two helpers
// query the table directly, so their answers do not depend on TblInfo's own reading code.
std::vector<uint8_t> StoredData1(DaoDatabase& db) {
    DaoRecordset rs(db);
    rs.Open("SELECT [Data1] FROM [TblInfo]");
    return rs.IsEOF() ? std::vector<uint8_t>{} : rs.GetBinary("Data1");
}

// count(*) yields one row even for an empty table, so no IsEOF check is needed.
int RowCount(DaoDatabase& db) {
    DaoRecordset rs(db);
    rs.Open("SELECT count(*) AS n FROM [TblInfo]");
    return rs.GetLong("n");
}

}  // namespace

using Settings = StorageFixture;
using Options = StorageFixture;

TEST_F(Settings, DefaultRowHoldsTheExactBytes) {
    ScopedFakeClock fake;
    // OleNow adds the tick count as a fraction of a day, so the fake's starting tick of 1000 would
    // shift the time by 1000/86400000 and break the exact comparison of BackupDate.
    fake.clock.SetTick(0);
    fake.clock.SetOleNow(46000.25);
    TblInfo info(&db);
    ASSERT_TRUE(info.WriteDefaults());
    // Little-endian layout: the 32-bit LastProtocol and LastClientID, then six 16-bit options, 8 +
    // 12 = 20 bytes. The pair 0x2c, 0x01 is 0x012c = 300, the baseline length.
    EXPECT_EQ(StoredData1(db), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0x2c, 0x01, 60, 0, 120, 0, 120, 0, 4,
                                                     0, 5, 0}));
    InfoRecord rec;
    ASSERT_TRUE(info.Read(rec));
    EXPECT_EQ(RowCount(db), 1);
    EXPECT_EQ(rec.Version, 2);
    EXPECT_EQ(rec.LastSizeMDB, 0);
    EXPECT_EQ(rec.NMSaveData, 0);
    EXPECT_EQ(rec.BackupDate.m_dt, 46000.25);
    EXPECT_EQ(rec.Options, (AppOptions{300, 60, 120, 120, OPT_BACKUP_REMINDER, 5}));
}

TEST_F(Settings, ShortAndLongData1) {
    TblInfo info(&db);
    // Bytes that Data1 lacks read as zero, and bytes past the twentieth are ignored. In the second
    // case the lone fifth byte 7 still gives LastClientID 7, in the third 0x58, 0x02 gives 0x0258
    // = 600, and four 0xFF bytes give a signed -1.
    struct Case {
        std::vector<uint8_t> data1;
        int32_t lastProtocol, lastClient;
        uint16_t baseline, backupDays;
    } cases[] = {
        {{}, 0, 0, 0, 0},
        {{2, 0, 0, 0, 7}, 2, 7, 0, 0},
        {{1, 0, 0, 0, 9, 0, 0, 0, 0x58, 0x02, 60, 0, 44, 1, 120, 0, 4, 0, 3, 0, 0xEE, 0xEE, 0xEE}, 1, 9, 600, 3},
        {{0xFF, 0xFF, 0xFF, 0xFF}, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Leaves the new row as the only one, so Read cannot return an earlier case's data.
        db.Execute("DELETE FROM [TblInfo]");
        db.Execute("INSERT INTO [TblInfo] ([Version], [Data1]) VALUES (3, ?)", {c.data1});
        InfoRecord rec;
        rec.Options.BaselineLength = 1234;  // must be replaced, also by zeros
        ASSERT_TRUE(info.Read(rec));
        EXPECT_EQ(rec.LastProtocol, c.lastProtocol);
        EXPECT_EQ(rec.LastClientID, c.lastClient);
        EXPECT_EQ(rec.Options.BaselineLength, c.baseline);
        EXPECT_EQ(rec.Options.BackupDays, c.backupDays);
    }
}

TEST_F(Settings, InsertThenUpdateKeepsOneRow) {
    TblInfo info(&db);
    InfoRecord rec;
    EXPECT_FALSE(info.Read(rec)) << "empty table";
    rec.Version = 3;
    rec.LastClientID = 12;
    ASSERT_TRUE(info.Write(rec));
    InfoRecord back;
    // Read brings back the ID of the stored row, which makes the next Write update that row
    // instead of adding a second one.
    ASSERT_TRUE(info.Read(back));
    back.LastProtocol = 2;
    back.NMSaveData = 7;
    ASSERT_TRUE(info.Write(back));
    InfoRecord again;
    ASSERT_TRUE(info.Read(again));
    EXPECT_EQ(RowCount(db), 1);
    EXPECT_EQ(again.ID, back.ID);
    EXPECT_EQ(again.LastProtocol, 2);
    EXPECT_EQ(again.LastClientID, 12);
    EXPECT_EQ(again.NMSaveData, 7);
    EXPECT_EQ(StoredData1(db).size(), 20u);
}

TEST_F(Settings, FailedWriteIsReported) {
    TblInfo info(&db);
    InfoRecord rec;
    rec.Version = 3;
    ASSERT_TRUE(info.Write(rec));
    ASSERT_TRUE(info.Read(rec));
    rec.ID += 100;  // a row that is not there
    op.ExpectBox("No current record.");
    EXPECT_FALSE(info.Write(rec));
    db.Close();
    op.ExpectBox("Object invalid or no longer set.");
    EXPECT_FALSE(info.Write(rec));
}

TEST_F(Options, DefaultsBeforeAnyRow) {
    TblInfo info(&db);
    AppOptionsHolder holder(&db);
    holder.LoadOptions(false);
    AppOptions o;
    // A value that differs from the default 300 shows that GetOptions overwrites the caller's
    // record even with no row loaded.
    o.BaselineLength = 1;
    holder.GetOptions(o);
    EXPECT_EQ(o, (AppOptions{300, 60, 300, 120, 4, 5}));
    EXPECT_FALSE(holder.IsChanged());
    holder.SetDefaultOptions(true);
    EXPECT_TRUE(holder.IsChanged());
}

TEST_F(Options, SetOptionsStoresOnlyTheFlags) {
    TblInfo info(&db);
    InfoRecord rec;
    rec.Version = 3;
    rec.LastSizeMDB = 777;
    rec.LastClientID = 4;
    rec.Options = AppOptions{600, 60, 300, 120, OPT_BACKUP_REMINDER, 9};
    ASSERT_TRUE(info.Write(rec));

    AppOptionsHolder holder(&db);
    holder.LoadOptions(false);
    holder.Edit().BaselineLength = 300;  // chosen on the screen, not stored
    AppOptions o;
    holder.GetOptions(o);
    EXPECT_EQ(o.BaselineLength, 300);
    o.Flags = OPT_ECG_DEVICE | OPT_FINDER_SEARCH;
    ASSERT_TRUE(holder.SetOptions(o));

    InfoRecord back;
    ASSERT_TRUE(info.Read(back));
    // The row keeps 600 and 9 from the first Write: neither the 300 set through Edit nor anything
    // but Flags reaches the table.
    EXPECT_EQ(back.Options, (AppOptions{600, 60, 300, 120, OPT_ECG_DEVICE | OPT_FINDER_SEARCH, 9}));
    EXPECT_EQ(back.LastSizeMDB, 777);
    EXPECT_EQ(back.LastClientID, 4);
    AppOptions mem;
    holder.GetOptions(mem);
    EXPECT_EQ(mem, o) << "the whole record changes in memory";
}

TEST_F(Options, SetOptionsWithoutRowWritesACurrentRow) {
    TblInfo info(&db);
    AppOptionsHolder holder(&db);
    AppOptions o;
    o.BaselineLength = 600;
    o.Flags = OPT_PPG_DEVICE;
    ASSERT_TRUE(holder.SetOptions(o));
    InfoRecord back;
    ASSERT_TRUE(info.Read(back));
    EXPECT_EQ(back.Version, DB_VERSION_CURRENT);
    EXPECT_GT(back.LastSizeMDB, 0) << "the file's size";
    EXPECT_EQ(back.Options, (AppOptions{300, 60, 300, 120, OPT_PPG_DEVICE, 5})) << "only the flags come from o";
    EXPECT_EQ(back.LastClientID, 0);
}
