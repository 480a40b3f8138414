// Tests for the norm library "norm.dll": its answers against the table it was
// generated from, for every age and sex, through CNorms.
#include "CNorms.h"

#include "DynamicLibrary.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

namespace {

// Each of the 8 measures takes three slots in v, so measure m has its low at v[3 * m], its mean at
// v[3 * m + 1] and its high at v[3 * m + 2]. ln RMSSD is m = 2: low v[6], mean v[7], high v[8].
// Sex is 1 for male and 0 for female, as the help page test prints it.
struct Row {
    int ageFrom, ageTo, sex;
    double v[24];  // (low, mean, high) of HR, SDNN, ln RMSSD, ln TP, ln VLF, ln LF, ln HF, ln LF/HF
    std::string sources;
};

// Splits a line into 27 numeric fields (ageFrom, ageTo, sex, then the 24 values) and takes the
// rest as sources. A non-numeric field among the 27 makes std::stod throw.
std::vector<Row> ReadTable() {
    std::vector<Row> rows;
    std::istringstream in(testenv::ReadFile(testenv::DataPath("norms/norms-5min.csv")));
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        std::string f;
        Row r{};
        std::vector<double> numbers;
        while (numbers.size() < 27 && std::getline(fields, f, ',')) numbers.push_back(std::stod(f));
        // A short line is dropped without a message; the row count check in
        // ShowsEveryRowOfTheTable would notice the loss.
        if (numbers.size() < 27) continue;
        r.ageFrom = static_cast<int>(numbers[0]);
        r.ageTo = static_cast<int>(numbers[1]);
        r.sex = static_cast<int>(numbers[2]);
        for (int k = 0; k < 24; ++k) r.v[k] = numbers[3 + k];
        // Without a delimiter this takes the whole rest of the line, so commas between citations
        // stay in the text.
        std::getline(fields, r.sources);
        rows.push_back(r);
    }
    return rows;
}

class NormLibraryTest : public ::testing::Test {
protected:
    // Runs before each test body, so the folder is set before any CNorms or DynamicLibrary exists.
    // The last argument 1 overwrites a value already in the environment.
    void SetUp() override { setenv("TAVIMO_DRIVER_DIR", NORM_LIBRARY_DIR, 1); }
};

}  // namespace

TEST_F(NormLibraryTest, AnswersEveryAgeAndSexFromItsTable) {
    const std::vector<Row> rows = ReadTable();
    ASSERT_REFERENCE_DATA();
    ASSERT_FALSE(rows.empty()) << testenv::DataPath("norms/norms-5min.csv");
    // Maps the table's measure order to record entries. Entries 2, 7, 9 and 11 have no table
    // column and are expected to be 0 below.
    const int entryOf[8] = {0, 1, 3, 4, 5, 6, 8, 10};
    for (int age = 6; age <= 99; ++age) {
        for (int sex : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "age " << age << " sex " << sex);
            const Row* row = nullptr;
            // There is no break, so the last matching row would win if two age bands overlapped.
            for (const Row& r : rows)
                if (r.sex == sex && age >= r.ageFrom && age <= r.ageTo) row = &r;
            ASSERT_NE(row, nullptr) << "table does not cover this age";
            // Both lengths are compared with the same row: for kind 0 the answer must not differ
            // between 300 s and 600 s.
            for (int seconds : {300, 600}) {
                CNorms norms("norm.dll");
                norms.Lookup(0, seconds, age, sex);
                ASSERT_TRUE(norms.IsValid());
                float low[12], high[12];
                norms.GetLow(low);
                norms.GetHigh(high);
                for (int m = 0; m < 8; ++m) {
                    const int e = entryOf[m];
                    double lo = row->v[3 * m], hi = row->v[3 * m + 2];
                    if (e == 3) {  // ln RMSSD comes back in ms
                        lo = std::exp(lo);
                        hi = std::exp(hi);
                    }
                    // The tolerance is relative above 1 and absolute below it: a bound of 60 may
                    // be off by 0.006, a bound of 0.5 by 0.0001.
                    EXPECT_NEAR(low[e], lo, 1e-4 * std::max(1.0, std::fabs(lo))) << "entry " << e;
                    EXPECT_NEAR(high[e], hi, 1e-4 * std::max(1.0, std::fabs(hi))) << "entry " << e;
                    EXPECT_LT(low[e], high[e]) << "entry " << e;
                }
                for (int e : {2, 7, 9, 11}) {
                    EXPECT_EQ(low[e], 0.0f);
                    EXPECT_EQ(high[e], 0.0f);
                }
            }
        }
    }
}

TEST_F(NormLibraryTest, OutsideItsRangeThereAreNoNorms) {
    struct Case {
        int kind, seconds, age, sex;
    };
    // Each case spoils one argument of a lookup that otherwise succeeds: ages just outside 6 to
    // 99, an unknown sex, a negative length, an unknown kind.
    const Case cases[] = {{0, 300, 5, 1}, {0, 300, 100, 0}, {0, 300, 40, 2}, {0, -300, 40, 1}, {3, 300, 40, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.seconds << " " << c.age << " " << c.sex);
        CNorms norms("norm.dll");
        norms.Lookup(c.kind, c.seconds, c.age, c.sex);
        EXPECT_FALSE(norms.IsValid());
    }
}

