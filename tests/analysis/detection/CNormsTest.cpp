// Tests for CNorms: the built-in table and both export sets of the norm library.
//
// Test organization:
//   BuiltIn.*   kind 1: defaults and the four age bands
//   Library.*   fake libraries with chosen export sets, through the driver folder
#include "CNorms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

struct Norms {
    bool valid;
    float low[12];
    float high[12];
};

Norms Ask(const std::string& library, int kind, int seconds, int age, int sex) {
    CNorms norms(library);
    norms.Lookup(kind, seconds, age, sex);
    Norms n{};
    n.valid = norms.IsValid();
    norms.GetLow(n.low);
    norms.GetHigh(n.high);
    return n;
}

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("TAVIMO_DRIVER_DIR", FAKE_NORM_DIR, 1); }
};

}  // namespace

TEST(CNormsBuiltIn, RecordsStartZeroedBeforeAnyLookup) {
    CNorms norms("norm.dll");
    EXPECT_FALSE(norms.IsValid());
    float low[12], high[12];
    norms.GetLow(low);
    norms.GetHigh(high);
    for (int e = 0; e < 12; ++e) {
        EXPECT_EQ(low[e], 0.0f) << e;
        EXPECT_EQ(high[e], 0.0f) << e;
    }
}

TEST(CNormsBuiltIn, AgeBandsReplaceThePowerEntries) {
    struct Case {
        int age;
        float low[5];   // entries 4, 5, 6, 8, 10
        float high[5];
    };
    const Case cases[] = {
        {0, {7.2f, 6.6f, 5.9f, 3.8f, 0.6f}, {9.1f, 8.6f, 8.0f, 7.0f, 2.4f}},  // defaults
        {30, {7.57f, 7.04f, 6.24f, 4.56f, 0.2f}, {9.47f, 8.98f, 8.3f, 7.79f, 1.99f}},
        {31, {7.36f, 6.84f, 6.08f, 4.19f, 0.41f}, {9.27f, 8.77f, 8.14f, 7.42f, 2.21f}},
        {50, {7.16f, 6.64f, 5.93f, 3.82f, 0.63f}, {9.07f, 8.57f, 7.99f, 7.05f, 2.42f}},
        {51, {6.96f, 6.43f, 5.77f, 3.45f, 0.84f}, {8.87f, 8.37f, 7.83f, 6.68f, 2.64f}},
        {99, {6.96f, 6.43f, 5.77f, 3.45f, 0.84f}, {8.87f, 8.37f, 7.83f, 6.68f, 2.64f}},
    };
    const int entries[5] = {4, 5, 6, 8, 10};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        // No library, no duration: kind 1 needs neither.
        const Norms n = Ask("missing.dll", 1, 0, c.age, 1);
        ASSERT_TRUE(n.valid);
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(n.low[entries[k]], c.low[k]) << entries[k];
            EXPECT_EQ(n.high[entries[k]], c.high[k]) << entries[k];
        }
        EXPECT_EQ(n.low[0], 59.5f);
        EXPECT_EQ(n.high[1], 220.5f);
        EXPECT_EQ(n.low[3], 2.7f);  // stays a logarithm
        EXPECT_EQ(n.high[3], 4.2f);
        for (int e : {2, 7, 9, 11}) EXPECT_EQ(n.low[e], 0.0f) << e;
    }
}

TEST_F(LibraryTest, ByTypeExportsWinAndPassTheirArguments) {
    const Norms n = Ask("fakenorm_bytype.dll", 0, 300, 42, 1);
    ASSERT_TRUE(n.valid);
    EXPECT_EQ(n.low[8], 1.0f);  // by-type set, although the plain set is complete too
    EXPECT_EQ(n.low[5], 10.0f);
    EXPECT_EQ(n.high[5], 20.0f);
    EXPECT_EQ(n.low[0], 42.0f);
    EXPECT_EQ(n.low[1], 1.0f);
    EXPECT_EQ(n.low[2], 300.0f);
    EXPECT_EQ(n.low[11], 0.0f);
    // ln RMSSD 3.0 comes back in ms.
    EXPECT_NEAR(n.low[3], 20.09f, 0.005f);
    EXPECT_NEAR(n.high[3], std::exp(3.0f), 1e-5f);
}

TEST_F(LibraryTest, ByTypeKeepsTheLogarithmForOtherKinds) {
    const Norms n = Ask("fakenorm_bytype.dll", 2, 600, 70, 0);
    ASSERT_TRUE(n.valid);
    EXPECT_EQ(n.low[11], 2.0f);
    EXPECT_EQ(n.low[2], 600.0f);
    EXPECT_EQ(n.low[3], 3.0f);
    EXPECT_EQ(n.high[3], 3.0f);
}

