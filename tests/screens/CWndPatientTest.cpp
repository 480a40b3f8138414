// Tests for the client screen on the real main window.
//
// Test organization:
//   RoundTrip.*  a new client through all fifteen fields, and reopened
//   Rules.*      unique aliases, phone numbers and birthdays kept, list order
//   Keys.*       Tab and Shift+Tab wrap
//   Delete.*     the client's tests go with it; the current client is cleared
#include "ButtonBar.h"
#include "CNavComboBox.h"
#include "CNavDateTimeCtrl.h"
#include "CWndPatient.h"
#include "MainWindowHarness.h"
#include "ScreenTestSupport.h"
#include "TblClient.h"
#include "TblData.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using screentest::Centre;

namespace {

// Fills in, saves, reopens and deletes clients through the client screen, and compares the form
// and the list with the records in the database. Clients a test needs beforehand are added
// straight to the database before the harness starts; later steps go through clicks and key
// presses. Fields are addressed by number, 1 to 15, where 4 is the date picker, 5 the combo box
// and the others are edits. An expected message box is announced before the press that opens it,
// and no box may be left pending afterwards.
constexpr Point kNavClients{600, 73};
const char* const kDeleteText = "You are about to delete selected client record.\nAll data in this record will be lost! Proceed !?";
const char* const kAliasText = "A unique alias nickname must be specified!";

CWndPatient& Screen(MainWindowHarness& h) { return *h.Dlg().ScreenAs<CWndPatient>(OBJ_PATIENT); }

void Press(MainWindowHarness& h, const Rect& button) {
    const Point c = Centre(button);
    h.Click(c.x, c.y);
}
void PressNew(MainWindowHarness& h) { Press(h, BarButtonFromLeft(0)); }
void PressSave(MainWindowHarness& h) { Press(h, BarButtonFromLeft(1)); }
void PressDelete(MainWindowHarness& h) { Press(h, BarButtonFromLeft(2)); }

// Selects the old text, deletes it and types the new one key by key, so the edit's own limits
// apply as they do for an operator. An empty text just clears the field. Fields 4 and 5 are no
// edits and are set through their own widgets.
void Type(MainWindowHarness& h, int field, const std::string& text) {
    CNavEdit* e = Screen(h).Edit(field);
    ASSERT_NE(e, nullptr) << field;
    e->Editor()->setFocus();
    QTest::keyClick(e->Editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e->Editor(), Qt::Key_Delete);
    QTest::keyClicks(e->Editor(), QString::fromStdString(text));
}

QStringList ListTexts(MainWindowHarness& h) {
    QStringList out;
    QListWidget* list = Screen(h).List();
    // Without a list the result is empty, so the caller's comparison fails instead of the test
    // crashing.
    for (int i = 0; list && i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// The name must match exactly one item, so clients opened this way need different full names.
void OpenClient(MainWindowHarness& h, const QString& name) {
    QListWidget* list = Screen(h).List();
    ASSERT_NE(list, nullptr);
    const auto items = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    // The viewport receives the mouse events, and visualItemRect gives its rectangle in viewport
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(items[0]).center());
    h.Pump();
}

// Bypasses the form, so a test can store values the form would not produce, such as the phone
// number 123. The one number goes into both phone fields. Returns the new client's id.
int AddClient(CHrvDatabase& db, const std::string& first, const std::string& last, const std::string& alias,
              int32_t workPhone = 0, OleDateTime birthday = OleDateTime()) {
    ClientRecord c;
    c.FirstName = first;
    c.LastName = last;
    c.Alias = alias;
    c.WorkPhone = workPhone;
    c.HomePhone = workPhone;
    c.Birthday = birthday;
    c.Sex = 1;
    return TblClient(&db).Add(c);
}

// The record is both key and result: the alias goes in and the stored client comes back in the
// same object. If none is found, the failure is noted and the test goes on with a record that
// holds only the alias.
ClientRecord ByAlias(MainWindowHarness& h, const std::string& alias) {
    ClientRecord c;
    c.Alias = alias;
    EXPECT_TRUE(TblClient(&h.App().Database()).FindByAlias(c)) << alias;
    return c;
}

}  // namespace

TEST(PatientScreen, RoundTripOfAllFifteenFields) {
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavClients.x, kNavClients.y);
    ASSERT_EQ(h.Dlg().GetScreen(), SCREEN_PATIENT);
    PressNew(h);
    ASSERT_TRUE(Screen(h).IsNewRecord());
    // Some texts are too long or malformed on purpose: the alias has twelve characters where ten
    // are kept, field 8 has three where two are kept, and "12a" is no number.
    const std::pair<int, const char*> texts[] = {
        {1, "Maren"},          {2, "Dahl"},       {3, "ABCDEFGHIJKL"}, {6, "12 Harbour Road"},
        {7, "Bergen"},         {8, "HOR"},        {9, "12a"},          {10, "555 0142"},
        {11, "555 0199"},      {12, "m@x.org"},   {13, "Follow-up"},   {14, "none"},
        {15, "first visit"}};
    for (auto [field, text] : texts) Type(h, field, text);
    qobject_cast<CNavDateTimeCtrl*>(Screen(h).Field(4))->setDate(QDate(1968, 4, 21));
    qobject_cast<CNavComboBox*>(Screen(h).Field(5))->setCurrentIndex(1);
    h.SaveShot("client-screen-new");
    PressSave(h);
    EXPECT_FALSE(Screen(h).IsEditing());
    EXPECT_EQ(ListTexts(h), QStringList{"Maren Dahl"});

