// Tests for the client screen on the real main window.
//
// Test organization:
//   RoundTrip.*  a new client through all fifteen fields, and reopened
//   Rules.*      unique aliases, phone numbers and birthdays kept, list order
//   Keys.*       Tab and Shift+Tab wrap
//   Fields.*     what each field takes: stored widths, digits, any script
//   Birthday.*   a birthday after today is refused
//   Leave.*      leaving a changed form asks whether to save
//   Buttons.*    every press acts once, also after a question took its release
//   Caption.*    the caption follows the current client's edited name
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
#include <QKeyEvent>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using screentest::Centre;

namespace {

// Drives the client form of the real main window with clicks and keys, then checks the form, the
// stored rows and the current client id. Each test builds its own MainWindowHarness, clicks
// kNavClients and works through helpers that fetch the screen anew at every call. Rows that must
// exist beforehand are written through PrepareDatabase, which runs before the harness is
// constructed. Message boxes are queued with ExpectBox ahead of the press that raises them, and
// PendingBoxes at 0 means the queued ones were used up. Callbacks given to SetExchange belong to
// the class, so a test that sets them empties them again.
constexpr Point kNavClients{600, 73};
const char* const kDeleteText = "You are about to delete selected client record.\nAll data in this record will be lost! Proceed !?";
const char* const kAliasText = "A unique alias nickname must be specified!";
const char* const kBirthdayText = "The birthday can not be later than today!";
const char* const kSaveText = "Client data has been changed.\nSave changes?";
constexpr Point kNavHome{600, 28};

// The result is dereferenced at once, so the client screen must exist by the time of the call.
// Fetching it each time means that no reference is kept over a change to another screen.
CWndPatient& Screen(MainWindowHarness& h) { return *h.Dlg().ScreenAs<CWndPatient>(OBJ_PATIENT); }

// A full click, press and release, at the middle of the button. A test that needs the press
// without its release calls h.Press directly.
void Press(MainWindowHarness& h, const Rect& button) {
    const Point c = Centre(button);
    h.Click(c.x, c.y);
}
// The bar is addressed by position: 0, 1 and 2 from the left are new, save and delete, and 1
// counted from the right is receive. A change in the order of the bar has to be followed here.
void PressNew(MainWindowHarness& h) { Press(h, BarButtonFromLeft(0)); }
void PressSave(MainWindowHarness& h) { Press(h, BarButtonFromLeft(1)); }
void PressDelete(MainWindowHarness& h) { Press(h, BarButtonFromLeft(2)); }
void PressReceive(MainWindowHarness& h) { Press(h, BarButtonFromRight(1)); }

// Field 4 is the birthday picker. The cast gives null for any other widget type and the callers
// use the result unchecked, so a renumbered field shows up here first.
CNavDateTimeCtrl* DateField(MainWindowHarness& h) { return qobject_cast<CNavDateTimeCtrl*>(Screen(h).Field(4)); }

// Replaces the field's text through key events, so that the editor's own limits apply as they do
// for an operator; setting the text directly could pass them by. An empty text just clears the
// field. The ASSERT leaves only this helper, and the calling test goes on after it.
void Type(MainWindowHarness& h, int field, const std::string& text) {
    CNavEdit* e = Screen(h).Edit(field);
    ASSERT_NE(e, nullptr) << field;
    e->Editor()->setFocus();
    // Select all and delete first, or the new text would join the old: "bob" typed over "ANN" has
    // to give "bob".
    QTest::keyClick(e->Editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e->Editor(), Qt::Key_Delete);
    // Typed key by key, letters of any script too (QTest knows only ASCII keys).
    for (const QChar ch : QString::fromStdString(text)) {
        // The loop walks UTF-16 units. Units below 128 go through QTest, and a letter such as "Ё"
        // takes the hand-made events below, where the editor reads the event's text and not its
        // key code.
        if (ch.unicode() < 128) {
            QTest::keyClick(e->Editor(), ch.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        // sendEvent delivers at once and does not take ownership, which is why both events can
        // live on the stack.
        QApplication::sendEvent(e->Editor(), &press);
        QApplication::sendEvent(e->Editor(), &release);
    }
}

QStringList ListTexts(MainWindowHarness& h) {
    QStringList out;
    QListWidget* list = Screen(h).List();
    // The list pointer is part of the loop condition: without a list the result is empty, and the
    // caller's comparison fails instead of the test crashing.
    for (int i = 0; list && i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// Opens a client as an operator does, by a click on its line. The name must match exactly one line
// in full, so clients opened this way need distinct displayed names within a test.
void OpenClient(MainWindowHarness& h, const QString& name) {
    QListWidget* list = Screen(h).List();
    ASSERT_NE(list, nullptr);
    const auto items = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(items[0]).center());
    h.Pump();
}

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

// The alias goes in as the search key and the same record comes back filled. EXPECT is used
// because an ASSERT cannot return from a function with a result; a failed lookup is reported and
// the test continues.
ClientRecord ByAlias(MainWindowHarness& h, const std::string& alias) {
    ClientRecord c;
    c.Alias = alias;
    EXPECT_TRUE(TblClient(&h.App().Database()).FindByAlias(c)) << alias;
    return c;
}

}  // namespace

// Thirteen fields are typed, while the birthday and the sex are set on their widgets. Three texts
// are too long or mixed on purpose, so that one pass covers the cut on typing, the stored row and
// the reopened form.
TEST(PatientScreen, RoundTripOfAllFifteenFields) {
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavClients.x, kNavClients.y);
    ASSERT_EQ(h.Dlg().GetScreen(), SCREEN_PATIENT);
    PressNew(h);
    ASSERT_TRUE(Screen(h).IsNewRecord());
    const std::pair<int, const char*> texts[] = {
        {1, "Maren"},          {2, "Dahl"},       {3, "ABCDEFGHIJKL"}, {6, "12 Harbour Road"},
        {7, "Bergen"},         {8, "HOR"},        {9, "12a"},          {10, "555 0142"},
        {11, "555 0199"},      {12, "m@x.org"},   {13, "Follow-up"},   {14, "none"},
        {15, "first visit"}};
    for (auto [field, text] : texts) Type(h, field, text);
    // Twelve letters typed, ten kept. Checking before the save shows that the cut happens in the
    // field and not first in the database.
    EXPECT_EQ(Screen(h).Edit(3)->GetText(), "ABCDEFGHIJ");  // the stored widths, as typed
    EXPECT_EQ(Screen(h).Edit(8)->GetText(), "HO");
    EXPECT_EQ(Screen(h).Edit(9)->GetText(), "12");  // digits only
    qobject_cast<CNavDateTimeCtrl*>(Screen(h).Field(4))->setDate(QDate(1968, 4, 21));
    qobject_cast<CNavComboBox*>(Screen(h).Field(5))->setCurrentIndex(1);
    h.SaveShot("client-screen-new");
    PressSave(h);
    // A save that succeeds ends editing and puts the new client in the list; a refused one leaves
    // IsEditing true, as the alias test checks.
    EXPECT_FALSE(Screen(h).IsEditing());
    EXPECT_EQ(ListTexts(h), QStringList{"Maren Dahl"});

    const ClientRecord stored = ByAlias(h, "ABCDEFGHIJ");
    EXPECT_EQ(stored.State, "HO");
    EXPECT_EQ(stored.Zip, 12);
    EXPECT_EQ(stored.Sex, 1);
    EXPECT_EQ(stored.Birthday.GetYear(), 1968);
    // The texts "555 0142" and "555 0199" come back on reopening further down, yet the two numeric
    // members stay 0: what is typed in those fields does not go into them.
    EXPECT_EQ(stored.WorkPhone, 0);
    EXPECT_EQ(stored.HomePhone, 0);
    EXPECT_EQ(stored.Medications, "none");

    OpenClient(h, "Maren Dahl");
    // The click on the list line is also what makes the client current for the whole application.
    EXPECT_EQ(h.App().GetClientId(), stored.ClientID);
    const std::pair<int, const char*> shown[] = {
        {1, "Maren"},     {2, "Dahl"},    {3, "ABCDEFGHIJ"}, {6, "12 Harbour Road"}, {7, "Bergen"},
        {8, "HO"},        {9, "12"},      {10, "555 0142"},  {11, "555 0199"},       {12, "m@x.org"},
        {13, "Follow-up"}, {14, "none"},  {15, "first visit"}};
    for (auto [field, text] : shown) EXPECT_EQ(Screen(h).Edit(field)->GetText(), text) << field;
    EXPECT_EQ(qobject_cast<CNavDateTimeCtrl*>(Screen(h).Field(4))->date(), QDate(1968, 4, 21));
    EXPECT_EQ(qobject_cast<CNavComboBox*>(Screen(h).Field(5))->currentIndex(), 1);
    h.SaveShot("client-screen");
    // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
    // check and leaves the rest of the caption free.
    EXPECT_EQ(h.Dlg().windowTitle().toStdString().rfind("Orvana - Maren Dahl", 0), 0u);
}

// The same rule is tried on both paths, a new client and an existing one, because the update must
// exclude the record's own row from the comparison while the add has none to exclude.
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
    // Queued before the press, since the box comes up and is answered while the press is still
    // being handled.
    h.Op().ExpectBox(kAliasText);
    PressSave(h);
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    EXPECT_TRUE(Screen(h).IsEditing());
    EXPECT_EQ(Screen(h).Edit(1)->GetText(), "Other");  // the form keeps its contents
    Type(h, 3, "");
    h.Op().ExpectBox(kAliasText);  // an empty alias is refused too
    PressSave(h);

    // The refused form still counts as changed, so a click on another client raises the save
    // question before Bob is opened.
    h.Op().ExpectBox(kSaveText, MsgResult::No);  // the refused new client is dropped
    OpenClient(h, "Bob Costa");
    // "ANN" differs from the stored "ann" only in case and is still a duplicate, so the comparison
    // must ignore case.
    Type(h, 3, "ANN");
    h.Op().ExpectBox(kAliasText);
    PressSave(h);
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    // The row is still found under its old alias, which shows that the refused update wrote
    // nothing.
    EXPECT_EQ(ByAlias(h, "bob").FirstName, "Bob");
    Type(h, 3, "bob");  // its own alias is fine
    Type(h, 7, "Lisbon");
    PressSave(h);
    EXPECT_EQ(ByAlias(h, "bob").City, "Lisbon");
}

// The four clients go in out of order and with mixed case, so that neither insertion order nor a
// plain byte sort could pass the list check.
TEST(PatientScreen, RulesPhonesBirthdayAndListOrder) {
    int kept = 0;
    MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
        AddClient(db, "bob", "Zed", "z", 0);
        kept = AddClient(db, "Anna", "Old", "old", 123, OleDateTime());  // birthday 0.0: not shown
        AddClient(db, "anna", "Berg", "a2", 0);
        AddClient(db, "Bob", "Costa", "bob", 0);
    });
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavClients.x, kNavClients.y);
    // Sorted by first name and then last name without regard to case. A case-sensitive sort would
    // put "Anna Old" and "Bob Costa" ahead of "anna Berg".
    EXPECT_EQ(ListTexts(h), (QStringList{"anna Berg", "Anna Old", "Bob Costa", "bob Zed"}));

    // The picker does not show a birthday of 1899; an unrelated change keeps it.
    OpenClient(h, "Anna Old");
    Type(h, 7, "Oslo");
    PressSave(h);
    ClientRecord old;
    ASSERT_TRUE(TblClient(&h.App().Database()).FindById(kept, old));
    EXPECT_EQ(old.City, "Oslo");
    // 0.0 is 30 December 1899 in OLE dates. An exact comparison is right here, because the value
    // has to be carried through unchanged and not calculated again.
    EXPECT_EQ(old.Birthday.m_dt, 0.0);
    EXPECT_EQ(old.WorkPhone, 123);

    // A new client after opening one with phone numbers gets 0.
    OpenClient(h, "Anna Old");
    // The opened client has 123 in both numbers. New has to start from an empty record, or that
    // 123 would be saved with Nina.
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
    // Qt reports a focus widget only while one of the program's windows is active, so the focus
    // checks below depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&h.Dlg(), 5000));
    QWidget* last = Screen(h).Edit(15)->Editor();
    last->setFocus();
    // Field 15 is the end of the tab order and field 1 its start, so a Tab here must wrap, and the
    // Shift+Tab after it must wrap back.
    QTest::keyClick(last, Qt::Key_Tab);
    h.Pump();
    EXPECT_EQ(QApplication::focusWidget(), Screen(h).Edit(1)->Editor());
    QTest::keyClick(Screen(h).Edit(1)->Editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    h.Pump();
    EXPECT_EQ(QApplication::focusWidget(), last);
    // The format is fixed so that the digits typed below read as month, day and year whatever the
    // locale: 03, 14, 1978.
    DateField(h)->setDisplayFormat("MM/dd/yyyy");
    QTest::keyClick(Screen(h).Edit(3)->Editor(), Qt::Key_Tab);
    h.Pump();
    QWidget* date = Screen(h).Field(4);
    // The focus may be on the picker itself or on the line editor inside it, and either counts as
    // having reached the birthday.
    EXPECT_TRUE(QApplication::focusWidget() == date || date->isAncestorOf(QApplication::focusWidget()));
    // The birthday typed section by section; Tab past the year goes on to the sex.
    QTest::keyClicks(date, "03141978");
    EXPECT_EQ(DateField(h)->date(), QDate(1978, 3, 14));
    // Tab inside a date field moves from section to section and leaves only from the last one. The
    // eight digits have already carried the cursor to the year, so one Tab is enough.
    QTest::keyClick(date, Qt::Key_Tab);
    h.Pump();
    EXPECT_EQ(QApplication::focusWidget(), Screen(h).Field(5));
    // Shift+Tab comes back into the year, and past the month to the alias.
    QTest::keyClick(Screen(h).Field(5), Qt::Key_Backtab, Qt::ShiftModifier);
    h.Pump();
    EXPECT_EQ(DateField(h)->currentSection(), QDateTimeEdit::YearSection);
    // Three steps back: year to day, day to month, and from the month out to the alias.
    QTest::keyClick(date, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(date, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(date, Qt::Key_Backtab, Qt::ShiftModifier);
    h.Pump();
    EXPECT_EQ(QApplication::focusWidget(), Screen(h).Edit(3)->Editor());
}

// Anna has three tests and Bob one. Bob's test is the control: a delete that reached beyond the
// chosen client would take it too.
TEST(PatientScreen, DeleteRemovesTheTestsAndClearsTheCurrentClient) {
    int anna = 0, bob = 0;
    MainWindowHarness::PrepareDatabase([&](CHrvDatabase& db) {
        anna = AddClient(db, "Anna", "Berg", "ann");
        bob = AddClient(db, "Bob", "Costa", "bob");
        TblData data(&db);
        const std::vector<int16_t> rr(10, 800);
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

    // Answering No must leave both clients listed. The second round then opens Anna again and
    // answers Yes.
    h.Op().ExpectBox(kDeleteText, MsgResult::No);
    PressDelete(h);
    EXPECT_EQ(ListTexts(h).size(), 2);

    OpenClient(h, "Anna Berg");
    h.Op().ExpectBox(kDeleteText, MsgResult::Yes);
    PressDelete(h);
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
    EXPECT_EQ(ListTexts(h), QStringList{"Bob Costa"});
    // 0 means no current client. Keeping the old id would leave the application pointing at a
    // deleted row.
    EXPECT_EQ(h.App().GetClientId(), 0);
    std::vector<TestRecord> left;
    TblData(&h.App().Database()).ListAll(left);
    // ListAll returns the tests of all clients, so four rows less Anna's three must leave exactly
    // one.
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].ClientID, bob);
}

TEST(PatientScreen, FieldsTakeWhatTheyStoreAndNamesInAnyScript) {
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavClients.x, kNavClients.y);
    PressNew(h);
    const std::string longName = "Maximiliane-Konstantina Alexandrowna Friederike von Hohenzollern-Sigmaringen";
    struct Case {
        int field;
        std::string typed, shown;
    };
    // Type clears the field first, so the cases do not affect each other, but the last one for a
    // field is what the save further down stores. For the number field, nine 9s fit in 32 bits and
    // a tenth would pass 2147483647, so it is not taken. "Ёжик-Ärger" is 10 characters but 15
    // bytes in UTF-8.
    const Case cases[] = {
        {9, "abc12", "12"},                  // digits only
        {9, "2147483647", "2147483647"},     // the largest Zip the column holds
        {9, "99999999999", "999999999"},     // a digit more would not fit
        {3, "ABCDEFGHIJKL", "ABCDEFGHIJ"},   // the alias column holds 10 characters
        {3, "Ёжик-Ärger-x", "Ёжик-Ärger"},  // characters, not bytes
        {8, "NYC", "NY"},
        {1, longName, longName},
        {1, "Ярослава Zoë", "Ярослава Zoë"},
        {2, "Łukasiewicz-Müller", "Łukasiewicz-Müller"},
        {7, "Zürich", "Zürich"},
    };
    for (const Case& c : cases) {
        Type(h, c.field, c.typed);
        EXPECT_EQ(Screen(h).Edit(c.field)->GetText(), c.shown) << c.typed;
        if (c.typed == longName) h.SaveShot("client-form-long-name");
    }
    // Only the digits 8, 0, 3 and 1 get through, and they are stored as the number 8031.
    Type(h, 9, "8a0b3c1");
    DateField(h)->setDate(QDate::currentDate().addYears(1));
    h.SaveShot("client-form-any-script");
    h.Op().ExpectBox(kBirthdayText);
    PressSave(h);
    ASSERT_EQ(h.Op().PendingBoxes(), 0u);
    // Only the date is corrected after the refusal, so the following save also proves that the
    // other fields kept their contents.
    DateField(h)->setDate(QDate(1990, 7, 1));
    PressSave(h);
    const ClientRecord stored = ByAlias(h, "Ёжик-Ärger");
    EXPECT_EQ(stored.FirstName, "Ярослава Zoë");
    EXPECT_EQ(stored.LastName, "Łukasiewicz-Müller");
    EXPECT_EQ(stored.City, "Zürich");
    EXPECT_EQ(stored.State, "NY");
    EXPECT_EQ(stored.Zip, 8031);
    OpenClient(h, "Ярослава Zoë Łukasiewicz-Müller");
    EXPECT_EQ(Screen(h).Edit(3)->GetText(), "Ёжик-Ärger");
    h.SaveShot("client-form-any-script-reopened");
}

// Tries both sides of the limit: two years ahead is refused on an existing client, and today's
// date is accepted for a new one.
TEST(PatientScreen, BirthdayAfterTodayIsRefusedAndTodayIsNot) {
    MainWindowHarness::PrepareDatabase([](CHrvDatabase& db) {
        AddClient(db, "Anna", "Berg", "ann", 0, OleDateTime(1970, 5, 17, 0, 0, 0));
    });
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavClients.x, kNavClients.y);
    OpenClient(h, "Anna Berg");
    DateField(h)->setDate(QDate::currentDate().addYears(2));
    Type(h, 7, "Oslo");
    h.Op().ExpectBox(kBirthdayText);
    PressSave(h);
    ASSERT_EQ(h.Op().PendingBoxes(), 0u);
    EXPECT_TRUE(Screen(h).IsEditing()) << "the form keeps its contents";
    EXPECT_EQ(Screen(h).Edit(7)->GetText(), "Oslo");
    EXPECT_EQ(ByAlias(h, "ann").Birthday.GetYear(), 1970);
    // City was valid and changed in the same form, yet it is still empty in the database: a
    // refused save stores no part of the record.
    EXPECT_EQ(ByAlias(h, "ann").City, "");

    // A new client's form shows today, which is a birthday that can be stored.
    PressNew(h);
    Type(h, 1, "Newborn");
    Type(h, 3, "nb");
    PressSave(h);
    EXPECT_EQ(ByAlias(h, "nb").Birthday.GetYear(), QDate::currentDate().year());
}

