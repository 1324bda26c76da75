#pragma once
// Writes a dBase IV table without memo (version 0x03, language driver Windows
// ANSI, text in Windows-1252), record by record.
//
// Guarantees: a value either fits its field exactly or is refused with a French
// message naming the file, the field and the value; numbers never pass through
// a double; the file on disk is always a valid table holding the records
// flushed so far, and a refused value flushes the records posted before it, so
// that after any failure the file reads as those records.

#include "DbfField.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

class DbfWriter
{
public:
    DbfWriter() = default;
    // Closes the table; what was posted stays in the file.
    ~DbfWriter();
    DbfWriter(const DbfWriter &) = delete;
    DbfWriter &operator=(const DbfWriter &) = delete;

    // Replaces the file by an empty table of these fields, which must follow
    // the naming and width rules (FileError with the reason otherwise). The
    // writer then takes records.
    void create(const QString &filePath, const QList<DbfField> &fields);
    bool isOpen() const { return m_file.isOpen(); }
    const QString &filePath() const { return m_filePath; }
    const QList<DbfField> &fields() const { return m_fields; }
    int columnOf(const QString &name) const;   // without regard to case; -1 when absent
    qint64 recordCount() const { return m_posted; }

    // Starts a new record, every field blank (null). After create() and post()
    // a new record is started already.
    void append();
    // A null value leaves the field blank. C takes text (cut to the field's
    // width), an integer or a Montant; N a Montant, an integer or decimal text,
    // never a double; D a QDate or "yyyy-MM-dd" text; L a bool, 0/1 or T/F/Y/N.
    // Throws ConversionError when the value does not fit.
    void setValue(int column, const QVariant &value);
    void setValue(const QString &name, const QVariant &value);
    void post();

    // Writes the posted records and the header's count to disk.
    void flush();
    // Flushes and closes; nothing when closed.
    void close();

private:
    QByteArray header() const;
    void writeAt(qint64 offset, const QByteArray &bytes);
    [[noreturn]] void refuse(const DbfField &field, const QVariant &value, const QString &reason);
    QByteArray encode(const DbfField &field, const QVariant &value);
    QByteArray encodeCharacter(const DbfField &field, const QVariant &value);
    QByteArray encodeNumber(const DbfField &field, const QVariant &value);
    QByteArray encodeDate(const DbfField &field, const QVariant &value);
    QByteArray encodeLogical(const DbfField &field, const QVariant &value);
    const DbfField &fieldAt(int column) const;

    QString m_filePath;
    QFile m_file;
    QList<DbfField> m_fields;
    QList<int> m_offsets;     // of each field inside a record
    int m_headerLength = 0;
    int m_recordLength = 0;
    QByteArray m_record;      // the record being filled
    QByteArray m_unflushed;   // posted records not yet on disk
    qint64 m_posted = 0;
    qint64 m_flushed = 0;
};