TEST_F(LibraryTest, PlainExportsAreTheFallback) {
    const Norms n = Ask("fakenorm_plain.dll", 0, 300, 25, 0);
    ASSERT_TRUE(n.valid);
    EXPECT_EQ(n.low[8], 2.0f);
    EXPECT_EQ(n.low[0], 25.0f);
    EXPECT_EQ(n.low[1], 0.0f);
    EXPECT_EQ(n.high[7], 0.0f);  // the fifth argument of GetNormHigh is 0
    EXPECT_NEAR(n.low[3], 20.09f, 0.005f);
    EXPECT_NEAR(n.high[3], 20.09f, 0.005f);
}

TEST_F(LibraryTest, ExportSetRules) {
    struct Case {
        const char* library;
        int kind;
        float path;  // entry 8: 1 by type, 2 plain
        bool exponentiated;
    };
    const Case cases[] = {
        {"fakenorm_plain.dll", 2, 2.0f, true},          // plain: ln RMSSD always comes back in ms
        {"fakenorm_bytypenomean.dll", 0, 2.0f, true},   // an incomplete by-type set is not used
        {"fakenorm_bytypenomean.dll", 2, 2.0f, true},
        {"fakenorm_bytype.dll", 2, 1.0f, false},        // by type: only kind 0 is exponentiated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.library << " kind " << c.kind);
        const Norms n = Ask(c.library, c.kind, 300, 45, 1);
        ASSERT_TRUE(n.valid);
        EXPECT_EQ(n.low[8], c.path);
        EXPECT_EQ(n.low[11], c.path == 2.0f ? -1.0f : static_cast<float>(c.kind));
        for (const float* record : {n.low, n.high}) {
            if (c.exponentiated) {
                EXPECT_NEAR(record[3], 20.09f, 0.005f);
            } else {
                EXPECT_EQ(record[3], 3.0f);
            }
        }
    }
}

TEST_F(LibraryTest, ValidityNeedsLowHfHighLfAndMeanTp) {
    struct Case {
        const char* library;  // the plain set with one entry of one record 0
        bool valid;
    };
    const Case cases[] = {
        {"fakenorm_zerolowhf.dll", false},  {"fakenorm_zerohighlf.dll", false},
        {"fakenorm_zeromeantp.dll", false}, {"fakenorm_zerolowlf.dll", true},
        {"fakenorm_zerohighhf.dll", true},  {"fakenorm_zeromeanhf.dll", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        const Norms n = Ask(c.library, 0, 300, 33, 1);
        EXPECT_EQ(n.valid, c.valid);
        // Invalid norms keep what the library returned, ln RMSSD included.
        EXPECT_EQ(n.low[0], 33.0f);
        if (c.valid) {
            EXPECT_NEAR(n.low[3], 20.09f, 0.005f);
        } else {
            EXPECT_EQ(n.low[3], 3.0f);
        }
    }
}

TEST_F(LibraryTest, NoUsableAnswerLeavesTheObjectInvalid) {
    struct Case {
        const char* library;
        int seconds;
        int age;
    };
    const Case cases[] = {
        {"fakenorm_lowhigh.dll", 300, 40},  // GetNormLow and GetNormHigh only
        {"fakenorm_missing.dll", 300, 40},  // no such library
        {"fakenorm_bytype.dll", 0, 40},     // no length
        {"fakenorm_bytype.dll", 300, 0},    // no age
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        EXPECT_FALSE(Ask(c.library, 0, c.seconds, c.age, 1).valid);
    }
}

TEST_F(LibraryTest, ZeroKeyEntryGivesInvalidNormsButKeepsTheValues) {
    const Norms n = Ask("fakenorm_zerolowhf.dll", 0, 300, 33, 1);
    EXPECT_FALSE(n.valid);
    EXPECT_EQ(n.low[8], 0.0f);
    EXPECT_EQ(n.low[0], 33.0f);
    EXPECT_EQ(n.high[6], 2.0f);
    EXPECT_EQ(n.low[3], 3.0f);  // not exponentiated when invalid
}

TEST_F(LibraryTest, ValidLookupAfterInvalidOneIsValid) {
    CNorms norms("fakenorm_plain.dll");
    norms.Lookup(0, 0, 40, 1);
    EXPECT_FALSE(norms.IsValid());
    norms.Lookup(0, 300, 40, 1);
    EXPECT_TRUE(norms.IsValid());
    norms.Lookup(0, 300, 0, 1);
    EXPECT_FALSE(norms.IsValid());
}
