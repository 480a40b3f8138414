// Tests for TblData and TestRecord.
//
// Test organization:
//   Arrays.*    round trips of long and short arrays, note updates, stored
//               codes, signal conversion, loads that fail
//   Queries.*   lists, FindTestPart and FindBaselinePart over tables of dates
//   Upgrade.*   version-1 fixtures built in code: 1 -> 2 -> 3, and a fault
//               half-way that leaves version 1 intact
#include "TblData.h"

#include "CHrvDatabase.h"
#include "DaoRecordset.h"
#include "ScriptedOperator.h"
#include "StorageFixture.h"
#include "TblClient.h"
#include "TblInfo.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

// Drives the test table through adding, loading, querying and upgrading rows, with clients "a" and
// "b" already present because a row needs an existing client. MakeRecord supplies the plain
// columns, while the three arrays go to Add and come back from LoadSignals as separate vectors.
// StoredCompress and LoadFloatSignal read columns directly to see what those methods convert or
// split. The upgrade tests give rows the version-1 form with AddVersion1Row, set the number with
// SetVersion, run the steps in order and compare the table before and after. A message box has to
// be announced to op before the call that shows it.
class TblDataFixture : public TwoClientFixture {
protected:
    TestRecord MakeRecord(int32_t client, double date, int32_t testType = 0, int32_t partType = 0,
                          int32_t device = 1, int16_t rate = 250) {
        TestRecord r;
        r.ClientID = client;
        r.TestType = testType;
        r.PartType = partType;
        r.DeviceType = device;
        r.SampleRate = rate;
        r.Time = 300;
        // Dates are numbers of days, so tests add 1.0 for a day and 1.0 / 1440 for a minute.
        r.DateCreate = OleDateTime(date);
        r.Note = "note";
        // A float holds 0.75 exactly, so storing it loses nothing.
        r.QualityRR = 0.75f;
        return r;
    }

    // Reads the column itself because FindById splits it: a stored 44 comes back as Compress 12
    // and CompressFormat 1.
    int32_t StoredCompress(int32_t dataId) {
        DaoRecordset rs(db);
        rs.Open("SELECT [Compress] FROM [TblData] WHERE [DataID] = ?", {dataId});
        return rs.GetLong("Compress");
    }

};

// A smooth wave between 760 and 840, the same on every call, so a loaded array can be compared
// with the one saved.
std::vector<int16_t> MakeRR(size_t n) {
    std::vector<int16_t> rr(n);
    for (size_t i = 0; i < n; ++i) rr[i] = int16_t(800 + 40 * std::sin(i * 0.3));
    return rr;
}

}  // namespace

using Arrays = TblDataFixture;
using Queries = TblDataFixture;
using Upgrade = TblDataFixture;

