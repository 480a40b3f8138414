// Tests for the stored sessions screen on the real main window.
//
// Test organization:
//   List.*     which parts are listed, their labels, the panel
//   Select.*   the selected and second ids of a clicked test; a test chosen
//              from the keyboard is the one shown, saved and deleted
//   Delete.*   linked parts, breathing-only tests, ids of deleted rows, the
//              question naming the test
//   Comment.*  the note saved without touching the arrays
//   Buttons.*  Send, Export and the Ctrl-armed export reach their actions;
//              Export and Send wait for the next choice; Send's mail with a
//              fake xdg-email: a path holding ';', a failing and a missing one
#include "AppOptions.h"
#include "CWndSelectResults.h"
#include "LocaleDateText.h"
#include "MainWindowHarness.h"
#include "ScreenTestSupport.h"
#include "TblClient.h"
#include "TblData.h"
#include "TblInfo.h"
#include "TestEnv.h"

#include <QTest>

#include <filesystem>
#include <sys/wait.h>

#include <gtest/gtest.h>

using screentest::Centre;

namespace {

// Checks the stored sessions screen on the real main window, from the list of a client's tests to
// selecting, deleting, commenting, exporting and mailing them. Prepare writes one client and its
// test rows before the harness starts and makes that client the current one, so no test has to
// open the client screen. OpenSessions then chooses the protocol and enters the screen, and the
// click helpers work on the listed items. Results are read from the panel, from the application's
// selected and second ids, and from the database. Actions set with SetActions belong to the class
// and are emptied again by the tests that set them.
constexpr Point kNavSessions{600, 208};
// Indexed by protocol number, 0 to 2, in the order of the names here; DeleteText relies on that
// order.
const char* const kProtocolNames[3] = {"Resting HRV Test", "Metronomic Breathing Test", "Orthostatic Test"};

/// The delete question for the test of that protocol recorded at date.
std::string DeleteText(int protocol, const OleDateTime& date) {
    // The date goes through LocaleDateText, the same text the panel is compared with.
    // DeleteText(2, t0) therefore has "Orthostatic Test, " and the local form of t0 as its middle
    // line.
    return std::string("You are about to delete selected session record.\n") + kProtocolNames[protocol] + ", " +
           LocaleDateText(date) + "\nAll data in this record will be lost! Proceed !?";
}

// One stored part of a test. partType 0 is the part that appears in the list, and 1 is a second
// part, which the list leaves out for the protocols tried here. By default it has thirty intervals
// of 800.
struct Row {
    int testType, partType, deviceType;
    OleDateTime date;
    std::vector<int16_t> rr = std::vector<int16_t>(30, 800);
};

/// One client (Sex given) with the rows; their DataIDs in order.
std::vector<int> Prepare(const std::vector<Row>& rows, int16_t sex = 1, uint16_t extraFlags = 0) {
    // Filled inside the lambda in the order of the rows, so ids[i] belongs to rows[i]; the tests
    // depend on this. An ASSERT in there leaves only the lambda, and the ids gathered so far are
    // still returned.
    std::vector<int> ids;
    MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
        ClientRecord c;
        c.FirstName = "Ida";
        c.LastName = "Fischer";
        c.Alias = "ida";
        c.Sex = sex;
        c.Birthday = OleDateTime(1970, 5, 17, 0, 0, 0);
        const int client = TblClient(&db).Add(c);
        ASSERT_GT(client, 0);
        TblInfo info(&db);
        InfoRecord rec;
        ASSERT_TRUE(info.Read(rec));
        rec.Version = DB_VERSION_CURRENT;  // no format step over these rows at the start
        rec.LastClientID = client;
        // Together with LastClientID this flag makes the start select the client. The flags are
        // added with OR, so those already in the record stay set.
        rec.Options.Flags |= OPT_SELECT_LAST_CLIENT | extraFlags;
        ASSERT_TRUE(info.Write(rec));
        TblData data(&db);
        for (const Row& r : rows) {
            TestRecord t;
            t.ClientID = client;
            t.TestType = r.testType;
            t.PartType = r.partType;
            t.DeviceType = r.deviceType;
            t.SampleRate = 250;
            t.Time = 300;
            t.DateCreate = r.date;
            ids.push_back(data.Add(t, &r.rr, nullptr, nullptr));
            ASSERT_GT(ids.back(), 0);
        }
    });
    return ids;
}

