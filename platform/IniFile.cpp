#include "IniFile.h"

#include "Cp1252.h"
#include "IniText.h"
#include "SaveFile.h"
#include "VekError.h"

#include <QFile>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// How long a write waits for another program writing the same file.
constexpr int kLockWaitMs = 5000;

FileError writeError(const QString &fileName)
{
    return FileError(QStringLiteral("Impossible d'écrire dans %1").arg(fileName), fileName);
}

using IniText::Line;
using IniText::SameName;

// The whole file as lines, with the lookups every operation needs.
class Document
{
public:
    enum Purpose { ForReading, ForWriting };

    // For reading, a missing or unreadable file reads as empty, as on Windows. For
    // writing, a file that exists but cannot be read is refused: rewriting it from an
    // empty reading would lose its content.
    Document(const QString &fileName, Purpose purpose = ForReading)
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            if (purpose == ForWriting && file.exists())
                throw writeError(fileName);
            return;
        }
        parse(file.readAll());
    }

    // The reading of the bytes of a file.
    explicit Document(const QByteArray &content) { parse(content); }

    // Index of the first header of that name, or -1.
    qsizetype findSection(const QString &section) const
    {
        for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
            if (m_lines[i].kind == Line::Section && SameName(m_lines[i].name, section))
                return i;
        }
        return -1;
    }

    // One past the last line of the section whose header is at `header`.
    qsizetype sectionEnd(qsizetype header) const
    {
        qsizetype i = header + 1;
        while (i < qsizetype(m_lines.size()) && m_lines[i].kind != Line::Section)
            ++i;
        return i;
    }

    // Index of the first entry of that key in the first section of that name, or -1.
    qsizetype findEntry(const QString &section, const QString &key) const
    {
        const qsizetype header = findSection(section);
        if (header < 0)
            return -1;
        for (qsizetype i = header + 1, stop = sectionEnd(header); i < stop; ++i) {
            if (m_lines[i].kind == Line::Entry && SameName(m_lines[i].name, key))
                return i;
        }
        return -1;
    }

    // The entries of the first section of that name, each key once (its first line).
    std::vector<const Line *> entries(const QString &section) const
    {
        std::vector<const Line *> result;
        const qsizetype header = findSection(section);
        if (header < 0)
            return result;
        QSet<QString> seen;
        for (qsizetype i = header + 1, stop = sectionEnd(header); i < stop; ++i) {
            const Line &line = m_lines[i];
            if (line.kind == Line::Entry && !seen.contains(IniText::NameKey(line.name))) {
                seen.insert(IniText::NameKey(line.name));
                result.push_back(&line);
            }
        }
        return result;
    }

    const std::vector<Line> &lines() const { return m_lines; }

    void setEntry(const QString &section, const QString &key, const QString &value)
    {
        const qsizetype existing = findEntry(section, key);
        if (existing >= 0) {
            Line &line = m_lines[existing];
            line = IniText::ParseLine(IniText::Encode(QString(line.name + u'=' + value), m_encoding), line.end,
                                      m_encoding);
            return;
        }
        qsizetype header = findSection(section);
        if (header < 0)
            header = appendSection(section);
        qsizetype at = header + 1;
        for (qsizetype i = header + 1, stop = sectionEnd(header); i < stop; ++i) {
            if (m_lines[i].kind == Line::Entry)
                at = i + 1;
        }
        insert(at, key + u'=' + value);
    }

    qsizetype appendSection(const QString &section)
    {
        if (!m_lines.empty() && (m_lines.back().kind != Line::Other || !m_lines.back().bytes.trimmed().isEmpty()))
            insert(qsizetype(m_lines.size()), QString());
        insert(qsizetype(m_lines.size()), u'[' + section + u']');
        return qsizetype(m_lines.size()) - 1;
    }

    bool removeEntries(const QString &section, const QString &key)
    {
        const qsizetype header = findSection(section);
        if (header < 0)
            return false;
        bool removed = false;
        for (qsizetype i = sectionEnd(header) - 1; i > header; --i) {
            if (m_lines[i].kind == Line::Entry && SameName(m_lines[i].name, key)) {
                m_lines.erase(m_lines.begin() + i);
                removed = true;
            }
        }
        return removed;
    }

    bool removeSections(const QString &section)
    {
        bool removed = false;
        for (qsizetype header = findSection(section); header >= 0; header = findSection(section)) {
            m_lines.erase(m_lines.begin() + header, m_lines.begin() + sectionEnd(header));
            removed = true;
        }
        return removed;
    }

    void save(const QString &fileName) const
    {
        QByteArray content;
        for (const Line &line : m_lines)
            content += line.bytes + line.end;
        if (!SaveFileContent(fileName, content))
            throw writeError(fileName);
    }

private:
    void parse(const QByteArray &content)
    {
        m_encoding = IniText::EncodingOf(content);
        m_lines = IniText::Parse(content);
    }

    // The file's own line end (its first one), CRLF for a new file.
    QByteArray lineEnd() const
    {
        for (const Line &line : m_lines) {
            if (!line.end.isEmpty())
                return line.end;
        }
        return QByteArrayLiteral("\r\n");
    }

    void insert(qsizetype at, const QString &text)
    {
        const QByteArray end = lineEnd();
        if (at > 0 && m_lines[at - 1].end.isEmpty())
            m_lines[at - 1].end = end;
        m_lines.insert(m_lines.begin() + at, IniText::ParseLine(IniText::Encode(text, m_encoding), end, m_encoding));
    }

    std::vector<Line> m_lines;
    // A file that carries the UTF-8 mark gets its new lines in UTF-8 too.
    IniText::Encoding m_encoding = IniText::Encoding::Cp1252;
};

