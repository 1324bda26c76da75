/*
 * Lays out a report from its bands, body and setup, and sends the pages to a printer, a preview or
 * a PDF file. Both forms of generate hand the same input to ReportGenerator, one collecting a
 * whole document, the other passing pages to a sink. Each output route prepares a QPrinter from
 * the setup and emits beforePrint ahead of the layout, so that handlers can still act on the
 * report; an exception on the way skips afterPrint.
 */
#include "Report.h"

#include "ReportError.h"
#include "ReportGenerator.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryFile>
#include <cstdio>
#include <exception>

Report::Report(QObject *owner) : QObject(owner), m_font(QStringLiteral("Arial"), 10)
{
    m_body.printWhenEmpty();
}

Report::~Report() = default;

void Report::setMargins(double top, double bottom, double left, double right)
{
    m_setup.margins = QMarginsF(left, top, right, bottom);
}

QSizeF Report::pageArea() const
{
    return m_setup.pageLayout().paintRect(QPageLayout::Millimeter).size();
}

ReportBand &Report::pageHeader(double height) { return ensureBand(m_pageHeader, height); }
ReportBand &Report::pageFooter(double height) { return ensureBand(m_pageFooter, height); }

namespace {

// A file name made of a document name: what no file name may hold becomes "_".
QString PdfFileNameFor(const QString &documentName)
{
    // "Facture 12/A" gives "Facture 12_A.pdf", and a blank name gives "Document.pdf".
    QString name = documentName.trimmed();
    for (QChar &c : name)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    if (name.isEmpty() || name == u"." || name == u"..")
        name = QStringLiteral("Document");
    return name + QStringLiteral(".pdf");
}

} // namespace

void Report::borrowPrinterSetup(const Report &master)
{
    const QString ownName = m_setup.documentName;
    m_setup = master.m_setup;
    m_pdfNamedAfterDocument = !m_setup.outputFileName.isEmpty();
    // Restored before the file is named, because namePdfAfterDocument builds the file name from
    // it; with the master's name this report would target the wrong file.
    m_setup.documentName = ownName;
    namePdfAfterDocument();
    m_printDialog = false;
}

void Report::endBorrowedPrinterSetup()
{
    m_printDialog = true;
    m_pdfNamedAfterDocument = false;
}

void Report::setDocumentName(const QString &name)
{
    // An unchanged name leaves the file name as it was chosen in the dialog.
    if (name == m_setup.documentName)
        return;
    m_setup.documentName = name;
    namePdfAfterDocument();
}

void Report::namePdfAfterDocument()
{
    // Only the folder is kept: "/out/A.pdf" with document name "B" becomes "/out/B.pdf".
    if (m_pdfNamedAfterDocument && !m_setup.outputFileName.isEmpty())
        m_setup.outputFileName =
            QFileInfo(m_setup.outputFileName).dir().filePath(PdfFileNameFor(m_setup.documentName));
}

ReportDocument Report::generate() const
{
    const ReportLayoutInput input{m_body, m_pageHeader.get(), m_pageFooter.get(), m_setup.pageLayout(), m_font, m_mask};
    return ReportGenerator(input).run();
}

void Report::generate(const PageSink &sink) const
{
    const ReportLayoutInput input{m_body, m_pageHeader.get(), m_pageFooter.get(), m_setup.pageLayout(), m_font, m_mask};
    ReportGenerator(input).run(sink);
}

bool Report::usesPageCount() const
{
    for (const ReportBand *band : {m_pageHeader.get(), m_pageFooter.get()})
        if (band && band->usesPageCount())
            return true;
    return m_body.usesPageCount();
}

void Report::printPages(QPrinter &printer) const
{
    // The total is known only after the last page, so this case holds the whole document in memory
    // before printing.
    if (usesPageCount()) {
        generate().print(printer);
        return;
    }
    PagePrinter out(printer, m_setup.pageLayout());
    // The first page gets number 1, as none has been added yet. The total is passed as 0, which no
    // band prints on this path.
    generate([&out](ReportPage &&page) { out.add(page, PageNumbers{out.pageCount() + 1, 0}); });
    out.finish();
}

