// Tests for Send and Receive of the client screen on the real main window:
// two clients exported into one exchange file, deleted, and received back.
#include "ButtonBar.h"
#include "CHrvZip.h"
#include "CWndPatient.h"
#include "ExchangeEncoder.h"
#include "LocaleDateText.h"
#include "MainWindowHarness.h"
#include "ScreenTestSupport.h"
#include "TblClient.h"
#include "TblData.h"
#include "TestEnv.h"

#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Drives Send, Delete and Receive on the client screen with mouse clicks, then compares the listed
// names and the database rows with what was put in. PrepareDatabase fills the database before the
// harness starts the program. File names and box answers are queued on the scripted operator
// before the click that needs them, and PendingBoxes shows afterwards that the expected boxes came
// up. One test builds damaged exchange files byte by byte with ExchangeEncoder, the other receives
// the file that Send made.
constexpr Point kNavClients{600, 73};
const char* const kDeleteText =
    "You are about to delete selected client record.\nAll data in this record will be lost! Proceed !?";

CWndPatient& Screen(MainWindowHarness& h) { return *h.Dlg().ScreenAs<CWndPatient>(OBJ_PATIENT); }

void Press(MainWindowHarness& h, const Rect& button) {
    const Point c = screentest::Centre(button);
    h.Click(c.x, c.y);
}

// Looks the row up by its exact text, so a missing or doubled name fails the assertion before
// items[0] is read. ASSERT returns from this helper only; the calling test goes on after such a
// failure.
void ClickClient(MainWindowHarness& h, const QString& name, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QListWidget* list = Screen(h).List();
    ASSERT_NE(list, nullptr);
    const auto items = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // list widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(items[0]).center());
    h.Pump();
}

int32_t AddClientWithTests(CHrvDatabase& db, const std::string& first, const std::string& last,
                           const std::string& alias, int tests) {
    ClientRecord c;
    c.Alias = alias;
    c.FirstName = first;
    c.LastName = last;
    c.Birthday = OleDateTime(1975, 4, 5, 0, 0, 0);
    // The client goes in first, because its new id is what ties the tests below to it.
    const int32_t id = TblClient(&db).Add(c);
    TblData data(&db);
    const std::vector<int16_t> rr{800, 820, 790};
    const std::vector<float> signal{1, 5, 90, 4, -2, 0, 3};
    const std::vector<int32_t> beats{2, -5};
    for (int i = 0; i < tests; ++i) {
        TestRecord t;
        t.ClientID = id;
        t.SampleRate = 250;
        t.Time = 300;
        // The day is 1 + i, so two tests are dated 1 and 2 February 2026, with notes such as Anna0
        // and Anna1. The day does not roll over into March: keep tests at 28 or below.
        t.DateCreate = OleDateTime(2026, 2, 1 + i, 9, 30, 15);
        t.Note = first + std::to_string(i);
        data.Add(t, &rr, &signal, &beats);
    }
    return id;
}

// Sorted, so that callers can compare with a fixed list whatever order the screen shows.
QStringList ListedNames(MainWindowHarness& h) {
    QStringList names;
    for (int i = 0; i < Screen(h).List()->count(); ++i) names << Screen(h).List()->item(i)->text();
    names.sort();
    return names;
}

/// An exchange file of the stream bytes.
void WriteExchangeFile(const std::string& path, const std::vector<uint8_t>& stream) {
    // CompressFile works from one path to another, so the plain bytes need a file of their own
    // next to the target. It is removed at the end, but a failed ASSERT returns earlier and leaves
    // it there.
    const std::string raw = path + ".raw";
    ASSERT_TRUE(testenv::WriteFile(raw, std::string(stream.begin(), stream.end())));
    ASSERT_EQ(CHrvZip::CompressFile(raw, path), 0);
    ::unlink(raw.c_str());
}

}  // namespace

