// ExportDialogParts.h - the pieces both export dialogs are built from:
// controls at template positions, the file browse and the OK checks.
#ifndef TAVIMO_REPORTS_EXPORTDIALOGPARTS_H
#define TAVIMO_REPORTS_EXPORTDIALOGPARTS_H

#include "DialogUnits.h"

#include <string>

class QCheckBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace exportdialog {

/// Sets the caption, the dialog font and the fixed size of the template.
DialogUnits SetUpDialog(QDialog* dialog, const char* caption, int w, int h);

QLabel* Label(QWidget* parent, const DialogUnits& du, const char* text, int x, int y, int w, int h);
/// A line edit with the given object name.
QLineEdit* Edit(QWidget* parent, const DialogUnits& du, const char* name, int x, int y, int w, int h);
QPushButton* Button(QWidget* parent, const DialogUnits& du, const char* name, const char* text, int x, int y, int w,
                    int h);
QRadioButton* Radio(QWidget* parent, const DialogUnits& du, const char* name, const char* text, int x, int y, int w,
                    int h);
QCheckBox* Check(QWidget* parent, const DialogUnits& du, const char* name, const char* text, int x, int y, int w,
                 int h);
QGroupBox* Group(QWidget* parent, const DialogUnits& du, const char* text, int x, int y, int w, int h);

/// The save-file dialog for edit's file: on OK the full path goes into the
/// edit and into confirmedPath (the dialog has asked about replacing it).
void BrowseForFile(QLineEdit* edit, const std::string& extension, const std::string& filter,
                   std::string& confirmedPath);

/// "File Name is not correct." when name is empty; true when it is not.
bool CheckFileName(const std::string& name);

}  // namespace exportdialog

#endif