TEST_F(Arrays, LongAndShortArraysRoundTrip) {
    TblData t(&db);
    // The row with 300 intervals is stored with code 44, the short ones with 43, whose low four
    // bits, 11, stand for raw bytes. Three intervals still come with 600 signal samples, and the
    // code is 43 all the same.
    struct Case {
        size_t rrCount;
        int32_t storedCode;
    } cases[] = {{300, 44}, {3, 43}, {1, 43}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rrCount);
        const std::vector<int16_t> rr = MakeRR(c.rrCount);
        std::vector<float> signal(c.rrCount * 200);
        for (size_t i = 0; i < signal.size(); ++i) signal[i] = float(512 + 300 * std::sin(i * 0.05));
        std::vector<int32_t> beats;
        // Every fifth beat, starting with index 2, is made negative to mark it as excluded: index
        // 2 becomes -400. Index 0 stays out of this, as position 0 cannot carry a sign.
        for (size_t i = 0; i < c.rrCount; ++i) beats.push_back(i % 5 == 2 ? -int32_t(i * 200) : int32_t(i * 200));

        const TestRecord rec = MakeRecord(clientA, 46000.5);
        const int32_t id = t.Add(rec, &rr, &signal, &beats);
        ASSERT_GT(id, 0);
        EXPECT_EQ(StoredCompress(id), c.storedCode);

        // Filled beforehand, so that a load that appends instead of replacing is noticed.
        std::vector<int16_t> rrBack = {1}, sigBack = {1};
        std::vector<int32_t> beatsBack = {1};
        ASSERT_TRUE(t.LoadSignals(id, &rrBack, &sigBack, &beatsBack));
        EXPECT_EQ(rrBack, rr);
        ASSERT_EQ(sigBack.size(), signal.size());
        // The signal goes in as float but comes out as int16, cut toward zero.
        for (size_t i = 0; i < signal.size(); ++i) ASSERT_EQ(sigBack[i], int16_t(std::trunc(signal[i]))) << i;
        EXPECT_EQ(beatsBack, beats) << "excluded beats stay negative";

        TestRecord back;
        ASSERT_TRUE(t.FindById(id, back));
        EXPECT_EQ(back.Compress, c.storedCode & 0x0F);
        EXPECT_EQ(back.CompressFormat, 1);
        EXPECT_EQ(back.ClientID, clientA);
        EXPECT_EQ(back.Time, 300);
        EXPECT_EQ(back.SampleRate, 250);
        EXPECT_EQ(back.DateCreate.m_dt, 46000.5);
        EXPECT_EQ(back.Note, "note");
        EXPECT_FLOAT_EQ(back.QualityRR, 0.75f);

        // A note update leaves arrays and code as they were.
        back.Note = "edited";
        // Null pointers mean that the arrays stay as they are. The code must stay too:
        // back.Compress holds only its low four bits, so writing 12 over a stored 44 would lose
        // the rest.
        ASSERT_TRUE(t.Update(back, nullptr, nullptr, nullptr));
        EXPECT_EQ(StoredCompress(id), c.storedCode);
        // A null target skips that array.
        ASSERT_TRUE(t.LoadSignals(id, &rrBack, nullptr, &beatsBack));
        EXPECT_EQ(rrBack, rr);
        EXPECT_EQ(beatsBack, beats);
        ASSERT_TRUE(t.FindById(id, back));
        EXPECT_EQ(back.Note, "edited");
    }
}

TEST_F(Arrays, SignalIsTruncatedTowardZeroAndClamped) {
    TblData t(&db);
    // C++ leaves the cast of NaN or an out-of-range float to int16 undefined, so such values must
    // be dealt with before the cast. They become 0 for NaN and the nearest limit for the others:
    // 1e6 gives 32767 and -32768.5 gives -32768.
    const std::vector<float> signal = {12.7f, -3.9f, 0.4f, -0.4f, 32767.9f, 1e6f, -1e6f, -32768.5f, NAN, INFINITY,
                                       -INFINITY};
    const int32_t id = t.Add(MakeRecord(clientA, 46000), nullptr, &signal, nullptr);
    std::vector<int16_t> back;
    ASSERT_TRUE(t.LoadSignals(id, nullptr, &back, nullptr));
    EXPECT_EQ(back, (std::vector<int16_t>{12, -3, 0, 0, 32767, 32767, -32768, -32768, 0, 32767, -32768}));
    EXPECT_EQ(StoredCompress(id), 44) << "an insert without R-R intervals";
}

TEST_F(Arrays, StoredCodesAreReadByTheirLowBits) {
    TblData t(&db);
    const std::vector<int16_t> rr = {810, 790};
    const int32_t id = t.Add(MakeRecord(clientA, 46000), &rr, nullptr, nullptr);
    // Two intervals are stored with code 43; 27 has the same low four bits, 11, so the array must
    // still be readable, while the other bits now give format 2 instead of 1.
    db.Execute("UPDATE [TblData] SET [Compress] = 27 WHERE [DataID] = ?", {id});
    TestRecord back;
    ASSERT_TRUE(t.FindById(id, back));
    EXPECT_EQ(back.Compress, 11);
    EXPECT_EQ(back.CompressFormat, 2);
    std::vector<int16_t> rrBack;
    ASSERT_TRUE(t.LoadSignals(id, &rrBack, nullptr, nullptr));
    EXPECT_EQ(rrBack, rr) << "code 11: raw bytes";
}

