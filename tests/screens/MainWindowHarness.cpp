// MainWindowHarness.cpp - the main window under a test's X server.
#include "MainWindowHarness.h"

#include "CStatusLine.h"
#include "DaoTable.h"
#include "RegisterScreens.h"
#include "TestEnv.h"

#include "QtOperator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

// Runs the real application object and main window inside a test, with a scripted operator in
// place of a person. The status and progress overrides do the scripted part first and repeat it on
// the window only while one is set. Start calls StartUp if needed, builds and shows the window and
// waits until it is initialised; the mouse helpers then send events and Pump lets queued work run.
// Close takes window and application down again.
void HarnessOperator::ShowStatus(const std::string& text) {
    ScriptedOperator::ShowStatus(text);
    if (window) window->SetStatusText(text);
}

void HarnessOperator::CreateProgress(int n) {
    ScriptedOperator::CreateProgress(n);
    if (window) window->CreateProgress(n);
}

void HarnessOperator::StepProgress() {
    ScriptedOperator::StepProgress();
    if (window) window->StepProgress();
}

void HarnessOperator::DestroyProgress() {
    ScriptedOperator::DestroyProgress();
    if (window) window->DestroyProgress();
}

// The hook runs before the scripted operator deals with the box, so it sees unexpected boxes too.
MsgResult HarnessOperator::MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    if (onBox) onBox(text);
    return ScriptedOperator::MessageBox(text, buttons, icon);
}

MainWindowHarness::MainWindowHarness() {
    const std::string runtime = testenv::WorkDir() + "/xdg-runtime";
    // create_directories leaves the access mode to the umask, while a runtime folder has to be
    // 0700, hence the chmod that follows.
    std::filesystem::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    m_env.Set("XDG_RUNTIME_DIR", runtime);
    m_env.HideComPorts();
    m_app = std::make_unique<CHrvApp>();
}

MainWindowHarness::~MainWindowHarness() { Close(); }

// Succeeds once and then only reports it, so a test may call StartUp, change the database and call
// Start afterwards. After a failure the flag stays false and the next call tries again.
bool MainWindowHarness::StartUp() {
    if (!m_startedUp) {
        DaoTable::ResetSchemaCheck();  // every start is a new run
        m_startedUp = m_app->StartUp();
    }
    return m_startedUp;
}

bool MainWindowHarness::Start(bool withScreens, const std::function<void(CDlgMain&)>& beforeShow) {
    if (!StartUp()) return false;
    m_dlg = std::make_unique<CDlgMain>();
    m_op.window = m_dlg.get();
    if (withScreens) RegisterScreens(*m_dlg);
    // Runs after the screens are registered and before the window is shown, since the first paint
    // already sets off the initialisation.
    if (beforeShow) beforeShow(*m_dlg);
    m_dlg->move(0, 0);
    m_dlg->show();
    if (!QTest::qWaitForWindowExposed(m_dlg.get(), 10000)) return false;
    // The first paint shows the splash and queues the initialisation.
    for (int i = 0; i < 1000 && !m_dlg->IsInitialised(); ++i) QTest::qWait(5);
    Pump();
    return m_dlg->IsInitialised();
}

// Handling one event can queue another, hence several rounds. The fixed count also ends the loop
// when timers keep producing events.
void MainWindowHarness::Pump() {
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void MainWindowHarness::Press(int x, int y, Qt::KeyboardModifiers mods) {
    QTest::mousePress(m_dlg.get(), Qt::LeftButton, mods, QPoint(x, y));
}

void MainWindowHarness::Release(int x, int y, Qt::KeyboardModifiers mods) {
    QTest::mouseRelease(m_dlg.get(), Qt::LeftButton, mods, QPoint(x, y));
}

void MainWindowHarness::Click(int x, int y, Qt::KeyboardModifiers mods) {
    Press(x, y, mods);
    Release(x, y, mods);
    Pump();
}

void MainWindowHarness::DoubleClick(int x, int y) {
    QTest::mouseDClick(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
    Pump();
}

// grabWindow reads the screen and not the widget, so the painting has to be done and sent to the X
// server first.
QImage MainWindowHarness::Grab() {
    Pump();
    m_dlg->repaint();
    QApplication::sync();
    QTest::qWait(50);  // lets the X server finish drawing; the content does not depend on it
    return m_dlg->screen()->grabWindow(m_dlg->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

std::string MainWindowHarness::SaveShot(const std::string& name) {
    const char* folder = std::getenv("TAVIMO_UI_ARTIFACTS");
    const std::string dir = folder ? folder : testenv::WorkDir();
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + name + ".png";
    return Grab().save(QString::fromStdString(path)) ? path : std::string();
}

// The real box runs its own event loop inside action, which returns only once the box is closed.
// The timer started beforehand fires in that loop, takes the shot and clicks the answer.
std::string MainWindowHarness::ShotOfRealBox(const std::string& name, MsgResult answer,
                                             const std::function<void()>& action, QImage* client) {
    QtOperator real;
    real.SetMainWindow(m_dlg.get());
    SetOperator(&real);
    std::string text;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !QTest::qWaitForWindowExposed(box, 5000)) return;
        // Stopped before the waits below, which run events and would let another tick in.
        watch.stop();
        text = box->text().toStdString();
        QApplication::sync();
        QTest::qWait(50);  // lets the X server finish drawing; the content does not depend on it
        const QRect area = m_dlg->frameGeometry().united(box->frameGeometry());
        const QImage shot = m_dlg->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
        const char* folder = std::getenv("TAVIMO_UI_ARTIFACTS");
        const std::string dir = folder ? folder : testenv::WorkDir();
        std::filesystem::create_directories(dir);
        shot.save(QString::fromStdString(dir + "/" + name + ".png"));
        // Cuts the window's client area out of the joint shot: with the shot starting at (10, 20)
        // on the screen and the client area at (15, 45), the cut begins at (5, 25).
        if (client) *client = shot.copy(QRect(m_dlg->mapToGlobal(QPoint(0, 0)) - area.topLeft(), m_dlg->size()))
                                  .convertToFormat(QImage::Format_RGB32);
        const QMessageBox::StandardButton button = answer == MsgResult::Yes  ? QMessageBox::Yes
                                                   : answer == MsgResult::No ? QMessageBox::No
                                                                             : QMessageBox::Ok;
        if (QAbstractButton* b = box->button(button)) b->click();
        else box->reject();
    });
    watch.start(20);
    action();
    watch.stop();
    // real ends with this call, so the scripted operator has to be back in place before the
    // return.
    SetOperator(&m_op);
    return text;
}

// The operator lets go of the window before it is destroyed, so late status texts cannot reach it.
// A second call, as from the destructor, finds nothing left to do.
void MainWindowHarness::Close() {
    m_op.window = nullptr;
    m_dlg.reset();
    if (m_app) {
        (void)m_app->ExitInstance();
        m_app.reset();
    }
}

void MainWindowHarness::PrepareDatabase(const std::function<void(CHrvDatabase&)>& fill) {
    DaoTable::ResetSchemaCheck();  // as at a program start
    CHrvDatabase db;
    db.SetName(CHrvApp::kDatabaseName);
    if (!db.OpenOrCreate()) {
        ADD_FAILURE() << "cannot make " << CHrvApp::kDatabaseName;
        return;
    }
    if (fill) fill(db);
    db.CloseIfOpen();
}