// Calls the exports directly instead of through CNorms. Their length argument comes after age and
// sex, while CNorms::Lookup takes it before them.
TEST_F(NormLibraryTest, ExportsBothSetsWithTheirArgumentLists) {
    DynamicLibrary library;
    ASSERT_TRUE(library.Load("norm.dll")) << library.LastError();
    auto lowByType = library.Function<NormByTypeFn>("GetNormLowByType");
    auto mean = library.Function<NormPlainFn>("GetNormMean");
    auto high = library.Function<NormHighPlainFn>("GetNormHigh");
    ASSERT_TRUE(lowByType && mean && high && library.Symbol("GetNormHighByType") &&
                library.Symbol("GetNormMeanByType") && library.Symbol("GetNormLow"));
    NormRecord a, b;
    // The exports fill the caller's record and return its address.
    EXPECT_EQ(lowByType(&a, 0, 40, 1, 300), &a);
    EXPECT_EQ(high(&b, 40, 1, 300, 0), &b);
    // The low bound comes from the by-type set and the high bound from the plain one, so this also
    // ties the two sets together.
    EXPECT_LT(a.entry[NORM_HF], b.entry[NORM_HF]);
    NormRecord m;
    m.entry[11] = 5.0f;  // stale value: every entry is written
    mean(&m, 40, 1, 300);
    EXPECT_EQ(m.entry[11], 0.0f);
    EXPECT_GT(m.entry[NORM_TOTAL_POWER], a.entry[NORM_TOTAL_POWER]);
}

// The Help page "Norms" is written from the library's table: every row of the
// project's table appears there with its ranges as the program uses them.
TEST(NormHelpPage, ShowsEveryRowOfTheTable) {
    ASSERT_REFERENCE_DATA();
    const std::vector<Row> rows = ReadTable();
    ASSERT_EQ(rows.size(), 22u);
    const std::string page = testenv::ReadFile(testenv::BuildDir() + "/app/help/norms.html");
    ASSERT_FALSE(page.empty());
    auto range = [](double lo, double hi, int decimals) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "<td>%.*f - %.*f</td>", decimals, lo, decimals, hi);
        return std::string(buf);
    };
    for (const Row& r : rows) {
        // Builds only the start of the table row, without a closing tag, so the page may have
        // further columns. The means v[1], v[4] and v[7] are skipped, and RMSSD is converted from
        // its logarithm to ms.
        const std::string row = "<tr><td>" + std::to_string(r.ageFrom) + " - " + std::to_string(r.ageTo) +
                                "</td><td>" + (r.sex == 1 ? "Male" : "Female") + "</td>" +
                                range(r.v[0], r.v[2], 1) + range(r.v[3], r.v[5], 1) +
                                range(std::exp(r.v[6]), std::exp(r.v[8]), 1);
        EXPECT_NE(page.find(row), std::string::npos) << row;
    }
    // A fixed row that does not depend on ReadTable, so a parsing mistake shared by all rows above
    // cannot hide here.
    EXPECT_NE(page.find("<td>45 - 54</td><td>Male</td><td>51.2 - 88.3</td><td>17.1 - 84.6</td>"), std::string::npos);
}

// Every publication the table cites ("Voss2015 45-54") is listed in the README.
TEST(NormHelpPage, ReadmeListsEverySourceTheTableCites) {
    ASSERT_REFERENCE_DATA();
    const std::string readme = testenv::ReadFile(testenv::SourceDir() + "/README.md");
    std::vector<std::string> bullets;
    // If the heading is absent, find returns npos and substr throws std::out_of_range, which fails
    // the test.
    std::istringstream in(readme.substr(readme.find("## Norms")));
    // rfind with position 0 tests for a prefix. Lines indented by two spaces are joined to the
    // bullet before them, so an author and year split by a line wrap still count as one entry.
    for (std::string line; std::getline(in, line) && line.rfind("Confidence", 0) != 0;) {
        if (line.rfind("- ", 0) == 0) bullets.push_back(line);
        else if (!bullets.empty() && line.rfind("  ", 0) == 0) bullets.back() += line;
    }
    ASSERT_FALSE(bullets.empty());
    std::set<std::pair<std::string, std::string>> cited;  // author, year
    // Captures a capitalized name directly followed by four digits; an age range after the year is
    // ignored. The set keeps one copy of a pair cited by several rows.
    const std::regex key("([A-Z][a-z]+)(\\d{4})");
    for (const Row& r : ReadTable()) {
        for (std::sregex_iterator it(r.sources.begin(), r.sources.end(), key), end; it != end; ++it)
            cited.insert({(*it)[1], (*it)[2]});
        // The word "child" does not fit the pattern, so it is turned into a pair by hand and
        // checked like the others.
        if (r.sources.find("child") != std::string::npos) cited.insert({"children", "2019"});
    }
    // Keeps the loop below from passing on an empty or nearly empty set if the pattern stops
    // matching the table.
    ASSERT_GE(cited.size(), 6u);
    for (const auto& [author, year] : cited) {
        bool listed = false;
        // Author and year must occur in the same bullet; finding them in two different ones is not
        // enough.
        for (const std::string& b : bullets)
            listed = listed || (b.find(author) != std::string::npos && b.find(year) != std::string::npos);
        EXPECT_TRUE(listed) << author << " " << year;
    }
}