void checkWritable(const QString &fileName, const QString &text)
{
    if (text.contains(u'\r') || text.contains(u'\n') || !Cp1252::canEncode(text)) {
        throw ConversionError(QStringLiteral("Le texte \"%1\" ne peut pas être enregistré dans %2")
                                  .arg(text, fileName));
    }
}

void checkKey(const QString &fileName, const QString &key)
{
    checkWritable(fileName, key);
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(u'=') || trimmed.startsWith(u';') || trimmed.startsWith(u'['))
        throw ConversionError(QStringLiteral("Nom de clé invalide \"%1\" pour %2").arg(key, fileName));
}

std::optional<int> parseInteger(const QString &text)
{
    bool ok = false;
    qlonglong value = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toLongLong(&ok, 16);
    else if (text.startsWith(u'$'))
        value = text.mid(1).toLongLong(&ok, 16);
    else
        value = text.toLongLong(&ok, 10);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

// Reads, changes and writes the file under a lock, so that two programs writing the same
// file (the registry, a settings file) never lose each other's changes. `change` answers
// whether it changed anything.
void updateFile(const QString &fileName, const std::function<bool(Document &)> &change)
{
    QLockFile lock(fileName + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        throw writeError(fileName);
    Document document(fileName, Document::ForWriting);
    if (change(document))
        document.save(fileName);
}

// The readings kept for the files that ask for it, by file name, with the
// bytes each was made from. A reading is reused only for the same bytes: the
// file's times cannot tell (some file systems keep whole seconds, and a write
// through a shared mapping moves no time at all), and reading a small file
// costs little beside parsing it.
struct ReadCache
{
    struct Kept
    {
        QByteArray content;
        std::shared_ptr<const Document> document;
    };
    QMutex mutex;
    QHash<QString, Kept> files;
};

ReadCache &readCache()
{
    static ReadCache cache;
    return cache;
}

std::shared_ptr<const Document> readDocument(const QString &fileName, bool keep)
{
    if (!keep)
        return std::make_shared<const Document>(fileName);
    // A missing or unreadable file reads as empty.
    QFile file(fileName);
    const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    ReadCache &cache = readCache();
    {
        QMutexLocker locker(&cache.mutex);
        const auto kept = cache.files.constFind(fileName);
        if (kept != cache.files.cend() && kept->content == content)
            return kept->document;
    }
    auto document = std::make_shared<const Document>(content);
    QMutexLocker locker(&cache.mutex);
    cache.files.insert(fileName, {content, document});
    return document;
}

} // namespace

IniFile::IniFile(const QString &fileName) : m_fileName(fileName) {}

std::optional<QString> IniFile::readRaw(const QString &section, const QString &key) const
{
    const auto document = readDocument(m_fileName, m_keepReadings);
    const qsizetype entry = document->findEntry(section.trimmed(), key.trimmed());
    if (entry < 0)
        return std::nullopt;
    return document->lines()[entry].value;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const std::optional<QString> raw = readRaw(section, key);
    return raw ? IniText::Unquoted(*raw) : defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    return parseInteger(readString(section, key)).value_or(defaultValue);
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QStringList IniFile::readSections() const
{
    QStringList names;
    QSet<QString> seen;
    const auto document = readDocument(m_fileName, m_keepReadings);
    for (const Line &line : document->lines()) {
        if (line.kind == Line::Section && !seen.contains(IniText::NameKey(line.name))) {
            seen.insert(IniText::NameKey(line.name));
            names << line.name;
        }
    }
    return names;
}

QStringList IniFile::readSection(const QString &section) const
{
    QStringList names;
    const auto document = readDocument(m_fileName, m_keepReadings);
    for (const Line *line : document->entries(section.trimmed()))
        names << line->name;
    return names;
}

QStringList IniFile::readSectionValues(const QString &section) const
{
    QStringList pairs;
    const auto document = readDocument(m_fileName, m_keepReadings);
    for (const Line *line : document->entries(section.trimmed()))
        pairs << line->name + u'=' + IniText::Unquoted(line->value);
    return pairs;
}

bool IniFile::sectionExists(const QString &section) const
{
    return readDocument(m_fileName, m_keepReadings)->findSection(section.trimmed()) >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return readRaw(section, key).has_value();
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    checkWritable(m_fileName, section);
    checkKey(m_fileName, key);
    checkWritable(m_fileName, value);
    updateFile(m_fileName, [&](Document &document) {
        document.setEntry(section.trimmed(), key.trimmed(), value);
        return true;
    });
}

void IniFile::writeStrings(const QList<Entry> &entries)
{
    for (const Entry &entry : entries) {
        checkWritable(m_fileName, entry.section);
        checkKey(m_fileName, entry.key);
        checkWritable(m_fileName, entry.value);
    }
    updateFile(m_fileName, [&](Document &document) {
        for (const Entry &entry : entries)
            document.setEntry(entry.section.trimmed(), entry.key.trimmed(), entry.value);
        return !entries.isEmpty();
    });
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::addSection(const QString &section)
{
    checkWritable(m_fileName, section);
    updateFile(m_fileName, [&](Document &document) {
        if (document.findSection(section.trimmed()) >= 0)
            return false;
        document.appendSection(section.trimmed());
        return true;
    });
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    updateFile(m_fileName, [&](Document &document) {
        return document.removeEntries(section.trimmed(), key.trimmed());
    });
}

void IniFile::eraseSection(const QString &section)
{
    updateFile(m_fileName, [&](Document &document) {
        return document.removeSections(section.trimmed());
    });
}
