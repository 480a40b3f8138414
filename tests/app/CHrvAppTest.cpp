// Tests for the application object without a window: the start-up's
// restore, the client and protocol services and the norm questions.
//
// Test organization:
//   Restore.*   the last client and protocol from the stored settings row
//   Select.*    SelectClient / SelectProtocol and the settings row they write
//   Norms.*     the age rule of GetNormRanges, the ln power defaults
#include "MainWindowHarness.h"
#include "TblClient.h"
#include "TblData.h"
#include "TblInfo.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

// Hands back the ID that Add returns, which the tests pass on to SelectClient or store as the last
// client.
int32_t AddClient(CHrvDatabase& db, const std::string& first, const std::string& last, OleDateTime birthday,
                  int16_t sex = 0) {
    ClientRecord c;
    c.FirstName = first;
    c.LastName = last;
    c.Birthday = birthday;
    c.Sex = sex;
    return TblClient(&db).Add(c);
}

// Reads the stored row before changing it, so every field except these three keeps its value. It
// needs an existing settings row. A failed ASSERT leaves only this helper, and the calling test
// goes on.
void SetInfo(CHrvDatabase& db, uint16_t flags, int32_t lastProtocol, int32_t lastClient) {
    TblInfo table(&db);
    InfoRecord info;
    ASSERT_TRUE(table.Read(info));
    info.Options.Flags = flags;
    info.LastProtocol = lastProtocol;
    info.LastClientID = lastClient;
    ASSERT_TRUE(table.Write(info));
}

}  // namespace

TEST(Restore, LastClientAndProtocolByTheStoredFlags) {
    struct Case {
        uint16_t flags;
        int32_t lastProtocol;
        bool clientExists;
        int protocol;        // expected
        bool clientRestored;
    };
    // -1 is a value that can be restored and gives no protocol, whereas -5 falls back to resting
    // like 7. With the client flag alone, the stored protocol 2 is ignored and resting is
    // expected.
    const Case cases[] = {
        {0, 2, true, PROTOCOL_RESTING, false},
        {OPT_SELECT_LAST_TEST, 2, true, PROTOCOL_ORTHOSTATIC, false},
        {OPT_SELECT_LAST_TEST, -1, true, PROTOCOL_NONE, false},
        // An unknown stored protocol is not restored.
        {OPT_SELECT_LAST_TEST, 7, true, PROTOCOL_RESTING, false},
        {OPT_SELECT_LAST_TEST, -5, true, PROTOCOL_RESTING, false},
        {OPT_SELECT_LAST_CLIENT, 2, true, PROTOCOL_RESTING, true},
        {OPT_SELECT_LAST_CLIENT | OPT_SELECT_LAST_TEST, 1, true, PROTOCOL_BREATHING, true},
        // A deleted client stays selected with an empty record.
        {OPT_SELECT_LAST_CLIENT, 0, false, PROTOCOL_RESTING, true},
    };
    for (const Case& c : cases) {
        // All cases use the same file name, so the old file goes first and no client or settings
        // row carries over from the case before.
        std::remove(CHrvApp::kDatabaseName);
        int32_t id = 0;
        MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
            id = AddClient(db, "Anna", "Berg", OleDateTime(1970, 5, 1, 0, 0, 0));
            // Luis is added before Anna's row is deleted, so the table is not empty and a wrong
            // fallback to some other client would show up in the name checks.
            if (!c.clientExists) {
                (void)AddClient(db, "Luis", "Costa", OleDateTime(1980, 1, 1, 0, 0, 0));
                db.Execute("DELETE FROM TblClient WHERE ClientID = ?", {DaoValue(id)});
            }
            // The ID is stored even when its row was just deleted, which gives a last client that
            // points to no record.
            SetInfo(db, c.flags, c.lastProtocol, id);
        });
        MainWindowHarness h;
        ASSERT_TRUE(h.StartUp());
        const std::string label = "flags " + std::to_string(c.flags) + " protocol " + std::to_string(c.lastProtocol);
        EXPECT_EQ(h.App().GetProtocol(), c.protocol) << label;
        // The ID depends on the flag alone, while the name and record below also need the row to
        // exist. For the deleted client the ID is therefore kept and both texts are empty.
        EXPECT_EQ(h.App().GetClientId(), c.clientRestored ? id : 0) << label;
        EXPECT_EQ(h.App().GetClientName(), c.clientRestored && c.clientExists ? "Anna Berg" : "") << label;
        EXPECT_EQ(h.App().GetClientRecord().FirstName, c.clientRestored && c.clientExists ? "Anna" : "") << label;
    }
}

