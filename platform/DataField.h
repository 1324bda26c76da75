#pragma once
// One column of a data set's current row: its description and its value in
// the forms the programs read (text, integer, exact amount, date).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class Montant;
class SqlDataSet;

enum class FieldKind { String, Integer, Decimal, Float, Date, DateTime, Time, Boolean, Binary, Other };

struct FieldInfo
{
    QString name;
    FieldKind kind = FieldKind::Other;
    int size = 0;       // characters of a text column; digits shown for a number
    int decimals = 0;   // decimals of a DECIMAL column
};

class DataField
{
public:
    // `row` -1 reads the current row; another value reads that row (0-based,
    // among the rows the filter accepts) without moving the cursor.
    DataField(const SqlDataSet *dataSet, int column, int row = -1)
        : m_dataSet(dataSet), m_column(column), m_row(row)
    {
    }

    int column() const { return m_column; }
    const FieldInfo &info() const;
    const QString &name() const { return info().name; }
    FieldKind kind() const { return info().kind; }
    int size() const { return info().size; }

    // The value of its row; NULL on an empty or closed data set.
    // A DECIMAL comes as its exact text.
    QVariant value() const;
    bool isNull() const;
    QString asString() const;             // NULL gives ""; dates as yyyy-MM-dd
    qint64 asInteger() const;             // NULL or unreadable gives 0
    Montant asMontant() const;            // exact; NULL gives 0; throws ConversionError
    QDate asDate() const;
    // The text a grid or list shows: the data set's display handler for this
    // field when one is set, otherwise asString().
    QString displayText() const;

private:
    const SqlDataSet *m_dataSet;
    int m_column;
    int m_row;
};
