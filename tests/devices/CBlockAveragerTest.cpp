// Tests for CBlockAverager: one value per block, the block's last sample.
#include "CBlockAverager.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CBlockAveragerTest, BlockOfTenFedOneToTwentyFiveYieldsTenAndTwenty) {
    CBlockAverager filter(32);
    filter.Init(10);
    std::vector<float> outputs;
    // 25 samples complete two blocks, at 10 and 20. The remaining five, 21 to 25, show up in
    // GetCount but leave the output alone.
    for (int i = 1; i <= 25; ++i)
        if (filter.Add(static_cast<float>(i))) outputs.push_back(filter.GetOutput());
    EXPECT_EQ(outputs, (std::vector<float> {10.0f, 20.0f}));
    EXPECT_EQ(filter.GetCount(), 5);
    EXPECT_EQ(filter.GetOutput(), 20.0f);  // held until the next block ends
}

TEST(CBlockAveragerTest, InitRestartsTheBlockAndClearsTheOutput) {
    CBlockAverager filter(3);
    filter.Add(1.0f);
    filter.Add(2.0f);
    filter.Add(3.0f);
    filter.Add(4.0f);
    // Init comes in the middle of a block: 3 has been put out and 4 already counts towards the
    // next block. If that count survived, 7 would complete the new block of two instead of 8.
    filter.Init(2);
    EXPECT_EQ(filter.GetCount(), 0);
    EXPECT_EQ(filter.GetOutput(), 0.0f);
    EXPECT_EQ(filter.Add(7.0f), 0);
    EXPECT_EQ(filter.Add(8.0f), 1);
    EXPECT_EQ(filter.GetOutput(), 8.0f);
}

TEST(CBlockAveragerTest, BlockSizeBelowOneYieldsEverySample) {
    // Sizes of 0 and below act like 1, so each Add completes a block.
    for (int size : {0, 1, -4}) {
        SCOPED_TRACE(size);
        CBlockAverager filter(size);
        EXPECT_EQ(filter.Add(5.0f), 1);
        EXPECT_EQ(filter.GetOutput(), 5.0f);
        EXPECT_EQ(filter.Add(6.0f), 1);
        EXPECT_EQ(filter.GetOutput(), 6.0f);
    }
}
