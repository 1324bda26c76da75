/*
 * Locates, reads, rewrites and searches for the installation parameter file, and keeps the
 * machine's drive values in the registry. A read fills one object: general values, establishment
 * codes, units, then groups, whose Unite pointers lead into the units list of the same object.
 * That link sets the order of work: groups are detached before the units are cleared, and attached
 * again by letter. Blank paths get defaults from the host and platform when asked for, and writing
 * stores those effective values. The network search builds on the same reading and drops servers
 * for which several files are found.
 */
#include "UParamInstall.h"

#include "Cp1252.h"
#include "DriveTable.h"
#include "MessageVek.h"
#include "ParamInstallFile.h"
#include "Registry.h"
#include "SaveFile.h"
#include "TypeInstall.h"
#include "UCryptage.h"
#include "UFileINF.h"
#include "VekError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

const QString kDefautIBLinux = QStringLiteral("/usr/interbase");
const QString kDossierServeurLinux = QStringLiteral("/data/pelrick");


// Takes a Windows path and tests its host form; a folder of that name does not count as the file.
bool Existe(const QString &fichier)
{
    return QFileInfo(CheminHote(fichier)).isFile();
}

} // namespace

QString CheminParam(const QString &drive)
{
    return drive + QStringLiteral("\\RozIroda\\QOB_Inst\\Param\\Qob_Inst.ini");
}

QString CheminAncienParam(const QString &drive)
{
    return drive + QStringLiteral("\\VudUrid\\QOB_Inst\\Param\\Qob_Inst.ini");
}

// A file at the current place wins: the legacy one is then neither copied nor removed. The legacy
// folder is deleted only after the copy has succeeded, so a failure that raises leaves the old
// file where it was.
bool DeplaceAncienParam(const QString &drive)
{
    const QString current = CheminParam(drive);
    const QString legacy = CheminAncienParam(drive);
    if (Existe(current) || !Existe(legacy))
        return false;
    const QString folder = DossierDe(current);
    if (!QDir().mkpath(CheminHote(folder)))
        throw VekError(QStringLiteral("Impossible de créer le répertoire \"%1\"").arg(folder));
    if (!QFile::copy(CheminHote(legacy), CheminHote(current)))
        throw VekError(QStringLiteral("Impossible de déplacer le fichier de paramètre QOB_INST.INI\r\n"
                                      "dans le répertoire \"%1\"").arg(folder));
    SupprimeArborescence(DossierDe(legacy) + u'\\', true);
    return true;
}

// Not a plain test: when only the legacy file exists, the call moves it, and it can raise VekError
// while doing so.
bool ExisteParam(const QString &drive)
{
    return Existe(CheminParam(drive)) || DeplaceAncienParam(drive);
}

// --- Units and groups -----------------------------------------------------------------

QString TLecteurReseau::GetChemin(int forme) const
{
    switch (forme) {
    case 1: return NomUNC(Lettre);
    case 2: return CheminServeur(Lettre);
    default: break;
    }
    // Form 0 takes the path read from the file first. Without one, a unit with no owner or no host
    // gives its own letter, a Linux host gives the default data folder, and another platform gives
    // an empty string.
    if (!EstVide(CheminLocal))
        return CheminLocal;
    if (!Owner || EstVide(Owner->HostIBServer))
        return Lettre;
    return Owner->HostPlateforme == QLatin1String(kPlateformeLinux) ? kDossierServeurLinux : QString();
}

