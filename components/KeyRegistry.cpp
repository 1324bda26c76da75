/*
 * Keeps one section of settings in memory as "name=value" lines and, with an INI file open, passes
 * writes on to it. SetFileName() and SetKey() fill the lines through loadSection(), ReadValue()
 * answers from memory alone, and the write methods update memory through setItem() before they
 * touch the file. The INI classes ignore SetKey() until a file is open, so the file name has to be
 * set first.
 */
#include "KeyRegistry.h"

#include "IniFile.h"
#include "MessageVek.h"

#include <QFileInfo>

namespace {

qsizetype indexOfName(const QStringList &items, const QString &name)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        const qsizetype equals = items[i].indexOf(u'=');
        // Lines without an equals sign have no name and are passed over.
        if (equals >= 0 && items[i].left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

TCustomKey::TCustomKey(QObject *owner) : QObject(owner) {}

TCustomKey::~TCustomKey() = default;

void TCustomKey::ReadValue(const QString &Name, QString &Value) const
{
    const qsizetype index = indexOfName(FItems, Name);
    // Only the first equals sign separates: "A=b=c" gives the value "b=c" for A.
    Value = index < 0 ? QString() : FItems[index].mid(FItems[index].indexOf(u'=') + 1);
}

void TCustomKey::WriteValue(const QString &, const QString &) {}

void TCustomKey::SetKey(const QString &Value)
{
    FKey = Value;
}

bool TCustomKey::KeyExists() const
{
    return true;
}

void TCustomKey::setItem(const QString &Name, const QString &Value)
{
    const qsizetype index = indexOfName(FItems, Name);
    if (Value.isEmpty()) {
        if (index >= 0)
            FItems.removeAt(index);
    } else if (index >= 0) {
        // The line keeps its place in the list but takes the caller's spelling of the name.
        FItems[index] = Name + u'=' + Value;
    } else {
        FItems << Name + u'=' + Value;
    }
}

TCustomKeyIniFile::TCustomKeyIniFile(QObject *owner) : TCustomKey(owner) {}

TCustomKeyIniFile::~TCustomKeyIniFile() = default;

void TCustomKeyIniFile::SetFileName(const QString &Value)
{
    if (Value == FFileName)
        return;
    // The old file is closed before the new name is examined, so an empty name or a folder leaves
    // IsOpen() false.
    FIniFile.reset();
    FFileName = Value;
    if (Value.isEmpty())
        return;
    if (QFileInfo(Value).isDir()) {
        ShowPlainMessage(QStringLiteral("Impossible d'accéder à %1.").arg(Value));
        return;
    }
    FIniFile = std::make_unique<IniFile>(Value);
    if (!FKey.isEmpty())
        loadSection();
}

void TCustomKeyIniFile::loadSection()
{
    // Needs an open file, which both callers make sure of; the previous lines are replaced as a
    // whole.
    FItems = FIniFile->readSectionValues(FKey);
}

void TCustomKeyIniFile::WriteValue(const QString &Name, const QString &Value)
{
    setItem(Name, Value);
    if (FIniFile)
        FIniFile->writeString(FKey, Name, Value);
}

void TCustomKeyIniFile::WriteValues(const QList<IniFile::Entry> &Entries)
{
    for (const IniFile::Entry &entry : Entries)
        if (entry.section == FKey)
            setItem(entry.key, entry.value);
    if (FIniFile)
        FIniFile->writeStrings(Entries);
}

void TCustomKeyIniFile::SetKey(const QString &Value)
{
    if (!FIniFile || Value == FKey)
        return;
    FKey = Value;
    loadSection();
}

bool TCustomKeyIniFile::KeyExists() const
{
    return FIniFile && FIniFile->sectionExists(FKey);
}

TKeyIniFile::TKeyIniFile(QObject *owner) : TCustomKeyIniFile(owner) {}
