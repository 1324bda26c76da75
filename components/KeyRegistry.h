#pragma once
// Settings presented as registry-like key paths ("VEK\Options") holding name=value
// pairs. TKeyIniFile keeps one section of an INI file, the current key, in memory
// and writes every change straight through to the file.

#include "IniFile.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class TCustomKey : public QObject
{
    Q_OBJECT
public:
    explicit TCustomKey(QObject *owner = nullptr);
    ~TCustomKey() override;

    // The current section as "name=value" lines.
    const QStringList &Items() const { return FItems; }
    QString Key() const { return FKey; }

    // The value of Name in Items (without regard to case); empty when absent.
    virtual void ReadValue(const QString &Name, QString &Value) const;
    virtual void WriteValue(const QString &Name, const QString &Value);
    virtual void SetKey(const QString &Value);
    virtual bool KeyExists() const;

protected:
    // Sets Name=Value in Items, or removes Name when Value is empty.
    void setItem(const QString &Name, const QString &Value);

    QStringList FItems;
    QString FKey;
};

class TCustomKeyIniFile : public TCustomKey
{
    Q_OBJECT
public:
    explicit TCustomKeyIniFile(QObject *owner = nullptr);
    ~TCustomKeyIniFile() override;

    QString FileName() const { return FFileName; }
    // Opens the INI file (it needs not exist yet) and loads the current key from it. A name
    // that cannot be a file (a folder) shows "Impossible d'accéder à <name>." and leaves no
    // file open.
    void SetFileName(const QString &Value);
    bool IsOpen() const { return FIniFile != nullptr; }

    // Also writes Name=Value into the current section of the file; a refused write raises
    // FileError "Impossible d'écrire dans <file>" after Items took the new value.
    void WriteValue(const QString &Name, const QString &Value) override;
    // Writes the entries into the file in one save (IniFile::writeStrings); those of the
    // current key go into Items too, as WriteValue puts them.
    void WriteValues(const QList<IniFile::Entry> &Entries);
    // Makes Value the current section and loads its entries (nothing without a file, or
    // when Value is the current key already).
    void SetKey(const QString &Value) override;
    // Whether the open file holds a section named Key; false without a file.
    bool KeyExists() const override;

private:
    void loadSection();

    std::unique_ptr<IniFile> FIniFile;
    QString FFileName;
};

class TKeyIniFile : public TCustomKeyIniFile
{
    Q_OBJECT
public:
    explicit TKeyIniFile(QObject *owner = nullptr);

    // Assigning copies the lines.
    void SetItems(const QStringList &Value) { FItems = Value; }
};