TEST(ClientExchange, DamagedFilesReceivedAddNoBlankClientAndSayWhatWasNotImported) {
    MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) { AddClientWithTests(db, "Cy", "Dahl", "cy", 1); });
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavClients.x, kNavClients.y);
    TestRecord rec;
    rec.SampleRate = 250;
    rec.Time = 300;
    const std::vector<int16_t> rr{800, 810}, signal{1, 2, 3};
    const std::vector<int32_t> beats{1, 2};

    // A nameless client whose only test has a sample rate of 0.
    std::vector<uint8_t> blank;
    ExchangeEncoder b(blank);
    b.Client(ClientRecord());
    // Taken after the client is written, so that the offset below counts from the start of the
    // test and not of the stream.
    const size_t testStart = blank.size();
    b.Test(rec, rr, signal, beats);
    // The rate of 250 fits in one byte, so clearing the byte that holds it is enough to make the
    // rate 0.
    blank[testStart + 16] = 0;
    const std::string blankFile = testenv::WorkDir() + "/blank.ex1";
    WriteExchangeFile(blankFile, blank);
    h.Op().QueueFile(blankFile);
    h.Op().ExpectBox("Data format error.\nNot imported: the whole file.");
    Press(h, BarButtonFromRight(1));  // Receive
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    EXPECT_EQ(ListedNames(h), QStringList{"Cy Dahl"});

    // A file that ends after the second of Nia's tests: both are received.
    ClientRecord nia;
    nia.FirstName = "Nia";
    nia.LastName = "Park";
    nia.Birthday = OleDateTime(1980, 7, 8, 0, 0, 0);
    std::vector<uint8_t> cut;
    ExchangeEncoder c(cut);
    c.Client(nia);
    rec.DateCreate = OleDateTime(2026, 3, 1, 9, 0, 0);
    c.Test(rec, rr, signal, beats);
    // This marker stands between the two tests. Nothing is written after the second one, and that
    // is what makes the file a cut one.
    c.Marker(EXPORT_MARK_NEXT_TEST);
    rec.DateCreate = OleDateTime(2026, 3, 2, 9, 0, 0);
    c.Test(rec, rr, signal, beats);
    const std::string cutFile = testenv::WorkDir() + "/cut.ex1";
    WriteExchangeFile(cutFile, cut);
    h.Op().QueueFile(cutFile);
    // rec still carries the date of the second test, 2 March, so the box has to name the last test
    // received and not the first.
    h.Op().ExpectBox("Data format error.\nNot imported: all that follows the test of 'Nia Park' (" +
                     LocaleDateText(rec.DateCreate) + ").");
    Press(h, BarButtonFromRight(1));  // Receive
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    h.SaveShot("client-exchange-damaged-files-received");
    EXPECT_EQ(ListedNames(h), (QStringList{"Cy Dahl", "Nia Park"}));
    std::vector<TestRecord> rows;
    TblData(&h.App().Database()).ListAll(rows);
    // Cy's one test and Nia's two; the blank file must have added no row.
    EXPECT_EQ(rows.size(), 3u);
}

TEST(ClientExchange, SendTwoClientsDeleteThemAndReceiveThemBack) {
    MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
        AddClientWithTests(db, "Anna", "Berg", "ann", 2);
        AddClientWithTests(db, "Bob", "Costa", "bob", 1);
        AddClientWithTests(db, "Cy", "Dahl", "cy", 1);
    });
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavClients.x, kNavClients.y);
    ClickClient(h, "Anna Berg");
    // Control adds Bob to the selection; a plain click would leave Bob alone selected and Anna out
    // of the file.
    ClickClient(h, "Bob Costa", Qt::ControlModifier);

    const std::string file = testenv::WorkDir() + "/two.ex1";
    h.Op().ExpectBox("Would you like to create multiple files to fit them to floppy disks ?", MsgResult::No);
    h.Op().QueueFile(file);
    h.Op().ExpectBox("Would you like to send this file via E-mail ?", MsgResult::No);
    Press(h, BarButtonFromRight(0));  // Send
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    // An ASSERT, because the clients are deleted next and could not come back without the file.
    ASSERT_EQ(::access(file.c_str(), F_OK), 0);

    for (const char* name : {"Anna Berg", "Bob Costa"}) {
        ClickClient(h, name);
        h.Op().ExpectBox(kDeleteText, MsgResult::Yes);
        Press(h, BarButtonFromLeft(2));  // Delete
    }
    std::vector<TestRecord> rows;
    TblData(&h.App().Database()).ListAll(rows);
    // Of the four tests, Anna's two and Bob's one must be gone along with their clients. Only then
    // does the count of four further down prove that Receive brought them back.
    ASSERT_EQ(rows.size(), 1u);  // Cy's

    h.Op().QueueFile(file);
    Press(h, BarButtonFromRight(1));  // Receive
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    h.SaveShot("client-exchange-received");

    QStringList names;
    for (int i = 0; i < Screen(h).List()->count(); ++i) names << Screen(h).List()->item(i)->text();
    names.sort();
    EXPECT_EQ(names, (QStringList{"Anna Berg", "Bob Costa", "Cy Dahl"}));
    // rows still holds Cy's row from the earlier call, so the count of 4 also relies on ListAll
    // replacing the contents of the vector.
    TblData(&h.App().Database()).ListAll(rows);
    ASSERT_EQ(rows.size(), 4u);
    std::vector<std::string> notes;
    for (const auto& r : rows) notes.push_back(r.Note);
    std::sort(notes.begin(), notes.end());
    // The notes differ from test to test, so a test received twice in place of another is caught
    // even though the count would be right.
    EXPECT_EQ(notes, (std::vector<std::string>{"Anna0", "Anna1", "Bob0", "Cy0"}));
    // The names have no folder, so access looks in the current directory, where a full round trip
    // must leave none of them behind.
    for (const char* w : {"nostrelhrv.dat", "chklng", "tmp.$$$"}) EXPECT_NE(::access(w, F_OK), 0) << w;
}