CWndSelectResults& Screen(MainWindowHarness& h) { return *h.Dlg().ScreenAs<CWndSelectResults>(OBJ_SELECT_RESULTS); }

// The protocol is chosen before the click, so that the screen already opens with that protocol's
// tests.
void OpenSessions(MainWindowHarness& h, int protocol) {
    h.App().SelectProtocol(protocol);
    h.Click(kNavSessions.x, kNavSessions.y);
    ASSERT_EQ(h.Dlg().GetScreen(), SCREEN_SELECT_RESULTS);
}

QStringList ListTexts(MainWindowHarness& h) {
    QStringList out;
    QTreeWidget* list = Screen(h).List();
    for (int i = 0; list && i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(0);
    return out;
}

// index counts the listed items and not the rows given to Prepare. With second parts left out of
// the list, item 1 can be row 2 or row 4.
void ClickItem(MainWindowHarness& h, int index) {
    QTreeWidget* list = Screen(h).List();
    ASSERT_NE(list, nullptr);
    ASSERT_LT(index, list->topLevelItemCount());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->topLevelItem(index)).center());
    h.Pump();
}

// The rectangle is asked from the screen at each click, so the tests hold no button coordinates of
// their own.
void ClickButton(MainWindowHarness& h, CWndSelectResults::Button b, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const Point c = Centre(Screen(h).ButtonRect(b));
    h.Click(c.x, c.y, mods);
}

// Types at the cursor without clearing the box, so the chosen test must have an empty note;
// otherwise the old text would be mixed in.
void TypeAndSaveComment(MainWindowHarness& h, const char* text) {
    CNavEdit* box = Screen(h).Comment();
    box->Editor()->setFocus();
    QTest::keyClicks(box->Editor(), text);
    h.Pump();
    ClickButton(h, CWndSelectResults::kSave);
}

// Reads the ids of all rows straight from the table, second parts included, which the list on the
// screen would not show.
std::vector<int> StoredIds(MainWindowHarness& h) {
    std::vector<TestRecord> rows;
    TblData(&h.App().Database()).ListAll(rows);
    std::vector<int> ids;
    for (const auto& r : rows) ids.push_back(r.DataID);
    return ids;
}

}  // namespace

TEST(SessionsScreen, ListLabelsAndPanel) {
    // Device types 0 and 3 are to be labelled PPG and type 5 ECG. The -1 at the end stores the
    // client without a sex, which the panel must show as an empty text.
    Prepare({{0, 0, 0, OleDateTime(2026, 3, 1, 9, 0, 0)},
             {0, 0, 3, OleDateTime(2026, 3, 2, 9, 0, 0)},
             {0, 0, 5, OleDateTime(2026, 3, 3, 9, 0, 0)},
             {0, 1, 5, OleDateTime(2026, 3, 4, 9, 0, 0)}},  // a test part: not listed for protocol 0
            -1);
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    ASSERT_NE(h.App().GetClientId(), 0);
    OpenSessions(h, PROTOCOL_RESTING);
    const QStringList texts = ListTexts(h);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].endsWith(" (PPG)")) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].endsWith(" (PPG)")) << texts[1].toStdString();
    EXPECT_TRUE(texts[2].endsWith(" (ECG)")) << texts[2].toStdString();
    EXPECT_TRUE(texts[0].startsWith("03/01/2026")) << texts[0].toStdString();  // C locale %x %X
    // Item 1 is the test of 2 March, so the date in the panel below tells which row was taken.
    ClickItem(h, 1);
    const auto& info = Screen(h).InfoTexts();
    EXPECT_EQ(info[0], "Ida Fischer");
    EXPECT_EQ(info[1], "05-17-1970");
    EXPECT_EQ(info[2], "");  // no sex recorded
    EXPECT_EQ(info[3], "03/02/2026 09:00:00");
    h.SaveShot("sessions-screen");
}

