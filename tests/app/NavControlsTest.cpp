// Tests for the custom controls: keys, change notifications and button
// releases reaching the owner window.
//
// Test organization:
//   Keys.*      Tab / Shift+Tab / Enter to OnControlKey and kept from Qt's
//               focus chain, as one table over the three controls; the date
//               field typed, stepped and tabbed through as any date edit
//   Changes.*   operator changes notify, changes made by code do not
//   Release.*   left button release forwarded in the control's coordinates
#include "CNavComboBox.h"
#include "CNavDateTimeCtrl.h"
#include "CNavEdit.h"
#include "MouseFlags.h"
#include "NavControlOwner.h"

#include <QApplication>
#include <QLocale>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

class FakeOwner : public QWidget, public NavControlOwner {
public:
    void OnControlKey(int orderId, bool forward) override { keys.emplace_back(orderId, forward); }
    void OnComboSelChange() override { ++combo; }
    void OnSummaryComboChange() override { ++summary; }
    void OnEditChange() override { ++edits; }
    void OnLButtonUp(uint32_t flags, int x, int y) override { releases.emplace_back(flags, x, y); }

    std::vector<std::pair<int, bool>> keys;
    std::vector<std::tuple<uint32_t, int, int>> releases;
    int combo = 0, summary = 0, edits = 0;
};

class NavFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The controls sit in a plain child panel: the owner is found up the chain.
        panel = new QWidget(&owner);
        panel->setGeometry(0, 0, 400, 300);
        edit = new CNavEdit(3, panel);
        edit->setGeometry(10, 10, 120, 18);
        other = new CNavEdit(7, panel);
        other->setGeometry(10, 40, 120, 18);
        combo = new CNavComboBox(5, panel);
        combo->addItems({"Male", "Female"});
        combo->setGeometry(10, 70, 120, 22);
        date = new CNavDateTimeCtrl(panel);
        date->setGeometry(10, 100, 120, 22);
        memo = new CNavEdit(0, panel, true);
        memo->setGeometry(10, 130, 200, 60);
        owner.resize(400, 300);
        owner.show();
        QApplication::setActiveWindow(&owner);
    }
    FakeOwner owner;
    QWidget* panel = nullptr;
    CNavEdit* edit = nullptr;
    CNavEdit* other = nullptr;
    CNavComboBox* combo = nullptr;
    CNavDateTimeCtrl* date = nullptr;
    CNavEdit* memo = nullptr;
};

TEST_F(NavFixture, NavigationKeysGoToTheOwnerAndDoNotMoveTheFocus) {
    struct Case {
        QWidget* control;
        QWidget* target;  // receives the key
        int key;
        Qt::KeyboardModifiers mods;
        int orderId;
        bool forward;
    };
    const std::vector<Case> cases = {
        {edit, edit->Editor(), Qt::Key_Tab, Qt::NoModifier, 3, true},
        {edit, edit->Editor(), Qt::Key_Backtab, Qt::ShiftModifier, 3, false},
        {edit, edit->Editor(), Qt::Key_Return, Qt::NoModifier, 3, true},
        {edit, edit->Editor(), Qt::Key_Enter, Qt::KeypadModifier, 3, true},
        {combo, combo, Qt::Key_Tab, Qt::NoModifier, 5, true},
        {combo, combo, Qt::Key_Backtab, Qt::ShiftModifier, 5, false},
        {combo, combo, Qt::Key_Return, Qt::NoModifier, 5, true},
        {date, date, Qt::Key_Return, Qt::NoModifier, 4, true},
    };
    for (const Case& c : cases) {
        owner.keys.clear();
        c.control->setFocus();
        ASSERT_TRUE(c.target->hasFocus());
        QTest::keyClick(c.target, static_cast<Qt::Key>(c.key), c.mods);
        ASSERT_EQ(owner.keys.size(), 1u) << c.key;
        EXPECT_EQ(owner.keys[0], std::make_pair(c.orderId, c.forward)) << c.key;
        EXPECT_TRUE(c.target->hasFocus()) << "focus moved on key " << c.key;
    }
    owner.keys.clear();
    QTest::keyClick(edit->Editor(), Qt::Key_A);
    EXPECT_TRUE(owner.keys.empty());
}

/// The default locale for the life of the object.
struct ScopedLocale {
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(saved); }
    QLocale saved;
};