// Skips PrepareDatabase, so that StartUp has to make the database file itself.
TEST(Restore, MissingDatabaseIsCreated) {
    MainWindowHarness h;
    ASSERT_TRUE(h.StartUp());
    EXPECT_TRUE(std::filesystem::exists(CHrvApp::kDatabaseName));
    EXPECT_EQ(h.App().GetNormDllPath(), "norm.dll");
    EXPECT_EQ(h.App().InstanceLock().GetState(), SingleInstanceLock::State::Held);
}

TEST(Restore, UnusableDatabaseEndsTheProgram) {
    // 4096 bytes of 'x' give a file that exists but has no database header, so opening it has to
    // fail rather than create a new one.
    ASSERT_TRUE(testenv::WriteFile(CHrvApp::kDatabaseName, std::string(4096, 'x')));
    MainWindowHarness h;
    h.Op().AllowBox("not a database");  // the database layer's own report
    h.Op().ExpectBox("Database error");
    EXPECT_FALSE(h.StartUp());
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    // Calling back() on an empty container is undefined, so the test stops here if no box was
    // recorded.
    ASSERT_FALSE(h.Op().boxes.empty());
    EXPECT_EQ(h.Op().boxes.back().icon, MsgIcon::Error);
}

TEST(Select, ClientWithoutRowLeavesNothingOfThePreviousClient) {
    int32_t anna = 0;
    MainWindowHarness::PrepareDatabase(
        [&](CHrvDatabase& db) { anna = AddClient(db, "Anna", "Berg", OleDateTime(1970, 5, 1, 0, 0, 0)); });
    MainWindowHarness h;
    ASSERT_TRUE(h.StartUp());
    h.App().SelectClient(anna);
    // These are set after the client is selected, because SelectClient resets both. Nonzero values
    // make the zeros expected below prove that reset.
    h.App().SetSelectedDataId(5);
    h.App().SetSecondDataId(6);
    EXPECT_EQ(h.App().GetClientName(), "Anna Berg");
    // Only Anna was added, so this ID has no row. It still becomes the current client and is
    // written as the last client, but name, birthday and data selections must be back at their
    // defaults.
    h.App().SelectClient(anna + 100);
    EXPECT_EQ(h.App().GetClientId(), anna + 100);
    EXPECT_EQ(h.App().GetClientName(), "");
    EXPECT_EQ(h.App().GetClientRecord().Birthday.m_dt, ClientRecord{}.Birthday.m_dt);
    EXPECT_EQ(h.App().GetSelectedDataId(), 0);
    EXPECT_EQ(h.App().GetSecondDataId(), 0);
    InfoRecord info;
    ASSERT_TRUE(TblInfo(&h.App().Database()).Read(info));
    EXPECT_EQ(info.LastClientID, anna + 100);
}

TEST(Select, ClientMakesAMissingSettingsRowOfTheCurrentVersion) {
    MainWindowHarness::PrepareDatabase([](CHrvDatabase& db) {
        InfoRecord info;
        ASSERT_TRUE(TblInfo(&db).Read(info));
        info.Version = DB_VERSION_CURRENT;
        ASSERT_TRUE(TblInfo(&db).Write(info));
        // Empties the settings table, so StartUp has to succeed without a row and the calls below
        // show which of them creates one.
        db.Execute("DELETE FROM TblInfo");
    });
    MainWindowHarness h;
    ASSERT_TRUE(h.StartUp());
    // With no row to update, the protocol is kept only in the application object. SelectClient
    // later creates the row and has to carry this protocol into it.
    h.App().SelectProtocol(PROTOCOL_ORTHOSTATIC);
    InfoRecord info;
    EXPECT_FALSE(TblInfo(&h.App().Database()).Read(info)) << "SelectProtocol made a row";
    h.App().SelectClient(3);
    ASSERT_TRUE(TblInfo(&h.App().Database()).Read(info));
    EXPECT_EQ(info.Version, DB_VERSION_CURRENT);
    EXPECT_EQ(info.Options, AppOptions{});
    EXPECT_EQ(info.LastProtocol, PROTOCOL_ORTHOSTATIC);
    EXPECT_EQ(info.LastClientID, 3);
    EXPECT_EQ(h.App().GetDatabaseVersion(), DB_VERSION_CURRENT);
}

TEST(Select, ProtocolNamesAndStoredLastProtocol) {
    MainWindowHarness h;
    ASSERT_TRUE(h.StartUp());
    // -1 and 3 have no name, yet both are stored unchanged. Unknown values are turned away at the
    // next start, as the Restore cases with 7 and -5 show.
    const std::pair<int, const char*> names[] = {{-1, ""},
                                                 {0, "Resting HRV Test"},
                                                 {1, "Metronomic Breathing Test"},
                                                 {2, "Orthostatic Test"},
                                                 {3, ""}};
    for (auto [protocol, name] : names) {
        h.App().SelectProtocol(protocol);
        EXPECT_EQ(h.App().GetProtocolName(), name);
        InfoRecord info;
        ASSERT_TRUE(TblInfo(&h.App().Database()).Read(info));
        EXPECT_EQ(info.LastProtocol, protocol);
    }
}

