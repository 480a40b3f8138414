// Tests for the two hand-over buffers: SerialChannel (serial ECG unit, newer
// values lost when full) and PulseChannel (pulse-wave unit, oldest overwritten).
//
// Test organization:
//   SerialChannel.* hand-over, loss rule at the capacity, clear
//   PulseChannel.*  oldest-first hand-over across the ring's end, overwrite rule
#include "PulseChannel.h"
#include "SerialChannel.h"

#include <gtest/gtest.h>

TEST(SerialChannel, KeepsFirstThousandAndFlagsOverflow) {
    SerialChannel channel;
    for (int i = 0; i < 1500; ++i)
        EXPECT_EQ(channel.Store(static_cast<uint16_t>(i)), i < SerialChannel::kCapacity);
    bool overflowed = false;
    ASSERT_EQ(channel.HandOver(overflowed), SerialChannel::kCapacity);
    EXPECT_TRUE(overflowed);
    EXPECT_EQ(channel.ReadValue(0), 0);
    EXPECT_EQ(channel.ReadValue(999), 999);
    // The next hand-over starts empty and without the flag.
    EXPECT_TRUE(channel.Store(7));
    EXPECT_EQ(channel.HandOver(overflowed), 1);
    EXPECT_FALSE(overflowed);
    EXPECT_EQ(channel.ReadValue(0), 7);
    EXPECT_EQ(channel.ReadValue(-1), 0);
    EXPECT_EQ(channel.ReadValue(SerialChannel::kCapacity), 0);
    channel.Clear();
    EXPECT_EQ(channel.ReadCount(), 0);
    EXPECT_EQ(channel.HandOver(overflowed), 0);
}

TEST(PulseChannel, HandsOverNewestOldestFirst) {
    struct Case { int before; int burst; };
    // before: values handed over first, so the ring start sits mid-ring.
    const Case cases[] = {{0, 10}, {0, 512}, {0, 600}, {500, 20}, {300, 600}, {511, 1025}};
    for (const Case& c : cases) {
        PulseChannel channel;
        for (int i = 0; i < c.before; ++i)
            channel.Store(1);
        channel.HandOver();
        for (int i = 0; i < c.burst; ++i)
            channel.Store(static_cast<uint16_t>(i));
        int kept = std::min(c.burst, PulseChannel::kCapacity);
        EXPECT_EQ(channel.OverflowCount(), c.burst - kept);
        ASSERT_EQ(channel.HandOver(), kept);
        for (int i = 0; i < kept; ++i)
            ASSERT_EQ(channel.ReadValue(i), c.burst - kept + i) << c.before << "/" << c.burst << " at " << i;
        EXPECT_EQ(channel.OverflowCount(), 0);
        EXPECT_EQ(channel.HandOver(), 0);
    }
}