TEST_F(Arrays, FailedLoadLeavesNoOldData) {
    TblData t(&db);
    const std::vector<int16_t> rr = MakeRR(100);
    const std::vector<float> signal(1000, 5.0f);
    const int32_t full = t.Add(MakeRecord(clientA, 46000), &rr, &signal, nullptr);
    const int32_t empty = t.Add(MakeRecord(clientA, 46001), nullptr, nullptr, nullptr);
    const int32_t damaged = t.Add(MakeRecord(clientA, 46002), &rr, nullptr, nullptr);
    // Replaces a good array with six bytes that cannot be loaded, while the row itself stays.
    db.Execute("UPDATE [TblData] SET [RR] = ? WHERE [DataID] = ?", {std::vector<uint8_t>{200, 0, 0, 0, 1, 2}, damaged});

    std::vector<int16_t> rrBack, sigBack;
    std::vector<int32_t> beatsBack = {7};
    ASSERT_TRUE(t.LoadSignals(full, &rrBack, &sigBack, &beatsBack)) << "two of three arrays read";
    // An array the row does not have empties its target, so the 7 is gone although the call
    // succeeds.
    EXPECT_TRUE(beatsBack.empty());
    // A row without arrays, a damaged row and an id without a row. On the first pass rrBack and
    // sigBack still hold the data of the full row, which must not be taken for data of the empty
    // one.
    for (int32_t id : {empty, damaged, 9999}) {
        ASSERT_FALSE(t.LoadSignals(id, &rrBack, &sigBack, &beatsBack)) << id;
        EXPECT_TRUE(rrBack.empty()) << id;
        EXPECT_TRUE(sigBack.empty()) << id;
    }
}

TEST_F(Arrays, OrphanRowIsRefusedAndClientDeleteCascades) {
    TblData t(&db);
    t.Add(MakeRecord(clientA, 46000), nullptr, nullptr, nullptr);
    t.Add(MakeRecord(clientB, 46000), nullptr, nullptr, nullptr);
    op.ExpectBox("You cannot add or change a record because a related record is required in table 'TblClient'.");
    // The refused row shows the box and returns 0 instead of a key.
    EXPECT_EQ(t.Add(MakeRecord(9999, 46000), nullptr, nullptr, nullptr), 0);
    TblClient clients(&db);
    ASSERT_TRUE(clients.DeleteByKey(clientA));
    std::vector<TestRecord> rows;
    // Client 0 stands for all clients, so the list shows what the cascade left in the whole table.
    t.ListByClient(0, rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ClientID, clientB);
}

TEST_F(Queries, ListsFilterAndOrder) {
    TblData t(&db);
    // Added out of date order, so that table order and date order give different lists.
    const int32_t a3 = t.Add(MakeRecord(clientA, 46003, 1, 0), nullptr, nullptr, nullptr);
    const int32_t a1 = t.Add(MakeRecord(clientA, 46001, 1, 1), nullptr, nullptr, nullptr);
    const int32_t b2 = t.Add(MakeRecord(clientB, 46002, 1, 0), nullptr, nullptr, nullptr);
    const int32_t a2 = t.Add(MakeRecord(clientA, 46002, 2, 0), nullptr, nullptr, nullptr);
    auto ids = [](const std::vector<TestRecord>& rows) {
        std::vector<int32_t> v;
        for (const TestRecord& r : rows) v.push_back(r.DataID);
        return v;
    };
    // Starts with a stray record that the first list must remove.
    std::vector<TestRecord> rows = {TestRecord{}};
    t.ListByClient(clientA, rows);
    EXPECT_EQ(ids(rows), (std::vector<int32_t>{a3, a1, a2})) << "table order";
    t.ListByClient(0, rows);
    EXPECT_EQ(ids(rows), (std::vector<int32_t>{a3, a1, b2, a2}));
    t.ListByClientProtocol(clientA, 1, rows);
    // Row a2 is missing because its test type is 2; the other two change places, since a1 is the
    // earlier one.
    EXPECT_EQ(ids(rows), (std::vector<int32_t>{a1, a3})) << "date order";
    t.ListByClientProtocolPart(clientA, 1, 0, rows);
    // Part 0 leaves out a1, which is part 1.
    EXPECT_EQ(ids(rows), (std::vector<int32_t>{a3}));
    t.ListByClientProtocolPart(clientB, 2, 0, rows);
    EXPECT_TRUE(rows.empty());
    t.ListAll(rows);
    EXPECT_EQ(rows.size(), 4u);
}

