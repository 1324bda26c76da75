/*
 * Draws finished pages, given in millimetres, on any painter, and runs print jobs.
 * paintReportPage() sends each operation of a page, then of its footer, to the PagePainter
 * overload for its type, which scales it to device pixels. ReportDocument holds all its pages and
 * prints them through PagePrinter, which can also be fed one page at a time. PagePrinter opens the
 * job on the first add() and must be closed with finish().
 */
#include "ReportDocument.h"

#include "ReportError.h"

#include <QPainter>
#include <QPrinter>

namespace {

QRectF scaled(const QRectF &mm, double k)
{
    return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
}

class PagePainter
{
public:
    PagePainter(QPainter &painter, double k, PageNumbers numbers)
        : m_painter(painter), m_k(k), m_numbers(numbers) {}

    void operator()(const TextRun &run) const
    {
        m_painter.setFont(run.font);
        const int flags = int(run.horizontal) | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
        double top = run.box.top();
        for (const QString &line : run.lines) {
            // Each line gets its own strip: with a line height of 4 mm and a box top at 10, the
            // strips start at 10, 14 and 18. Text too wide for the strip runs over its edge
            // instead of being clipped.
            m_painter.drawText(scaled(QRectF(run.box.left(), top, run.box.width(), run.lineHeight), m_k), flags, line);
            top += run.lineHeight;
        }
    }
    void operator()(const PageTextRun &run) const
    {
        m_painter.setFont(run.font);
        m_painter.drawText(scaled(run.box, m_k), int(run.alignment) | Qt::TextSingleLine | Qt::TextDontClip,
                           run.text(m_numbers));
    }
    void operator()(const LineRun &run) const
    {
        setPen(run.width);
        m_painter.drawLine(QLineF(run.line.p1() * m_k, run.line.p2() * m_k));
    }
    void operator()(const FrameRun &run) const
    {
        setPen(run.width);
        // Without a fill, a frame drawn after its text does not cover it.
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(scaled(run.box, m_k));
    }

private:
    void setPen(double widthMm) const
    {
        QPen pen(Qt::black);
        pen.setWidthF(widthMm * m_k);
        // Square caps extend a line by half its width at both ends, so lines that meet at a corner
        // leave no notch.
        pen.setCapStyle(Qt::SquareCap);
        m_painter.setPen(pen);
    }

    QPainter &m_painter;
    double m_k;
    PageNumbers m_numbers;
};

} // namespace

void moveDown(DrawOp &op, double dy)
{
    // A line has no box, so it is shifted by its end points. Another operation type needs a `box`
    // member or its own branch here to compile.
    std::visit([dy](auto &run) {
        if constexpr (std::is_same_v<std::decay_t<decltype(run)>, LineRun>)
            run.line.translate(0, dy);
        else
            run.box.translate(0, dy);
    }, op);
}

ReportDocument::ReportDocument(QPageLayout layout, std::vector<ReportPage> pages)
    : m_layout(std::move(layout)), m_pages(std::move(pages))
{
}

void paintReportPage(QPainter &painter, const ReportPage &page, PageNumbers numbers, double pixelsPerMm)
{
    const PagePainter draw(painter, pixelsPerMm, numbers);
    painter.save();
    painter.setPen(Qt::black);
    for (const DrawOp &op : page.ops)
        std::visit(draw, op);
    for (const DrawOp &op : page.footer)
        std::visit(draw, op);
    painter.restore();
}

void ReportDocument::paintPage(QPainter &painter, int index, double pixelsPerMm) const
{
    // The index counts from 0 and the printed number from 1; an index out of range throws from
    // at().
    paintReportPage(painter, m_pages.at(index), PageNumbers{index + 1, pageCount()}, pixelsPerMm);
}

void ReportDocument::print(QPrinter &printer) const
{
    PagePrinter out(printer, m_layout);
    for (int i = 0; i < pageCount(); ++i)
        out.add(m_pages[std::size_t(i)], PageNumbers{i + 1, pageCount()});
    out.finish();
}

PagePrinter::PagePrinter(QPrinter &printer, const QPageLayout &layout) : m_printer(printer)
{
    // With full page off, the painter's origin is the corner of the printable area, from which
    // page coordinates are measured.
    m_printer.setFullPage(false);
    m_printer.setPageLayout(layout);
}

// Defined here, where QPainter is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
PagePrinter::~PagePrinter() = default;

void PagePrinter::add(const ReportPage &page, PageNumbers numbers)
{
    if (!m_painter) {
        // begin() already opens the first sheet, so newPage() is called from the second page on.
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(&m_printer))
            throw PrintJobError(QStringLiteral("L'impression de « %1 » n'a pas pu commencer.").arg(m_printer.docName()));
        // Dots per inch to dots per millimetre: 600 dpi gives about 23.6.
        m_pixelsPerMm = m_printer.resolution() / 25.4;
    } else if (!m_printer.newPage()) {
        // m_pages counts the pages already drawn, so the one that failed is the next.
        throw PrintJobError(QStringLiteral("L'impression de « %1 » s'est interrompue à la page %2.")
                              .arg(m_printer.docName()).arg(m_pages + 1));
    }
    paintReportPage(*m_painter, page, numbers, m_pixelsPerMm);
    ++m_pages;
}

void PagePrinter::finish()
{
    // A job with no pages still prints one blank sheet, which also ensures there is a painter to
    // end.
    if (!m_painter)
        add(ReportPage{}, PageNumbers{1, 1});
    if (!m_painter->end())
        throw PrintJobError(QStringLiteral("L'impression de « %1 » n'a pas pu se terminer.").arg(m_printer.docName()));
}