// Goes through the ways out of a changed form one after another in a single run: another screen,
// another client, the exit and receive. Each part builds on the rows and the form that the part
// before it left behind.
TEST(PatientScreen, LeaveAChangedFormAsksWhetherToSave) {
    MainWindowHarness::PrepareDatabase([](CHrvDatabase& db) { AddClient(db, "Anna", "Berg", "ann"); });
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavClients.x, kNavClients.y);

    // Unchanged: no question.
    OpenClient(h, "Anna Berg");
    h.Click(kNavHome.x, kNavHome.y);
    EXPECT_EQ(h.Dlg().GetScreen(), SCREEN_HOME);

    // A half-filled new client: Cancel stays with the form, Yes stores it.
    h.Click(kNavClients.x, kNavClients.y);
    PressNew(h);
    Type(h, 1, "Half");
    Type(h, 3, "half");
    h.Op().ExpectBox(kSaveText, MsgResult::Cancel);
    h.Click(kNavHome.x, kNavHome.y);
    EXPECT_EQ(h.Dlg().GetScreen(), SCREEN_PATIENT);
    EXPECT_EQ(Screen(h).Edit(1)->GetText(), "Half");
    // Cancel did not mark the form as unchanged, so the same click asks a second time.
    h.Op().ExpectBox(kSaveText, MsgResult::Yes);
    h.Click(kNavHome.x, kNavHome.y);
    EXPECT_EQ(h.Dlg().GetScreen(), SCREEN_HOME);
    EXPECT_EQ(ByAlias(h, "half").FirstName, "Half");

    // No: the change is dropped.
    h.Click(kNavClients.x, kNavClients.y);
    OpenClient(h, "Anna Berg");
    Type(h, 7, "Oslo");
    h.Op().ExpectBox(kSaveText, MsgResult::No);
    h.Click(kNavHome.x, kNavHome.y);
    EXPECT_EQ(h.Dlg().GetScreen(), SCREEN_HOME);
    EXPECT_EQ(ByAlias(h, "ann").City, "");

    // Opening another client leaves the form too.
    h.Click(kNavClients.x, kNavClients.y);
    OpenClient(h, "Anna Berg");
    Type(h, 7, "Bergen");
    h.Op().ExpectBox(kSaveText, MsgResult::Cancel);
    // The trailing space belongs to the name: the list joins first and last name with a space, the
    // last name is empty here, and OpenClient matches exactly.
    OpenClient(h, "Half ");
    EXPECT_EQ(Screen(h).Edit(7)->GetText(), "Bergen");
    // The click on the other line moves the list's selection by itself, so Cancel has to put it
    // back on Anna.
    const auto selected = Screen(h).List()->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0]->text(), "Anna Berg") << "what Delete would act on is what the form shows";
    h.Op().ExpectBox(kSaveText, MsgResult::Yes);
    OpenClient(h, "Half ");
    EXPECT_EQ(ByAlias(h, "ann").City, "Bergen");
    EXPECT_EQ(Screen(h).Edit(1)->GetText(), "Half");
    ASSERT_EQ(Screen(h).List()->selectedItems().size(), 1);
    EXPECT_EQ(Screen(h).List()->selectedItems()[0]->text(), "Half ");

    // The exit asks first too; Cancel keeps the program and the form.
    Type(h, 7, "Oslo");
    h.Op().ExpectBox(kSaveText, MsgResult::Cancel);
    h.Click(597, 489);  // the exit button
    EXPECT_EQ(h.Op().PendingBoxes(), 0u) << "no exit question after Cancel";
    EXPECT_EQ(Screen(h).Edit(7)->GetText(), "Oslo");

    // Receive shows the list and an empty form anew: asked as well.
    int imports = 0;
    // The second callback stands in for the import and counts its runs; the first is left empty
    // because this test does not use it.
    CWndPatient::SetExchange({{}, [&] { ++imports; }});
    Type(h, 7, "Paris");
    h.Op().ExpectBox(kSaveText, MsgResult::Cancel);
    PressReceive(h);
    EXPECT_EQ(imports, 0);
    EXPECT_EQ(Screen(h).Edit(7)->GetText(), "Paris");
    h.Op().ExpectBox(kSaveText, MsgResult::No);
    PressReceive(h);
    EXPECT_EQ(imports, 1);
    // The callback refers to the local counter, so it must be taken out before that counter goes
    // out of scope.
    CWndPatient::SetExchange({});

    // Yes with a save that is refused stays on the screen with the form.
    h.Click(kNavClients.x, kNavClients.y);
    PressNew(h);
    Type(h, 1, "No alias");
    // Two boxes in this order: the question is answered Yes, then the save it starts is refused
    // for the empty alias. The change of screen must depend on the result of the save and not just
    // on the answer.
    h.Op().ExpectBox(kSaveText, MsgResult::Yes);
    h.Op().ExpectBox(kAliasText);
    h.Click(kNavHome.x, kNavHome.y);
    EXPECT_EQ(h.Dlg().GetScreen(), SCREEN_PATIENT);
    EXPECT_EQ(Screen(h).Edit(1)->GetText(), "No alias");
    EXPECT_EQ(h.Op().PendingBoxes(), 0u);
}

