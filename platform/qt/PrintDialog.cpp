// PrintDialog.cpp - one-page print dialog.
#include "PrintDialog.h"

#include "QtText.h"

#include <QPrintDialog>

// Sets up a high-resolution printer for page 1 of 1, lets the dialog change it and hands it to the
// caller; on cancel it is destroyed here.
std::unique_ptr<QPrinter> ShowPrintDialog(QWidget* parent, const std::string& docName) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(ToQString(docName));
    printer->setFromTo(1, 1);
    printer->setPrintRange(QPrinter::PageRange);
    // The dialog works on this printer directly, so the page range must be set before.
    QPrintDialog dialog(printer.get(), parent);
    dialog.setMinMax(1, 1);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    if (printer->fromPage() == 0) printer->setFromTo(1, 1);  // "all pages" is the one page
    return printer;
}