QString TLecteurReseau::GetCheminIB(const QString &fichier) const
{
    if (!Owner)
        throw VekError(QStringLiteral("L'unité réseau n'est rattachée à aucun fichier de paramètres"));
    const QString &host = Owner->HostIBServer;
    if (Owner->HostPlateforme == QLatin1String(kPlateformeLinux)) {
        // The Linux path is lowered and given forward slashes as a whole, host included: host
        // "SRV", no CheminLocal and "\Appli\Base.gdb" give "srv:/data/pelrick/appli/base.gdb".
        // Without a host there is no leading colon.
        QString path = host + (host.isEmpty() ? QString() : QStringLiteral(":")) + GetChemin(0) + fichier;
        return path.toLower().replace(u'\\', u'/');
    }
    // Windows with a host joins host, folder and file: "SRV", "D:\Data" and "\Appli\Base.gdb" give
    // "SRV:D:\Data\Appli\Base.gdb". Windows without a host falls through to the server-and-share
    // form below, as other platforms do.
    if (Owner->HostPlateforme == QLatin1String(kPlateformeWindows) && !EstVide(host))
        return host + u':' + GetChemin(0) + fichier;
    return CheminServeur(Lettre) + fichier;
}

// Gives the index of the unit, new or existing, so adding a known letter again is harmless and
// keeps its CheminLocal.
int TListLecteurReseau::Ajoute(const QString &lettre)
{
    if (EstVide(lettre))
        return -1;
    const QString folded = MajSansAccent(lettre);
    const int existing = IndexOf(folded);
    return existing >= 0 ? existing : AddObject(folded, new TLecteurReseau(Owner, folded));
}

QString TGroupeAppli::GetUnite() const
{
    return Unite ? Unite->Lettre : QString();
}

// Attaches by letter through the owner's units, adding the unit when the letter is not listed yet.
// The pointer is borrowed from that list and lasts only as long as the unit does. A blank letter,
// or a group without owner, ends up with no unit.
void TGroupeAppli::SetUnite(const QString &lettre)
{
    if (EstVide(lettre) || !Owner) {
        Unite = nullptr;
        return;
    }
    Unite = Owner->Unites.Lecteur(Owner->Unites.Ajoute(lettre));
}

QString TGroupeAppli::GetHost(int which) const
{
    if (!Owner)
        return {};
    return which == 0 ? Owner->HostIBServer : Owner->HostPlateforme;
}

// The unit goes across by letter, not by pointer: SetUnite finds or adds it among this owner's
// units, so the copy does not depend on the other object's list. Owner stays unchanged.
void TGroupeAppli::Assign(const TGroupeAppli &other)
{
    Nom = other.Nom;
    NomLong = other.NomLong;
    SetUnite(other.GetUnite());
    Ordre = other.Ordre;
    Couleur = other.Couleur;
}

// Finds or creates the group, then updates it, so a second call with the same name merges into the
// first entry.
int TListGroupeAppli::Ajoute(const QString &nom, const QString *nomLong, int ordre)
{
    int at = IndexOf(nom);
    if (at < 0) {
        auto *groupe = new TGroupeAppli(Owner);
        groupe->Nom = nom;
        at = AddObject(nom, groupe);
    }
    TGroupeAppli *groupe = Groupe(at);
    if (nomLong)
        groupe->NomLong = *nomLong;
    if (ordre != -1)
        groupe->Ordre = ordre;
    return at;
}

TGroupeAppli *TListGroupeAppli::Cherche(const QString &nom) const
{
    const int at = IndexOf(nom);
    return at >= 0 ? Groupe(at) : nullptr;
}

// The other list must be a different one, because this list is emptied before the other is read.
// Copies belong to this list's owner, whose units may grow with the letters they bring.
void TListGroupeAppli::Assign(const TListGroupeAppli &other)
{
    Clear();
    for (int i = 0; i < other.Count(); ++i) {
        auto *copy = new TGroupeAppli(Owner);
        copy->Assign(*other.Groupe(i));
        AddObject(copy->Nom, copy);
    }
}

// --- The parameter file -----------------------------------------------------------------

TParamInstall::TParamInstall() = default;

TParamInstall::~TParamInstall()
{
    DetacheGroupes();
}

// Clearing FileName marks the object as having no usable file: GetMotDePasse then gives nothing
// and EcritFichier needs a name. Values already read are kept.
bool TParamInstall::Echec(const QString &message)
{
    Message = message;
    FileName.clear();
    return false;
}

void TParamInstall::DetacheGroupes()
{
    for (int i = 0; i < Groupes.Count(); ++i)
        Groupes.Groupe(i)->Unite = nullptr;
}

