#include "DecimalComma.h"

#include "FormatSettings.h"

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
