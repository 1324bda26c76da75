#pragma once
// Reads a dBase III/IV table (versions 0x03, 0x83 and 0x8B; fields C, N, F, D
// and L) with the cursor and field surface of the family's data sets.
//
// Guarantees: a malformed file raises a FileError beginning
// "Le fichier "<nom>" n'est pas une table dBase valide :" with the reason in
// French; every size in the header is checked against the file before it is
// used, so nothing is read or allocated past the file. Text is Windows-1252
// whatever the language byte says; numbers come back exact (integers as
// qint64, other numbers as decimal text, as a DECIMAL column does); blank
// numbers and dates are NULL; deleted records are skipped.

#include "DataCursor.h"
#include "DbfField.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class DbfReader : public DataCursor
{
public:
    explicit DbfReader(const QString &filePath = {});
    ~DbfReader() override = default;

    // Changing the file closes the table.
    void setFilePath(const QString &filePath);
    const QString &filePath() const { return m_filePath; }

    // Reads the whole file and checks its structure; values are checked as
    // they are read.
    void open() override;
    void close() override;
    bool isOpen() const override { return m_open; }

    int recordCount() const override { return int(m_records.size()); }
    void first() override { m_current = 0; }
    void next() override;
    bool eof() const override { return m_current >= m_records.size(); }

    int fieldCount() const override { return int(m_fields.size()); }
    const FieldInfo &fieldInfo(int column) const override { return m_infos.at(column); }
    const DbfField &dbfField(int column) const { return m_fields.at(column); }
    int columnOf(const QString &name) const override;
    QVariant value(int column) const override;
    QVariant value(const QString &name) const override;   // FileError when absent
    QString description() const override;
    // A character field's bytes without their trailing blanks when every one is
    // ASCII and none is NUL: then the UTF-8 of value(column), read without a
    // conversion. Nothing for any other value or field.
    std::optional<QByteArrayView> asciiText(int column) const;

    // From the header: the version byte and the date of the last write.
    quint8 version() const { return m_version; }
    QDate lastUpdate() const { return m_lastUpdate; }

private:
    [[noreturn]] void malformed(const QString &reason) const;
    void readHeader();
    void readDescriptors(int headerLength);
    qsizetype findTerminator() const;
    DbfField readDescriptor(const char *descriptor) const;
    void indexRecords(quint32 count, int headerLength);
    QVariant decode(int column, QByteArrayView text, qsizetype record) const;
    QVariant decodeNumber(int column, QByteArrayView text, qsizetype record) const;
    QVariant decodeDate(int column, QByteArrayView text, qsizetype record) const;
    QVariant decodeLogical(int column, QByteArrayView text, qsizetype record) const;
    [[noreturn]] void badValue(int column, QByteArrayView text, qsizetype record, const QString &what) const;

    QString m_filePath;
    bool m_open = false;
    QByteArray m_bytes;
    quint8 m_version = 0;
    QDate m_lastUpdate;
    int m_headerLength = 0;
    int m_recordLength = 0;
    QList<DbfField> m_fields;
    QList<FieldInfo> m_infos;
    QList<int> m_offsets;          // of each field inside a record
    QList<qsizetype> m_records;    // offset of each live record
    qsizetype m_current = 0;
};
