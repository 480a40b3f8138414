// Tests for the Qt operator interface and the window timers.
//
// Test organization:
//   Filter.*    file dialog filters converted to Qt's form, as one table
//   Boxes.*     caption "Tavimo" or a box's own, buttons and answers of the message boxes
//   Dialog.*    the file dialog's answer with its default extension
//   Cursor.*    the wait cursor nests
//   Status.*    status services reach the status line only once it is registered
//   Timers.*    elapse 0 ticks every 16 ms; restart, kill, kill from a tick
#include "CStatusLine.h"
#include "FileFilter.h"
#include "NextModal.h"
#include "PrintDialog.h"
#include "QtOperator.h"
#include "WindowTimers.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The input holds pairs of label and pattern split by "|" and closed by "||". Qt reads the
// patterns from the parentheses, so those in a label give way to the real ones: "Backup (*.old)"
// with *.hrv becomes "Backup (*.hrv)". A semicolon between patterns turns into a space, ";;" joins
// the filters, and *.* becomes *, because Qt would match *.* only against names with a dot.
TEST(Filter, PartFiltersBecomeQtFilters) {
    const std::pair<const char*, const char*> cases[] = {
        {"Text (*.x)|*.x||", "Text (*.x)"},
        {"Import Files (*.ex1) | *.ex1 | Import Files (*.exp) | *.exp ||", "Import Files (*.ex1);;Import Files (*.exp)"},
        {"Excel (*.xls)|*.xls|All Files (*.*)|*.*||", "Excel (*.xls);;All Files (*)"},
        {"Archives|*.hrv;*.zip||", "Archives (*.hrv *.zip)"},
        {"Backup (*.old)|*.hrv||", "Backup (*.hrv)"},
        {"", ""},
    };
    for (auto [in, out] : cases) EXPECT_EQ(ConvertFileFilter(in).toStdString(), out) << in;
}

TEST(Boxes, CaptionTextAndAnswers) {
    QtOperator op;
    struct Case {
        MsgButtons buttons;
        QMessageBox::StandardButton click;
        MsgResult expected;
    };
    const Case cases[] = {
        {MsgButtons::YesNo, QMessageBox::Yes, MsgResult::Yes},
        {MsgButtons::YesNo, QMessageBox::No, MsgResult::No},
        {MsgButtons::Ok, QMessageBox::Ok, MsgResult::Ok},
        {MsgButtons::OkCancel, QMessageBox::Cancel, MsgResult::Cancel},
        {MsgButtons::YesNoCancel, QMessageBox::Cancel, MsgResult::Cancel},
    };
    for (const Case& c : cases) {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // The handler has to be armed before MessageBox is called, because that call blocks until
        // the box is answered. It copies title, text and icon while the box is still up; the
        // checks follow after the call returns.
        OnNextModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            // The button is looked up by its standard role and clicked, so the answer takes the
            // same path as a user's click and the translation to MsgResult is tested too.
            box->button(c.click)->click();
        });
        EXPECT_EQ(op.MessageBox("Are you sure to exit ? ", c.buttons, MsgIcon::Question), c.expected);
        EXPECT_EQ(title, "Tavimo");
        EXPECT_EQ(text, "Are you sure to exit ? ");
        EXPECT_EQ(icon, QMessageBox::Question);
    }
}

TEST(Boxes, ABoxWithACaptionOfItsOwn) {
    QtOperator op;
    QString title;
    OnNextModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(op.CaptionedMessageBox("Catch-All", "General Exception caught."), MsgResult::Ok);
    EXPECT_EQ(title, "Catch-All");

    // The finder's program caption on every ordinary box.
    op.SetCaption("Lurvik");
    // Armed again, since each box needs a handler of its own.
    OnNextModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(op.MessageBox("Send Mail Error."), MsgResult::Ok);
    EXPECT_EQ(title, "Lurvik");
}

TEST(Dialog, SaveDialogAddsTheDefaultExtension) {
    QtOperator op;
    FileDialogRequest request;
    request.save = true;
    request.defaultExt = "txt";
    request.filter = "Text (*.txt)|*.txt|All Files (*.*)|*.*||";
    QStringList filters;
    OnNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        // The name has no extension, so the "txt" of defaultExt has to be added to give
        // report.txt.
        dialog->selectFile("report");
        // QFileDialog makes accept() protected while QDialog has it public, hence the cast. The
        // call is virtual, so the file dialog's own accept() still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    const std::optional<std::string> path = op.FileDialog(request);
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(QFileInfo(QString::fromStdString(*path)).fileName(), "report.txt");
    EXPECT_EQ(filters, QStringList({"Text (*.txt)", "All Files (*)"}));
    // Cancelling yields an empty optional, not an empty path.
    OnNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(op.FileDialog(request).has_value());
}

