// ReportPrinting.h - one page set-up for printers and PDF files, and the print
// job the result and trend screens run.
//
// A report draws in device units of the page it is given: on a QPrinter the
// page is its printable area, on a PDF (no printer chosen, or tests) Letter at
// 600 dpi without margins. The printer is chosen through a PrinterChooser, so
// tests can put a PDF file or a failing device in the dialog's place.
// A job that cannot start (the painter does not begin) or whose page fails
// stops at once, writes the detail to Debug.log and shows "Printing failed.";
// Cancel prints and shows nothing. UI thread only.
#ifndef TAVIMO_REPORTS_REPORTPRINTING_H
#define TAVIMO_REPORTS_REPORTPRINTING_H

#include "DeviceContext.h"

#include "Status.h"

#include <QPagedPaintDevice>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

/// What the printer reports: its resolution (used for both values) and colour.
struct PrinterCaps {
    int verticalResolution = 0;  ///< dpi
    int printQuality = 0;        ///< dpi
    bool colour = true;
};
PrinterCaps GetPrinterCaps(const DeviceContext& dc);

/// A PDF file page: Letter, 600 dpi, no margins; the document is named docName.
std::unique_ptr<QPagedPaintDevice> MakePdfPage(const QString& path, const std::string& docName);

/// The printer a print press uses, and its name for the main window.
class PrinterChooser {
public:
    virtual ~PrinterChooser() = default;
    /// The device to print on, or nullptr when the operator cancelled.
    virtual std::unique_ptr<QPagedPaintDevice> Choose(QWidget* parent, const std::string& docName) = 0;
    /// Name of the device last chosen ("" for a PDF file).
    virtual std::string PrinterName() const = 0;
};

/// The standard one-page print dialog.
class DialogPrinterChooser : public PrinterChooser {
public:
    std::unique_ptr<QPagedPaintDevice> Choose(QWidget* parent, const std::string& docName) override;
    std::string PrinterName() const override { return m_name; }

private:
    std::string m_name;
};

/// Failure codes of PrintOnePage.
enum PrintPageError {
    kPrintNotBegun = 1,     // the painter did not begin on the device
    kPageNotFinished = 2,   // the painter did not end the page
};

/// Draws one page on the device; fails (PrintPageError) when the painter cannot begin or end.
Status PrintOnePage(QPagedPaintDevice& device, const std::function<void(DeviceContext&)>& draw);

/// Where a print press goes: the dialog's parent, the chooser (the dialog
/// when null) and the main window's record of the printer name.
struct PrintHost {
    QWidget* parent = nullptr;
    PrinterChooser* chooser = nullptr;
    std::function<void(const std::string&)> setPrinterName;
};

/// Choose a printer, print one page of document "test". True when a page was
/// printed; false when cancelled (nothing shown) or failed ("Printing failed.").
bool RunPrintJob(const PrintHost& host, const std::function<void(DeviceContext&)>& draw);

#endif