// Covers a breathing test with both parts, an orthostatic test with both parts, and an orthostatic
// baseline that stands alone.
TEST(SessionsScreen, SelectSetsTheSecondPartOfTwoPartTests) {
    const auto ids = Prepare({{1, 0, 5, OleDateTime(2026, 3, 1, 9, 0, 0)},
                              {1, 1, 5, OleDateTime(2026, 3, 1, 9, 6, 0)},
                              {2, 0, 5, OleDateTime(2026, 3, 2, 9, 0, 0)},
                              {2, 1, 5, OleDateTime(2026, 3, 2, 9, 7, 0)},
                              {2, 0, 5, OleDateTime(2026, 3, 3, 9, 0, 0)}});  // no standing part
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    OpenSessions(h, PROTOCOL_BREATHING);
    ClickItem(h, 0);
    EXPECT_EQ(h.App().GetSelectedDataId(), ids[0]);
    EXPECT_EQ(h.App().GetSecondDataId(), ids[1]);
    EXPECT_EQ(h.App().GetProtocol(), PROTOCOL_BREATHING);

    CNavComboBox* combo = Screen(h).TestType();
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is emitted by hand for the screen to react.
    combo->setCurrentIndex(PROTOCOL_ORTHOSTATIC);
    emit combo->activated(PROTOCOL_ORTHOSTATIC);  // as the operator's choice in the list
    h.Pump();
    EXPECT_EQ(h.App().GetProtocol(), PROTOCOL_ORTHOSTATIC);
    // A selection from the old protocol must not outlive the change, as its test is no longer in
    // the list.
    EXPECT_EQ(h.App().GetSelectedDataId(), 0);
    ASSERT_EQ(ListTexts(h).size(), 2);
    ClickItem(h, 0);
    EXPECT_EQ(h.App().GetSelectedDataId(), ids[2]);
    EXPECT_EQ(h.App().GetSecondDataId(), ids[3]);
    ClickItem(h, 1);
    EXPECT_EQ(h.App().GetSelectedDataId(), ids[4]);
    // The click before set the second id to ids[3]. It has to go back to 0 here, or this baseline
    // would be paired with another test's standing part.
    EXPECT_EQ(h.App().GetSecondDataId(), 0);
    EXPECT_NE(h.Dlg().windowTitle().indexOf("Orthostatic Test"), -1);
}

