// Tests for BreathingPartId over a breathing pair, a breathing-only row and
// a missing row.
#include "BreathingPartId.h"

#include "StoredTestFixture.h"

namespace {

class BreathingPart : public StoredTestFixture {};

TEST_F(BreathingPart, SelectedTestRowElseSecondIdElseNone) {
    const StoredBeats beats = BeatsAt(RestingIntervals(), kRate);
    const int baseline = Store(beats, PROTOCOL_BREATHING, PART_BASELINE, 46002.5, 120);
    const int breathing = Store(beats, PROTOCOL_BREATHING, PART_TEST, 46002.503, 120);
    struct Case { int selected, second, expected; };
    const Case cases[] = {
        {breathing, 0, breathing},         // breathing-only row selected
        {breathing, baseline, breathing},  // the selected row wins when it is the part
        {baseline, breathing, breathing},  // baseline selected, part in the second id
        {baseline, 0, 0},                  // no part
        {9999, breathing, breathing},      // a missing selected row
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected << "/" << c.second);
        EXPECT_EQ(BreathingPartId(c.selected, c.second), c.expected);
        state.selectedDataId = c.selected;
        state.secondDataId = c.second;
        EXPECT_EQ(BreathingPartId(), c.expected);
    }
}

}  // namespace
