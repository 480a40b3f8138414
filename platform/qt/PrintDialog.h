// PrintDialog.h - the standard print dialog for one page.
//
// Shows the dialog modally with from/to page and the page range 1..1 and
// returns the chosen printer ready for a DeviceContext, or nullptr when the
// operator cancelled. Printing to a PDF file is one of the dialog's choices.
// UI thread only.
#ifndef TAVIMO_PLATFORM_QT_PRINTDIALOG_H
#define TAVIMO_PLATFORM_QT_PRINTDIALOG_H

#include <QPrinter>
#include <QWidget>

#include <memory>
#include <string>

/// docName is the printed document's name ("test" for the reports).
std::unique_ptr<QPrinter> ShowPrintDialog(QWidget* parent, const std::string& docName);

#endif
