#pragma once
// Reading the budget pieces back from their PDF text (pdftotext -layout):
// the page of a piece, and the amount cells of a captioned line, each put in
// its column by where it ends on the line.

#include "PdfReadBack.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace PieceReadBack {

// "1 234.56", "-200.00": amounts as the pieces print them.
inline const QRegularExpression &AmountPattern()
{
    static const QRegularExpression amount(QStringLiteral("-?\\d{1,3}(?: \\d{3})*\\.\\d{2}"));
    return amount;
}

struct PrintedLine
{
    QString caption;               // the text before the first amount, blanks squeezed
    QList<int> ends;               // the column where each amount ends
    QStringList amounts;
};

inline PrintedLine ReadLine(const QString &line)
{
    PrintedLine read;
    QRegularExpressionMatchIterator it = AmountPattern().globalMatch(line);
    qsizetype captionEnd = line.size();
    bool first = true;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // An amount stands apart from the text before it.
        if (m.capturedStart() > 0 && !line.at(m.capturedStart() - 1).isSpace())
            continue;
        if (first)
            captionEnd = m.capturedStart();
        first = false;
        read.ends << int(m.capturedEnd());
        read.amounts << m.captured();
    }
    read.caption = squeezeSpaces(line.left(captionEnd)).trimmed();
    return read;
}

// The lines of a page whose caption is exactly `caption`.
inline QList<PrintedLine> LinesCaptioned(const QString &page, const QString &caption)
{
    QList<PrintedLine> lines;
    for (const QString &text : page.split(u'\n')) {
        const PrintedLine line = ReadLine(text);
        if (line.caption == caption)
            lines << line;
    }
    return lines;
}

// The cells of every line captioned `caption`, placed in the columns of the
// reference line (a line whose cells are all filled): "" for a blank cell.
inline QList<QStringList> Cells(const QString &page, const QString &caption, const QString &reference)
{
    const QList<PrintedLine> references = LinesCaptioned(page, reference);
    if (references.isEmpty()) {
        ADD_FAILURE() << "ligne de référence absente : " << reference.toStdString() << "\n" << page.toStdString();
        return {};
    }
    const QList<int> columns = references.first().ends;
    QList<QStringList> rows;
    for (const PrintedLine &line : LinesCaptioned(page, caption)) {
        QStringList cells(columns.size());
        for (int i = 0; i < line.amounts.size(); ++i) {
            int nearest = 0;
            for (int c = 1; c < columns.size(); ++c)
                if (std::abs(columns[c] - line.ends[i]) < std::abs(columns[nearest] - line.ends[i]))
                    nearest = c;
            cells[nearest] = line.amounts[i];
        }
        rows << cells;
    }
    return rows;
}

// The first page holding `text`, -1 when none does.
inline int PageOf(const QStringList &pages, const QString &text, int from = 0)
{
    for (int i = from; i < pages.size(); ++i)
        if (squeezeSpaces(pages[i]).contains(text))
            return i;
    return -1;
}

// The text of the first page holding `text`; empty, and a failure, when none does.
inline QString PageText(const QStringList &pages, const QString &text, int from = 0)
{
    const int page = PageOf(pages, text, from);
    if (page < 0) {
        ADD_FAILURE() << "page absente : " << text.toStdString();
        return {};
    }
    return pages[page];
}

inline bool HasLine(const QString &page, const QString &line)
{
    for (const QString &text : page.split(u'\n'))
        if (squeezeSpaces(text).trimmed() == line)
            return true;
    return false;
}

} // namespace PieceReadBack
