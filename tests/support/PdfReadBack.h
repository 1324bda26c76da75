#pragma once
// Reads a PDF back the way a person would check it: its text page by page
// (pdftotext -layout) and its properties (pdfinfo), both from poppler-utils.

#include <QSizeF>
#include <QString>
#include <QStringList>

struct PdfInfo
{
    int pages = 0;
    QSizeF pageSizePt;      // width x height of the first page, in points
    QString title;
};

// The text of each page, laid out as on the page; throws std::runtime_error
// when the tool fails.
QStringList pdfPagesText(const QString &pdfFile);
// The whole text in reading order (pdftotext without -layout): the lines of a
// text wrapped in its box follow one another.
QString pdfFlowText(const QString &pdfFile);
PdfInfo pdfInfo(const QString &pdfFile);
// Spaces runs reduced to one, so that assertions do not depend on columns.
QString squeezeSpaces(const QString &text);
