#pragma once
// The list of external tools kept in "c:\tools.ini", one section per tool. The
// program only keeps the list: it reads it when the main window is made and
// writes it back at exit when it changed. No tool is ever started from it.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TProgram
{
public:
    QString Title;
    QString ExeName;
    QString Parameter;
    QString Hint;
    QString Description;

    bool operator==(const TProgram &) const = default;
};

// One item per tool: its section name and the tool, or nothing when its
// section could not be read.
class TProgramList
{
public:
    explicit TProgramList(const QString &fileName = {});

    const QString &FileName() const { return FFileName; }
    int Count() const { return int(FItems.size()); }
    const QString &Name(int index) const { return FItems.at(index).name; }
    const TProgram *Program(int index) const { return FItems.at(index).program.get(); }

    // Reads every section of the file, in file order; a missing file gives an empty list.
    void Load();
    // Writes the whole list into a new file renamed over the old one; false
    // when the file could not be written (the old one is then left as it was).
    bool Save();

    void Add(const QString &name, const TProgram &program);
    void Delete(int index);
    void Clear();
    // Whether the list differs from what was last read or written.
    bool Modified() const { return FModified; }

private:
    struct Item {
        QString name;
        std::unique_ptr<TProgram> program;
    };
    QByteArray contents();

    QString FFileName;
    std::vector<Item> FItems;
    bool FModified = false;
};

class TProgramTools : public QObject
{
    Q_OBJECT
public:
    explicit TProgramTools(QObject *owner = nullptr);
    // With AutoSave, a list that changed is written back first.
    ~TProgramTools() override;

    bool AutoSave() const { return FAutoSave; }
    void SetAutoSave(bool value) { FAutoSave = value; }
    QString FileName() const { return FList.FileName(); }
    // A new name reads the list from that file.
    void SetFileName(const QString &value);
    TProgramList &Programs() { return FList; }

private:
    bool FAutoSave = true;
    TProgramList FList;
};