TEST_F(NavFixture, DateFieldIsTypedSteppedAndTabbedThroughLikeAnyDateEdit) {
    const ScopedLocale us(QLocale(QLocale::English, QLocale::UnitedStates));
    auto* field = new CNavDateTimeCtrl(panel);
    field->setGeometry(150, 100, 120, 22);
    field->show();
    EXPECT_EQ(field->displayFormat(), "M/d/yyyy");  // four-digit years: 1927 is not 2027
    field->setFocus(Qt::TabFocusReason);  // as the form's Tab gives it: the first section selected
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, "03141978");  // each full section moves on to the next
    EXPECT_EQ(field->date(), QDate(1978, 3, 14));
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, "3/14/1978");  // a separator after a full section changes nothing
    EXPECT_EQ(field->date(), QDate(1978, 3, 14));
    QTest::keyClick(field, Qt::Key_Up);  // the year section
    EXPECT_EQ(field->date(), QDate(1979, 3, 14));
    for (int i = 0; i < 10 && field->currentSection() != QDateTimeEdit::DaySection; ++i)
        QTest::keyClick(field, Qt::Key_Left);  // the caret back into the day
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(field->date(), QDate(1979, 3, 13));
    // Tab and Shift+Tab go through the sections; only past the ends do they leave the field.
    owner.keys.clear();
    field->setCurrentSectionIndex(0);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(field->currentSection(), QDateTimeEdit::DaySection);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(field->currentSection(), QDateTimeEdit::YearSection);
    EXPECT_TRUE(owner.keys.empty());
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_EQ(owner.keys.size(), 1u);
    EXPECT_EQ(owner.keys[0], std::make_pair(4, true));
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(field->currentSection(), QDateTimeEdit::MonthSection);
    ASSERT_EQ(owner.keys.size(), 1u);
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(owner.keys.size(), 2u);
    EXPECT_EQ(owner.keys[1], std::make_pair(4, false));
    EXPECT_TRUE(field->hasFocus()) << "the owner moves the focus, not Qt";
    EXPECT_EQ(field->date(), QDate(1979, 3, 13));
}

TEST(DateField, TwoDigitYearsOfTheLocaleBecomeFour) {
    const std::pair<const char*, const char*> cases[] = {
        {"M/d/yy", "M/d/yyyy"}, {"dd.MM.yy", "dd.MM.yyyy"}, {"d MMM yyyy", "d MMM yyyy"}, {"yy-MM-dd", "yyyy-MM-dd"}};
    for (auto [in, out] : cases) EXPECT_EQ(CNavDateTimeCtrl::FourDigitYears(in).toStdString(), out) << in;
}

TEST_F(NavFixture, MultiLineBoxReportsEnterAndStillTakesIt) {
    memo->setFocus();
    QTest::keyClicks(memo->Editor(), "ab");
    QTest::keyClick(memo->Editor(), Qt::Key_Return);
    QTest::keyClicks(memo->Editor(), "c");
    ASSERT_EQ(owner.keys.size(), 1u);
    EXPECT_EQ(owner.keys[0], std::make_pair(0, true));
    EXPECT_EQ(memo->GetText(), "ab\nc");
    // Tab goes into the text; neither Tab nor Shift+Tab moves the focus.
    QTest::keyClick(memo->Editor(), Qt::Key_Tab);
    QTest::keyClick(memo->Editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(owner.keys.size(), 3u);
    EXPECT_EQ(owner.keys[1], std::make_pair(0, true));
    EXPECT_EQ(owner.keys[2], std::make_pair(0, false));
    EXPECT_TRUE(memo->Editor()->hasFocus());
    EXPECT_EQ(memo->GetText(), "ab\nc\t");
}

TEST_F(NavFixture, OperatorChangesNotifyAndCodeChangesDoNot) {
    edit->setFocus();
    QTest::keyClicks(edit->Editor(), "Ann");
    EXPECT_EQ(owner.edits, 3);
    edit->SetText("Bea");
    memo->SetText("note");
    EXPECT_EQ(owner.edits, 3);
    EXPECT_EQ(edit->GetText(), "Bea");
    QTest::keyClicks(memo->Editor(), "x");
    EXPECT_EQ(owner.edits, 4);

    combo->setCurrentIndex(0);  // by code
    EXPECT_EQ(owner.combo, 0);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(owner.combo, 1);
    EXPECT_EQ(combo->currentIndex(), 1);
    combo->SetSummaryMode(true);
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(owner.combo, 1);
    EXPECT_EQ(owner.summary, 1);

    date->setFocus();
    date->setDate(QDate(1970, 5, 17));
    QTest::keyClick(date, Qt::Key_Up);
    EXPECT_EQ(owner.edits + owner.combo + owner.summary, 6);  // dates notify nobody
}

TEST_F(NavFixture, ButtonReleaseReachesTheOwnerInControlCoordinates) {
    QTest::mouseRelease(combo, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 6));
    QTest::mouseRelease(edit->Editor(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 3));
    QTest::mouseRelease(memo->Editor(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 9));
    QTest::mouseRelease(date, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));  // default handling only
    ASSERT_EQ(owner.releases.size(), 3u);
    EXPECT_EQ(owner.releases[0], std::make_tuple(uint32_t{MouseControl}, 5, 6));
    EXPECT_EQ(owner.releases[1], std::make_tuple(uint32_t{0}, 4, 3));
    const QPoint inMemo = static_cast<QPlainTextEdit*>(memo->Editor())->viewport()->mapTo(memo, QPoint(8, 9));
    EXPECT_EQ(owner.releases[2], std::make_tuple(uint32_t{0}, inMemo.x(), inMemo.y()));
}

TEST(NavOwner, ControlsWithoutOwnerReportNothing) {
    QWidget plain;
    CNavEdit edit(1, &plain);
    plain.show();
    edit.setFocus();
    QTest::keyClick(edit.Editor(), Qt::Key_Tab);  // no owner: no crash, nothing to report
    EXPECT_EQ(FindNavOwner(&edit), nullptr);
}

}  // namespace