// Each case: the rows, the protocol, the breathing-only flag, the item deleted,
// and the rows (by index) left afterwards.
TEST(SessionsScreen, DeleteRemovesExactlyTheTestsParts) {
    struct Case {
        const char* name;
        std::vector<Row> rows;
        int protocol;
        uint16_t flags;
        int item;
        std::vector<int> left;
    };
    // t5 lies five minutes after t0 and is used for the second part of the same test; t10 lies ten
    // minutes after it and marks a separate test.
    const OleDateTime t0(2026, 4, 1, 10, 0, 0), t10(2026, 4, 1, 10, 10, 0), t5(2026, 4, 1, 10, 5, 0);
    const std::vector<Case> cases = {
        {"breathing-only tests 10 minutes apart", {{1, 1, 5, t0}, {1, 1, 5, t10}}, 1, OPT_BREATHING_ONLY, 0, {1}},
        {"breathing baseline with its part", {{1, 0, 5, t0}, {1, 1, 5, t5}}, 1, 0, 0, {}},
        {"orthostatic baseline with its part", {{2, 0, 5, t0}, {2, 1, 5, t5}, {0, 0, 5, t10}}, 2, 0, 0, {2}},
        {"resting test", {{0, 0, 5, t0}, {0, 0, 5, t5}}, 0, 0, 1, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own database. The harness of the case before has already been
        // destroyed at the end of the loop body, so the file can be removed, and Prepare then
        // makes a new one.
        std::filesystem::remove("tavmo.mdb");
        const auto ids = Prepare(c.rows, 1, c.flags);
        MainWindowHarness h;
        ASSERT_TRUE(h.Start());
        OpenSessions(h, c.protocol);
        ClickItem(h, c.item);
        // Makes sure that a nonzero id is there to be cleared, so the 0 expected after the delete
        // means something. In these cases the item number is also the row number.
        h.App().SetSelectedDataId(ids[static_cast<size_t>(c.item)]);
        h.Op().ExpectBox(DeleteText(c.protocol, c.rows[static_cast<size_t>(c.item)].date), MsgResult::Yes);
        ClickButton(h, CWndSelectResults::kDelete);
        EXPECT_EQ(h.Op().PendingBoxes(), 0u);
        std::vector<int> expected;
        // left holds row numbers, which are turned into the ids that Prepare returned. An empty
        // left means that both parts must be gone.
        for (int i : c.left) expected.push_back(ids[static_cast<size_t>(i)]);
        EXPECT_EQ(StoredIds(h), expected);
        EXPECT_EQ(h.App().GetSelectedDataId(), 0);
        EXPECT_EQ(h.App().GetSecondDataId(), 0);
    }
}

TEST(SessionsScreen, DeleteAnsweredNoKeepsTheRowAndDisablesTheButtons) {
    const auto ids = Prepare({{0, 0, 5, OleDateTime(2026, 4, 1, 10, 0, 0)}});
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    OpenSessions(h, PROTOCOL_RESTING);
    ClickItem(h, 0);
    h.Op().ExpectBox(DeleteText(PROTOCOL_RESTING, OleDateTime(2026, 4, 1, 10, 0, 0)), MsgResult::No);
    ClickButton(h, CWndSelectResults::kDelete);
    EXPECT_EQ(StoredIds(h), ids);
    // The button's state is read from the picture itself: the bitmap is looked for in the grabbed
    // window at the button's top left corner.
    EXPECT_TRUE(screentest::MaskedBitmapAt(h.Grab(), 188, Screen(h).ButtonRect(1).left, Screen(h).ButtonRect(1).top));
}

TEST(SessionsScreen, CommentSavedWithoutTouchingTheArrays) {
    // A few scattered values do not pack smaller: stored raw.
    const auto ids = Prepare({{0, 0, 5, OleDateTime(2026, 4, 1, 10, 0, 0), {811, -3, 1207, 456, 999, 30001, 7}}});
    TestRecord before;
    {
        // This harness only reads the row as it was stored. Its own block ends it before the
        // second harness opens the same database.
        MainWindowHarness h;
        ASSERT_TRUE(h.StartUp());
        ASSERT_TRUE(TblData(&h.App().Database()).FindById(ids[0], before));
    }
    // The test rests on raw storage; with packed intervals the later comparison would check
    // something else, so it stops here.
    ASSERT_EQ(before.Compress, COMPRESS_RR_RAW);
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    OpenSessions(h, PROTOCOL_RESTING);
    ClickItem(h, 0);
    CNavEdit* box = Screen(h).Comment();
    TypeAndSaveComment(h, "after coffee");
    TblData table(&h.App().Database());
    TestRecord after;
    ASSERT_TRUE(table.FindById(ids[0], after));
    EXPECT_EQ(after.Note, "after coffee");
    // A save that wrote the arrays again could change how they are packed. The same Compress value
    // and the same intervals, -3 and 30001 among them, show that only the note was written.
    EXPECT_EQ(after.Compress, before.Compress);
    std::vector<int16_t> rr;
    ASSERT_TRUE(table.LoadSignals(ids[0], &rr, nullptr, nullptr));
    EXPECT_EQ(rr, (std::vector<int16_t>{811, -3, 1207, 456, 999, 30001, 7}));
    // Choosing the test again makes the screen show the note as stored, and not merely the text
    // left in the box.
    ClickItem(h, 0);
    EXPECT_EQ(box->GetText(), "after coffee");
}

TEST(SessionsScreen, ButtonsReachTheirActions) {
    const auto ids = Prepare({{0, 0, 5, OleDateTime(2026, 4, 1, 10, 0, 0)}, {0, 0, 5, OleDateTime(2026, 4, 2, 10, 0, 0)}});
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    // One list for all three actions, so the final comparison also checks their order and that
    // nothing else was called.
    std::vector<std::string> calls;  // over the program's own commands
    CWndSelectResults::SetActions({[&](int32_t client, const std::vector<int32_t>& data) {
                                       calls.push_back("send " + std::to_string(client) + " " + std::to_string(data.size()));
                                   },
                                   [&](int32_t data) { calls.push_back("export " + std::to_string(data)); },
                                   [&] { calls.push_back("statistics"); }});
    OpenSessions(h, PROTOCOL_RESTING);
    ClickButton(h, CWndSelectResults::kExport);  // disabled: no test selected
    EXPECT_TRUE(calls.empty());
    ClickItem(h, 1);
    ClickButton(h, CWndSelectResults::kExport);
    ClickItem(h, 0);
    QTreeWidget* list = Screen(h).List();
    // Ctrl with the click adds the second test to the selection, which is why send is expected to
    // receive 2 ids.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->topLevelItem(1)).center());
    h.Pump();
    ClickButton(h, CWndSelectResults::kSend);
    h.Click(300, 480, Qt::ControlModifier);  // Ctrl on the screen, off the buttons
    // The callbacks refer to the local list, so they are removed before it goes out of scope.
    CWndSelectResults::SetActions({});
    const int client = h.App().GetClientId();
    EXPECT_EQ(calls, (std::vector<std::string>{"export " + std::to_string(ids[1]), "send " + std::to_string(client) + " 2",
                                               "statistics"}));
}

// Item 0 is clicked first and the choice is then moved by keys alone. Anything still acting on the
// clicked test would put the note on ids[0] or delete the wrong row.
TEST(SessionsScreen, KeyboardChoiceIsWhatSaveAndDeleteActOn) {
    const std::vector<Row> rows = {{2, 0, 5, OleDateTime(2026, 4, 1, 10, 0, 0)},
                                   {2, 1, 5, OleDateTime(2026, 4, 1, 10, 6, 0)},  // standing part of the first
                                   {2, 0, 5, OleDateTime(2026, 4, 2, 10, 0, 0)},
                                   {2, 0, 5, OleDateTime(2026, 4, 3, 10, 0, 0)}};
    const auto ids = Prepare(rows);
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    OpenSessions(h, PROTOCOL_ORTHOSTATIC);
    ASSERT_EQ(ListTexts(h).size(), 3);
    QTreeWidget* list = Screen(h).List();
    ClickItem(h, 0);
    // The list has three items for four rows, since the standing part is not listed; End therefore
    // lands on rows[3].
    QTest::keyClick(list, Qt::Key_End);
    h.Pump();
    EXPECT_EQ(Screen(h).InfoTexts()[3], LocaleDateText(rows[3].date));
    EXPECT_EQ(h.App().GetSelectedDataId(), ids[3]);

    TypeAndSaveComment(h, "third visit");
    EXPECT_EQ(Screen(h).InfoTexts()[3], LocaleDateText(rows[3].date));  // still the chosen test
    EXPECT_EQ(Screen(h).Comment()->GetText(), "third visit");
    TblData table(&h.App().Database());
    TestRecord row;
    ASSERT_TRUE(table.FindById(ids[3], row));
    EXPECT_EQ(row.Note, "third visit");
    // The two other listed tests must still have empty notes, so the comment went to the chosen
    // row and to no other.
    for (int other : {ids[0], ids[2]}) {
        ASSERT_TRUE(table.FindById(other, row));
        EXPECT_EQ(row.Note, "") << other;
    }

    // Typing the comment moved the focus to its box, so the list gets it back before the next
    // keys.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    h.Pump();
    EXPECT_EQ(h.App().GetSelectedDataId(), ids[0]);
    EXPECT_EQ(h.App().GetSecondDataId(), ids[1]);
    QTest::keyClick(list, Qt::Key_Down);
    h.Pump();
    // Down goes from item 0 to item 1, which is rows[2] because rows[1] is not listed. The second
    // id drops from ids[1] to 0 with it.
    EXPECT_EQ(Screen(h).InfoTexts()[3], LocaleDateText(rows[2].date));
    EXPECT_EQ(h.App().GetSelectedDataId(), ids[2]);
    EXPECT_EQ(h.App().GetSecondDataId(), 0);
    h.SaveShot("sessions-keyboard-choice");
    h.Op().ExpectBox(DeleteText(PROTOCOL_ORTHOSTATIC, rows[2].date), MsgResult::Yes);
    ClickButton(h, CWndSelectResults::kDelete);
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    // Only ids[2] is gone. The first test keeps its standing part, although it was the choice just
    // before.
    EXPECT_EQ(StoredIds(h), (std::vector<int>{ids[0], ids[1], ids[3]}));
}

// Each action uses up the choice, so a repeated press must do nothing until a test is chosen
// again. The counts at the end would show any extra run.
TEST(SessionsScreen, ExportAndSendWaitForTheNextChoice) {
    Prepare({{0, 0, 5, OleDateTime(2026, 4, 1, 10, 0, 0)}, {0, 0, 5, OleDateTime(2026, 4, 2, 10, 0, 0)}});
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    std::vector<int32_t> exported;
    int sent = 0;
    CWndSelectResults::SetActions(
        {[&](int32_t, const std::vector<int32_t>&) { ++sent; }, [&](int32_t id) { exported.push_back(id); }, {}});
    OpenSessions(h, PROTOCOL_RESTING);
    ClickItem(h, 1);
    // Taken right after the click, to compare with the id that the export callback receives.
    const int32_t chosen = h.App().GetSelectedDataId();
    ClickButton(h, CWndSelectResults::kExport);
    ClickButton(h, CWndSelectResults::kExport);  // nothing chosen any more: disabled
    const Rect exportButton = Screen(h).ButtonRect(CWndSelectResults::kExport);
    EXPECT_TRUE(screentest::MaskedBitmapAt(h.Grab(), 317, exportButton.left, exportButton.top));
    ClickItem(h, 0);
    ClickButton(h, CWndSelectResults::kSend);
    // Neither this second Send nor the Export after it may act: sent stays at 1 and exported keeps
    // its single id.
    ClickButton(h, CWndSelectResults::kSend);
    ClickButton(h, CWndSelectResults::kExport);
    CNavComboBox* combo = Screen(h).TestType();
    ClickItem(h, 0);
    // Item 0 was chosen just before, so the Export that follows shows whether a change of protocol
    // drops the choice.
    combo->setCurrentIndex(PROTOCOL_BREATHING);
    emit combo->activated(PROTOCOL_BREATHING);
    h.Pump();
    ClickButton(h, CWndSelectResults::kExport);  // another protocol: nothing chosen
    CWndSelectResults::SetActions({});
    EXPECT_EQ(exported, std::vector<int32_t>{chosen});
    EXPECT_EQ(sent, 1);
}

TEST(SessionsScreen, SendMailsTheFileWholeOrSaysItFailed) {
    Prepare({{0, 0, 5, OleDateTime(2026, 4, 1, 10, 0, 0)}});
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    const std::string work = testenv::WorkDir();
    const std::string bin = work + "/bin", log = work + "/mail.args";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(work + "/empty");
    ASSERT_TRUE(testenv::WriteFile(bin + "/xdg-email", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$FAKE_MAIL_LOG\"; done\n"
                                                     "exit ${FAKE_MAIL_EXIT:-0}\n"));
    // A program is found through PATH only if it may be executed, so the script needs this
    // permission.
    std::filesystem::permissions(bin + "/xdg-email", std::filesystem::perms::owner_all);
    h.Env().Set("FAKE_MAIL_LOG", log);
    // The mail program's end is waited for, not timed: each wait of the send
    // returns once a child has ended (left for the send to collect).
    h.Clock().SetSleepHook([] {
        siginfo_t info{};
        (void)::waitid(P_ALL, 0, &info, WEXITED | WNOWAIT);
    });
    // The name has a semicolon, a space and "$(id)", all of which a shell would interpret. The
    // path must reach the mail program as one unchanged argument.
    const std::string folder = work + "/study;2026 $(id)";  // any folder a file can be in
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/ann.ex1";
    OpenSessions(h, PROTOCOL_RESTING);
    // One complete send. The old log is removed first, so a log found afterwards comes from this
    // call, and the test is clicked again because a send uses up the choice. PATH is narrowed only
    // around the press, so that just the given folder is searched.
    auto send = [&](const std::string& path, const char* failure) {
        std::filesystem::remove(log);
        ClickItem(h, 0);
        h.Op().QueueFile(file);
        h.Op().ExpectBox("Would you like to send this file via E-mail ?", MsgResult::Yes);
        if (failure) h.Op().ExpectBox(failure);
        h.Env().Set("PATH", path);
        ClickButton(h, CWndSelectResults::kSend);
        h.Env().Set("PATH", "/usr/bin:/bin");
        EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    };
    send(bin, nullptr);
    const std::string args = testenv::ReadFile(log);
    // The length 9 is given because the text ends in a zero byte, 8 characters plus 1; without it
    // the string would stop before that byte. Two arguments are expected, the option and the whole
    // path.
    EXPECT_EQ(args, std::string("--attach\0", 9) + file + std::string(1, '\0'));
    h.Env().Set("FAKE_MAIL_EXIT", "3");  // no mail client set up
    send(bin, "Failure to send file via E-mail.");
    // The log exists because the program did run and only ended with code 3. The send after it
    // finds no program in the empty folder, so no log may appear, yet the operator sees the same
    // message.
    EXPECT_TRUE(std::filesystem::exists(log));
    send(work + "/empty", "Failure to send file via E-mail.");
    EXPECT_FALSE(std::filesystem::exists(log));
    h.Clock().SetSleepHook(nullptr);
    // A failure is also written to the debug log, where it can be found after the box is closed.
    EXPECT_NE(testenv::ReadFile("Debug.log").find("xdg-email failed"), std::string::npos);
}
