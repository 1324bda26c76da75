#include "FormatSettings.h"

#include <QLocale>

FormatSettings FormatSettings::fromSystem()
{
    const QLocale locale = QLocale::system();
    FormatSettings settings;
    const QString point = locale.decimalPoint();
    settings.decimalSeparator = point.isEmpty() ? QChar(u'.') : point.front();
    // The family's dates are French whatever language the system speaks.
    const QLocale dates = locale.language() == QLocale::French ? locale : QLocale(QLocale::French, QLocale::France);
    // The first character that is not a letter separates the parts of the locale's format;
    // the program's notation writes it as "/".
    QString format = dates.dateFormat(QLocale::ShortFormat);
    for (const QChar c : format) {
        if (!c.isLetter() && c != u'\'') {
            settings.dateSeparator = c;
            format.replace(c, u'/');
            break;
        }
    }
    settings.shortDateFormat = format;
    return settings;
}

FormatSettings &FormatSettings::current()
{
    static FormatSettings settings = fromSystem();
    return settings;
}

void FormatSettings::setShortDateFormatFrom(const QString &programFormat)
{
    QString format = programFormat;
    while (!format.isEmpty() && format.back().isSpace())
        format.chop(1);
    shortDateFormat = format;
    if (format.size() >= 3)
        dateSeparator = format[2];
}

QString FormatSettings::qtShortDateFormat() const
{
    // d, M and y mean in Qt what they mean in the program's notation; "/" is the date
    // separator; text between quotes, and any other letter, is shown as it is.
    QString qt;
    const auto literal = [&qt](const QString &text) {
        qt += u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
    };
    for (qsizetype i = 0; i < shortDateFormat.size(); ++i) {
        const QChar c = shortDateFormat[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype close = shortDateFormat.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? shortDateFormat.size() : close;
            literal(shortDateFormat.mid(i + 1, end - i - 1));
            i = end;
        } else if (c == u'/') {
            if (dateSeparator.isLetter() || dateSeparator == u'\'')
                literal(QString(dateSeparator));
            else
                qt += dateSeparator;
        } else if (c == u'm') {
            qt += u'M';
        } else if (c == u'd' || c == u'M' || c == u'y' || !c.isLetter()) {
            qt += c;
        } else {
            literal(QString(c));
        }
    }
    return qt;
}
