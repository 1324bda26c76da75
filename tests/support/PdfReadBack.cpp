/*
 * Runs the poppler-utils programs and turns what they print into values: pages split at form
 * feeds, one flowing text, or the fields of a PdfInfo. Each reader goes through run(), which
 * throws when a program fails, so an empty result means an empty output and not a failure.
 */
#include "PdfReadBack.h"

#include <QProcess>
#include <QRegularExpression>
#include <stdexcept>

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is also false when the program could not start, so a missing tool throws as
    // well.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError()))
                                     .toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QStringList pdfPagesText(const QString &pdfFile)
{
    QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                          QStringLiteral("UTF-8"), pdfFile, QStringLiteral("-")})
                            .split(u'\f');
    // pdftotext ends every page with a form feed: "A\fB\f" splits into "A", "B" and "", and the
    // last goes. Only one piece is removed, so a blank last page still counts.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString pdfFlowText(const QString &pdfFile)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfFile, QStringLiteral("-")});
}

PdfInfo pdfInfo(const QString &pdfFile)
{
    PdfInfo info;
    const QString text = run(QStringLiteral("pdfinfo"), {pdfFile});
    for (const QString &line : text.split(u'\n')) {
        // Everything after the first colon, so that a title such as "Budget: 2024" stays whole.
        const QString value = line.section(u':', 1).trimmed();
        if (line.startsWith(QLatin1String("Pages:")))
            info.pages = value.toInt();
        else if (line.startsWith(QLatin1String("Title:")))
            info.title = value;
        else if (line.startsWith(QLatin1String("Page size:"))) {
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("([0-9.]+) x ([0-9.]+) pts")).match(value);
            if (m.hasMatch())
                info.pageSizePt = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
        }
    }
    return info;
}

QString squeezeSpaces(const QString &text)
{
    // Line breaks are not matched, so lines stay apart.
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    return QString(text).replace(blanks, QStringLiteral(" "));
}
