// ReportPrinting.cpp - page set-up, printer choice and the one-page job.
#include "ReportPrinting.h"

#include "PrintDialog.h"
#include "QtText.h"

#include "OperatorInterface.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

// Colour can be read just from a QPrinter. On another paint device, such as a PDF writer, the cast
// gives null and colour keeps its default of true.
PrinterCaps GetPrinterCaps(const DeviceContext& dc) {
    PrinterCaps caps;
    caps.verticalResolution = dc.GetDeviceCaps(DeviceCap::LogPixelsY);
    caps.printQuality = caps.verticalResolution;
    if (const auto* printer = dynamic_cast<const QPrinter*>(const_cast<DeviceContext&>(dc).Painter().device()))
        caps.colour = printer->colorMode() == QPrinter::Color;
    return caps;
}

std::unique_ptr<QPagedPaintDevice> MakePdfPage(const QString& path, const std::string& docName) {
    auto pdf = std::make_unique<QPdfWriter>(path);
    // Fixes the drawing units: Letter is 8.5 by 11 inches, so at 600 dpi and without margins a
    // report has 5100 by 6600 units to draw in.
    pdf->setResolution(600);
    pdf->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    pdf->setTitle(ToQString(docName));
    pdf->setCreator(QStringLiteral("Tavimo"));
    return pdf;
}

std::unique_ptr<QPagedPaintDevice> DialogPrinterChooser::Choose(QWidget* parent, const std::string& docName) {
    std::unique_ptr<QPrinter> printer = ShowPrintDialog(parent, docName);
    // A cancelled dialog leaves m_name as it was, so PrinterName() still gives the printer of the
    // last completed choice.
    if (!printer) return nullptr;
    m_name = ToStdString(printer->printerName());
    return printer;
}

Status PrintOnePage(QPagedPaintDevice& device, const std::function<void(DeviceContext&)>& draw) {
    QPainter painter;
    // When begin fails, draw is not called at all.
    if (!painter.begin(&device)) return Status::Failure(kPrintNotBegun, "the printer's painter did not begin");
    {
        // The inner block destroys the DeviceContext before painter.end(), so the context never
        // refers to a painter that has already finished.
        DeviceContext dc(painter);
        draw(dc);
    }
    if (!painter.end()) return Status::Failure(kPageNotFinished, "the page could not be finished");
    return Status::Ok();
}

bool RunPrintJob(const PrintHost& host, const std::function<void(DeviceContext&)>& draw) {
    DialogPrinterChooser dialog;
    // The reference may bind to the local dialog, which therefore has to live until the job is
    // over.
    PrinterChooser& chooser = host.chooser ? *host.chooser : dialog;
    std::unique_ptr<QPagedPaintDevice> device = chooser.Choose(host.parent, "test");
    if (!device) return false;
    // The name is handed over before printing, so it is recorded even when the page then fails.
    if (host.setPrinterName) host.setPrinterName(chooser.PrinterName());
    const Status status = PrintOnePage(*device, draw);
    if (!status.ok()) {
        (void)LogFailure("Printing", status);
        (void)Operator().MessageBox("Printing failed.", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    return true;
}
