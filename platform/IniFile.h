#pragma once
// An INI file read and written the way the family's other programs expect,
// its text read by IniText as every program and tool reads it: sections and
// keys compared without regard to case, the first match wins, values trimmed
// (and stripped of one pair of enclosing quotes), Windows-1252 text (UTF-8
// behind a byte-order mark), CR LF, LF or CR line ends. Every read looks at the file as it is now (a file
// that keeps its readings reuses one only while its bytes are the same), every
// write goes straight to the file, through a temporary file
// renamed into place, and leaves every other line as it was (comments, blank
// lines, order, line ends). Writers take turns through a lock file beside it
// ("<file>.lock"), so programs writing the same file lose none of each other's
// changes. Lines starting with ";" are comments.

#include <QString>
#include <QStringList>
#include <optional>

class IniFile
{
public:
    explicit IniFile(const QString &fileName);

    const QString &fileName() const { return m_fileName; }
    // Reads of this file reuse, in the whole process, the last reading while
    // the file holds the same bytes (it is read each time, parsed once): for a
    // small file read many times (the registry).
    void keepReadings() { m_keepReadings = true; }

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const;
    // The value as written after "=", trimmed but with its quotes; nothing when the key is absent.
    std::optional<QString> readRaw(const QString &section, const QString &key) const;
    // Decimal, "0x..." or "$..." hexadecimal; the default when absent or not a 32-bit integer.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // Section names in file order, each once.
    QStringList readSections() const;
    // Key names of the section in file order, each once.
    QStringList readSection(const QString &section) const;
    // "key=value" lines of the section, the value as readString gives it.
    QStringList readSectionValues(const QString &section) const;
    // Whether a header of that name is in the file (a section may be empty).
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;

    // The writes raise FileError "Impossible d'écrire dans <file>" when the file cannot be
    // written (a missing folder is not created), and ConversionError, before touching the
    // file, for a name or value that the file cannot hold: a line break, a key with "=" or
    // starting with ";" or "[", or a character outside Windows-1252.
    void writeString(const QString &section, const QString &key, const QString &value);
    struct Entry
    {
        QString section;
        QString key;
        QString value;
    };
    // The entries written in their order as writeString writes them, under one lock, with
    // one reading and one save of the file: the file ends as after the writes one by one.
    // Every entry is checked before the file is touched.
    void writeStrings(const QList<Entry> &entries);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    // Adds an empty section when the file has none of that name.
    void addSection(const QString &section);
    // Removes the key from the section (every line of it, so no older duplicate reappears).
    void deleteKey(const QString &section, const QString &key);
    // Removes every section of that name with all its lines.
    void eraseSection(const QString &section);

private:
    QString m_fileName;
    bool m_keepReadings = false;
};
