// Tests for the report numbers without Qt (also run under ASan and UBSan):
// axis steps, truncated texts, pixel clamps, table rows and their cells, the
// balance classification, trend positions and DIB block checks.
//
// Test organization:
//   AxisStep.*       NiceAxisStep: the worked examples; hostile ranges return at once
//   Texts.*          FormatTruncated, IntPower, BeatRate and PlotPixel edges
//   TableCells.*     splitting rows; unequal rows; an empty first row
//   RestingRows.*    norm limits and the "*"; the layout without norms; NaN results
//   TestRows.*       breathing and orthostatic rows as the table printer reads them
//   Balance.*        the nine sentences; a value on a limit is normal
//   Trend.*          labels by k x step; clamped and skipped points
//   DibBlocks.*      sizes in 64 bits with a cap; blocks checked before reading
#include "BalanceClassification.h"
#include "DibBlock.h"
#include "ProgressTrend.h"
#include "ReportNumbers.h"
#include "ReportRows.h"
#include "ReportTable.h"

#include "ScopedEnv.h"
#include "TextFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// In the usable cases the step times one less than the tick count gives the range: 5 x 20 = 100, 9
// x 5 = 45, 9 x 0.2 = 1.8, 4 x 0.5 = 2. A range that is zero, negative or not finite gives step 0
// with 0 decimals, and so does a single tick, which leaves no interval to divide by.
TEST(AxisStep, WorkedExamplesAndHostileRanges) {
    struct Case {
        float range;
        int ticks;
        float step;
        int decimals;
    } cases[] = {
        {100, 6, 20, 0}, {45, 10, 5, 1}, {1.8f, 10, 0.2f, 2}, {0, 10, 0, 0}, {2, 5, 0.5f, 2},
        {kInf, 10, 0, 0}, {-kInf, 10, 0, 0}, {kNaN, 10, 0, 0}, {-1, 10, 0, 0}, {5, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a call that returns early without setting the
        // decimals is caught.
        int decimals = -1;
        EXPECT_FLOAT_EQ(NiceAxisStep(c.range, c.ticks, &decimals), c.step) << c.range << "/" << c.ticks;
        EXPECT_EQ(decimals, c.decimals) << c.range << "/" << c.ticks;
    }
    // Extreme but finite ranges end, and the step covers them.
    for (float range : {1e-30f, 3e38f, 1e-7f}) {
        int decimals = 0;
        const float step = NiceAxisStep(range, 10, &decimals);
        // The product is formed in double: near 3e38 ten float steps could exceed the largest
        // float and become infinite, which would satisfy the check for the wrong reason.
        EXPECT_GE(10.0 * step, range);
        EXPECT_LE(decimals, 9);
    }
}

TEST(Texts, TruncatedPowersRatesAndClamps) {
    // Cut, not rounded: rounding would give "3.0".
    EXPECT_EQ(FormatTruncated(2.96f, 1), "2.9");
    EXPECT_EQ(FormatTruncated(-1.0f, 0), "-1");
    EXPECT_EQ(FormatTruncated(60.0f, 0), "60");
    EXPECT_EQ(FormatTruncated(0.5f, 2), "0.50");
    EXPECT_EQ(FormatTruncated(kNaN, 1), "nan");
    EXPECT_EQ(FormatTruncated(-kInf, 2), "-inf");

    EXPECT_DOUBLE_EQ(IntPower(2, 3), 8);
    EXPECT_DOUBLE_EQ(IntPower(2, -2), 0.25);
    EXPECT_DOUBLE_EQ(IntPower(7, 0), 1);

    // 60000 ms divided by 600 ms gives 100 beats a minute. An interval of 0 gives infinity instead
    // of an error, and PlotPixel has to cope with that below.
    EXPECT_DOUBLE_EQ(BeatRate(600), 100);
    EXPECT_TRUE(std::isinf(BeatRate(0)));
    EXPECT_LT(BeatRate(-5), 0);
    // The arguments are value, lower bound, upper bound and the result for NaN. Infinities go to
    // the bound on their side, NaN has no side and takes the last argument, and 3.9 is cut to 3.
    // Clamping has to precede the conversion to int, because converting a value such as 1e300 is
    // undefined behaviour.
    EXPECT_EQ(PlotPixel(BeatRate(0), 0, 400, 0), 400);
    EXPECT_EQ(PlotPixel(-kInf, 0, 400, 7), 0);
    EXPECT_EQ(PlotPixel(kNaN, 0, 400, 7), 7);
    EXPECT_EQ(PlotPixel(1e300, -5, 5, 0), 5);
    EXPECT_EQ(PlotPixel(3.9, 0, 10, 0), 3);

    ScopedEnv env;
    env.Set("LC_ALL", "C");
    EXPECT_EQ(LocaleDateOnly(OleDateTime(1961, 3, 5, 6, 30, 0)), "03/05/1961");
    OleDateTime null;
    // A date with null status prints as an empty text, not as the day its stored number would
    // give.
    null.SetStatus(OleDateTime::null);
    EXPECT_EQ(LocaleDateOnly(null), "");
}

// The bar ends a cell instead of separating two, so text after the last bar is dropped: "a|b|lost"
// has two cells. A row builder that forgets the closing bar loses its last cell.
TEST(TableCells, SplittingAndUnequalRows) {
    EXPECT_EQ(SplitTableRow("a|b|c|"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(SplitTableRow("a|b|lost"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(SplitTableRow("").empty());
    EXPECT_EQ(SplitTableRow(" | |"), (std::vector<std::string>{" ", " "}));

    const auto table = ParseTable({"h1|h2|", "a|b|", "c|d|tail"});
    ASSERT_TRUE(table);
    EXPECT_EQ(table->columns, 2);
    EXPECT_EQ(table->rows, 3);
    // Cell takes the column first, then the row, both from 0: (1, 2) is the second cell of
    // "c|d|tail".
    EXPECT_EQ(table->Cell(1, 2), "d");
    // Four cells against none: rows that disagree on their number of cells are refused as a whole.
    // Rows that are all empty do agree, so the next table is valid with zero columns.
    EXPECT_FALSE(ParseTable({"a|b|c|d|", ""}));
    const auto empty = ParseTable({"", ""});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->columns, 0);
}

HrvResults SomeResults() {
    HrvResults r;
    r.meanHeartRate = 75.25f;
    r.meanRR = 797.3f;
    r.sdnn = 40.0f;
    r.rmssd = 30.0f;
    r.totalPower = 1200.0f;  // ln 7.09
    r.vlfPower = 300.0f;
    r.lfPower = 500.0f;
    r.lfNormalised = 55.5f;
    r.hfPower = 400.0f;
    r.hfNormalised = 44.5f;
    r.lfHfRatio = 1.25f;
    return r;
}

TEST(RestingRows, NormLimitsMarkOnlyValuesOutside) {
    const NormRanges norms = [] {
        NormRanges n;
        // Wide limits for every entry first, so that only the heart rate and the total power,
        // narrowed below, can produce a mark.
        for (int e = 0; e < NORM_ENTRY_COUNT; ++e) { n.low[e] = 0; n.high[e] = 100; }
        n.low[NORM_HEART_RATE] = 59.5f;
        n.high[NORM_HEART_RATE] = 95.5f;
        n.low[NORM_TOTAL_POWER] = 7.5f;
        n.high[NORM_TOTAL_POWER] = 9.0f;
        return n;
    }();
    HrvResults r = SomeResults();
    r.meanHeartRate = 95.5f;  // on the limit: inside
    // Both limits belong to the range. Outside it two marks appear together: "*" behind the value
    // and "<!>" behind the reference.
    EXPECT_EQ(RestingTimeRows(r, &norms)[1], "Mean HR|bpm| 95.5|(59.5-95.5)|");
    r.meanHeartRate = 95.6f;
    EXPECT_EQ(RestingTimeRows(r, &norms)[1], "Mean HR|bpm| 95.6*|(59.5-95.5)<!>|");
    r.meanHeartRate = 59.4f;
    EXPECT_EQ(RestingTimeRows(r, &norms)[1], "Mean HR|bpm| 59.4*|(59.5-95.5)<!>|");
    // ln TP = 7.09 is below 7.5: the "*" follows the Ln cell, not the power.
    const std::vector<std::string> freq = RestingFrequencyRows(r, &norms);
    EXPECT_EQ(freq[1], "Total Power|ms2/Hz|1200.0|7.1*|(7.5-9.0)<!>|");
    EXPECT_EQ(freq[6], "HF norm|n.u.| 44.5| | - - - |");
    // The limits of this row apply to the logarithm: ln 1.25 = 0.22 prints as 0.2 and lies within
    // 0 to 100, so there is no mark. HF norm above has no limits and shows dashes.
    EXPECT_EQ(freq[7], "LF / HF| |  1.2|0.2|(0.0-100.0)|");

    const std::vector<std::string> time = RestingTimeRows(r, &norms);
    ASSERT_EQ(time.size(), 8u);
    EXPECT_EQ(time[0], " |Unit|Record|Ref.|");
    EXPECT_EQ(time[2], "Mean RR|ms|797.3| - - - |");
    // The blank last row still needs its four bars, since a row with another number of cells would
    // make ParseTable refuse the table.
    EXPECT_EQ(time[7], " | | | |");
    EXPECT_EQ(ParseTable(time)->columns, 4);
    EXPECT_EQ(ParseTable(freq)->columns, 5);
}

// A null norms pointer selects another layout. The time table keeps four columns with an empty
// reference heading, while the frequency table drops its reference column and goes from five to
// four.
TEST(RestingRows, WithoutNormsFourColumnsEach) {
    const HrvResults r = SomeResults();
    const std::vector<std::string> time = RestingTimeRows(r, nullptr);
    const std::vector<std::string> freq = RestingFrequencyRows(r, nullptr);
    EXPECT_EQ(time[0], " |Unit|Record|   |");
    EXPECT_EQ(time[1], "Mean HR|bpm| 75.2| |");
    EXPECT_EQ(time[3], "SDNN|ms| 40.0| - - - |");
    EXPECT_EQ(freq[0], " |Unit|Record|Ln|");
    EXPECT_EQ(freq[4], "HF|ms2/Hz|400.0|6.0|");
    ASSERT_TRUE(ParseTable(time));
    ASSERT_TRUE(ParseTable(freq));
    EXPECT_EQ(ParseTable(time)->columns, 4);
    EXPECT_EQ(ParseTable(freq)->columns, 4);
}

TEST(RestingRows, ResultsThatAreNoNumberPrintDashesAndNoMark) {
    HrvResults r;  // identical intervals: spread 0, powers 0, ratio NaN
    r.meanHeartRate = 75.0f;
    r.lfHfRatio = kNaN;
    NormRanges norms;
    const std::vector<std::string> freq = RestingFrequencyRows(r, &norms);
    // The power 0.0 is a valid number, but its logarithm is minus infinity and prints as dashes.
    // Minus infinity is also below the lower limit 0, so a bare comparison would set the mark;
    // values that are not finite must skip it.
    EXPECT_EQ(freq[1], "Total Power|ms2/Hz|  0.0|  ---|(0.0-0.0)|");  // ln 0
    EXPECT_EQ(freq[7], "LF / HF| |  ---|  ---|(0.0-0.0)|");
    // A part that could not be analysed: every value not finite.
    HrvResults none;
    for (int i = 0; i < HrvResults::kCount; ++i) none[i] = kNaN;
    for (const std::string& row : RestingTimeRows(none, &norms)) {
        EXPECT_EQ(row.find("nan"), std::string::npos) << row;
        EXPECT_EQ(row.find('*'), std::string::npos) << row;
    }
    EXPECT_EQ(RestingTimeRows(none, &norms)[1], "Mean HR|bpm|  ---|(0.0-0.0)|");
    EXPECT_TRUE(ParseTable(freq));
}

// Each entry holds its own index plus a fraction, so a printed cell tells which entry the row
// read: 1.5 comes from entry 1, and RR min with 9.5 from entry 9.
TEST(TestRows, BreathingAndOrthostaticTables) {
    BreathingResults b;
    for (int i = 0; i < BreathingResults::kCount; ++i) b[i] = static_cast<float>(i) + 0.5f;
    const std::vector<std::string> hr = BreathingHeartRateRows(b);
    ASSERT_EQ(hr.size(), 7u);
    EXPECT_EQ(hr[0], "Parameter|Unit|Value|   |");
    EXPECT_EQ(hr[1], "HR min|beats/min|  1.5| |");
    EXPECT_EQ(hr[5], "Mean Variance of HR|beats/min|  5.5|  |");
    EXPECT_EQ(hr[6], "E / I Ratio|a.u.|  6.5|  |");
    const std::vector<std::string> rr = BreathingIntervalRows(b);
    EXPECT_EQ(rr[1], "RR min|ms|  9.5| |");
    EXPECT_EQ(rr[5], "Mean Variance of RR|ms| 13.5| |");

    StandingResults s;
    for (int i = 0; i < StandingResults::kCount; ++i) s[i] = static_cast<float>(i) + 0.25f;
    const std::vector<std::string> ohr = OrthostaticHeartRateRows(s);
    // 6.25 prints as 6.2 because the tie goes to the even digit, so this is entry 6. The ratio two
    // rows down reads entry 5: table order and entry order differ here.
    EXPECT_EQ(ohr[3], "Time HR Max|s|  6.2| |");
    EXPECT_EQ(ohr[4], "Time HR - 75%|s|  7.2| |");
    EXPECT_EQ(ohr[5], "30 : 15 Ratio|a.u.|  5.2|  |");
    EXPECT_EQ(OrthostaticIntervalRows(s).size(), 6u);
    for (const auto& rows : {hr, rr, ohr, OrthostaticIntervalRows(s)}) {
        ASSERT_TRUE(ParseTable(rows));
        EXPECT_EQ(ParseTable(rows)->columns, 4);
    }
}

TEST(Balance, NineSentencesAndLimits) {
    const LnPowerBox box;  // hf 3.8..7.0, lf 5.9..8.0
    struct Case {
        float lf, hf;
        const char* start;
        const char* balance;
    } cases[] = {
        {5.0f, 3.0f, "Maintaining balance between sympathetic and parasympathetic branches at their low", " Within optimal range"},
        {5.0f, 5.0f, "Moderate dominance of the parasympathetic nervous system with low", " Parasympathetic dominance"},
        {5.0f, 7.5f, "Significant dominance of the parasympathetic", " Parasympathetic dominance"},
        {7.0f, 3.0f, "Moderate dominance of the sympathetic nervous system with normal", " Sympathetic dominance"},
        {5.9f, 7.0f, "Maintaining balance between sympathetic and parasympathetic branches at their normal", " Within optimal range"},
        {8.0f, 7.5f, "Moderate dominance of the parasympathetic nervous system with normal", " Parasympathetic dominance"},
        {8.5f, 3.0f, "Significant dominance of the sympathetic", " Sympathetic dominance"},
        {8.5f, 5.0f, "Moderate dominance of the sympathetic nervous system with high", " Sympathetic dominance"},
        {8.5f, 7.5f, "Maintaining balance between sympathetic and parasympathetic branches at their high", " Within optimal range"},
    };
    for (const Case& c : cases) {
        const BalanceClassification b = ClassifyBalance(c.lf, c.hf, box);
        // rfind with position 0 can match only at the beginning, so this tests for a prefix
        // without searching the rest of the sentence.
        EXPECT_EQ(b.sentence.rfind(c.start, 0), 0u) << c.lf << "/" << c.hf << ": " << b.sentence;
        EXPECT_EQ(b.balanceText, std::string("Autonomic Balance: ") + c.balance);
    }
    EXPECT_EQ(ClassifyBalance(5.9f, 3.0f, box).sympatheticText, "Sympathetic Activity:  Within normal range");
    EXPECT_EQ(ClassifyBalance(5.9f, 3.0f, box).parasympatheticText, "Parasympathetic Activity:  Below normal range");
}

TEST(Trend, LabelsPointsAndSkippedValues) {
    std::string labels;
    // Five steps of 0.7 cover 0 to 3.5. Each label is computed from k and not by adding up steps,
    // so rounding errors do not accumulate towards the last one.
    for (int k = 0; k <= 5; ++k) labels += FormatText("%3.1f ", TrendLabelValue(0.0, 3.5f, k));
    EXPECT_EQ(labels, "0.0 0.7 1.4 2.1 2.8 3.5 ");
    EXPECT_EQ(TrendY(150, 40, 140, 100, 600), 100);  // above: the top edge
    EXPECT_EQ(TrendY(20, 40, 140, 100, 600), 600);   // below: the bottom edge
    // Larger values lie higher on the page: 90 is halfway between 40 and 140, so y = 100 + 0.5 x
    // 500 = 350.
    EXPECT_EQ(TrendY(90, 40, 140, 100, 600), 350);
    // Finite values outside the range are clamped, but these yield no point at all. An axis whose
    // two ends are equal does the same, as it would divide by zero.
    EXPECT_FALSE(TrendY(-kInf, 0, 10, 100, 600));
    EXPECT_FALSE(TrendY(kNaN, 0, 10, 100, 600));
    EXPECT_FALSE(TrendY(5, 3, 3, 100, 600));
    // Fifty places share the width: (0 + 1) x 500 / 50 = 10 and (49 + 1) x 10 = 500. Later indexes
    // stay on the right edge.
    EXPECT_EQ(TrendX(0, 0, 500), 10);
    EXPECT_EQ(TrendX(49, 0, 500), 500);
    EXPECT_EQ(TrendX(80, 0, 500), 500);

    HrvResults r;
    r.meanHeartRate = 70;
    r.lfHfRatio = 0;
    EXPECT_EQ(GetTrendValue(r, "HRT"), 70.0f);
    // The trend shows the logarithm of the ratio, so a ratio of 0 becomes infinite and TrendY then
    // skips the point. An unknown name gives 0 instead of failing.
    EXPECT_TRUE(std::isinf(GetTrendValue(r, "LF/HF Ratio")));
    EXPECT_EQ(GetTrendValue(r, "other"), 0.0f);
}

// Writes the lowest byte first, the byte order of DIB headers, whatever the machine uses. The
// index is not checked, so the block must reach at least to at + 3.
void Put32(DibBlock& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(DibBlocks, SizesAndHeaders) {
    // 10 pixels of 24 bits take 30 bytes, and each row is padded to a multiple of 4, hence 32.
    // Three rows make 96, and even a single 1-bit pixel occupies 4 bytes.
    EXPECT_EQ(DibRowBytes(24, 10), 32u);
    EXPECT_EQ(DibImageSize(24, 10, 3), 96u);
    EXPECT_EQ(DibImageSize(1, 1, 1), 4u);
    EXPECT_FALSE(DibImageSize(24, 100000, 100000));           // above the cap
    EXPECT_FALSE(DibImageSize(32, 0xFFFFFFFFu, 0xFFFFFFFFu)); // beyond 64 bits too
    // A depth is raised to the next of 1, 4, 8 and 24. 24 is the highest result, so 32 comes down
    // to it.
    EXPECT_EQ(DibBitCountFor(1), 1);
    EXPECT_EQ(DibBitCountFor(3), 4);
    EXPECT_EQ(DibBitCountFor(8), 8);
    EXPECT_EQ(DibBitCountFor(16), 24);
    EXPECT_EQ(DibBitCountFor(32), 24);

    const auto dib8 = MakeDib(5, 2, 8, 256);
    ASSERT_TRUE(dib8);
    EXPECT_EQ(DibNumColors(*dib8), 256u);
    EXPECT_EQ(DibPaletteSize(*dib8), 1024u);
    // The pixels start behind the 40-byte header and 256 table entries of 4 bytes: 40 + 1024 =
    // 1064.
    EXPECT_EQ(DibBitsOffset(*dib8), 1064u);
    EXPECT_EQ(DibColorTable(*dib8).size(), 256u);
    EXPECT_TRUE(DibFitsBlock(*dib8));

    // The core header: 16-bit sizes, 3-byte table entries.
    DibBlock core(12 + 2 * 3 + 4, 0);
    // The block was sized as 12 header bytes, two 3-byte table entries and one row of 4 bytes.
    // Setting the low byte of each 16-bit field is enough, because the block starts zeroed and the
    // low byte comes first.
    core[0] = 12;
    core[4] = 3;   // width
    core[6] = 1;   // height
    core[8] = 1;   // planes
    core[10] = 1;  // bits
    core[12 + 3] = 0xFF;  // entry 1 blue
    EXPECT_TRUE(DibIsCore(core));
    EXPECT_EQ(DibWidth(core), 3);
    EXPECT_EQ(DibPaletteSize(core), 6u);
    ASSERT_EQ(DibColorTable(core).size(), 2u);
    EXPECT_EQ(DibColorTable(core)[1].blue, 0xFF);
    EXPECT_TRUE(DibFitsBlock(core));
}

TEST(DibBlocks, HostileBlocksAreRefused) {
    // Blocks too short for a header must give zero or false instead of being read past their end.
    EXPECT_FALSE(DibFitsBlock({}));
    EXPECT_EQ(DibWidth({}), 0);
    EXPECT_EQ(DibNumColors(DibBlock(3, 0)), 0u);

    // Each block below is a copy of this accepted one with one property spoiled, so its refusal
    // can be put down to that change. Removing a single byte is already enough.
    const DibBlock good = *MakeDib(10, 10, 24, 0);
    ASSERT_TRUE(DibFitsBlock(good));
    DibBlock truncated(good.begin(), good.end() - 1);
    EXPECT_FALSE(DibFitsBlock(truncated));
    DibBlock manyColours = good;
    // A count this large times 4 bytes an entry wraps around in 32 bits and could look small. The
    // table reader must refuse it as well, not just the size check.
    Put32(manyColours, 32, 0xFFFFFFFFu);  // biClrUsed
    EXPECT_FALSE(DibFitsBlock(manyColours));
    EXPECT_TRUE(DibColorTable(manyColours).empty());
    DibBlock topDown = good;
    // A negative height marks a DIB stored from the top row down. Read as unsigned it would be an
    // enormous row count; the check refuses it.
    Put32(topDown, 8, static_cast<uint32_t>(-10));
    EXPECT_FALSE(DibFitsBlock(topDown));
    DibBlock huge = good;
    Put32(huge, 4, 0x7FFFFFFF);
    Put32(huge, 8, 0x7FFFFFFF);
    EXPECT_FALSE(DibFitsBlock(huge));
    DibBlock badHeader = good;
    // Neither of the two header sizes used in these tests, 12 and 40, so the layout of the fields
    // behind it is unknown.
    Put32(badHeader, 0, 41);
    EXPECT_FALSE(DibFitsBlock(badHeader));
    DibBlock compressed = good;
    Put32(compressed, 16, 1);
    EXPECT_FALSE(DibFitsBlock(compressed));
}

}  // namespace
