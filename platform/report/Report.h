#pragma once
// The base of every report of the family. A report is a class whose
// constructor describes its page: paper and margins, page header and footer,
// the body over its pipeline with groups, sub-reports and totals. It prints
// to the screen preview, the printer (through the print dialog when asked)
// or a PDF file.

#include "AmountMask.h"
#include "PrinterSetup.h"
#include "ReportDocument.h"
#include "ReportSection.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <memory>

class QPrinter;
class QWidget;

class Report : public QObject
{
    Q_OBJECT
public:
    // The destinations the print routines of the family take: 0 the printer, 1 the screen.
    enum Destination { Printer = 0, Screen = 1 };

    explicit Report(QObject *owner = nullptr);
    ~Report() override;

    // Page
    PrinterSetup &printerSetup() { return m_setup; }
    const PrinterSetup &printerSetup() const { return m_setup; }
    void setOrientation(QPageLayout::Orientation orientation) { m_setup.orientation = orientation; }
    void setMargins(double top, double bottom, double left, double right);
    // Width and height of the printable area, in mm.
    QSizeF pageArea() const;
    // A report printing to a PDF file in a borrowed setup, or in a file
    // chosen in its kept print dialog, names its file after a new name too:
    // each document proposes its own file in that folder.
    void setDocumentName(const QString &name);
    QString documentName() const { return m_setup.documentName; }
    void setFont(const QFont &font) { m_font = font; }
    const QFont &font() const { return m_font; }
    // The amount mask of the report's amount fields (the program's `MasqueMontant`).
    void setAmountMask(const QString &mask) { m_mask = AmountMask(mask); }
    const AmountMask &amountMask() const { return m_mask; }

    // Layout
    ReportBand &pageHeader(double height = 0);
    ReportBand &pageFooter(double height = 0);
    // The body: its title prints once at the top of the first page, its
    // summary once after the last row; it prints even without rows.
    ReportSection &body() { return m_body; }
    void setPipeline(ReportPipeline *pipeline) { m_body.setPipeline(pipeline); }

    // Preview window
    void setPreviewCaption(const QString &caption) { m_previewCaption = caption; }
    QString previewCaption() const { return m_previewCaption; }
    // Zoom of the preview (0.97 for 97 %); 0 fits the page width.
    void setPreviewZoom(double factor) { m_previewZoom = factor; }

    // Printer dialog and sharing of the printer setup
    bool printDialogShown() const { return m_printDialog; }
    void setPrintDialogShown(bool on) { m_printDialog = on; }
    // The printer chosen in the print dialog stays in this report's setup.
    void setKeepChosenPrinter(bool keep) { m_keepChosenPrinter = keep; }
    // Takes `master`'s whole printer setup, keeps its own document name and
    // prints without dialog: a batch of documents goes where the first went.
    // When the master prints to a PDF file, this report writes its own file
    // in that folder, named after its document name.
    void borrowPrinterSetup(const Report &master);
    // The dialog is shown again; the borrowed setup stays.
    void endBorrowedPrinterSetup();

    // Output. Returns false when the user cancelled the print dialog (nothing printed).
    // Throws ReportError, FileError or the data layer's errors.
    bool print(Destination destination, QWidget *dialogParent = nullptr);
    // Writes the report to a PDF file; an existing file is replaced only once
    // the new one is complete.
    void printToPdf(const QString &fileName);
    // Lays the pages out without printing them (no before-print signal).
    ReportDocument generate() const;
    // The same, each page handed to `sink` as soon as it is final, none held.
    void generate(const PageSink &sink) const;
    // Whether a band prints the page count ("3 / 12"), which a page can show
    // only once every page is laid out.
    bool usesPageCount() const;

signals:
    // The report starts (after an accepted print dialog) and has finished
    // (printed, written, or its preview closed).
    void beforePrint();
    void afterPrint();

private:
    bool printOnPrinter(QWidget *dialogParent);
    // Pages go to the printer as they are laid out, unless the page count is printed.
    void printPages(QPrinter &printer) const;
    void preview(QWidget *dialogParent);
    void namePdfAfterDocument();

    PrinterSetup m_setup;
    QFont m_font;
    AmountMask m_mask;
    std::unique_ptr<ReportBand> m_pageHeader, m_pageFooter;
    ReportSection m_body;
    QString m_previewCaption;
    double m_previewZoom = 0;
    bool m_printDialog = true;
    bool m_keepChosenPrinter = false;
    bool m_pdfNamedAfterDocument = false;   // a borrowed setup's PDF file, or a kept choice's
};
