// Tests for CDataSource::LoadResultList and CDataSource::LoadStandingResultList
// over one client's resting, breathing and orthostatic parts, stored out of
// date order, with one unreadable row and a second client's row.
//
// Test organization:
//   ResultList.*  rows by protocol and part: date order, data ids, the result
//                 fields of each kind, the unreadable row, the standing pairs
#include "StoredTestFixture.h"

#include <cmath>

namespace {

// Stores one client's parts in shuffled date order and checks the summary lists that CDataSource
// builds from them. SetUp keeps each stored id in a member, so the tests name the expected rows by
// id. The interval series of the good resting rows are kept too, and the tests analyse them again
// with AnalyseDirectly for comparison. The source finds the database through the shared state, so
// a test changes the mode or database there before it loads.
class ResultList : public StoredTestFixture {
protected:
    void SetUp() override {
        StoredTestFixture::SetUp();
        ASSERT_REFERENCE_DATA();
        restingRr = ReadIntervals("rr/nni-short-300s.txt");
        // Mean 900 and swing 40 keep this series apart from the recorded one, so swapped resting
        // rows would show in their results.
        laterRestingRr = BreathingIntervals(300, 900, 40);
        const StoredBeats resting = BeatsAt(RestingIntervals(), kRate);
        const StoredBeats standing = BeatsAt(StandingIntervals(), kRate);
        StoredBeats unreadable = BeatsAt(restingRr, kRate);

        // stored out of date order; orthostatic parts by date: 0, 0, 1, 1, 0, 1
        r3 = Store(BeatsAt(laterRestingRr, kRate), PROTOCOL_RESTING, PART_BASELINE, 46005.5, 300);
        // 0.002 days after o5 is 172.8 s, so the 120 s baseline has ended before this part starts.
        o6 = Store(standing, PROTOCOL_ORTHOSTATIC, PART_TEST, 46004.402, 120);
        // A baseline followed by another baseline, o2, so it belongs to no pair. Its constant 700
        // ms differs from the 1000 ms mean of o2.
        o1 = Store(BeatsAt(std::vector<int16_t>(120, 700), kRate), PROTOCOL_ORTHOSTATIC, PART_BASELINE, 46001.4, 120);
        b1 = Store(BeatsAt(BreathingIntervals(120), kRate), PROTOCOL_BREATHING, PART_TEST, 46002.503, 120);
        o2 = Store(resting, PROTOCOL_ORTHOSTATIC, PART_BASELINE, 46002.4, 120);
        // Only the rate is wrong; the beats are those of r1. The date puts it straight after r1,
        // where values left over from the row before would show.
        r2 = Store(unreadable, PROTOCOL_RESTING, PART_BASELINE, 46003.5, 300, 0);  // sample rate 0
        o3 = Store(standing, PROTOCOL_ORTHOSTATIC, PART_TEST, 46002.402, 120);
        b0 = Store(resting, PROTOCOL_BREATHING, PART_BASELINE, 46002.5, 120);
        o4 = Store(BeatsAt(std::vector<int16_t>(120, 500), kRate), PROTOCOL_ORTHOSTATIC, PART_TEST, 46003.4, 120);
        r1 = Store(BeatsAt(restingRr, kRate), PROTOCOL_RESTING, PART_BASELINE, 46000.5, 300);
        o5 = Store(resting, PROTOCOL_ORTHOSTATIC, PART_BASELINE, 46004.4, 120);
        // Same protocol and part, dated between r1 and r2: without the client filter it would be a
        // fourth resting row.
        Store(BeatsAt(restingRr, kRate), PROTOCOL_RESTING, PART_BASELINE, 46001.0, 300, kRate, clientB);
    }

    static void ExpectZeros(const BreathingResults& r) {
        for (int i = 0; i < BreathingResults::kCount; ++i) EXPECT_EQ(r[i], 0.0f) << i;
    }
    static void ExpectZeros(const StandingResults& r) {
        for (int i = 0; i < StandingResults::kCount; ++i) EXPECT_EQ(r[i], 0.0f) << i;
    }
    static void ExpectZeros(const HrvResults& r) {
        for (int i = 0; i < HrvResults::kCount; ++i) EXPECT_EQ(r[i], 0.0f) << i;
    }

    std::vector<int16_t> restingRr, laterRestingRr;
    // Store expects nonzero ids, which leaves 0 free to mean "no part" in the expected rows.
    int r1 = 0, r2 = 0, r3 = 0, b0 = 0, b1 = 0, o1 = 0, o2 = 0, o3 = 0, o4 = 0, o5 = 0, o6 = 0;
};

TEST_F(ResultList, RestingRowsInDateOrderWithTheUnreadableRowEmpty) {
    source.LoadResultList(clientA, PROTOCOL_RESTING, PART_BASELINE);
    const std::vector<TestSummary>& list = source.GetResultList();
    ASSERT_EQ(list.size(), 3u);
    const int ids[] = {r1, r2, r3};
    const double dates[] = {46000.5, 46003.5, 46005.5};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].firstDataId, ids[i]);
        // A resting row holds its own part in firstDataId and has no second one.
        EXPECT_EQ(list[i].secondDataId, 0);
        EXPECT_EQ(list[i].testType, PROTOCOL_RESTING);
        EXPECT_EQ(list[i].date.m_dt, dates[i]);
        // The row keeps its id, type and date, checked above; its hrv values are checked after the
        // loop.
        if (i == 1) continue;  // unreadable
        ExpectZeros(list[i].breathing);
        ExpectZeros(list[i].standing);
    }
    // Compared without tolerance, so the direct run needs the same settings, including the 300 s
    // stored with the part.
    ExpectSameResults(list[0].hrv, AnalyseDirectly(restingRr, 300).results);
    // Not the values of the row before, and no 0 that would read as a result.
    for (int i = 0; i < HrvResults::kCount; ++i) EXPECT_TRUE(std::isnan(list[1].hrv[i])) << i;
    ExpectSameResults(list[2].hrv, AnalyseDirectly(laterRestingRr, 300).results);

    source.LoadResultList(clientA, PROTOCOL_RESTING, PART_BASELINE);  // rebuilt, not appended
    EXPECT_EQ(source.GetResultList().size(), 3u);
}