TEST_F(Queries, FindTestPartOverDates) {
    const double minute = 1.0 / 1440;
    // Each case stores a baseline part and a second row that differs in one respect, then asks for
    // the baseline's test part. The second row must be later, by less than 30 minutes, and on the
    // same calendar day: after a baseline at 23:50, a row at 23:55 counts, but one at 00:05 does
    // not, though only 15 minutes have passed.
    struct Case {
        const char* name;
        double offsetDays;  // from the baseline part
        int32_t part, device;
        int16_t rate;
        bool found;
        bool otherClient = false;
        int32_t testType = 1;
        int baseHour = 10, baseMinute = 0;  // time of the baseline part
    } cases[] = {
        {"one minute later", minute, 1, 1, 250, true},
        {"just inside 30 minutes", 30 * minute - 1.0 / 86400, 1, 1, 250, true},
        {"at 30 minutes", 30 * minute, 1, 1, 250, false},
        {"next day", 1 + minute, 1, 1, 250, false},
        {"another device", minute, 1, 3, 250, false},
        {"another rate", minute, 1, 1, 240, false},
        {"another client", minute, 1, 1, 250, false, true},
        {"another protocol", minute, 1, 1, 250, false, false, 2},
        {"same time", 0, 1, 1, 250, false},
        {"a second baseline first", minute, 0, 1, 250, false},
        {"before midnight", 5 * minute, 1, 1, 250, true, false, 1, 23, 50},
        {"after midnight, within 30 minutes", 15 * minute, 1, 1, 250, false, false, 1, 23, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OleDateTime base(2026, 3, 10, c.baseHour, c.baseMinute, 0);
        // Rows of the previous case would otherwise be found as well.
        db.Execute("DELETE FROM [TblData]");
        TblData t(&db);
        t.Add(MakeRecord(clientA, base.m_dt, 1, 0, 1, 250), nullptr, nullptr, nullptr);
        const int32_t next = t.Add(MakeRecord(c.otherClient ? clientB : clientA, base.m_dt + c.offsetDays, c.testType,
                                              c.part, c.device, c.rate),
                                   nullptr, nullptr, nullptr);
        // A test part after a second baseline does not count either.
        if (c.part == 0) t.Add(MakeRecord(clientA, base.m_dt + 2 * minute, 1, 1, 1, 250), nullptr, nullptr, nullptr);
        // The question is the same for every case, so only the stored row decides. With a second
        // baseline at one minute, the part at two minutes would be in time, yet the answer is 0.
        EXPECT_EQ(t.FindTestPart(clientA, base, 1, 250, 1), c.found ? next : 0);
    }
}

TEST_F(Queries, FindBaselinePartNeedsTheExactDate) {
    TblData t(&db);
    const double d = OleDateTime(2026, 3, 10, 10, 0, 0).m_dt;
    const int32_t baseline = t.Add(MakeRecord(clientA, d, 2, 0), nullptr, nullptr, nullptr);
    // 0.002 days is just under three minutes after the baseline.
    t.Add(MakeRecord(clientA, d + 0.002, 2, 1), nullptr, nullptr, nullptr);
    t.Add(MakeRecord(clientA, d + 0.5, 2, 1), nullptr, nullptr, nullptr);  // no baseline right before it
    // The date given is that of the test part, and the answer is the key of the baseline before
    // it.
    EXPECT_EQ(t.FindBaselinePart(clientA, 2, OleDateTime(d + 0.002)), baseline);
    // 1e-9 days is less than a tenth of a millisecond, so the date is compared exactly, without a
    // tolerance.
    EXPECT_EQ(t.FindBaselinePart(clientA, 2, OleDateTime(d + 0.002 + 1e-9)), 0);
    EXPECT_EQ(t.FindBaselinePart(clientA, 2, OleDateTime(d + 0.5)), 0);
    EXPECT_EQ(t.FindBaselinePart(clientA, 1, OleDateTime(d + 0.002)), 0);
    EXPECT_EQ(t.FindBaselinePart(clientB, 2, OleDateTime(d + 0.002)), 0);
}

// The lookup of many dates at once gives what one lookup per date gives: the
// first pair in date order wins, null dates match null dates only.
TEST_F(Queries, FindBaselinePartsAnswersEachDateAsOneLookupWould) {
    TblData t(&db);
    const double d = OleDateTime(2026, 3, 10, 10, 0, 0).m_dt;
    const int32_t first = t.Add(MakeRecord(clientA, d, 1, 0), nullptr, nullptr, nullptr);
    t.Add(MakeRecord(clientA, d + 0.01, 1, 1), nullptr, nullptr, nullptr);
    // The baseline of a pair one day later, to show that each date gets its own pair.
    const int32_t second = t.Add(MakeRecord(clientA, d + 1, 1, 0), nullptr, nullptr, nullptr);
    // This baseline and the part added next repeat the date of the first pair's test part, so two
    // pairs answer to d + 0.01 and the earlier baseline must win.
    t.Add(MakeRecord(clientA, d + 0.01, 1, 0), nullptr, nullptr, nullptr);  // a later pair with the same date
    t.Add(MakeRecord(clientA, d + 0.01, 1, 1), nullptr, nullptr, nullptr);
    t.Add(MakeRecord(clientA, d + 1.01, 1, 1), nullptr, nullptr, nullptr);
    TestRecord undated = MakeRecord(clientA, 0, 1, 0);
    // The status makes the date null; the number 0 passed to MakeRecord does not count.
    undated.DateCreate.SetStatus(OleDateTime::null);
    const int32_t nullBaseline = t.Add(undated, nullptr, nullptr, nullptr);
    undated.PartType = 1;
    t.Add(undated, nullptr, nullptr, nullptr);

    OleDateTime none(0.0);
    none.SetStatus(OleDateTime::null);
    // The dates are unsorted, and include one asked twice, a null and one without a row, so the
    // answers have to be put back in the order of the questions.
    const std::vector<OleDateTime> dates = {OleDateTime(d + 1.01), OleDateTime(d + 0.01), none, OleDateTime(d + 5),
                                            OleDateTime(d + 0.01)};
    const std::vector<int32_t> ids = t.FindBaselineParts(clientA, 1, dates);
    ASSERT_EQ(ids.size(), dates.size());
    // The single lookup is the measure; the fixed values below make sure that both are not wrong
    // in the same way.
    for (size_t i = 0; i < dates.size(); ++i) EXPECT_EQ(ids[i], t.FindBaselinePart(clientA, 1, dates[i])) << i;
    EXPECT_EQ(ids[0], second);
    EXPECT_EQ(ids[1], first);
    EXPECT_EQ(ids[2], nullBaseline);
    EXPECT_EQ(ids[3], 0);
    EXPECT_TRUE(t.FindBaselineParts(clientA, 1, {}).empty());
}

namespace {

/// A version-1 row: the signal as int16 samples in the ECG blob.
int32_t AddVersion1Row(DaoDatabase& db, TblData& t, const TestRecord& rec, const std::vector<int16_t>& samples,
                       const std::vector<int32_t>& beats) {
    // The signal is left out here because Add would store it in the current form; the blob is
    // written below.
    const int32_t id = t.Add(rec, nullptr, nullptr, &beats);
    // Two bytes per sample, the version-1 layout, packed in the same way as the table packs its
    // blobs.
    std::vector<uint8_t> raw(samples.size() * 2), blob;
    std::memcpy(raw.data(), samples.data(), raw.size());
    EXPECT_TRUE(DaoTable::CompressBlob(raw, blob));
    db.Execute("UPDATE [TblData] SET [ECG] = ? WHERE [DataID] = ?", {blob, id});
    return id;
}

// Reads the record first and changes only the number, so the other columns are written back as
// they were. A failed ASSERT leaves only this helper; the calling test goes on.
void SetVersion(DaoDatabase& db, int16_t version) {
    TblInfo info(&db);
    InfoRecord rec;
    ASSERT_TRUE(info.Read(rec));
    rec.Version = version;
    ASSERT_TRUE(info.Write(rec));
}

// Gives 0 when the record cannot be read, which differs from every version the tests expect.
int16_t GetVersion(DaoDatabase& db) {
    TblInfo info(&db);
    InfoRecord rec;
    return info.Read(rec) ? rec.Version : 0;
}

// Unpacks the blob itself because LoadSignals returns int16 and would hide the fractions. Only
// whole groups of four bytes are copied.
std::vector<float> LoadFloatSignal(DaoDatabase& db, int32_t id) {
    DaoRecordset rs(db);
    rs.Open("SELECT [ECG] FROM [TblData] WHERE [DataID] = ?", {id});
    std::vector<uint8_t> blob = rs.GetBinary("ECG"), raw;
    EXPECT_TRUE(DaoTable::UncompressBlob(blob, raw));
    std::vector<float> v(raw.size() / 4);
    std::memcpy(v.data(), raw.data(), v.size() * 4);
    return v;
}

}  // namespace

TEST_F(Upgrade, Version1BecomesVersion2ThenVersion3) {
    // The number has to be 1 while the old blobs are read, as it tells LoadSignals to take them as
    // int16 samples.
    SetVersion(db, 1);
    TblData t(&db);
    std::vector<int16_t> pulse(1000);
    // Values from -1000 to 1000 that start with -1000 and -963. Their midpoint is -981.5, so a
    // conversion that passes through whole numbers is noticed.
    for (size_t i = 0; i < pulse.size(); ++i) pulse[i] = int16_t(int(i * 37 % 2001) - 1000);
    const std::vector<int32_t> beats = {10, -250, 600, 999};
    // Device 3 at rate 120 is the kind of row whose signal is doubled; the two rows after it, from
    // device 1 at rate 250, must keep their length.
    const int32_t pulseRow = AddVersion1Row(db, t, MakeRecord(clientA, 46000, 1, 0, 3, 120), pulse, beats);
    const int32_t ecgRow = AddVersion1Row(db, t, MakeRecord(clientA, 46000.01, 1, 1, 1, 250), {5, -7, 9}, beats);
    const int32_t standingRow = AddVersion1Row(db, t, MakeRecord(clientA, 46001, 2, 0, 1, 250), {1, 2}, beats);
    std::vector<int16_t> asV1;
    ASSERT_TRUE(t.LoadSignals(pulseRow, nullptr, &asV1, nullptr));
    EXPECT_EQ(asV1, pulse) << "version 1 reads int16 samples";

    ASSERT_TRUE(t.UpgradeToVersion2());
    EXPECT_EQ(GetVersion(db), 2);
    // One progress range of three, a step for each row, and the count must reach its end.
    EXPECT_EQ(op.progressRanges, std::vector<int>{3});
    EXPECT_EQ(op.progress, 3);

    const std::vector<float> doubled = LoadFloatSignal(db, pulseRow);
    // 1000 samples have 999 gaps, each getting one new sample; nothing follows the last, so the
    // total is 1999 and not 2000.
    ASSERT_EQ(doubled.size(), 1999u);
    for (size_t i = 0; i + 1 < pulse.size(); ++i) {
        ASSERT_EQ(doubled[2 * i], float(pulse[i])) << i;
        // Odd places hold the mean of their neighbours, even places the old samples.
        ASSERT_EQ(doubled[2 * i + 1], float(pulse[i]) + (float(pulse[i + 1]) - float(pulse[i])) * 0.5f) << i;
    }
    EXPECT_EQ(doubled.back(), float(pulse.back()));
    TestRecord rec;
    ASSERT_TRUE(t.FindById(pulseRow, rec));
    EXPECT_EQ(rec.SampleRate, 240);
    std::vector<int32_t> beatsBack;
    ASSERT_TRUE(t.LoadSignals(pulseRow, nullptr, nullptr, &beatsBack));
    // Beat positions count samples, so they double with the signal, and an excluded beat keeps its
    // sign: -250 becomes -500.
    EXPECT_EQ(beatsBack, (std::vector<int32_t>{20, -500, 1200, 1998}));

    // Only the number format changes here, from int16 to float.
    EXPECT_EQ(LoadFloatSignal(db, ecgRow), (std::vector<float>{5, -7, 9}));
    ASSERT_TRUE(t.FindById(ecgRow, rec));
    EXPECT_EQ(rec.SampleRate, 250);
    ASSERT_TRUE(t.LoadSignals(ecgRow, nullptr, nullptr, &beatsBack));
    EXPECT_EQ(beatsBack, beats);

    ASSERT_TRUE(t.UpgradeToVersion3());
    EXPECT_EQ(GetVersion(db), 3);
    ASSERT_TRUE(t.FindById(pulseRow, rec));
    // Only this row has type 1 together with part 0, and that pair is what the step changes.
    EXPECT_EQ(rec.TestType, 0) << "baseline part of a breathing test";
    ASSERT_TRUE(t.FindById(ecgRow, rec));
    EXPECT_EQ(rec.TestType, 1) << "the breathing part keeps its type";
    ASSERT_TRUE(t.FindById(standingRow, rec));
    EXPECT_EQ(rec.TestType, 2) << "the baseline part of an orthostatic test keeps its type";
    EXPECT_EQ(LoadFloatSignal(db, pulseRow).size(), 1999u) << "arrays untouched";
}

TEST_F(Upgrade, FaultHalfWayLeavesVersion1Intact) {
    SetVersion(db, 1);
    TblData t(&db);
    const std::vector<int32_t> beats = {1, 2, 3};
    std::vector<int32_t> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(AddVersion1Row(db, t, MakeRecord(clientA, 46000 + i, 0, 0, 3, 120), {1, 2, 3, 4}, beats));
    // Joins the arrays, as hex, and the sample rate of the whole table into one text, so any
    // changed byte shows.
    auto snapshot = [&] {
        DaoRecordset rs(db);
        rs.Open("SELECT group_concat(hex([ECG]) || hex([QRS]) || [SampleRate], ',') AS s FROM [TblData]");
        return rs.GetText("s");
    };
    const std::string before = snapshot();
    // Fails at the third of four rows, when earlier ones may already be converted, so leaving the
    // table unchanged takes a rollback of the whole step.
    db.Execute("CREATE TRIGGER [fault] BEFORE UPDATE ON [TblData] WHEN new.[DataID] = " + std::to_string(ids[2]) +
               " BEGIN SELECT RAISE(ABORT, 'injected fault'); END");
    op.ExpectBox("injected fault");
    EXPECT_FALSE(t.UpgradeToVersion2());
    EXPECT_EQ(GetVersion(db), 1);
    EXPECT_EQ(snapshot(), before);
    // The progress display must go away on the failing path too.
    EXPECT_EQ(op.progressDestroyed, 1);

    // The whole step through the database object puts the copy back too.
    op.ExpectBox("injected fault");
    // The trigger is still in place, so this attempt fails in the same way.
    EXPECT_EQ(db.UpgradeFormat(1), CHrvDatabase::UpgradeResult::Failed);
    EXPECT_TRUE(std::filesystem::exists("tavmocopy.mdb"));
    // Putting the copy back must end with an open database, or the checks below could not read it.
    ASSERT_TRUE(db.IsOpen());
    EXPECT_EQ(GetVersion(db), 1);
    EXPECT_EQ(snapshot(), before);

    // The trigger is part of the database and came back with the copy, so it has to be removed
    // before the next try.
    db.Execute("DROP TRIGGER [fault]");
    // Each call goes up one version only, so reaching version 3 takes two calls.
    EXPECT_EQ(db.UpgradeFormat(1), CHrvDatabase::UpgradeResult::Upgraded);
    EXPECT_EQ(GetVersion(db), 2);
    EXPECT_EQ(db.UpgradeFormat(2), CHrvDatabase::UpgradeResult::Upgraded);
    // The second step keeps a copy under its own name, so the one from the first step is not
    // overwritten.
    EXPECT_TRUE(std::filesystem::exists("tavmocopy2.mdb"));
    EXPECT_EQ(GetVersion(db), 3);
    EXPECT_EQ(db.UpgradeFormat(3), CHrvDatabase::UpgradeResult::UpToDate);
}

namespace {

/// Interrupts the statement whose SQL text starts with prefix after it has
/// delivered `row` rows: a read error in the middle of a query.
class RowFault {
public:
    // SQLite keeps one trace callback per connection, so this replaces any other. The callback
    // holds a pointer to this object, which therefore must not move and has to end before the
    // connection is closed.
    RowFault(DaoDatabase& db, std::string prefix, int row) : m_db(db.Handle()), m_prefix(std::move(prefix)), m_row(row) {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_ROW, &RowFault::OnTrace, this);
    }
    // An empty mask and a null callback switch tracing off, so SQLite no longer calls into the
    // object.
    ~RowFault() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    // Rows seen so far from matching statements; a test can tell from it whether the fault was
    // reached at all.
    int Hits() const { return m_seen; }

private:
    // For a row event SQLite passes the running statement in p, and its SQL text tells whose row
    // it is.
    static int OnTrace(unsigned type, void* ctx, void* p, void*) {
        auto* self = static_cast<RowFault*>(ctx);
        const char* sql = type == SQLITE_TRACE_ROW ? sqlite3_sql(static_cast<sqlite3_stmt*>(p)) : nullptr;
        // rfind from position 0 succeeds only if the text starts with the prefix. The counter is
        // raised only for such rows and equals m_row once, so the interrupt is sent a single time.
        if (sql && std::string(sql).rfind(self->m_prefix, 0) == 0 && ++self->m_seen == self->m_row)
            sqlite3_interrupt(self->m_db);
        return 0;
    }

    sqlite3* m_db;
    std::string m_prefix;
    int m_row;
    int m_seen = 0;
};

}  // namespace

