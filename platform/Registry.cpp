/*
 * Maps registry-style keys and values onto the sections and entries of an INI file. Opening a key
 * only stores its path and access mode; the value methods then rebuild the section name from the
 * root and that path at each call. A value's type is not stored apart: it is recognised from the
 * raw text of the entry. Without an open key, reading a string or listing gives an empty result,
 * while reading an integer, writing or deleting a value throws.
 */
#include "Registry.h"

#include "VekError.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>

namespace {

const QString kDefaultValueName = QStringLiteral("@");
const QString kDwordPrefix = QStringLiteral("dword:");

// Callers name the default value with an empty string, while the file needs a visible name;
// shownName turns it back.
QString storedName(const QString &name)
{
    return name.isEmpty() ? kDefaultValueName : name;
}

QString shownName(const QString &name)
{
    return name == kDefaultValueName ? QString() : name;
}

// Expects the raw text, quotes included: a string stored as "dword:1f" begins with a quote and so
// is not taken for an integer.
bool isDword(const QString &raw)
{
    return raw.startsWith(kDwordPrefix, Qt::CaseInsensitive);
}

bool isQuoted(const QString &raw)
{
    return raw.size() >= 2 && raw.front() == raw.back() && (raw.front() == u'"' || raw.front() == u'\'');
}

std::optional<int> integerOf(const QString &raw)
{
    bool ok = false;
    if (isDword(raw)) {
        // Read as unsigned and then converted, so that the upper half of the range gives negative
        // numbers: "dword:ffffffff" is -1, "dword:0000001f" is 31. More than 32 bits gives
        // nothing.
        const uint value = raw.mid(kDwordPrefix.size()).toUInt(&ok, 16);
        return ok ? std::optional<int>(int(value)) : std::nullopt;
    }
    const int value = raw.toInt(&ok, 10);
    return ok && !isQuoted(raw) ? std::optional<int>(value) : std::nullopt;
}

} // namespace

// The file name is settled here; a later change of the environment variable does not move an
// existing object to another file.
Registry::Registry(RootKey rootKey) : m_file(fileName()), m_rootKey(rootKey)
{
    // Read many times at a program's start, rarely written.
    m_file.keepReadings();
}

QString Registry::fileName()
{
    const QString configured = qEnvironmentVariable("VEK_REGISTRY");
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Vek/registry.ini");
}

// These names begin the section names in the file, so changing one would cut off the keys already
// stored under it.
QString Registry::rootKeyName(RootKey rootKey)
{
    switch (rootKey) {
    case RootKey::ClassesRoot: return QStringLiteral("HKEY_CLASSES_ROOT");
    case RootKey::CurrentUser: return QStringLiteral("HKEY_CURRENT_USER");
    case RootKey::LocalMachine: return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RootKey::Users: return QStringLiteral("HKEY_USERS");
    case RootKey::CurrentConfig: return QStringLiteral("HKEY_CURRENT_CONFIG");
    }
    return {};
}

void Registry::setRootKey(RootKey rootKey)
{
    // The stored path is relative to the root and would designate another key under the new one.
    // The key is closed even when the root stays the same.
    closeKey();
    m_rootKey = rootKey;
}

// With "Software\Vek" open, "Ecran" gives Software, Vek, Ecran, while "\Ecran" gives Ecran alone.
// Empty parts are dropped, so doubled or trailing backslashes do not matter and an empty key means
// the open key itself.
QStringList Registry::resolve(const QString &key) const
{
    QStringList path = key.startsWith(u'\\') || !m_open ? QStringList() : m_path;
    path += key.split(u'\\', Qt::SkipEmptyParts);
    return path;
}

QString Registry::sectionOf(const QStringList &path) const
{
    return (QStringList(rootKeyName(m_rootKey)) + path).join(u'\\');
}

bool Registry::keyExists(const QString &key) const
{
    const QString section = sectionOf(resolve(key));
    if (m_file.sectionExists(section))
        return true;
    // A sub-key implies its parents, which are not always written as sections.
    const QString prefix = section + u'\\';
    // The backslash in the prefix keeps "Vek2" from passing for a sub-key of "Vek". A root
    // likewise exists only once the file has a section for it or below it.
    const QStringList sections = m_file.readSections();
    return std::any_of(sections.cbegin(), sections.cend(),
                       [&](const QString &s) { return s.startsWith(prefix, Qt::CaseInsensitive); });
}

// Does not open the key. One that exists only through its sub-keys already counts as present and
// gets no section of its own.
bool Registry::createKey(const QString &key)
{
    const QString section = sectionOf(resolve(key));
    if (keyExists(key))
        return true;
    try {
        // The file's folder may not exist yet on first use.
        QDir().mkpath(QFileInfo(m_file.fileName()).absolutePath());
        m_file.addSection(section);
    } catch (const VekError &) {
        return false; // reported by the answer, as the registry API does
    }
    return true;
}

