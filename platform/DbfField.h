#pragma once
// A field of a dBase table and the naming rules of the family's dBase files.
// The family writes dBase IV tables without memo: characters (C), numbers in
// text form (N), dates (D) and logicals (L); it reads floats (F) as well.

#include "DataField.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>

enum class DbfType : char {
    Character = 'C',
    Numeric = 'N',
    Float = 'F',
    Date = 'D',
    Logical = 'L',
};

struct DbfField
{
    static constexpr int kMaxNameLength = 10;
    static constexpr int kMaxCharacterWidth = 254;
    static constexpr int kMaxNumericWidth = 20;

    QString name;
    DbfType type = DbfType::Character;
    int width = 1;
    int decimals = 0;

    static DbfField character(const QString &name, int width) { return {name, DbfType::Character, width, 0}; }
    static DbfField numeric(const QString &name, int width, int decimals = 0)
    {
        return {name, DbfType::Numeric, width, decimals};
    }
    static DbfField date(const QString &name) { return {name, DbfType::Date, 8, 0}; }
    static DbfField logical(const QString &name) { return {name, DbfType::Logical, 1, 0}; }

    // What a data set's reader sees: N without decimals is an integer.
    FieldInfo info() const;
    // "C(30)", "N(20,4)", "D": how messages name the field's type.
    QString typeText() const;

    friend bool operator==(const DbfField &, const DbfField &) = default;
};

// Field names are 1 to 10 letters, digits or "_".
bool isDbfFieldName(const QString &name);

// The name a column takes in a dBase file: its first 10 characters; when that
// name is taken already (without regard to case), the first 8 characters, "_"
// and the first digit 1 to 9 that frees it; when all nine are taken, the cut
// name stays (and the table's creation refuses the duplicate).
QString dbfFieldNameFor(const QString &columnName, const QStringList &taken);

// A D field's text, "yyyyMMdd", and back; an invalid date when the eight
// characters are no such date. Written by hand: the locale's formatting is
// the slowest part of a file otherwise.
QByteArray dbfDateText(const QDate &date);
QDate dbfDateFromText(QByteArrayView text);
// "yyyy-MM-dd", as SQL engines give dates.
QDate dateFromIsoText(QByteArrayView text);

// The reason a list of fields cannot make a table, in French; empty when it can.
QString dbfStructureProblem(const QList<DbfField> &fields);