// Deletes Anna with the release withheld and Bob with it delivered. Cleo stays for the last part,
// where the answer is No.
TEST(PatientScreen, ButtonsEveryPressActsOnceAlsoWhenAQuestionTookTheRelease) {
    MainWindowHarness::PrepareDatabase([](CHrvDatabase& db) {
        AddClient(db, "Anna", "Berg", "ann");
        AddClient(db, "Bob", "Costa", "bob");
        AddClient(db, "Cleo", "Dunn", "cleo");
    });
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    int imports = 0;
    CWndPatient::SetExchange({{}, [&] { ++imports; }});
    h.Click(kNavClients.x, kNavClients.y);
    const Point del = Centre(BarButtonFromLeft(2));
    // A real message box takes the button's release; the scripted one does not.
    for (const bool releaseTaken : {true, false}) {
        OpenClient(h, releaseTaken ? "Anna Berg" : "Bob Costa");
        h.Op().ExpectBox(kDeleteText, MsgResult::Yes);
        // Press and release are sent separately, because the Press helper would always deliver
        // both.
        h.Press(del.x, del.y);
        if (!releaseTaken) h.Release(del.x, del.y);
        h.Pump();
        EXPECT_FALSE(Screen(h).IsEditing());
        // The counter runs on over both rounds, 0 to 2 and then 2 to 4, so each round compares
        // with its own starting value.
        const int before = imports;
        PressReceive(h);
        EXPECT_EQ(imports, before + 1) << "release taken: " << releaseTaken;
        PressReceive(h);
        EXPECT_EQ(imports, before + 2) << "release taken: " << releaseTaken;
    }
    // After a question, a client opened and saved: the save acts.
    OpenClient(h, "Cleo Dunn");
    h.Op().ExpectBox(kDeleteText, MsgResult::No);
    // Again no release follows. If the delete button stayed held down, the later save press could
    // be swallowed, and City would not become "Rome".
    h.Press(del.x, del.y);
    h.Pump();
    OpenClient(h, "Cleo Dunn");
    Type(h, 7, "Rome");
    PressSave(h);
    EXPECT_EQ(ByAlias(h, "cleo").City, "Rome");
    CWndPatient::SetExchange({});
}

TEST(PatientScreen, CaptionFollowsTheEditedNameOfTheCurrentClient) {
    MainWindowHarness::PrepareDatabase([](CHrvDatabase& db) { AddClient(db, "Anna", "Berg", "ann"); });
    MainWindowHarness h;
    ASSERT_TRUE(h.Start());
    h.Click(kNavClients.x, kNavClients.y);
    OpenClient(h, "Anna Berg");
    // This test stores no session. The id is set by hand only to see whether a save of the same
    // client leaves it alone.
    h.App().SetSelectedDataId(7);
    Type(h, 2, "Lind");
    PressSave(h);
    EXPECT_EQ(h.Dlg().windowTitle().toStdString().rfind("Orvana - Anna Lind", 0), 0u) << h.Dlg().windowTitle().toStdString();
    EXPECT_EQ(h.App().GetSelectedDataId(), 7) << "the same client: its selected test stays";
}
