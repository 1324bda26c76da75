/*
 * Reads one column through a pointer to its data set. Nothing is cached: each call fetches the
 * value afresh, and the text, integer, amount and date forms all start from value(). The data set
 * must outlive the field.
 */
#include "DataField.h"

#include "Montant.h"
#include "SqlDataSet.h"

const FieldInfo &DataField::info() const
{
    return m_dataSet->fieldInfo(m_column);
}

QVariant DataField::value() const
{
    return m_row < 0 ? m_dataSet->value(m_column) : m_dataSet->valueAt(m_row, m_column);
}

bool DataField::isNull() const
{
    return value().isNull();
}

QString DataField::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    if (kind() == FieldKind::Date)
        return v.toDate().toString(Qt::ISODate);
    return v.toString();
}

qint64 DataField::asInteger() const
{
    const QVariant v = value();
    // Decimals and floats pass through the exact amount, and the integer division drops the
    // fraction towards zero: 12.75 gives 12, -12.75 gives -12.
    if (kind() == FieldKind::Decimal || kind() == FieldKind::Float)
        return v.isNull() ? 0 : asMontant().raw() / Montant::kScale;
    return v.toLongLong();
}

Montant DataField::asMontant() const
{
    return Montant::fromSqlValue(value());
}

QDate DataField::asDate() const
{
    return value().toDate();
}

QString DataField::displayText() const
{
    if (const SqlDataSet::DisplayHandler *handler = m_dataSet->displayHandler(m_column))
        return (*handler)(*this);
    return asString();
}