TEST(Dialog, PrintDialogForOnePage) {
    // A cancelled print dialog returns a null printer, which callers have to check before they
    // print.
    OnNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(ShowPrintDialog(nullptr, "test"), nullptr);
    OnNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
    const std::unique_ptr<QPrinter> printer = ShowPrintDialog(nullptr, "test");
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->docName(), "test");
    // The page range is preset to 1 to 1, as the job is a single page.
    EXPECT_EQ(printer->fromPage(), 1);
    EXPECT_EQ(printer->toPage(), 1);
}

TEST(Cursor, WaitCursorNests) {
    QtOperator op;
    op.BeginWaitCursor();
    op.BeginWaitCursor();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    op.EndWaitCursor();
    // Two begins and one end leave a depth of one, so the wait cursor must still show.
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    op.EndWaitCursor();
    op.EndWaitCursor();  // one too many: harmless
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The surplus end must not take the depth below zero, or the next begin would not bring it
    // back to one.
    EXPECT_EQ(op.WaitDepth(), 0);
}

TEST(Status, ServicesReachTheStatusLineOnceRegistered) {
    QtOperator op;
    SetOperator(&op);
    QWidget window;
    window.resize(666, 590);
    CStatusLine line(&window);
    // The status line exists here, but op has not been given it, so neither call may touch it.
    Operator().ShowStatus("before");
    Operator().CreateProgress(4);
    EXPECT_EQ(line.Text(), "");
    EXPECT_EQ(line.ProgressBar(), nullptr);
    op.SetStatusTarget(&line);
    Operator().ShowStatus("Double-click on date to see selected test results.");
    EXPECT_EQ(line.Text(), "Double-click on date to see selected test results.");
    Operator().CreateProgress(4);
    Operator().StepProgress();
    EXPECT_EQ(line.ProgressPosition(), 1);
    Operator().DestroyProgress();
    EXPECT_EQ(line.ProgressBar(), nullptr);
    // Ending the progress leaves a single space, neither an empty text nor the message shown
    // before.
    EXPECT_EQ(line.Text(), " ");
    // Operator() reaches op through a global pointer, which has to be cleared before the local op
    // is destroyed.
    SetOperator(nullptr);
}

TEST(Timers, ElapseZeroTicksEverySixteenMilliseconds) {
    std::vector<int> ticks;
    WindowTimers timers([&](int id) { ticks.push_back(id); });
    // Intervals below 16 ms are raised to 16, so 0 and 5 both give 16, while 55 and 500 stay as
    // they are. Setting id 102 again replaces its interval.
    const std::pair<int, int> intervals[] = {{0, 16}, {5, 16}, {55, 55}, {500, 500}};
    for (auto [elapse, expected] : intervals) {
        timers.SetTimer(102, elapse);
        EXPECT_EQ(timers.IntervalOf(102), expected) << elapse;
    }
    // Killing an id that was never set reports false.
    EXPECT_FALSE(timers.KillTimer(124));
    // The loop left the timer at 500 ms, which would not tick within the wait. At 16 ms about
    // seven ticks fit into 120 ms; asking for three leaves room for a slow machine.
    timers.SetTimer(102, 0);
    QTest::qWait(120);
    EXPECT_GE(ticks.size(), 3u);
    for (int id : ticks) EXPECT_EQ(id, 102);
    EXPECT_TRUE(timers.KillTimer(102));
    EXPECT_FALSE(timers.IsRunning(102));
    const size_t n = ticks.size();
    // Some three more ticks would fit into this wait if the timer were still running.
    QTest::qWait(50);
    EXPECT_EQ(ticks.size(), n);
}

TEST(Timers, TimerCanBeKilledFromItsOwnTick) {
    int count = 0;
    // The callback needs the timers object that is being constructed with it, so it goes through a
    // pointer filled in before the first SetTimer.
    WindowTimers* self = nullptr;
    WindowTimers timers([&](int id) {
        ++count;
        self->KillTimer(id);
    });
    self = &timers;
    timers.SetTimer(123, 0);
    QTest::qWait(80);
    // 80 ms would hold about five ticks, so a count of one shows that the kill from inside the
    // first tick took effect.
    EXPECT_EQ(count, 1);
}

}  // namespace
