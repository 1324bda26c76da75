#pragma once
// Where the launcher finds each program: the registry key of the launcher
// names, for a slot's code and year, the INI file of the application; its
// section LANCEUR names, for the slot's launcher key, the section whose APP
// is the program's folder. Every path read there is a Windows path, resolved
// through the platform; a slot is usable only when its program is a regular
// executable file.

#include <QList>
#include <QString>
#include <QStringList>

class Registry;

namespace Vek {

inline const QString kCleLanceur = QStringLiteral("\\SOFTWARE\\Dranvel\\Vek");

enum class Exercice { Anterieur, EnCours, Aucun };

// One slot of the window.
struct DefinitionEmplacement
{
    QString Exe;          // the program file, as an installation names it
    QString Cle;          // launcher key of section LANCEUR
    QString Image;        // the picture's object name
    QString CheckBox;     // the check box's object name
    bool Admin;           // its section must also be a value name of the registry key
    Exercice Annee;
    QString Code;
};

// The eleven slots, in the order the window prepares them.
const QList<DefinitionEmplacement> &Emplacements();

// The launcher key a check box's tag selects.
QString CleDuTag(int tag);

// What a slot found; Actif false leaves it disabled.
struct EmplacementPrepare
{
    bool Actif = false;
    QString Programme;   // the program's local path
    QString Dossier;     // its local folder
    QString Infobulle;   // "Installation réseau", "Installation monoposte" or empty
};

// The registry value naming the slot's INI file: "INI_" + code, then "_" + year when given.
QString NomValeurIni(const QString &code, const QString &annee);

// Prepares one slot from the open launcher key; `nomsValeurs` are the key's value names.
EmplacementPrepare PrepareEmplacement(const Registry &cle, const QStringList &nomsValeurs,
                                      const DefinitionEmplacement &definition, const QString &annee);

// The tooltip of a program folder (a Windows path) from the drive it lies on.
QString InfobulleDossier(const QString &dossier);

} // namespace Vek