bool Report::print(Destination destination, QWidget *dialogParent)
{
    if (!dialogParent)
        dialogParent = QApplication::activeWindow();
    if (destination == Screen) {
        preview(dialogParent);
        return true;
    }
    return printOnPrinter(dialogParent);
}

bool Report::printOnPrinter(QWidget *dialogParent)
{
    QPrinter printer(QPrinter::HighResolution);
    m_setup.applyTo(printer);
    if (m_printDialog) {
        QPrintDialog dialog(&printer, dialogParent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Without this the dialog's choice serves the present job only, and the next one starts
        // from the stored setup.
        if (m_keepChosenPrinter) {
            m_setup.takeChoiceFrom(printer);
            // The file chosen is this document's: another proposes its own in that folder.
            m_pdfNamedAfterDocument = !m_setup.outputFileName.isEmpty();
        }
    }
    emit beforePrint();
    printPages(printer);
    emit afterPrint();
    return true;
}

void Report::preview(QWidget *dialogParent)
{
    emit beforePrint();
    // Laid out once and painted again at each request, so the preview and a print started from it
    // show the same pages without reading the rows again.
    const ReportDocument document = generate();
    QPrinter printer(QPrinter::HighResolution);
    m_setup.applyTo(printer);
    QPrintPreviewDialog dialog(&printer, dialogParent);
    dialog.setWindowTitle(m_previewCaption);
    // The program's icon, not the toolkit's: the one of the window it opens from.
    dialog.setWindowIcon(dialogParent ? dialogParent->window()->windowIcon() : QApplication::windowIcon());
    // Printing from the preview may fail on the printer; the error is
    // raised once the preview is closed, not inside Qt's event handling.
    std::exception_ptr failure;
    // The lambda refers to locals of this method; they outlive its calls because exec returns only
    // when the dialog is closed.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *target) {
        try {
            target->setDocName(m_setup.documentName);
            document.print(*target);
        } catch (const VekError &) {
            failure = std::current_exception();
        }
    });
    if (auto *view = dialog.findChild<QPrintPreviewWidget *>(); view && m_previewZoom > 0) {
        view->setZoomMode(QPrintPreviewWidget::CustomZoom);
        view->setZoomFactor(m_previewZoom);
    }
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
    if (failure)
        std::rethrow_exception(failure);
    emit afterPrint();
}

void Report::printToPdf(const QString &fileName)
{
    const QFileInfo target(fileName);
    // Created in the target's own folder so that the final rename stays within one file system.
    // Until that rename, any exception lets the temporary file remove itself and leaves an
    // existing PDF untouched.
    QTemporaryFile part(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX")));
    if (!part.open())
        throw FileError(QStringLiteral("Impossible de créer le fichier PDF « %1 ».").arg(fileName), fileName);
    // A temporary file is created for its owner only, and the rename would carry those permissions
    // over to the finished PDF.
    part.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    part.close();

    QPrinter printer(QPrinter::HighResolution);
    m_setup.applyTo(printer);
    // Overrides the destination applyTo has just set, which may be a real printer or another file.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(part.fileName());
    printer.setCreator(QStringLiteral("Vek"));
    emit beforePrint();
    try {
        printPages(printer);
    } catch (const PrintJobError &) {
        // Reported under the file name the caller gave, not the temporary one.
        throw FileError(QStringLiteral("Impossible d'écrire le fichier PDF « %1 ».").arg(fileName), fileName);
    }
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        throw FileError(QStringLiteral("Impossible de remplacer le fichier PDF « %1 ».").arg(fileName), fileName);
    // Turned off only after the rename succeeded; a failed one still has its temporary file
    // removed.
    part.setAutoRemove(false);
    emit afterPrint();
}
