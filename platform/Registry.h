#pragma once
// The registry of the family, kept in an INI file (environment variable VEK_REGISTRY,
// by default "Vek/registry.ini" in the user's configuration folder). A key is a section
// named by its root and path ("HKEY_LOCAL_MACHINE\SOFTWARE\Dranvel\Vek"); its values are
// the section's entries under their Windows names (blanks and accented letters allowed,
// "@" for the default value). Strings are stored quoted ("text"), integers as
// "dword:0000001f"; an unquoted hand-written value reads as a string, and as an integer
// when it is a decimal number. Keys and value names compare without regard to case.

#include "IniFile.h"

#include <QString>
#include <QStringList>

class Registry
{
public:
    enum class RootKey { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

    explicit Registry(RootKey rootKey = RootKey::CurrentUser);

    // The file the registry lives in, from the environment at the time of the call.
    static QString fileName();
    static QString rootKeyName(RootKey rootKey);

    RootKey rootKey() const { return m_rootKey; }
    // Changing the root closes the open key.
    void setRootKey(RootKey rootKey);

    // A path starting with "\" starts at the root; any other is below the open key (or the
    // root when none is open). False when the key is missing and not to be created, or when
    // it cannot be created.
    bool openKey(const QString &key, bool canCreate);
    bool openKeyReadOnly(const QString &key);
    bool createKey(const QString &key);
    // Removes the key with its values and all its sub-keys.
    bool deleteKey(const QString &key);
    bool keyExists(const QString &key) const;
    bool hasOpenKey() const { return m_open; }
    // Path of the open key from the root, with a leading "\"; empty when none is open.
    QString currentPath() const;
    void closeKey();

    QStringList getKeyNames() const;
    QStringList getValueNames() const;
    bool valueExists(const QString &name) const;
    // Empty when the value is missing; RegistryError when it holds an integer.
    QString readString(const QString &name) const;
    // RegistryError when the value is missing or holds a string.
    int readInteger(const QString &name) const;
    // The writes raise RegistryError without an open key or on a key opened read-only,
    // FileError when the registry file cannot be written.
    void writeString(const QString &name, const QString &value);
    void writeInteger(const QString &name, int value);
    bool deleteValue(const QString &name);

private:
    QStringList resolve(const QString &key) const;
    QString sectionOf(const QStringList &path) const;
    void checkWritable(const QString &name) const;
    bool open(const QString &key, bool canCreate, bool readOnly);

    IniFile m_file;
    RootKey m_rootKey;
    QStringList m_path;
    bool m_open = false;
    bool m_readOnly = false;
};