// FileName is set before anything is read, and a failure clears it through Echec. A failure part
// way leaves the sections read so far in place, so callers must check the result.
bool TParamInstall::LitFichier(const QString &fichier)
{
    FileName = fichier;
    Message.clear();
    if (!Existe(fichier))
        return Echec(QStringLiteral("Fichier ") + fichier + QStringLiteral(" introuvable"));
    TFileINF inf;
    if (!inf.LitFichier(fichier))
        return Echec(inf.Message);
    if (inf.SelectSection(QStringLiteral("General"))) {
        SourceMDP = inf.LitValeur(QStringLiteral("SourceMDP"), {});
        HostIBServer = inf.LitValeur(QStringLiteral("HostIBServer"), {});
        HostIBPath = inf.LitValeur(QStringLiteral("HostIBPath"), {});
        HostPlateforme = inf.LitValeur(QStringLiteral("HostPlateforme"), QString::fromLatin1(kPlateformeNovell));
    }
    Etablissements.Clear();
    inf.SelectSection(QStringLiteral("Etablissements"));
    for (int i = 0; i < inf.NbLignes(); ++i) {
        const QString code = inf.LitChamp(i, QStringLiteral("Code"), {});
        if (!code.isEmpty())
            Etablissements.Add(code);
    }
    // The groups must let go first, since clearing the units would leave their pointers dangling.
    // Groups themselves are not cleared: those already present keep their long name and order, and
    // one the file does not name stays without a unit.
    DetacheGroupes();
    Unites.Clear();
    // The drive the file was read from becomes a unit even if [Unites] omits it, which lets
    // UniteFichier find it.
    Unites.Ajoute(LecteurDe(fichier));
    inf.SelectSection(QStringLiteral("Unites"));
    for (int i = 0; i < inf.NbLignes(); ++i) {
        const int at = Unites.Ajoute(inf.LitChamp(i, QStringLiteral("Lettre"), {}));
        // A blank letter stops the whole read. The number shown counts from 1 within the section.
        if (at < 0)
            return Echec(QStringLiteral("Le fichier de paramètres %1 est incorrect : la ligne %2 de la section "
                                        "[Unites] n'indique pas de lettre d'unité (Lettre).").arg(fichier).arg(i + 1));
        Unites.Lecteur(at)->CheminLocal = inf.LitChamp(i, QStringLiteral("CheminLocal"), {});
    }
    inf.SelectSection(QStringLiteral("Groupes"));
    for (int i = 0; i < inf.NbLignes(); ++i) {
        const int at = Groupes.Ajoute(inf.LitChamp(i, QStringLiteral("Groupe"), {}));
        Groupes.Groupe(at)->SetUnite(inf.LitChamp(i, QStringLiteral("Unite"), {}));
    }
    return true;
}

// When no file exists only Message changes; FileName keeps its earlier value, unlike after a
// failure inside LitFichier.
bool TParamInstall::LitDepuisUnite(const QString &drive)
{
    if (!ExisteParam(drive)) {
        Message = QStringLiteral("Le fichier de paramètres n'existe pas");
        return false;
    }
    return LitFichier(CheminParam(drive));
}

