/*
 * Turns the launcher's registry values into programs that can be started. PrepareEmplacement
 * follows one chain for a slot: registry value, INI file, section named in LANCEUR, APP folder,
 * executable file. A break at any link returns a result whose Actif is still false, without an
 * error message. The table from Emplacements drives this work, and CleDuTag leads from a check box
 * back to the same launcher keys, so the two lists must agree on them.
 */
#include "EmplacementsLanceur.h"

#include "DriveTable.h"
#include "IniFile.h"
#include "Registry.h"
#include "VekError.h"
#include "WindowsPath.h"

#include <QFileInfo>

namespace Vek {

namespace {

const QString kSectionLanceur = QStringLiteral("LANCEUR");

// Linux programs carry no ".exe": the file an installation names, or that name without it.
QString ProgrammeExecutable(const QString &dossier, const QString &exe)
{
    // The name as given is tried first and wins; for "Zelk.exe" the second try is "Zelk". A name
    // without the suffix gets a single try.
    QStringList noms{exe};
    if (exe.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        noms << exe.chopped(4);
    for (const QString &nom : noms) {
        const QString local = WindowsPath::resolve(dossier + u'\\' + nom);
        const QFileInfo info(local);
        // A folder, or a file without execute permission, is passed over. When no name qualifies
        // the result is empty, which PrepareEmplacement takes as a slot to leave disabled.
        if (info.isFile() && info.isExecutable())
            return local;
    }
    return {};
}

QString LitValeur(const Registry &cle, const QString &nom)
{
    try {
        return cle.readString(nom);
    } catch (const RegistryError &) {
        return {};   // a number where a path was expected: no INI file
    }
}

} // namespace

const QList<DefinitionEmplacement> &Emplacements()
{
    // Cle must stay unique, since the window files each program and folder under it. Exe and Code
    // may repeat: both PILSK rows have no year and so read the same INI file, and only
    // SECTION_PILSK or SECTION_PILSKN tells them apart there.
    static const QList<DefinitionEmplacement> emplacements = {
        {"Zelk.exe", "SECTION_ZELK_ANTERIEUR", "IZelkAnterieur", "cbZelkAnterieur", false, Exercice::Anterieur, "ZELK"},
        {"VekAdmin.exe", "SECTION_ADMIN_ANTERIEUR", "IAdminAnterieur", "cbAdminAnterieur", true, Exercice::Anterieur, "ADMIN"},
        {"Harnof.exe", "SECTION_HARNOF_ANTERIEUR", "IHarnofAnterieur", "cbHarnofAnterieur", false, Exercice::Anterieur, "HARNOF"},
        {"Ombret.exe", "SECTION_OMBRET_ANTERIEUR", "IOmbretAnterieur", "cbOmbretAnterieur", false, Exercice::Anterieur, "OMBRET"},
        {"Pilsk.exe", "SECTION_PILSK", "IPilskAnterieur", "cbPilskAnterieur", false, Exercice::Aucun, "PILSK"},
        {"Zelk.exe", "SECTION_ZELK_ENCOURS", "IZelkEnCours", "cbZelkEnCours", false, Exercice::EnCours, "ZELK"},
        {"VekAdmin.exe", "SECTION_ADMIN_ENCOURS", "IAdminEnCours", "cbAdminEnCours", true, Exercice::EnCours, "ADMIN"},
        {"Harnof.exe", "SECTION_HARNOF_ENCOURS", "IHarnofEnCours", "cbHarnofEnCours", false, Exercice::EnCours, "HARNOF"},
        {"Quillmar.exe", "SECTION_KWEN", "IQuillmar", "cbQuillmar", false, Exercice::Aucun, "KWEN"},
        {"Ombret.exe", "SECTION_OMBRET", "IOmbretEnCours", "cbOmbretEnCours", false, Exercice::EnCours, "OMBRET"},
        {"Pilsk.exe", "SECTION_PILSKN", "IPilskEnCours", "cbPilskEnCours", false, Exercice::Aucun, "PILSK"},
    };
    return emplacements;
}

QString CleDuTag(int tag)
{
    // The position is the tag, so this order must follow the tags of the window's rows, not the
    // order of Emplacements: tag 2 gives SECTION_PILSK and tag 9 SECTION_OMBRET_ANTERIEUR. A tag
    // outside the list gives an empty key.
    static const QStringList cles = {
        "SECTION_ZELK_ANTERIEUR", "SECTION_HARNOF_ANTERIEUR", "SECTION_PILSK", "SECTION_ADMIN_ANTERIEUR",
        "SECTION_ZELK_ENCOURS", "SECTION_HARNOF_ENCOURS", "SECTION_OMBRET", "SECTION_ADMIN_ENCOURS",
        "SECTION_KWEN", "SECTION_OMBRET_ANTERIEUR", "SECTION_PILSKN"};
    return cles.value(tag);
}

QString NomValeurIni(const QString &code, const QString &annee)
{
    // Code "ZELK" with year "2024" gives "INI_ZELK_2024"; with an empty year it gives "INI_ZELK".
    return QStringLiteral("INI_") + code + (annee.isEmpty() ? QString() : u'_' + annee);
}

QString InfobulleDossier(const QString &dossier)
{
    // A network path of the form \\server\share has no drive letter, so it is settled before the
    // drive table is asked.
    if (dossier.startsWith(QStringLiteral("\\\\")))
        return QStringLiteral("Installation réseau");
    switch (DriveTable::driveType(dossier)) {
    case DriveTable::DriveRemote:
        return QStringLiteral("Installation réseau");
    case DriveTable::DriveUnknown:
    case DriveTable::DriveNoRootDir:
        // An unknown drive only costs the tooltip; the slot itself stays usable.
        return {};
    default:
        return QStringLiteral("Installation monoposte");
    }
}

EmplacementPrepare PrepareEmplacement(const Registry &cle, const QStringList &nomsValeurs,
                                      const DefinitionEmplacement &definition, const QString &annee)
{
    EmplacementPrepare emplacement;
    const QString nomValeur = NomValeurIni(definition.Code, annee);
    if (!cle.valueExists(nomValeur))
        return emplacement;
    const QString fichierIni = LitValeur(cle, nomValeur);
    if (fichierIni.isEmpty())
        return emplacement;
    const IniFile ini(WindowsPath::resolve(fichierIni));
    const QString section = ini.readString(kSectionLanceur, definition.Cle).trimmed();
    // For an administration slot, finding the section in the INI file is not enough: the registry
    // key must also hold a value of that name, compared without regard to case.
    if (definition.Admin && !nomsValeurs.contains(section, Qt::CaseInsensitive))
        return emplacement;
    if (section.isEmpty())
        return emplacement;
    const QString dossier = ini.readString(section, QStringLiteral("APP"));
    emplacement.Programme = ProgrammeExecutable(dossier, definition.Exe);
    if (emplacement.Programme.isEmpty())
        return emplacement;
    emplacement.Actif = true;
    // The folder comes from the file actually found, so it is a local path, while the tooltip
    // below needs the Windows path read from APP to recognise the drive.
    emplacement.Dossier = QFileInfo(emplacement.Programme).absolutePath();
    emplacement.Infobulle = InfobulleDossier(dossier);
    return emplacement;
}

} // namespace Vek
