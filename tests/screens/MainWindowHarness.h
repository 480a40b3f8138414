// MainWindowHarness.h - the real main window of Tavimo for UI tests.
//
// Opens the program as it starts: a fresh working folder (the test's own),
// a private XDG_RUNTIME_DIR (lock file and report socket), the fake clock,
// a scripted operator whose status texts also reach the status line, the
// application object's start-up, then CDlgMain with the registered screens
// (or none), shown on the test's X server and initialised. Tests drive it
// with the mouse helpers (window client coordinates), pump queued calls
// with Pump(), and save what the X server shows with SaveShot().
//
//   TEST(MyScreenTest, Opens) {
//       MainWindowHarness h;
//       ASSERT_TRUE(h.Start());
//       h.Click(600, 73);                       // the Clients button
//       EXPECT_EQ(h.Dlg().GetScreen(), SCREEN_PATIENT);
//       h.SaveShot("client-screen");            // <build>/ui-artifacts/client-screen.png
//   }
//
// Expected message boxes go to Op() before the action that shows them
// (ExpectBox); an unexpected one fails the test. Prepare the database
// (h.App().Database() after StartUp, or a file before Start) as needed.
// Register with tavimo_add_test(... LIBS screens_testsupport XVFB).
#ifndef TAVIMO_TESTS_SCREENS_MAINWINDOWHARNESS_H
#define TAVIMO_TESTS_SCREENS_MAINWINDOWHARNESS_H

#include "CDlgMain.h"
#include "CHrvApp.h"
#include "FakeClock.h"
#include "ScopedEnv.h"
#include "ScriptedOperator.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>

/// ScriptedOperator whose status line texts are also shown on the window.
class HarnessOperator : public ScriptedOperator {
public:
    void ShowStatus(const std::string& text) override;
    void CreateProgress(int n) override;
    void StepProgress() override;
    void DestroyProgress() override;
    MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) override;
    CDlgMain* window = nullptr;
    /// Runs when a box comes up, before it is answered (what lies under it).
    std::function<void(const std::string& text)> onBox;
};

class MainWindowHarness {
public:
    MainWindowHarness();
    ~MainWindowHarness();

    /// The application's start-up only (lock, database, restore); false when
    /// it ended the program.
    bool StartUp();
    /// StartUp when not done, then the window: screens registered (or not),
    /// beforeShow run (spy screens ...), shown, initialised, composed.
    bool Start(bool withScreens = true, const std::function<void(CDlgMain&)>& beforeShow = {});

    CHrvApp& App() { return *m_app; }
    CDlgMain& Dlg() { return *m_dlg; }
    bool HasWindow() const { return m_dlg != nullptr; }
    HarnessOperator& Op() { return m_op; }
    FakeClock& Clock() { return m_clock.clock; }
    ScopedEnv& Env() { return m_env; }

    /// Runs queued calls and events until none is left.
    void Pump();
    void Press(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void Release(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier);
    /// Press and release at one point, then Pump.
    void Click(int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void DoubleClick(int x, int y);
    /// What the X server shows of the window.
    QImage Grab();
    /// Saves Grab() as <artifacts>/name.png; returns the path ("" on failure).
    std::string SaveShot(const std::string& name);
    /// Runs action with the program's real message boxes: the first box that
    /// comes up is saved with the window under it as <artifacts>/name.png and
    /// answered with answer (Yes, No or Ok). Returns the box's text ("" when
    /// none came up); client, when given, gets the window's client area as
    /// the shot shows it.
    std::string ShotOfRealBox(const std::string& name, MsgResult answer, const std::function<void()>& action,
                              QImage* client = nullptr);
    /// Closes the window (if any) and ends the application object.
    void Close();

    /// Makes "tavmo.mdb" in the working folder (as a first start would) and
    /// lets fill change it; call before StartUp.
    static void PrepareDatabase(const std::function<void(CHrvDatabase&)>& fill);

private:
    ScopedEnv m_env;
    ScopedFakeClock m_clock;
    HarnessOperator m_op;
    std::unique_ptr<CHrvApp> m_app;
    std::unique_ptr<CDlgMain> m_dlg;
    bool m_startedUp = false;
};

#endif
