// QtOperator.cpp - message boxes, cursor, file dialogs and status on Qt.
#include "QtOperator.h"

#include "FileFilter.h"
#include "QtText.h"
#include "StatusTarget.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

// Carries out the program's requests to the operator with Qt dialogs, the application cursor and
// an optional status target. Both message box calls end in ShowBox, which differs for them only in
// the caption. m_waitDepth counts the wait cursors this object has put on Qt's override stack; the
// dialogs read it to show an arrow meanwhile, and destruction takes off those still there.
QtOperator::~QtOperator() {
    while (m_waitDepth > 0) EndWaitCursor();
}

MsgResult QtOperator::MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    return ShowBox(ToQString(m_caption), text, buttons, icon);
}

MsgResult QtOperator::CaptionedMessageBox(const std::string& caption, const std::string& text, MsgButtons buttons,
                                          MsgIcon icon) {
    return ShowBox(ToQString(caption), text, buttons, icon);
}

MsgResult QtOperator::ShowBox(const QString& caption, const std::string& text, MsgButtons buttons, MsgIcon icon) {
    QMessageBox box(m_window);
    box.setWindowTitle(caption);
    box.setText(ToQString(text));
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // The wait cursor must not hide the pointer over the question.
    const bool waiting = m_waitDepth > 0;
    // Override cursors form a stack, so the arrow covers the wait cursor and removing it brings
    // the wait cursor back; m_waitDepth stays unchanged.
    if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int answer = box.exec();
    // Tests the value saved before exec(), because the dialog runs an event loop in which the
    // depth could change; push and pop must stay paired.
    if (waiting) QApplication::restoreOverrideCursor();
    switch (answer) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    case QMessageBox::Ok: return MsgResult::Ok;
    default: break;
    }
    // Closed with Escape or the window's close button.
    switch (buttons) {
    case MsgButtons::Ok: return MsgResult::Ok;
    // This box has no Cancel button, so callers get No, one of the two answers they offered.
    case MsgButtons::YesNo: return MsgResult::No;
    default: return MsgResult::Cancel;
    }
}

void QtOperator::Beep() { QApplication::beep(); }

void QtOperator::BeginWaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_waitDepth;
}

void QtOperator::EndWaitCursor() {
    // An End without a Begin is ignored; otherwise it would pop an override cursor that other code
    // had set.
    if (m_waitDepth == 0) return;
    --m_waitDepth;
    QApplication::restoreOverrideCursor();
}

std::optional<std::string> QtOperator::FileDialog(const FileDialogRequest& request) {
    QFileDialog dialog(m_window, ToQString(request.title));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Only opening with mustExist insists on an existing file; saving has to accept a new name.
    dialog.setFileMode(request.save || !request.mustExist ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (request.save && !request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDirectory(request.initialDir.empty() ? QDir::currentPath() : ToQString(request.initialDir));
    // Comes after setDirectory, so that a relative name is looked up in the chosen directory.
    if (!request.fileName.empty()) dialog.selectFile(ToQString(request.fileName));
    if (!request.defaultExt.empty()) dialog.setDefaultSuffix(ToQString(request.defaultExt));
    const QString filter = ConvertFileFilter(request.filter);
    if (!filter.isEmpty()) dialog.setNameFilter(filter);
    const bool waiting = m_waitDepth > 0;
    if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
    // The check for an empty selection protects the front() call below.
    const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (waiting) QApplication::restoreOverrideCursor();
    if (!accepted) return std::nullopt;
    return ToStdString(QDir::toNativeSeparators(dialog.selectedFiles().front()));
}

void QtOperator::ShowStatus(const std::string& text) {
    // The status target is optional: without one, this text and the progress calls below are
    // dropped silently.
    if (m_status) m_status->SetStatusText(text);
}

void QtOperator::CreateProgress(int n) {
    if (m_status) m_status->CreateProgress(n);
}

void QtOperator::StepProgress() {
    if (m_status) m_status->StepProgress();
}

void QtOperator::DestroyProgress() {
    if (m_status) m_status->DestroyProgress();
}
