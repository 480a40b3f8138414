// Tests for InterpolateExcludedBeats: the R-R series rebuilt around excluded beats.
//
// Test organization:
//   Cases.*   worked examples as one table: runs in the middle, at the start,
//             at the end, rising and falling lines, counts that differ
#include "InterpolateExcludedBeats.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    std::vector<int16_t> rr;
    std::vector<int32_t> positions;
    std::vector<int16_t> expected;
};

class InterpolateExcludedBeatsCases : public ::testing::TestWithParam<Case> {};

TEST_P(InterpolateExcludedBeatsCases, RebuildsSeries) {
    const Case& c = GetParam();
    EXPECT_EQ(InterpolateExcludedBeats(c.rr, c.positions), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterpolateExcludedBeatsCases,
    ::testing::Values(
        Case{"NothingExcluded", {800, 810, 820}, {10, 20, 30}, {800, 810, 820}},
        Case{"PositionZeroIsKept", {800, 810}, {0, 20}, {800, 810}},
        // 800 + (20 x 1) / 2
        Case{"MiddleBeat", {800, 1400, 820}, {10, -20, 30}, {800, 810, 820}},
        // 800 + 100 / 3 and 800 + 200 / 3, truncated
        Case{"TwoBeatsTruncated", {800, 1, 2, 900}, {10, -20, -30, 40}, {800, 833, 866, 900}},
        // 900 - 100 / 3 = 867 and 900 - 200 / 3 = 834: truncated toward zero
        Case{"FallingLineTruncatedTowardZero", {900, 5, 5, 800}, {1, -2, -3, 4}, {900, 867, 834, 800}},
        Case{"LastTwoDropped", {800, 810, 820, 830}, {1, 2, -3, -4}, {800, 810}},
        Case{"FirstBeatKeepsInterval", {700, 800, 810}, {-1, 2, 3}, {700, 800, 810}},
        // the first excluded beat is written; the second lies between 700 and 800
        Case{"FirstTwoExcluded", {700, 760, 800}, {-1, -2, 3}, {700, 750, 800}},
        Case{"TwoRuns", {800, 0, 900, 0, 0, 0, 1000}, {1, -2, 3, -4, -5, -6, 7}, {800, 850, 900, 925, 950, 975, 1000}},
        Case{"AllExcluded", {800, 810, 820}, {-1, -2, -3}, {800}},
        Case{"MorePositionsThanIntervals", {800, 1400, 820}, {1, -2, 3, 4, -5}, {800, 810, 820}},
        Case{"MoreIntervalsThanPositions", {800, 810, 820}, {1, 2}, {800, 810}},
        Case{"Empty", {}, {}, {}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
