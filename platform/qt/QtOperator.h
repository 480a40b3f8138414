// QtOperator.h - the operator interface on Qt widgets.
//
// Message boxes carry the program's caption ("Tavimo" unless SetCaption gave
// another; or the one a box names) and the parent window given to
// SetMainWindow (none before it exists); Beep rings the desktop bell; the
// wait cursor is an application-wide override cursor that nests; file
// dialogs take the filter form of FileDialogRequest (see FileFilter.h).
// The status line and its progress bar go to the StatusTarget once the main
// window has registered one; before that they show nothing. Install with
// SetOperator(&op). UI thread only.
#ifndef TAVIMO_PLATFORM_QT_QTOPERATOR_H
#define TAVIMO_PLATFORM_QT_QTOPERATOR_H

#include "OperatorInterface.h"

#include <QPointer>
#include <QWidget>
#include <string>

class StatusTarget;

class QtOperator : public OperatorInterface {
public:
    QtOperator() = default;
    ~QtOperator() override;

    /// Owner of the dialogs (nullptr: none).
    void SetMainWindow(QWidget* window) { m_window = window; }
    /// The program's caption of the message boxes ("Tavimo" by default).
    void SetCaption(const std::string& caption) { m_caption = caption; }
    /// Receiver of the status services (nullptr: they do nothing).
    void SetStatusTarget(StatusTarget* target) { m_status = target; }

    MsgResult MessageBox(const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                         MsgIcon icon = MsgIcon::None) override;
    MsgResult CaptionedMessageBox(const std::string& caption, const std::string& text,
                                  MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None) override;
    void Beep() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    std::optional<std::string> FileDialog(const FileDialogRequest& request) override;

    void ShowStatus(const std::string& text) override;
    void CreateProgress(int n) override;
    void StepProgress() override;
    void DestroyProgress() override;

    /// Nesting depth of the wait cursor.
    int WaitDepth() const { return m_waitDepth; }

private:
    MsgResult ShowBox(const QString& caption, const std::string& text, MsgButtons buttons, MsgIcon icon);

    QPointer<QWidget> m_window;
    std::string m_caption = "Tavimo";
    StatusTarget* m_status = nullptr;
    int m_waitDepth = 0;
};

#endif