TEST_F(ResultList, BreathingRowCarriesItsBaselineAndBreathingResults) {
    source.LoadResultList(clientA, PROTOCOL_BREATHING, PART_TEST);
    const std::vector<TestSummary>& list = source.GetResultList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].firstDataId, b0);
    EXPECT_EQ(list[0].secondDataId, b1);
    EXPECT_EQ(list[0].testType, PROTOCOL_BREATHING);
    // The intervals swing 1000 +/- 100 ms, giving 1100/900 = 1.222. The tolerance covers beats
    // that miss the exact peak of the sine and the rounding to 4 ms.
    EXPECT_NEAR(list[0].breathing[BRTH_EI_RATIO], 1100.0 / 900.0, 0.02);
    ExpectZeros(list[0].hrv);

    // This reload changes what the reference above refers to, so the list is fetched again.
    source.LoadResultList(clientA, PROTOCOL_BREATHING, PART_BASELINE);
    ASSERT_EQ(source.GetResultList().size(), 1u);
    EXPECT_NE(source.GetResultList()[0].hrv[HRV_MEAN_HR], 0.0f);
    EXPECT_EQ(source.GetResultList()[0].firstDataId, 0);  // no baseline before a baseline
    // Unlike a resting row, a breathing baseline listed by itself sits in secondDataId.
    EXPECT_EQ(source.GetResultList()[0].secondDataId, b0);
}

TEST_F(ResultList, StandingRowsOutsideTheStandingViewHaveNoStandingResults) {
    state.mode = MODE_SUMMARY;
    source.LoadResultList(clientA, PROTOCOL_ORTHOSTATIC, PART_TEST);
    const std::vector<TestSummary>& list = source.GetResultList();
    ASSERT_EQ(list.size(), 3u);
    const int first[] = {o2, 0, o5};  // o4 follows another test part
    const int second[] = {o3, o4, o6};
    // Ordered by the date of the test part. o1 appears nowhere, because o2 is the baseline
    // directly before o3.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].firstDataId, first[i]);
        EXPECT_EQ(list[i].secondDataId, second[i]);
        ExpectZeros(list[i].standing);
    }
}

TEST_F(ResultList, StandingPairsAndTheSelectedIdsOfTheLastPair) {
    state.mode = MODE_SUMMARY;
    // Runs in the same mode as the test above, so the standing results come from this loader and
    // not from the mode. o1 and o4 have no partner and drop out.
    source.LoadStandingResultList(clientA);
    const std::vector<TestSummary>& list = source.GetResultList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].firstDataId, o2);
    EXPECT_EQ(list[0].secondDataId, o3);
    // A pair carries the date of its baseline, not the 46002.402 of its test part.
    EXPECT_EQ(list[0].date.m_dt, 46002.4);
    EXPECT_EQ(list[1].firstDataId, o5);
    EXPECT_EQ(list[1].secondDataId, o6);
    EXPECT_EQ(list[1].date.m_dt, 46004.4);
    for (const TestSummary& s : list) {
        EXPECT_EQ(s.testType, PROTOCOL_ORTHOSTATIC);
        // against the resting part of its own pair (mean 1000: recovery at beat 28)
        EXPECT_FLOAT_EQ(s.standing[STND_MAX_HR], 93.75f);
        // Index 29, the 30th beat, is 640 + 20 x 15 = 940 ms; index 14, the 15th, is 640 ms. The
        // peak rate above is 60000 / 640 = 93.75.
        EXPECT_FLOAT_EQ(s.standing[STND_RATIO_30_15], 940.0f / 640.0f);
        EXPECT_GT(s.standing[STND_RECOVERY_TIME], s.standing[STND_TIME_TO_MAX_HR]);
        ExpectZeros(s.hrv);
    }
    // Both pairs store the same beats, so the values must agree exactly.
    EXPECT_EQ(list[0].standing[STND_RECOVERY_TIME], list[1].standing[STND_RECOVERY_TIME]);
    EXPECT_EQ(state.selectedDataId, o5);
    EXPECT_EQ(state.secondDataId, o6);
}

TEST_F(ResultList, NoDatabaseGivesEmptyLists) {
    source.LoadResultList(clientA, PROTOCOL_RESTING, PART_BASELINE);
    // The list must hold rows first, or the empty list below would not show that a failed load
    // clears old ones.
    ASSERT_FALSE(source.GetResultList().empty());
    state.database = nullptr;
    source.LoadResultList(clientA, PROTOCOL_RESTING, PART_BASELINE);
    EXPECT_TRUE(source.GetResultList().empty());
    // r1 is a stored, readable part, so only the missing database can make this false.
    EXPECT_FALSE(source.AnalyseTestData(r1, 0));
}

}  // namespace