    // Looking the client up by the shortened alias already proves the cut at ten characters.
    const ClientRecord stored = ByAlias(h, "ABCDEFGHIJ");
    EXPECT_EQ(stored.State, "HO");
    // "12a" is stored as 0, and a stored 0 is shown as an empty field after reopening.
    EXPECT_EQ(stored.Zip, 0);
    EXPECT_EQ(stored.Sex, 1);
    EXPECT_EQ(stored.Birthday.GetYear(), 1968);
    // The numeric phone fields stay 0, although the texts typed into fields 10 and 11 come back
    // when the client is reopened.
    EXPECT_EQ(stored.WorkPhone, 0);
    EXPECT_EQ(stored.HomePhone, 0);
    EXPECT_EQ(stored.Medications, "none");

    OpenClient(h, "Maren Dahl");
    EXPECT_EQ(h.App().GetClientId(), stored.ClientID);
    const std::pair<int, const char*> shown[] = {
        {1, "Maren"},     {2, "Dahl"},    {3, "ABCDEFGHIJ"}, {6, "12 Harbour Road"}, {7, "Bergen"},
        {8, "HO"},        {9, ""},        {10, "555 0142"},  {11, "555 0199"},       {12, "m@x.org"},
        {13, "Follow-up"}, {14, "none"},  {15, "first visit"}};
    for (auto [field, text] : shown) EXPECT_EQ(Screen(h).Edit(field)->GetText(), text) << field;
    EXPECT_EQ(qobject_cast<CNavDateTimeCtrl*>(Screen(h).Field(4))->date(), QDate(1968, 4, 21));
    EXPECT_EQ(qobject_cast<CNavComboBox*>(Screen(h).Field(5))->currentIndex(), 1);
    h.SaveShot("client-screen");
    // Searching backwards from position 0 can match only at the start, so this checks a prefix and
    // the title may continue after the name.
    EXPECT_EQ(h.Dlg().windowTitle().toStdString().rfind("Orvana - Maren Dahl", 0), 0u);
}

TEST(PatientScreen, RulesUniqueAliasOnAddAndOnUpdate) {
    MainWindowHarness::PrepareDatabase([](CHrvDatabase& db) {
        AddClient(db, "Anna", "Berg", "ann");
        AddClient(db, "Bob", "Costa", "bob");
    });
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavClients.x, kNavClients.y);
    PressNew(h);
    Type(h, 1, "Other");
    Type(h, 3, "ann");
    h.Op().ExpectBox(kAliasText);
    PressSave(h);
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    // A refused save leaves the form open, so the operator can correct the alias and save again.
    EXPECT_TRUE(Screen(h).IsEditing());
    EXPECT_EQ(Screen(h).Edit(1)->GetText(), "Other");  // the form keeps its contents
    Type(h, 3, "");
    h.Op().ExpectBox(kAliasText);  // an empty alias is refused too
    PressSave(h);

    OpenClient(h, "Bob Costa");
    // Differs from Anna's alias only in case, and still counts as taken.
    Type(h, 3, "ANN");
    h.Op().ExpectBox(kAliasText);
    PressSave(h);
    // Covers the empty alias above as well, since an unused expectation would still be pending.
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    // Bob is still found under his old alias, so the refused save wrote nothing.
    EXPECT_EQ(ByAlias(h, "bob").FirstName, "Bob");
    Type(h, 3, "bob");  // its own alias is fine
    Type(h, 7, "Lisbon");
    PressSave(h);
    EXPECT_EQ(ByAlias(h, "bob").City, "Lisbon");
}

