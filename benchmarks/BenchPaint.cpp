#include "BenchPaint.h"

#include "ReportDocument.h"

#include <QPainter>
#include <QPrinter>
#include <cstdio>

int PaintSameText(const ReportDocument &document, const QString &file)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageLayout(document.pageLayout());
    QPainter painter(&printer);
    const double k = printer.resolution() / 25.4;
    for (int p = 0; p < document.pageCount(); ++p) {
        if (p > 0)
            printer.newPage();
        for (const DrawOp &op : document.page(p).ops) {
            const auto *run = std::get_if<TextRun>(&op);
            if (!run)
                continue;
            painter.setFont(run->font);
            for (int i = 0; i < run->lines.size(); ++i)
                painter.drawText(QRectF(run->box.left() * k, (run->box.top() + i * run->lineHeight) * k,
                                        run->box.width() * k, run->lineHeight * k),
                                 int(run->horizontal) | Qt::AlignVCenter, run->lines.at(i));
        }
    }
    painter.end();
    return document.pageCount();
}

void PrintPageTiming(const char *what, int pages, qint64 ms)
{
    std::printf("%-48s %6d pages  %8.2f s  %8.1f pages/s\n", what, pages, ms / 1000.0,
                ms > 0 ? pages * 1000.0 / ms : 0.0);
}
