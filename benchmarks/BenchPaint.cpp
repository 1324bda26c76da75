/*
 * Redraws a laid-out report straight onto a PDF printer. PaintSameContent walks the pages in order
 * and hands each page's drawings, then its footer's, to Draw. One scale k turns millimetres into
 * printer units, and positions and pen widths must both go through it.
 */
#include "BenchPaint.h"

#include "ReportDocument.h"

#include <QPainter>
#include <QPrinter>
#include <cstdio>

namespace {

void SetPen(QPainter &painter, double widthMm, double k)
{
    QPen pen(Qt::black);
    pen.setWidthF(widthMm * k);
    painter.setPen(pen);
}

void Draw(QPainter &painter, const DrawOp &op, PageNumbers numbers, double k)
{
    if (const auto *run = std::get_if<TextRun>(&op)) {
        painter.setFont(run->font);
        // Each line gets a box of its own: with top 10 and lineHeight 4, the line at index 2
        // starts at 18 mm, times k.
        for (int i = 0; i < run->lines.size(); ++i)
            painter.drawText(QRectF(run->box.left() * k, (run->box.top() + i * run->lineHeight) * k,
                                    run->box.width() * k, run->lineHeight * k),
                             int(run->horizontal) | Qt::AlignVCenter, run->lines.at(i));
    } else if (const auto *page = std::get_if<PageTextRun>(&op)) {
        painter.setFont(page->font);
        painter.drawText(QRectF(page->box.topLeft() * k, page->box.size() * k), int(page->alignment),
                         page->text(numbers));
    } else if (const auto *line = std::get_if<LineRun>(&op)) {
        SetPen(painter, line->width, k);
        painter.drawLine(QLineF(line->line.p1() * k, line->line.p2() * k));
    } else if (const auto *frame = std::get_if<FrameRun>(&op)) {
        SetPen(painter, frame->width, k);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(frame->box.topLeft() * k, frame->box.size() * k));
    }
}

} // namespace

int PaintSameContent(const ReportDocument &document, const QString &file)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageLayout(document.pageLayout());
    // The printer's settings come before this, as constructing the painter starts the PDF.
    QPainter painter(&printer);
    // At 1200 units an inch, k is about 47.2.
    const double k = printer.resolution() / 25.4;
    for (int p = 0; p < document.pageCount(); ++p) {
        // The printer opens on its first page, so three pages need two calls.
        if (p > 0)
            printer.newPage();
        const PageNumbers numbers{p + 1, document.pageCount()};
        for (const DrawOp &op : document.page(p).ops)
            Draw(painter, op, numbers, k);
        for (const DrawOp &op : document.page(p).footer)
            Draw(painter, op, numbers, k);
    }
    // Finishes the PDF before returning, so a caller's timing includes that work.
    painter.end();
    return document.pageCount();
}

void PrintPageTiming(const char *what, int pages, qint64 ms)
{
    // 120 pages in 1500 ms print 80.0 pages/s; a time of 0 prints 0.0 instead of dividing by it.
    std::printf("%-48s %6d pages  %8.2f s  %8.1f pages/s\n", what, pages, ms / 1000.0,
                ms > 0 ? pages * 1000.0 / ms : 0.0);
}