TEST(PatientScreen, RulesPhonesBirthdayAndListOrder) {
    int kept = 0;
    MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
        AddClient(db, "bob", "Zed", "z", 0);
        // The id is kept because the record is later read by it, past the form, to see the values
        // the form does not show.
        kept = AddClient(db, "Anna", "Old", "old", 123, OleDateTime());  // birthday 0.0: not shown
        AddClient(db, "anna", "Berg", "a2", 0);
        AddClient(db, "Bob", "Costa", "bob", 0);
    });
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavClients.x, kNavClients.y);
    // Sorted without regard to case, and not in the order added. A plain byte comparison would put
    // "Bob Costa" before "anna Berg".
    EXPECT_EQ(ListTexts(h), (QStringList{"anna Berg", "Anna Old", "Bob Costa", "bob Zed"}));

    // The picker does not show a birthday of 1899; an unrelated change keeps it.
    OpenClient(h, "Anna Old");
    Type(h, 7, "Oslo");
    PressSave(h);
    ClientRecord old;
    ASSERT_TRUE(TblClient(&h.App().Database()).FindById(kept, old));
    EXPECT_EQ(old.City, "Oslo");
    // Exactly 0.0: the save must keep the stored value and not take a date from the picker.
    EXPECT_EQ(old.Birthday.m_dt, 0.0);
    EXPECT_EQ(old.WorkPhone, 123);

    // A new client after opening one with phone numbers gets 0.
    OpenClient(h, "Anna Old");
    // The client just opened has the phone number 123, which must not carry over into the new
    // record.
    PressNew(h);
    Type(h, 1, "Nina");
    Type(h, 3, "nina");
    PressSave(h);
    const ClientRecord nina = ByAlias(h, "nina");
    EXPECT_EQ(nina.WorkPhone, 0);
    EXPECT_EQ(nina.HomePhone, 0);
    EXPECT_EQ(nina.Sex, -1);  // no sex chosen
}

TEST(PatientScreen, KeysTabWrapsBothWays) {
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavClients.x, kNavClients.y);
    PressNew(h);
    h.Dlg().activateWindow();
    // Keyboard focus is given only within the active window, so the focus checks have to wait for
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.Dlg(), 5000));
    QWidget* last = Screen(h).Edit(15)->Editor();
    last->setFocus();
    QTest::keyClick(last, Qt::Key_Tab);
    h.Pump();
    EXPECT_EQ(QApplication::focusWidget(), Screen(h).Edit(1)->Editor());
    // Qt reports Shift+Tab as the separate key Backtab.
    QTest::keyClick(Screen(h).Edit(1)->Editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    h.Pump();
    EXPECT_EQ(QApplication::focusWidget(), last);
    // The key goes straight to field 3 while the focus is still on field 15, so the next field
    // must follow from the edit that received the key.
    QTest::keyClick(Screen(h).Edit(3)->Editor(), Qt::Key_Tab);
    h.Pump();
    QWidget* date = Screen(h).Field(4);
    // The date control may pass the focus to a widget inside it, so both cases count.
    EXPECT_TRUE(QApplication::focusWidget() == date || date->isAncestorOf(QApplication::focusWidget()));
}

TEST(PatientScreen, DeleteRemovesTheTestsAndClearsTheCurrentClient) {
    int anna = 0, bob = 0;
    MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
        anna = AddClient(db, "Anna", "Berg", "ann");
        bob = AddClient(db, "Bob", "Costa", "bob");
        TblData data(&db);
        const std::vector<int16_t> rr(10, 800);
        // Three tests for Anna and one for Bob: a delete that stops after the first test or
        // ignores the client would leave the wrong rows.
        for (int i = 0; i < 3; ++i) {
            TestRecord t;
            t.ClientID = anna;
            t.SampleRate = 250;
            t.DateCreate = OleDateTime(2026, 1, 1 + i, 9, 0, 0);
            ASSERT_GT(data.Add(t, &rr, nullptr, nullptr), 0);
        }
        TestRecord t;
        t.ClientID = bob;
        t.SampleRate = 250;
        ASSERT_GT(data.Add(t, &rr, nullptr, nullptr), 0);
    });
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavClients.x, kNavClients.y);
    OpenClient(h, "Anna Berg");
    ASSERT_EQ(h.App().GetClientId(), anna);

    h.Op().ExpectBox(kDeleteText, MsgResult::No);
    PressDelete(h);
    EXPECT_EQ(ListTexts(h).size(), 2);

    OpenClient(h, "Anna Berg");
    h.Op().ExpectBox(kDeleteText, MsgResult::Yes);
    PressDelete(h);
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    EXPECT_EQ(ListTexts(h), QStringList{"Bob Costa"});
    // Anna was the current client, so deleting her must leave 0, which stands for no client.
    EXPECT_EQ(h.App().GetClientId(), 0);
    std::vector<TestRecord> left;
    TblData(&h.App().Database()).ListAll(left);
    // Stops the test here unless there is exactly one row, as the next line reads the first.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].ClientID, bob);
}