// A row list that breaks off half-way must not pass for the whole table: the
// step fails and nothing is converted.
TEST_F(Upgrade, ReadErrorWhileListingLeavesTheDatabaseAsItWas) {
    TblData t(&db);
    for (int i = 0; i < 4; ++i)
        AddVersion1Row(db, t, MakeRecord(clientA, 46000 + i, 1, 0, 3, 120), {1, 2, 3, 4}, {1, 2, 3});
    // The test type is included here because the step to version 3 changes that column and not the
    // arrays.
    auto snapshot = [&] {
        DaoRecordset rs(db);
        rs.Open("SELECT group_concat(hex([ECG]) || hex([QRS]) || [SampleRate] || [TestType], ',') AS s "
                "FROM [TblData]");
        return rs.GetText("s");
    };
    const std::string before = snapshot();
    struct Case {
        int16_t from;
        // A member pointer lets both steps run through the same checks.
        bool (TblData::*step)();
    } cases[] = {{1, &TblData::UpgradeToVersion2}, {2, &TblData::UpgradeToVersion3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // Sets the starting version for each case; the rows themselves are still those of the
        // first, as a failed step must change nothing.
        SetVersion(db, c.from);
        op.ExpectBox("interrupted");
        bool ok;
        {
            // Breaks the listing after two of the four rows. The block ends the fault before the
            // checks below run their own queries.
            RowFault fault(db, "SELECT [DataID], [ClientID]", 2);
            ok = (t.*c.step)();
            // Shows that the prefix matched the listing and that no further row was delivered;
            // with 0 hits the step would have failed for another reason.
            EXPECT_EQ(fault.Hits(), 2);
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(GetVersion(db), c.from);
        EXPECT_EQ(snapshot(), before);
    }
}