bool Registry::open(const QString &key, bool canCreate, bool readOnly)
{
    const QStringList path = resolve(key);
    if (!keyExists(key) && !(canCreate && createKey(key)))
        return false;
    // The state changes only after success, so a failed opening leaves the previous key open.
    // Relative openings nest: opening "A" and then "B" leads to "A\B" unless closeKey is called in
    // between.
    m_path = path;
    m_open = true;
    m_readOnly = readOnly;
    return true;
}

bool Registry::openKey(const QString &key, bool canCreate)
{
    return open(key, canCreate, false);
}

bool Registry::openKeyReadOnly(const QString &key)
{
    return open(key, false, true);
}

bool Registry::deleteKey(const QString &key)
{
    const QString section = sectionOf(resolve(key));
    const QString prefix = section + u'\\';
    bool deleted = false;
    for (const QString &s : m_file.readSections()) {
        // Parents are left alone, and the answer is true once at least one section has matched.
        if (s.compare(section, Qt::CaseInsensitive) == 0 || s.startsWith(prefix, Qt::CaseInsensitive)) {
            m_file.eraseSection(s);
            deleted = true;
        }
    }
    return deleted;
}

QString Registry::currentPath() const
{
    // An open root gives "\", which tells it apart from no open key.
    return m_open ? u'\\' + m_path.join(u'\\') : QString();
}

void Registry::closeKey()
{
    m_open = false;
    m_readOnly = false;
    m_path.clear();
}

QStringList Registry::getKeyNames() const
{
    QStringList names;
    if (!m_open)
        return names;
    const QString prefix = sectionOf(m_path) + u'\\';
    for (const QString &s : m_file.readSections()) {
        if (!s.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        // Only the first component below the open key is kept: sections "A\B" and "A\C" both give
        // "A", listed once in the spelling met first.
        const QString name = s.mid(prefix.size()).section(u'\\', 0, 0);
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

QStringList Registry::getValueNames() const
{
    QStringList names;
    if (m_open) {
        for (const QString &name : m_file.readSection(sectionOf(m_path)))
            names << shownName(name);
    }
    return names;
}

bool Registry::valueExists(const QString &name) const
{
    return m_open && m_file.valueExists(sectionOf(m_path), storedName(name));
}

QString Registry::readString(const QString &name) const
{
    if (!m_open)
        return {};
    // The raw text is looked at first because only its prefix shows that the entry is an integer.
    const std::optional<QString> raw = m_file.readRaw(sectionOf(m_path), storedName(name));
    if (!raw)
        return {};
    if (isDword(*raw))
        throw RegistryError(QStringLiteral("Type de donnée incorrect pour '%1'").arg(name));
    return m_file.readString(sectionOf(m_path), storedName(name));
}

int Registry::readInteger(const QString &name) const
{
    // No open key is treated like a missing value, so both raise the same error.
    const std::optional<QString> raw =
        m_open ? m_file.readRaw(sectionOf(m_path), storedName(name)) : std::nullopt;
    if (!raw)
        throw RegistryError(QStringLiteral("Impossible de lire la valeur '%1'").arg(name));
    const std::optional<int> value = integerOf(*raw);
    if (!value)
        throw RegistryError(QStringLiteral("Type de donnée incorrect pour '%1'").arg(name));
    return *value;
}

// Every method that changes a value calls this first, before touching the file.
void Registry::checkWritable(const QString &name) const
{
    if (!m_open || m_readOnly)
        throw RegistryError(QStringLiteral("Impossible d'écrire la valeur '%1'").arg(name));
}

void Registry::writeString(const QString &name, const QString &value)
{
    checkWritable(name);
    // The quotes mark the value as a string: a stored "12" is refused by readInteger, whereas a
    // bare 12 would be accepted.
    m_file.writeString(sectionOf(m_path), storedName(name), u'"' + value + u'"');
}

void Registry::writeInteger(const QString &name, int value)
{
    checkWritable(name);
    // Eight hexadecimal digits padded with zeros, from the unsigned form so that negatives fit: 31
    // gives "dword:0000001f" and -1 gives "dword:ffffffff". integerOf reverses this.
    m_file.writeString(sectionOf(m_path), storedName(name),
                       kDwordPrefix + QStringLiteral("%1").arg(uint(value), 8, 16, QChar(u'0')));
}

bool Registry::deleteValue(const QString &name)
{
    // Checked before existence, so a read-only or closed key throws even when the value is
    // missing; false means only that there was nothing to delete.
    checkWritable(name);
    if (!valueExists(name))
        return false;
    m_file.deleteKey(sectionOf(m_path), storedName(name));
    return true;
}