// Writes effective values, not raw ones: with a Linux host, a blank HostIBPath is written as
// "/usr/interbase" and a blank CheminLocal as "/data/pelrick". The next read then finds them as
// explicit values. Blank general values are left out.
QByteArray TParamInstall::Contenu() const
{
    QStringList lines{QStringLiteral("[General]")};
    const std::pair<const char *, QString> general[] = {
        {"SourceMDP=", SourceMDP}, {"HostIBServer=", HostIBServer},
        {"HostIBPath=", GetHostIBPath()}, {"HostPlateforme=", HostPlateforme}};
    for (const auto &[key, value] : general)
        if (!EstVide(value))
            lines << QLatin1String(key) + value;
    lines << QString() << QStringLiteral("[Etablissements]");
    for (const QString &code : Etablissements.Texts())
        lines << QStringLiteral("Code: ") + code;
    lines << QString() << QStringLiteral("[Unites]");
    for (int i = 0; i < Unites.Count(); ++i)
        lines << QStringLiteral("Lettre: ") + Unites.Lecteur(i)->Lettre + QStringLiteral("; CheminLocal: ")
                + Unites.Lecteur(i)->GetChemin(0);
    lines << QString() << QStringLiteral("[Groupes]");
    for (int i = 0; i < Groupes.Count(); ++i)
        lines << QStringLiteral("Groupe: ") + Groupes.Groupe(i)->Nom + QStringLiteral("; Unite: ")
                + Groupes.Groupe(i)->GetUnite();
    // A line break inside a value would split its line and change the file's structure, and a
    // character outside code page 1252 could not be stored. Either one raises here, before the
    // file on disk is touched.
    for (const QString &line : lines)
        if (line.contains(u'\r') || line.contains(u'\n') || !Cp1252::canEncode(line))
            throw ConversionError(QStringLiteral("La ligne « %1 » ne peut pas être écrite dans le fichier de "
                                                 "paramètres.").arg(line));
    return Cp1252::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// A name given here becomes the object's own file for later calls. After a failure the object has
// no name left, so a new attempt must pass one.
bool TParamInstall::EcritFichier(const QString &fichier)
{
    if (!fichier.isEmpty())
        FileName = fichier;
    if (FileName.isEmpty())
        return Echec(QStringLiteral("Aucun fichier de paramètres n'est désigné."));
    try {
        const QByteArray content = Contenu();
        QString raison;
        if (!SaveFileContent(CheminHote(FileName), content, &raison))
            return Echec(QStringLiteral("Le fichier %1 ne peut pas être écrit : %2.").arg(FileName, raison));
    } catch (const VekError &error) {
        return Echec(error.message());
    }
    return true;
}

QString TParamInstall::GetHostIBPath() const
{
    if (EstVide(HostIBPath) && HostPlateforme == QLatin1String(kPlateformeLinux))
        return kDefautIBLinux;
    return HostIBPath;
}

// An empty result covers three cases alike: no SourceMDP, no file name, or no derivation key. The
// key is looked up from the file's location, so the object must still have its FileName.
QString TParamInstall::GetMotDePasse() const
{
    if (EstVide(SourceMDP) || FileName.isEmpty())
        return {};
    const QByteArray key = ParamInstallFile::derivationKey(CheminHote(FileName));
    return key.isEmpty() ? QString() : DeriveMotDePasse(SourceMDP, key);
}

bool TParamInstall::GetDossierUnInstal(QString *dossier) const
{
    dossier->clear();
    // The server kind uses the drive of the parameter file; the other kinds use the machine's
    // "Local" registry value.
    const QString drive = TypeInstall == tiServeur
        ? LecteurDe(FileName)
        : ExpandRegistryTags(QStringLiteral("{reg:HKLM\\Software\\Dranvel\\QOB_Inst,Local}"));
    // Accepts "C:" or "C:\" at most; anything longer is not taken for a drive, and the caller gets
    // false with an empty folder.
    if (drive.isEmpty() || drive.size() > 3)
        return false;
    // Indexed by TypeInstall, so the order must follow the kind constants and the value must lie
    // between 0 and 3. Drive "C:" with kind 1 gives "C:\VudUrid\QOB_Inst\UnInstal\Client\".
    static const char *const kinds[] = {"Serveur\\", "Client\\", "Monopost\\", "Admin\\"};
    *dossier = drive + QStringLiteral("\\VudUrid\\QOB_Inst\\UnInstal\\") + QLatin1String(kinds[TypeInstall]);
    return true;
}

TLecteurReseau *TParamInstall::UniteFichier() const
{
    // Units are stored under folded letters, so the drive is folded the same way before the
    // lookup.
    const int at = Unites.IndexOf(MajSansAccent(LecteurDe(FileName)));
    return at >= 0 ? Unites.Lecteur(at) : nullptr;
}

// --- Network search ------------------------------------------------------------------

TParamInstall *TListParamInstall::Cherche(const QString &fichier) const
{
    // Comparing folded UNC forms recognises one file reached through two drive letters mapped to
    // the same share.
    const QString wanted = MajSansAccent(NomUNC(fichier));
    for (int i = 0; i < Count(); ++i)
        if (MajSansAccent(NomUNC(Items(i)->FileName)) == wanted)
            return Items(i);
    return nullptr;
}

void TListParamInstall::Recherche(QStringList *serversWithoutFile)
{
    QStringList drives;
    ListeLecteurs(drives, DriveTable::DriveRemote);
    TSortedStringList seen(TDuplicates::dupIgnore);
    for (const QString &drive : drives) {
        const QString form = CheminServeur(drive);
        // The server is the text before the colon; without a colon, left(-1) keeps the whole form.
        const QString server = MajSansAccent(form.left(form.indexOf(u':')));
        seen.Add(server);
        if (!ExisteParam(drive))
            continue;
        auto param = std::make_unique<TParamInstall>();
        // A file is kept only if it can be read, names the server its drive leads to, and was not
        // already found through another drive. Otherwise the unique_ptr frees it.
        if (param->LitDepuisUnite(drive) && MajSansAccent(param->HostIBServer) == server && !Cherche(param->FileName))
            Add(param.release());
    }
    TListCpt counts(false);
    // Removing each server that has a file leaves in "seen" those without one. This happens before
    // the duplicates are dropped, so a server with two files is not reported as having none.
    for (int i = 0; i < Count(); ++i) {
        const int at = seen.IndexOf(MajSansAccent(Items(i)->HostIBServer));
        if (at >= 0)
            seen.Delete(at);
        counts.Ajoute(Items(i)->HostIBServer);
    }
    for (int c = 0; c < counts.Count(); ++c) {
        if (counts.Compte(c) < 2)
            continue;
        const QString server = counts.Strings(c);
        QString text = EntierVersTexte(counts.Compte(c)) + QStringLiteral(" fichiers QOB_Inst.ini ont été trouvés sur le serveur ")
            + server + QStringLiteral(" :\r\n");
        // Goes backwards because Delete shifts the items after it. The file name is added to the
        // message before its object leaves the list.
        for (int i = Count() - 1; i >= 0; --i) {
            if (MajSansAccent(Items(i)->HostIBServer) != server)
                continue;
            text += QStringLiteral("\r\n- ") + Items(i)->FileName;
            Delete(i);
        }
        text += QStringLiteral("\r\n\r\nLe serveur ") + server + QStringLiteral(" ne peut donc pas être utilisé.");
        MessageDlgVek(text, mkInformation, mbOK);
    }
    if (serversWithoutFile)
        *serversWithoutFile = seen.Texts();
}

// --- Registry --------------------------------------------------------------------------

QString TRegParamDrive::NomValeur() const
{
    // Types other than fixed and remote raise. Lit and Ecrit ask for the name first, so the
    // registry is not opened for such a type.
    switch (FType) {
    case DriveTable::DriveFixed: return QStringLiteral("Local");
    case DriveTable::DriveRemote: return QStringLiteral("Reseau");
    default: throw VekError(QStringLiteral("Type d'unité inconnu"));
    }
}

namespace {

Registry OuvreCle()
{
    Registry registry(Registry::RootKey::LocalMachine);
    if (!registry.openKey(CleInstallateur(), true))
        throw VekError(QStringLiteral("Echec lecture dans la base de registre"));
    return registry;
}

} // namespace

QString TRegParamDrive::Lit() const
{
    const QString name = NomValeur();
    const Registry registry = OuvreCle();
    // A missing value reads as an empty string, not as an error; failing to open the key still
    // raises.
    return registry.valueExists(name) ? registry.readString(name) : QString();
}

void TRegParamDrive::Ecrit(const QString &drive) const
{
    const QString name = NomValeur();
    Registry registry = OuvreCle();
    registry.writeString(name, drive);
}
