/*
 * Rewrites typed or pasted text into the program's number notation and decides whether a field may
 * hold it. At each change the validator runs the text through NumberText, then asks its predicate,
 * which for a NumberForm is HoldsNumber. The separator is looked up in FormatSettings at each
 * call, so none is kept here.
 */
#include "DecimalComma.h"

#include "FormatSettings.h"

#include <QRegularExpression>

namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isBlank(QChar c) { return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F); }

// "1 234 567.5": one to three digits, then groups of three after a blank.
bool groupsThousands(const QString &text)
{
    // Escaped because a bare point in a pattern would match any character.
    const QString separator = QRegularExpression::escape(QString(FormatSettings::current().decimalSeparator));
    // At least one full group is required: "12 34" does not match, keeps its blank and is refused
    // by HoldsNumber.
    const QRegularExpression grouped(
        QStringLiteral("^-?[0-9]{1,3}([ \\x{00A0}\\x{202F}][0-9]{3})+(%1[0-9]*)?$").arg(separator));
    return grouped.match(text).hasMatch();
}

} // namespace

QChar AmountCharacter(QChar typed)
{
    return typed == u',' || typed == u'.' ? FormatSettings::current().decimalSeparator : typed;
}

QString AmountText(QString text)
{
    for (QChar &c : text)
        c = AmountCharacter(c);
    return text;
}

QString NumberText(QString text, int *cursor)
{
    // Comes first, since groupsThousands knows only the program's separator.
    text = AmountText(std::move(text));
    int position = cursor ? *cursor : 0;
    const auto remove = [&](qsizetype at) {
        text.remove(at, 1);
        // With "1 234" and the cursor at 3, removing index 1 puts it at 2.
        if (at < position)
            --position;
    };
    while (!text.isEmpty() && text.back().isSpace())
        remove(text.size() - 1);
    while (!text.isEmpty() && text.front().isSpace())
        remove(0);
    if (groupsThousands(text)) {
        // Backwards, so that a removal does not shift the indexes still to visit.
        for (qsizetype i = text.size() - 1; i >= 0; --i)
            if (isBlank(text.at(i)))
                remove(i);
    }
    if (cursor)
        *cursor = qBound(0, position, int(text.size()));
    return text;
}

bool HoldsNumber(const QString &text, const NumberForm &form)
{
    const QChar separator = FormatSettings::current().decimalSeparator;
    qsizetype point = -1;
    int integerDigits = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'-' && i == 0 && form.negative)
            continue;
        if (c == separator && form.separator && point < 0) {
            point = i;
            continue;
        }
        if (!isDigit(c))
            return false;
        if (point < 0)
            ++integerDigits;
    }
    if (form.integerDigits != NumberForm::kUnlimited && integerDigits > form.integerDigits)
        return false;
    // For "1.25" the point is at 1, so 4 - 1 - 1 = 2 decimals.
    return point < 0 || form.decimals == NumberForm::kUnlimited || text.size() - point - 1 <= form.decimals;
}

NumberValidator::NumberValidator(std::function<bool(const QString &)> holds, QObject *parent)
    : QValidator(parent), FHolds(std::move(holds))
{
}

NumberValidator::NumberValidator(const NumberForm &form, QObject *parent) : QValidator(parent)
{
    SetForm(form);
}

void NumberValidator::SetForm(const NumberForm &form)
{
    FHolds = [form](const QString &text) { return HoldsNumber(text, form); };
}

QValidator::State NumberValidator::validate(QString &text, int &pos) const
{
    text = NumberText(text, &pos);
    // Never Intermediate: with a NumberForm an empty text or a lone minus is already Acceptable.
    return FHolds(text) ? Acceptable : Invalid;
}
