// OperatorInterface.h - what the engine asks of the person at the screen.
//
// Message boxes (caption "Tavimo" unless a box names its own), beep, wait cursor, file dialogs, and the
// status line with its progress bar. The application installs a Qt
// implementation; tests install a scripted double; without either, a quiet
// default logs every box to stderr and answers No or Cancel where it can.
// UI thread only.
#ifndef TAVIMO_PLATFORM_OPERATORINTERFACE_H
#define TAVIMO_PLATFORM_OPERATORINTERFACE_H

#include <optional>
#include <string>

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

/// A file dialog request. filter uses the "Text (*.a)|*.a|All (*.*)|*.*||" form.
struct FileDialogRequest {
    bool save = false;           // save dialog (else open)
    std::string title;           // empty: the platform's default title
    std::string initialDir;      // folder to start in; empty: working directory
    std::string fileName;        // proposed file name
    std::string defaultExt;      // appended when the user types none (without '.')
    std::string filter;
    bool overwritePrompt = true; // save only
    bool mustExist = true;       // open only
};

class OperatorInterface {
public:
    virtual ~OperatorInterface() = default;

    virtual MsgResult MessageBox(const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                                 MsgIcon icon = MsgIcon::None) = 0;
    /// A box whose caption is the given text in place of the program's name.
    virtual MsgResult CaptionedMessageBox(const std::string& caption, const std::string& text,
                                          MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None) {
        (void)caption;
        return MessageBox(text, buttons, icon);
    }
    virtual void Beep() = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    /// Full path of the chosen file, or nothing when cancelled.
    virtual std::optional<std::string> FileDialog(const FileDialogRequest& request) = 0;

    /// Status line text (" " clears it); nothing visible without a main window.
    virtual void ShowStatus(const std::string& text) = 0;
    /// Progress bar in the status line with range 0..n (n as a 16-bit value).
    virtual void CreateProgress(int n) = 0;
    virtual void StepProgress() = 0;
    virtual void DestroyProgress() = 0;
};

/// The operator interface in use.
OperatorInterface& Operator();
/// Installs an implementation (not owned); nullptr restores the quiet default.
void SetOperator(OperatorInterface* op);

/// RAII wait cursor through Operator().
class WaitCursor {
public:
    WaitCursor() { Operator().BeginWaitCursor(); }
    ~WaitCursor() { Operator().EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

#endif
