#pragma once
// A report's printer setup: the printer, the paper and how it is used, the
// job's name. One report can lend it to others so that a batch of documents
// goes to the printer chosen once.

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QString>

struct PrinterSetup
{
    QString printerName;                 // empty: the system's default printer
    QPrinter::PaperSource paperSource = QPrinter::Auto;
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{6.35, 6.35, 6.35, 6.35};   // mm: left, top, right, bottom
    int copies = 1;
    bool collate = true;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPrinter::ColorMode colorMode = QPrinter::Color;
    QString documentName;
    QString outputFileName;              // set when the job goes to a PDF file instead

    QPageLayout pageLayout() const;
    void applyTo(QPrinter &printer) const;
    // What a print dialog chose: the printer and its settings; the paper,
    // margins and document name stay the report's own.
    void takeChoiceFrom(const QPrinter &printer);
};
