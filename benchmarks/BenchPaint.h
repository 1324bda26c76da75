#pragma once
// The bare baseline of the report benchmarks: every drawing of laid-out pages
// (texts, page numbers, rules and frames, footers included) made straight with
// QPainter to a PDF file, the same at the same places, without database,
// layout or rules.

#include <QString>
#include <QtGlobal>

class ReportDocument;

// Returns the number of pages drawn.
int PaintSameContent(const ReportDocument &document, const QString &file);
// One line of a report benchmark's output: what, its pages, the time and the pages a second.
void PrintPageTiming(const char *what, int pages, qint64 ms);
