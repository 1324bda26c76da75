#include "DbfFixtures.h"

#include "DbfWriter.h"
#include "Montant.h"

QVariant amountValue(const char *text)
{
    return QVariant::fromValue(*Montant::parse(QString::fromLatin1(text)));
}

void writeDbfTable(const QString &path, const QList<DbfField> &fields, const QList<QVariantList> &rows)
{
    DbfWriter writer;
    writer.create(path, fields);
    for (const QVariantList &row : rows) {
        for (int c = 0; c < row.size(); ++c)
            writer.setValue(c, row[c]);
        writer.post();
    }
    writer.close();
}
