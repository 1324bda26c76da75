/*
 * Reads a list of external tools from an INI file, keeps it in memory and writes it back when it
 * changed. Load fills the list section by section; contents() turns it into Cp1252 text that Save
 * hands to SaveFileContent. Add, Delete and Clear raise FModified, and a Load or a successful Save
 * lowers it. TProgramTools owns one list, reloads it when the file name changes and, with
 * FAutoSave on, saves a modified list from its destructor.
 */
#include "ProgramTools.h"

#include "Cp1252.h"
#include "IniFile.h"
#include "MessageVek.h"
#include "SaveFile.h"
#include "ServerLog.h"
#include "Globales.h"
#include "VekError.h"

#include <QFileInfo>

namespace {

// Load reads these by position and contents() pairs them with its values by position, so the three
// orders must stay the same.
const QStringList kKeys = {QStringLiteral("Title"), QStringLiteral("ExeName"), QStringLiteral("Parameter"),
                           QStringLiteral("Hint"), QStringLiteral("Description")};

// What an INI line can hold as it is: one line, every character in the code page.
bool fitsOnALine(const QString &text)
{
    // A line break inside a value would make the rest of it a separate INI line.
    return !text.contains(u'\r') && !text.contains(u'\n') && Cp1252::canEncode(text);
}

bool canWrite(const QString &name, const TProgram *program)
{
    // A ']' in the name would end the section header early: in "[a]b]" the name would seem to be
    // "a".
    if (!program || name.isEmpty() || name.contains(u']') || !fitsOnALine(name))
        return false;
    for (const QString *value : {&program->Title, &program->ExeName, &program->Parameter, &program->Hint,
                                 &program->Description})
        if (!fitsOnALine(*value))
            return false;
    return true;
}

} // namespace

TProgramList::TProgramList(const QString &fileName) : FFileName(fileName) {}

void TProgramList::Load()
{
    FItems.clear();
    FModified = false;
    if (FFileName.isEmpty() || !QFileInfo(FFileName).isFile())
        return;
    const IniFile file(FFileName);
    QStringList sections;
    try {
        sections = file.readSections();
    } catch (const VekError &error) {
        ShowPlainMessage(error.message());
        return;
    }
    for (const QString &section : sections) {
        // The tool is handed to the item only after its five reads succeed; a section that fails
        // keeps its place with a null program.
        Item item{section, nullptr};
        try {
            auto program = std::make_unique<TProgram>();
            program->Title = file.readString(section, kKeys[0]);
            program->ExeName = file.readString(section, kKeys[1]);
            program->Parameter = file.readString(section, kKeys[2]);
            program->Hint = file.readString(section, kKeys[3]);
            program->Description = file.readString(section, kKeys[4]);
            item.program = std::move(program);
        } catch (const VekError &) {
            ShowPlainMessage(QStringLiteral("Impossible de charger la clé (%1).").arg(section));
        }
        FItems.push_back(std::move(item));
    }
}

QByteArray TProgramList::contents()
{
    QString text;
    for (const Item &item : FItems) {
        if (!canWrite(item.name, item.program.get())) {
            ShowPlainMessage(QStringLiteral("Impossible d'écrire dans la clé (%1).").arg(item.name));
            continue;
        }
        const TProgram &p = *item.program;
        text += u'[' + item.name + QStringLiteral("]\r\n");
        const QStringList values = {p.Title, p.ExeName, p.Parameter, p.Hint, p.Description};
        for (int i = 0; i < kKeys.size(); ++i)
            text += kKeys[i] + u'=' + values[i] + QStringLiteral("\r\n");
    }
    return Cp1252::encode(text);
}

bool TProgramList::Save()
{
    if (FFileName.isEmpty())
        return false;
    if (!SaveFileContent(FFileName, contents()))
        return false;
    FModified = false;
    return true;
}

void TProgramList::Add(const QString &name, const TProgram &program)
{
    FItems.push_back(Item{name, std::make_unique<TProgram>(program)});
    FModified = true;
}

void TProgramList::Delete(int index)
{
    // The index must lie between 0 and Count() - 1: nothing checks it here.
    FItems.erase(FItems.begin() + index);
    FModified = true;
}

void TProgramList::Clear()
{
    // Emptying an empty list is no change, so it does not by itself cause a write at exit.
    if (FItems.empty())
        return;
    FItems.clear();
    FModified = true;
}

TProgramTools::TProgramTools(QObject *owner) : QObject(owner) {}

TProgramTools::~TProgramTools()
{
    if (!FAutoSave || !FList.Modified())
        return;
    // The exit goes on whatever happens to the file.
    if (!FList.Save() && GlobalServerLog)
        GlobalServerLog->AddError(QStringLiteral("Impossible d'enregistrer la liste des outils dans %1")
                                      .arg(FList.FileName()),
                                  QStringLiteral("TProgramTools"));
}

void TProgramTools::SetFileName(const QString &value)
{
    if (value == FList.FileName())
        return;
    // The new list replaces the old one whole, along with changes not yet saved under the old
    // name.
    FList = TProgramList(value);
    FList.Load();
}
