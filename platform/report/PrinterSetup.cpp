/*
 * Copies the setup into a QPrinter before a job and reads back what a dialog changed in it.
 */
#include "PrinterSetup.h"

QPageLayout PrinterSetup::pageLayout() const
{
    return QPageLayout(pageSize, orientation, margins, QPageLayout::Millimeter, QMarginsF(0, 0, 0, 0));
}

void PrinterSetup::applyTo(QPrinter &printer) const
{
    // A file name wins over a printer name; with neither, the printer passed in keeps its own
    // destination.
    if (!outputFileName.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFileName);
    } else if (!printerName.isEmpty()) {
        printer.setPrinterName(printerName);
    }
    printer.setFullPage(false);
    printer.setPageLayout(pageLayout());
    printer.setPaperSource(paperSource);
    printer.setCopyCount(copies);
    printer.setCollateCopies(collate);
    printer.setDuplex(duplex);
    printer.setColorMode(colorMode);
    printer.setDocName(documentName);
}

void PrinterSetup::takeChoiceFrom(const QPrinter &printer)
{
    printerName = printer.printerName();
    // Cleared when a real printer was chosen, otherwise the next applyTo would go back to the
    // file.
    outputFileName = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    paperSource = printer.paperSource();
    copies = printer.copyCount();
    collate = printer.collateCopies();
    duplex = printer.duplex();
    colorMode = printer.colorMode();
}