TEST(Norms, AgeByCalendarYearsOnly6To99) {
    ScopedEnv env;
    // Points to the directory where this test expects the norm library, and is set before StartUp
    // so that it is in place for the whole run.
    env.Set("TAVIMO_DRIVER_DIR", testenv::BuildDir() + "/app");
    int32_t born1990 = 0, invalidBirthday = 0;
    MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
        born1990 = AddClient(db, "Ida", "Fischer", OleDateTime(1990, 12, 31, 0, 0, 0));
        OleDateTime bad;
        bad.SetStatus(OleDateTime::invalid);
        invalidBirthday = AddClient(db, "Tom", "Eriksen", bad);
    });
    MainWindowHarness h;
    ASSERT_TRUE(h.StartUp());
    struct Case {
        int32_t client;
        OleDateTime testDate;
        bool norms;
    };
    // Age is the difference of the years alone: 1996 - 1990 = 6 counts as six on the first of
    // January, although this client, born on 31 December, is still five. The limits are inclusive,
    // so 99 has norms and 100 has none.
    const Case cases[] = {
        {born1990, OleDateTime(1995, 12, 31, 12, 0, 0), false},  // age 5
        {born1990, OleDateTime(1996, 1, 1, 9, 0, 0), true},      // age 6 on the first of January
        {born1990, OleDateTime(2089, 6, 1, 9, 0, 0), true},      // 99
        {born1990, OleDateTime(2090, 6, 1, 9, 0, 0), false},     // 100
        {invalidBirthday, OleDateTime(2020, 6, 1, 9, 0, 0), false},
    };
    for (const Case& c : cases) {
        h.App().SelectClient(c.client);
        float low[12], high[12];
        // -7 marks the array as untouched, because a refused call must not write to it. The other
        // array needs no mark, as it is read only in the case that expects norms.
        std::fill(low, low + 12, -7.0f);
        EXPECT_EQ(h.App().GetNormRanges(low, high, c.testDate), c.norms) << c.testDate.GetYear();
        if (!c.norms) EXPECT_EQ(low[0], -7.0f) << "arrays touched";
        else EXPECT_GT(high[0], low[0]);
    }
}

TEST(Norms, LnPowerDefaultsWithoutNorms) {
    ScopedEnv env;
    env.Set("TAVIMO_DRIVER_DIR", testenv::WorkDir());  // no norm library here
    MainWindowHarness h;
    ASSERT_TRUE(h.StartUp());
    h.App().SelectClient(0);
    // Zeros differ from all four defaults, so an output left unwritten fails. The same numbers in
    // the same order are the defaults of NormState::lnPower in the graph tests.
    float a = 0, b = 0, c = 0, d = 0;
    h.App().GetLnPowerNorms(&a, &b, &c, &d);
    EXPECT_FLOAT_EQ(a, 3.8f);
    EXPECT_FLOAT_EQ(b, 7.0f);
    EXPECT_FLOAT_EQ(c, 5.9f);
    EXPECT_FLOAT_EQ(d, 8.0f);
}

TEST(Select, SelectedTestDateInTheUserLocale) {
    int32_t dataId = 0;
    MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
        const int32_t client = AddClient(db, "Anna", "Berg", OleDateTime(1970, 5, 1, 0, 0, 0));
        TestRecord rec;
        rec.ClientID = client;
        rec.DateCreate = OleDateTime(2024, 3, 7, 14, 5, 9);
        rec.Time = 300;
        dataId = TblData(&db).Add(rec, nullptr, nullptr, nullptr);
    });
    ScopedEnv env;
    // The text follows the user's locale, so it is fixed here. The expected form puts the month
    // first, and GetDay() == 7 confirms that 03/07 is the seventh of March.
    env.Set("LC_ALL", "C");
    MainWindowHarness h;
    ASSERT_TRUE(h.StartUp());
    // 1.0 is a marker: without a selected test the text is empty and the date passed in must keep
    // its value.
    OleDateTime date(1.0);
    EXPECT_EQ(h.App().GetSelectedTestDate(date), "");
    EXPECT_EQ(date.m_dt, 1.0);
    h.App().SetSelectedDataId(dataId);
    EXPECT_EQ(h.App().GetSelectedTestDate(date), "03/07/2024 14:05:09");
    EXPECT_EQ(date.GetDay(), 7);
}
