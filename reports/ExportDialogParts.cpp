// ExportDialogParts.cpp - controls, browse and checks of the export dialogs.
#include "ExportDialogParts.h"

#include "DocumentsFolder.h"
#include "OperatorInterface.h"
#include "QtText.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace exportdialog {

// Creates the controls of the export dialogs from template coordinates and handles their file
// choice. SetUpDialog must run first: it sets the dialog font before measuring it, and the
// DialogUnits it returns converts the positions of the controls made afterwards. Each control
// becomes a child of the parent passed in, which owns it. BrowseForFile and CheckFileName reach
// the user through Operator().
DialogUnits SetUpDialog(QDialog* dialog, const char* caption, int w, int h) {
    dialog->setWindowTitle(QString::fromUtf8(caption));
    dialog->setFont(DialogUnits::DialogFont());
    DialogUnits du(dialog->font());
    dialog->setFixedSize(du.Size(w, h));
    return du;
}

// The width is compared after placing and only ever grows: text needing 60 px in a 48 px rectangle
// gets 60, while shorter text keeps 48. The height stays.
QLabel* Label(QWidget* parent, const DialogUnits& du, const char* text, int x, int y, int w, int h) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    du.Place(label, x, y, w, h);
    // The font here is wider than the template's: a label takes the width its text needs.
    if (label->sizeHint().width() > label->width()) label->resize(label->sizeHint().width(), label->height());
    return label;
}

QLineEdit* Edit(QWidget* parent, const DialogUnits& du, const char* name, int x, int y, int w, int h) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    du.Place(edit, x, y, w, h);
    return edit;
}

namespace {
/// A button of kind B with its text and object name at the template rectangle.
template <typename B>
B* MakeButton(QWidget* parent, const DialogUnits& du, const char* name, const char* text, int x, int y, int w, int h) {
    auto* b = new B(QString::fromUtf8(text), parent);
    b->setObjectName(name);
    du.Place(b, x, y, w, h);
    return b;
}
}  // namespace

QPushButton* Button(QWidget* parent, const DialogUnits& du, const char* name, const char* text, int x, int y, int w,
                    int h) {
    QPushButton* button = MakeButton<QPushButton>(parent, du, name, text, x, y, w, h);
    // Push buttons in a QDialog are auto-default, so Enter in an edit could press one of them;
    // this turns that off.
    button->setAutoDefault(false);
    return button;
}

// Radio buttons with the same parent exclude one another, so two independent choices need
// different parents or a button group.
QRadioButton* Radio(QWidget* parent, const DialogUnits& du, const char* name, const char* text, int x, int y, int w,
                    int h) {
    return MakeButton<QRadioButton>(parent, du, name, text, x, y, w, h);
}

QCheckBox* Check(QWidget* parent, const DialogUnits& du, const char* name, const char* text, int x, int y, int w,
                 int h) {
    return MakeButton<QCheckBox>(parent, du, name, text, x, y, w, h);
}

QGroupBox* Group(QWidget* parent, const DialogUnits& du, const char* text, int x, int y, int w, int h) {
    auto* group = new QGroupBox(QString::fromUtf8(text), parent);
    du.Place(group, x, y, w, h);
    group->lower();  // behind the buttons placed over it
    return group;
}

void BrowseForFile(QLineEdit* edit, const std::string& extension, const std::string& filter,
                   std::string& confirmedPath) {
    FileDialogRequest request;
    request.save = true;
    request.fileName = "*." + extension;
    request.defaultExt = extension;
    request.filter = filter;
    request.initialDir = PersonalDocumentsFolder();
    request.overwritePrompt = true;
    const std::optional<std::string> path = Operator().FileDialog(request);
    // Cancel leaves the edit and any earlier confirmation as they were.
    if (!path) return;
    edit->setText(ToQString(*path));
    // Kept apart from the edit, so a different name typed later no longer matches the confirmed
    // path.
    confirmedPath = *path;
}

bool CheckFileName(const std::string& name) {
    if (!name.empty()) return true;
    Operator().MessageBox("File Name is not correct.", MsgButtons::Ok, MsgIcon::Error);
    return false;
}

}  // namespace exportdialog
