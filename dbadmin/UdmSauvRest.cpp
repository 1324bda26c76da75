/*
 * Makes, restores and deletes a database's images: encrypted zip files holding one SQL dump with
 * the account's grants at its end. Backup, restore and deletion run inside Protege, which turns an
 * expected failure into one log entry and a general message for the caller. A backup goes from
 * dump to grants to zip; a restore goes back from zip to script to checked content, and loads it
 * in Charge after a mark of the earlier state has been taken. The image's password comes from the
 * name of its single entry, so the writing and reading sides must agree on that name.
 */
#include "UdmSauvRest.h"

#include "AccesServeur.h"
#include "ClientMySQL.h"
#include "CodeProgramme.h"
#include "CompteImage.h"
#include "ContenuImage.h"
#include "Cp1252.h"
#include "DroitsRestauration.h"
#include "FichiersTravail.h"
#include "RepriseRestauration.h"
#include "ScriptRestauration.h"
#include "ServerLog.h"
#include "SqlErrors.h"
#include "SqlNames.h"
#include "SupprimeBase.h"
#include "UCryptage.h"
#include "UPassword.h"
#include "UdmHistoriqueOp.h"
#include "VekError.h"
#include "WindowsPath.h"
#include "ZipArchive.h"
#include "dbf_tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace Ostrel {

namespace {

const QString kDetailSauvegarde = QStringLiteral("TdmSauvRest.Sauvegarde");
const QString kDetailRestauration = QStringLiteral("TdmSauvRest.Restauration");
const QString kDetailSuppression = QStringLiteral("TdmSauvRest.SupprimeBase");
const QString kEchecSauvegarde = QStringLiteral("Une erreur est survenue lors de la sauvegarde.");
const QString kEchecRestauration = QStringLiteral("Une erreur est survenue lors de la restauration.");
const QString kEchecSuppression = QStringLiteral("Une erreur est survenue lors de la suppression de la base.");
const QString kSauvegardeInvalide = QStringLiteral("Ostrel : La sauvegarde n'est pas valide.");
const QString kDroitsInvalides = QStringLiteral("Ostrel : La sauvegarde des droits n'est pas valide.");
// A grant listing is read this far at most.
constexpr qint64 kListeMaximale = 1 << 20;
// The completion comment lies in the last bytes of a whole dump.
constexpr qint64 kQueueDump = 45;

// A failure of an operation: what the log says of it (and its detail when it
// is not the routine's name).
struct Echec
{
    QString journal;
    QString detail;
};

// Echec is not a VekError, so a catch of VekError lets it through to Protege, where its text is
// logged as it stands. Anything that calls this must therefore run under Protege.
[[noreturn]] void echoue(const QString &journal, const QString &detail = {})
{
    throw Echec{journal, detail};
}

// The server's version as the versioned comments give it (10.11.19: 101119)
// and the SQL mode a new session starts in.
std::pair<int, QByteArray> versionEtMode(const AccesServeur &serveur)
{
    const QStringList ligne = serveur.Lignes(QStringLiteral("SELECT VERSION(), @@GLOBAL.sql_mode")).value(0);
    // A suffix such as "-MariaDB" is cut off, and a missing part counts as 0: "8.0" gives 80000.
    const QStringList nombres = ligne.value(0).section(u'-', 0, 0).split(u'.');
    const int version = nombres.value(0).toInt() * 10000 + nombres.value(1).toInt() * 100 + nombres.value(2).toInt();
    return {version, ligne.value(1).toUtf8()};
}

} // namespace

// --- Helpers of the image format --------------------------------------------

QString MotDePasseImage(const QString &entree, const QByteArray &cle)
{
    // "12345_6789.tmp" loses its four-character extension and its underscore, and the first seven
    // digits give 1234567. What LettreCleEtab returns for that number is appended before the
    // derivation.
    QString chiffres = QFileInfo(entree).fileName();
    chiffres.chop(4);
    chiffres.remove(u'_');
    chiffres = chiffres.left(7);
    bool ok = false;
    const int numero = chiffres.toInt(&ok);
    // The empty result means that this name gives no password; NomFichierDump and ExtraitScript
    // both treat it as a refusal.
    if (!ok || numero < 0)
        return {};
    return DeriveMotDePasse(chiffres + LettreCleEtab(numero), cle);
}

QByteArray EncodeCommentaire(const QString &texte)
{
    QByteArray code;
    for (const char c : Cp1252::encode(texte)) {
        const auto octet = static_cast<unsigned char>(c);
        if (octet >= 128 || c == '\\')
            code += '\\' + QByteArray::number(octet).rightJustified(3, '0');
        else
            code += c;
    }
    return code;
}

QString DecodeCommentaire(const QByteArray &texte)
{
    QByteArray octets;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        bool ok = false;
        const QByteArray code = texte.mid(i + 1, 3);
        // Only a backslash followed by three digits is a code. Near the end of the text mid gives
        // fewer than three characters, and the backslash stays literal.
        const int valeur = texte[i] == '\\' && code.size() == 3 && std::all_of(code.begin(), code.end(), ::isdigit)
                               ? code.toInt(&ok)
                               : -1;
        // A value above 255 fits no byte, so \999 is copied through character by character.
        if (ok && valeur < 256) {
            octets += char(valeur);
            i += 3;
        } else {
            octets += texte[i];
        }
    }
    return Cp1252::decode(octets);
}

QDateTime DateFichier(const QString &chemin)
{
    const QFileInfo info(chemin);
    return info.exists() ? info.lastModified() : QDateTime();
}

// Copies source to destination in reads of 1 MiB, writing nouveau for each ancien. reste carries
// the tail of one read over to the next, so the file need not fit in memory.
void RemplaceDansFichier(const QString &source, const QString &destination, const QByteArray &ancien,
                         const QByteArray &nouveau)
{
    QFile in(source);
    QFile out(destination);
    // An empty ancien would be found again at the same place for ever, so it is refused before the
    // loop.
    if (ancien.isEmpty() || !in.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Le fichier %1 ne peut pas être lu : %2.").arg(source, in.errorString()), source);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileError(QStringLiteral("Le fichier %1 ne peut pas être écrit : %2.").arg(destination, out.errorString()),
                        destination);
    QByteArray reste;
    bool ecrit = true;
    for (;;) {
        const QByteArray morceau = in.read(1 << 20);
        if (morceau.isEmpty() && in.error() != QFileDevice::NoError)
            throw FileError(QStringLiteral("Le fichier %1 ne peut pas être lu : %2.").arg(source, in.errorString()), source);
        QByteArray texte = reste + morceau;
        qsizetype debut = 0;
        for (qsizetype at = texte.indexOf(ancien); at >= 0; at = texte.indexOf(ancien, debut)) {
            ecrit = ecrit && out.write(texte.constData() + debut, at - debut) == at - debut
                    && out.write(nouveau) == nouveau.size();
            debut = at + ancien.size();
        }
        // An occurrence across two reads is found with the next one.
        const qsizetype garde = morceau.isEmpty() ? 0 : qMin<qsizetype>(ancien.size() - 1, texte.size() - debut);
        // For ancien "abc" at most 2 bytes are held back: "xxab" writes "xx" and keeps "ab", then
        // a read of "cyy" makes "abcyy" and the match is found. Bytes before debut are not held
        // back, so a replaced occurrence is not written twice.
        const qsizetype fin = texte.size() - garde;
        ecrit = ecrit && out.write(texte.constData() + debut, fin - debut) == fin - debut;
        reste = texte.mid(fin);
        // The empty read at the end still goes through the loop once, with garde at 0, so the
        // bytes held back are written before leaving.
        if (morceau.isEmpty())
            break;
    }
    if (!ecrit || !out.flush())
        throw FileError(QStringLiteral("Le fichier %1 ne peut pas être écrit : %2.").arg(destination, out.errorString()),
                        destination);
}

// --- The data module ---------------------------------------------------------

TdmSauvRest::TdmSauvRest(ContexteSauvRest contexte, bool historique, QObject *owner)
    : QObject(owner), FContexte(std::move(contexte))
{
    // When no history is asked for, none is acquired; Sauvegarde, NoteOperation and the destructor
    // test the pointer before using it.
    if (historique)
        FHistorique = TdmHistoriqueOp::AcquiertHistorique();
}

TdmSauvRest::~TdmSauvRest()
{
    if (FHistorique)
        TdmHistoriqueOp::LibereHistorique(FHistorique);
}

// Takes a snapshot for a TdmSauvRest: the settings and the chosen base are copied, so a later
// choice in the window does not change an operation's target. ParamBDD and CreeDossierTemp must
// have run, since the settings, FichierListeBases and DossierTemp are read here.
ContexteSauvRest TdmSauvRest::ContexteBaseCourante(TdmMain &dm)
{
    ContexteSauvRest contexte;
    contexte.Admin = dm.ParametresConnexion();
    // Holds dm by reference, so dm must outlive the context. Each call reopens the connection if
    // it has been closed.
    contexte.Connexion = [&dm] {
        dm.OuvreConnexion();
        return dm.MyConnection();
    };
    contexte.DossierTemp = DossierTemp;
    contexte.CleDerivation = GetCleDerivationAdmin(FichierListeBases, kMarqueurRozIroda, &contexte.CauseCle);
    contexte.DossierReprise = DossierReprise(WindowsPath::resolve(FichierListeBases));
    if (dm.BaseCourante)
        contexte.Base = *dm.BaseCourante;
    return contexte;
}

// Runs an operation and treats its expected failures alike: the exact text goes to FDerniereErreur
// and the log, and the caller gets a VekError with the general message. Exceptions of other types
// pass through unlogged. Do not nest two calls: the outer one would log the inner general message
// and overwrite the exact text in FDerniereErreur.
template <class Operation>
void TdmSauvRest::Protege(const QString &detail, const QString &message, const Operation &operation)
{
    FDerniereErreur.clear();
    Echec echec;
    try {
        operation();
        return;
    } catch (const Echec &e) {
        echec = e;
    } catch (const EchecDetaille &e) {
        echec = Echec{QStringLiteral("Ostrel : ") + e.message(), e.detail()};
    } catch (const VekError &e) {
        echec = Echec{QStringLiteral("Ostrel : ") + e.message(), {}};
    }
    FDerniereErreur = echec.journal;
    Journal::Erreur(echec.journal, echec.detail.isEmpty() ? detail : echec.detail);
    throw VekError(message);
}

// The server as the operations reach it: its client programs found, the
// administration password derived.
AccesServeur TdmSauvRest::Serveur() const
{
    const QString dump = ChercheProgrammeMySQL(kProgrammeDump);
    if (dump.isEmpty())
        echoue(QStringLiteral("Ostrel : mySQLDump non trouvé."));
    const QString client = ChercheProgrammeMySQL(kProgrammeClient);
    if (client.isEmpty())
        echoue(QStringLiteral("Ostrel : mySQL.exe non trouvé."));
    VerifieMotDePasse();
    return AccesServeur(FContexte.Admin, FContexte.Connexion, FContexte.DossierTemp, client, dump);
}

// An empty name is how CreeFichierTravail reports a failure; its cause goes into the log's detail.
// The caller has to register the file with a FichiersARetirer or remove it.
QString TdmSauvRest::NomFichierTemp() const
{
    QString erreur;
    const QString nom = CreeFichierTravail(FContexte.DossierTemp, QStringLiteral(".tmp"), &erreur);
    if (nom.isEmpty())
        echoue(QStringLiteral("Ostrel : Erreur à la création du fichier temporaire."), erreur);
    return nom;
}

void TdmSauvRest::VerifieMotDePasse() const
{
    if (!IsMotDePasseAdminValide(FContexte.Admin.password))
        echoue(QStringLiteral("Ostrel : Erreur lors du calcul du mot de passe."));
}

void TdmSauvRest::VerifieCle() const
{
    if (FContexte.CleDerivation.isEmpty())
        echoue(QStringLiteral("Ostrel : Erreur lors du calcul du mot de passe."), FContexte.CauseCle);
}

bool TdmSauvRest::BaseExiste() const
{
    QSqlQuery query(FContexte.Connexion());
    query.prepare(QStringLiteral("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"));
    query.addBindValue(FContexte.Base.Base);
    if (!query.exec())
        throwDatabaseError(query.lastError());
    return query.next();
}

// --- Backup ------------------------------------------------------------------

void TdmSauvRest::Sauvegarde(const QString &dossier, const QString &description)
{
    // FaitImage is called directly, not through CreeImage, which would nest a second Protege. The
    // history is written only once the image is complete, so a failed image leaves no entry.
    Protege(kDetailSauvegarde, kEchecSauvegarde, [&] {
        const ImageFaite image = FaitImage(dossier, description, {});
        NoteOperation(u'B', image.Taille, description, image.Chemin, image.Date);
        if (FHistorique)
            FHistorique->Epuration(FContexte.Base.Base, FContexte.Base.Pref);
    });
}

// Makes the same image as Sauvegarde but without a history entry. A non-empty image is the exact
// path to write, in place of a dated name in dossier.
ImageFaite TdmSauvRest::CreeImage(const QString &dossier, const QString &description, const QString &image)
{
    ImageFaite faite;
    Protege(kDetailSauvegarde, kEchecSauvegarde, [&] { faite = FaitImage(dossier, description, image); });
    return faite;
}

// A file of the work folder whose name gives an image's password: a name
// that gives none would make an image in clear, which no restore accepts, so
// such a name is drawn again.
QString TdmSauvRest::NomFichierDump() const
{
    QString erreur;
    const QString nom = CreeFichierTravail(FContexte.DossierTemp, QStringLiteral(".tmp"), &erreur, [this](const QString &n) {
        return !MotDePasseImage(n, FContexte.CleDerivation).isEmpty();
    });
    if (nom.isEmpty())
        echoue(QStringLiteral("Ostrel : Erreur à la création du fichier temporaire."), erreur);
    return nom;
}

ImageFaite TdmSauvRest::FaitImage(const QString &dossier, const QString &description, const QString &image)
{
    const AccesServeur serveur = Serveur();
    VerifieCle();
    const TListBase &base = FContexte.Base;
    // BaseSource is set when the data comes from a database of another name; the dump and its
    // grants are then rewritten to carry the name in base.Base.
    const QString source = FContexte.BaseSource.isEmpty() ? base.Base : FContexte.BaseSource;
    FichiersARetirer temporaires;
    const QString dump = temporaires << NomFichierDump();
    const QString cause = serveur.Dump(source, dump, DelaiSauvegardeMs());
    if (!cause.isEmpty())
        echoue(QStringLiteral("Ostrel : Erreur lors de l'exécution de la sauvegarde : ") + cause);
    AjouteDroits(serveur, dump, source);

    QString aZipper = dump;
    if (source != base.Base) {
        // An initial image: the database made from the image sources bears a name of its own.
        aZipper = temporaires << NomFichierDump();
        // RemplaceDansFichier needs a second file, since it truncates its destination. That file
        // becomes the zip entry, so its name too comes from NomFichierDump and can give a
        // password. The grants are already in the dump, so they go through this pass as well.
        RemplaceDansFichier(dump, aZipper, SqlNames::identifier(source).toUtf8(), SqlNames::identifier(base.Base).toUtf8());
    }
    ImageFaite faite;
    faite.Date = DateFichier(aZipper);
    // A dated name takes the dump file's last write time, not the clock's, so it matches the date
    // that Sauvegarde passes to the history.
    faite.Chemin = !image.isEmpty() ? image
                                    : QDir(dossier).filePath(QStringLiteral("%1_%2.mbk")
                                                                 .arg(base.Pref,
                                                                      faite.Date.toString(QStringLiteral("yyyyMMdd_hhmmss"))));
    Zippe(aZipper, faite.Chemin, description);
    faite.Taille = QFileInfo(faite.Chemin).size();
    return faite;
}

// The account's grants after a whole dump, as a restore will take them back.
void TdmSauvRest::AjouteDroits(const AccesServeur &serveur, const QString &dump, const QString &source) const
{
    const TListBase &base = FContexte.Base;
    QStringList droits = ListeDroits(serveur);
    // One handle serves to check the dump's end and then to add to it. For a dump shorter than 45
    // bytes, qMax starts the read at 0. The check must precede the append, which pushes the
    // completion comment away from the end.
    QFile fichier(dump);
    if (!fichier.open(QIODevice::ReadWrite) || !fichier.seek(qMax<qint64>(0, fichier.size() - kQueueDump))
        || !fichier.read(kQueueDump).contains(kFinDump))
        echoue(QStringLiteral("Ostrel : La sauvegarde SQL n'est pas valide."));
    // Filtered under the source's name, because the server's lines still carry it; the renaming
    // has to follow.
    if (!FiltreDroits(droits, source, base.User, base.Proc))
        echoue(kDroitsInvalides);
    if (source != base.Base) {
        droits.replaceInStrings(SqlNames::grantDatabase(source), SqlNames::grantDatabase(base.Base), Qt::CaseInsensitive);
        droits.replaceInStrings(SqlNames::identifier(source), SqlNames::identifier(base.Base), Qt::CaseInsensitive);
    }
    QByteArray ajout;
    for (const QString &ligne : droits)
        ajout += ligne.toUtf8() + "\r\n";
    if (!fichier.seek(fichier.size()) || fichier.write(ajout) != ajout.size() || !fichier.flush())
        echoue(QStringLiteral("Ostrel : Erreur lors de l'insertion des droits : ") + fichier.errorString());
}

QStringList TdmSauvRest::ListeDroits(const AccesServeur &serveur) const
{
    FichiersARetirer temporaires;
    const QString liste = temporaires << NomFichierTemp();
    const ClientMySQL client(FContexte.Admin, FContexte.DossierTemp);
    const ResultatClient resultat = client.Execute(
        serveur.Client(),
        {QStringLiteral("--batch"), QStringLiteral("--raw"),
         QStringLiteral("--execute=SHOW GRANTS FOR ") + SqlNames::account(FContexte.Base.User) + u';'},
        liste);
    if (!resultat.demarre)
        echoue(QStringLiteral("Ostrel : Erreur à la création du processus."), resultat.erreur);
    QFile file(liste);
    if (!file.open(QIODevice::ReadOnly))
        echoue(kDroitsInvalides);
    QStringList lignes;
    for (const QByteArray &ligne : file.read(kListeMaximale).split('\n'))
        lignes << QString::fromUtf8(ligne).remove(u'\r');
    return lignes;
}

void TdmSauvRest::Zippe(const QString &dump, const QString &image, const QString &description) const
{
    // The entry keeps the dump's file name because the password is derived from it: ExtraitScript
    // reads the name back and derives the same password.
    const QString entree = QFileInfo(dump).fileName();
    ZipArchive zip;
    // The chain stops at the first failure, and commit comes last, so it is reached only when the
    // steps before it succeeded. The entry's comment holds the base's name, which EntreeValide
    // later compares.
    const bool fait = zip.open(image, ZipArchive::Mode::CreateExclusive)
                      && zip.setComment(EncodeCommentaire(description))
                      && zip.addFile(dump, entree, MotDePasseImage(entree, FContexte.CleDerivation).toLatin1())
                      && zip.setEntryComment(zip.indexOf(entree, Qt::CaseSensitive), Cp1252::encode(FContexte.Base.Base))
                      && zip.commit();
    if (!fait) {
        const QString erreur = zip.errorString();
        zip.close(); // an image not written through goes
        echoue(QStringLiteral("Ostrel : Erreur lors de la création du fichier destination : ") + erreur);
    }
    zip.close();
}

bool TdmSauvRest::EmplacementParDefaut(const QString &dossier) const
{
    const QString parDefaut = WindowsPath::resolve(QStringLiteral("C:\\Vudurid\\Svg\\") + FContexte.Base.Base);
    return QDir::cleanPath(dossier).compare(QDir::cleanPath(parDefaut), Qt::CaseInsensitive) == 0
           && FContexte.Admin.host.toLower() != QStringLiteral("localhost");
}

// --- Restore -----------------------------------------------------------------

bool TdmSauvRest::ListeImages(const QString &chemin, TSauvInfos &infos) const
{
    // infos is written only for a valid image, so the caller's value survives a false. The
    // password is not tried here.
    ZipArchive zip;
    if (!QFileInfo(chemin).isFile() || !zip.open(chemin, ZipArchive::Mode::Read))
        return false;
    const qint64 index = EntreeValide(zip);
    if (index < 0)
        return false;
    for (const ZipArchive::Entry &entree : zip.entries())
        if (entree.index == index)
            infos = TSauvInfos{chemin, entree.modified, DecodeCommentaire(zip.comment())};
    return true;
}

// Gives the index of the one acceptable entry, or -1. The archive must hold exactly one entry,
// encrypted, named like 12_34.tmp, whose comment is byte for byte the Cp1252 name of this base. An
// image of another base, or of the same name in another case, is refused.
qint64 TdmSauvRest::EntreeValide(const ZipArchive &zip) const
{
    static const QRegularExpression nom(QStringLiteral("^[0-9]+_[0-9]+\\.tmp$"), QRegularExpression::CaseInsensitiveOption);
    const QList<ZipArchive::Entry> entrees = zip.entries();
    if (entrees.size() != 1)
        return -1;
    const ZipArchive::Entry &entree = entrees.first();
    if (!nom.match(entree.name).hasMatch() || !entree.encrypted
        || entree.comment != Cp1252::encode(FContexte.Base.Base))
        return -1;
    return entree.index;
}

QString TdmSauvRest::ExtraitScript(const QString &image, QString *description) const
{
    ZipArchive zip;
    if (!zip.open(image, ZipArchive::Mode::Read))
        echoue(QStringLiteral("Ostrel : Erreur lors de l'ouverture du fichier : ") + zip.errorString());
    const qint64 index = EntreeValide(zip);
    // A negative index leaves the password empty, so one test covers both a foreign archive and a
    // name that gives no password. first() is valid because EntreeValide accepted exactly one
    // entry.
    const QString motDePasse = index < 0 ? QString() : MotDePasseImage(zip.entries().first().name, FContexte.CleDerivation);
    if (motDePasse.isEmpty())
        echoue(kSauvegardeInvalide);
    *description = DecodeCommentaire(zip.comment());
    // Under a name of ours: the entry's own name is only read.
    const QString script = NomFichierTemp();
    const QFileInfo cible(script);
    if (!zip.extractAs(index, cible.absolutePath(), cible.fileName(), motDePasse.toLatin1())) {
        // The caller registers the file only when this method returns, so a failure here must
        // remove it.
        QFile::remove(script);
        echoue(QStringLiteral("Ostrel : Erreur lors de l'extraction : ") + zip.errorString());
    }
    return script;
}

std::optional<CodeProgramme> TdmSauvRest::CodeDeLaBase() const
{
    // No value means that the image's own routines are kept. An application that is named but
    // unknown to CodeDuProgramme is a failure, not a fall back to the image's routines.
    const QString &application = FContexte.Base.Routines;
    if (application.isEmpty())
        return std::nullopt;
    std::optional<CodeProgramme> code = CodeDuProgramme(application);
    if (!code)
        echoue(QStringLiteral("Ostrel : Cette version ne contient pas les routines de l'application %1.").arg(application));
    return code;
}

// The image read and checked, into parts of the work folder that go with the run.
ContenuImage TdmSauvRest::LitImage(const AccesServeur &serveur, const QString &script, bool codeProgramme,
                                   FichiersARetirer &temporaires) const
{
    ParametresLecture parametres;
    parametres.regle.base = FContexte.Base.Base;
    parametres.regle.codeProgramme = codeProgramme;
    const QString administrateur = serveur.Lignes(QStringLiteral("SELECT CURRENT_USER()")).value(0).value(0);
    parametres.regle.definisseurs = {administrateur, CompteCodeBase(FContexte.Base.Base) + QStringLiteral("@%")};
    parametres.compte = FContexte.Base.User;
    std::tie(parametres.versionServeur, parametres.modeServeur) = versionEtMode(serveur);
    // Added to the dump's own mode, which keeps a key 0 as 0.
    parametres.sansSubstitutionMoteur = FContexte.Admin.host != QStringLiteral("localhost");
    // temporaires belongs to Restauration, not to this method, so the parts made here still exist
    // when Charge loads the content.
    return LitContenuImage(script, parametres, [&] { return temporaires << NomFichierTemp(); });
}

void TdmSauvRest::Avance(EtapeRestauration etape, int fait, int total) const
{
    if (FAvancement)
        FAvancement(etape, fait, total);
}

// Records what exists before the restore, so that a failed or interrupted one can be undone. It
// must therefore run before Charge alters the base or the accounts.
MarqueRestauration TdmSauvRest::Marque(const AccesServeur &serveur, const QString &image, bool initialisation,
                                      bool codeProgramme, const DroitsRestauration &droits) const
{
    const TListBase &base = FContexte.Base;
    MarqueRestauration marque;
    marque.operation = initialisation ? u'I' : u'R';
    marque.base = base.Base;
    marque.libelle = base.Desc;
    marque.image = image;
    marque.debut = QDateTime::currentDateTime();
    marque.baseExistait = BaseExiste();
    marque.compteImageTemporaire = codeProgramme;
    // With the program's code the image is loaded under a temporary account. Otherwise it is
    // loaded under the one CompteCodeBase names, which may exist already, so only that case
    // queries mysql.user.
    marque.compteImage = codeProgramme ? NomCompteTemporaire() : CompteCodeBase(base.Base);
    const QString compteExiste = QStringLiteral("SELECT 1 FROM mysql.user WHERE User = ? AND Host = '%'");
    marque.compteImageExistait = !codeProgramme && serveur.Existe(compteExiste, {marque.compteImage});
    marque.compteApplication = base.User;
    marque.compteApplicationExistait = droits.CompteExiste();
    marque.droitsApplication = droits.DroitsSurLaBase();
    return marque;
}

// What changes the server: the image as its own account, what it left
// checked, the program's code, the grants.
void TdmSauvRest::Charge(const AccesServeur &serveur, const ContenuImage &contenu, const MarqueRestauration &marque,
                         const CodeProgramme *code, const DroitsRestauration &droits) const
{
    {
        CompteImage compte(serveur, marque.compteImage, marque.compteImageTemporaire);
        compte.Ouvre(marque.base);
        ChargeImage(serveur, contenu, compte, FAvancement);
        compte.Ferme();
    }
    // Checked before InstalleCode, so that the routines the program adds are not compared with the
    // image's own objects.
    VerifieObjets(serveur, marque.base, contenu.objets, marque.compteImage);
    if (code)
        InstalleCode(serveur, marque.base, code->Routines, FAvancement);
    // The grants come last, when the objects and routines they may name are in place.
    droits.Donne([this] { Avance(EtapeRestauration::Droits, 1, 2); });
    Avance(EtapeRestauration::Droits, 2, 2);
}

void TdmSauvRest::Restauration(const QString &image, bool avecHistorique)
{
    Protege(kDetailRestauration, kEchecRestauration, [&] {
        const QDateTime debut = QDateTime::currentDateTime();
        const AccesServeur serveur = Serveur();
        VerifieCle();
        // The steps from here to the mark read and check: a bad image or an unknown application
        // fails before the base is touched.
        const std::optional<CodeProgramme> code = CodeDeLaBase();
        FichiersARetirer temporaires;
        QString description;
        const QString script = temporaires << ExtraitScript(image, &description);
        const ContenuImage contenu = LitImage(serveur, script, code.has_value(), temporaires);
        const DroitsRestauration droits(serveur, FContexte.Base.Base, FContexte.Base.User, contenu.droits,
                                        code ? std::optional(code->Droits) : std::nullopt, contenu.objets);
        const MarqueRestauration marque = Marque(serveur, image, !avecHistorique, code.has_value(), droits);
        RepriseRestauration reprise(serveur, FContexte.DossierReprise, marque);
        try {
            Charge(serveur, contenu, marque, code ? &*code : nullptr, droits);
        } catch (const VekError &) {
            // Undoes the partial load, then rethrows the error for Protege to log. Only VekError
            // is caught, so code added to Charge must not use echoue: its Echec would pass this
            // by.
            reprise.Annule();
            throw;
        }
        reprise.Termine();
        Avance(EtapeRestauration::Terminee, 1, 1);
        if (avecHistorique)
            NoteOperation(u'R', QFileInfo(image).size(), description, image, debut);
    });
}

void TdmSauvRest::NoteOperation(QChar operation, qint64 taille, const QString &description, const QString &image,
                                const QDateTime &date) const
{
    if (!FHistorique)
        return;
    // The operation is already done at this point, so a history failure is logged and swallowed
    // rather than making a finished backup or restore look failed.
    try {
        FHistorique->AjouteOperation(FContexte.Base.Base, operation, taille, description,
                                     EmplacementParDefaut(QFileInfo(image).absolutePath()), image, date);
    } catch (const VekError &e) {
        Journal::Erreur(QStringLiteral("Ostrel : Erreur lors de l'ajout de la sauvegarde à l'historique : ")
                            + e.message(),
                        operation == u'B' ? kDetailSauvegarde : kDetailRestauration);
    }
}

QStringList TdmSauvRest::ReprendRestaurations(TdmMain &dm)
{
    // No base needs to be chosen: each mark names its own. This runs outside Protege, so errors
    // other than those of the history note below reach the caller directly.
    const ContexteSauvRest contexte = ContexteBaseCourante(dm);
    const AccesServeur serveur(contexte.Admin, contexte.Connexion, contexte.DossierTemp,
                               ChercheProgrammeMySQL(kProgrammeClient), ChercheProgrammeMySQL(kProgrammeDump));
    // The Ostrel:: prefix is needed: inside the class the plain name would find this member
    // instead.
    return Ostrel::ReprendRestaurations(serveur, contexte.DossierReprise, [](const MarqueRestauration &marque) {
        const QString description = marque.operation == u'I' ? QStringLiteral("Initialisation interrompue : annulée")
                                                              : QStringLiteral("Restauration interrompue : annulée");
        try {
            // The deleter gives the history back even when AjouteOperation throws.
            const std::unique_ptr<TdmHistoriqueOp, void (*)(TdmHistoriqueOp *)> historique(
                TdmHistoriqueOp::AcquiertHistorique(), &TdmHistoriqueOp::LibereHistorique);
            // Both kinds are noted as 'R' with size 0; the description tells them apart.
            historique->AjouteOperation(marque.base, u'R', 0, description, false, marque.image,
                                        QDateTime::currentDateTime());
        } catch (const VekError &e) {
            Journal::Erreur(QStringLiteral("Ostrel : Erreur lors de l'ajout de la sauvegarde à l'historique : ")
                                + e.message(),
                            QStringLiteral("ReprendRestaurations"));
        }
    });
}

// --- Deletion ----------------------------------------------------------------

void TdmSauvRest::ProtegeSuppression(const std::function<void(const QSqlDatabase &)> &etape)
{
    // Works in two layers: a VekError from etape becomes an Echec whose log text says that the
    // deletion failed, then Protege gives the caller the general message. The password is checked
    // before the connection is asked for.
    Protege(kDetailSuppression, kEchecSuppression, [&] {
        VerifieMotDePasse();
        try {
            etape(FContexte.Connexion());
        } catch (const VekError &e) {
            echoue(QStringLiteral("Ostrel : Erreur lors de la suppression : ") + e.message());
        }
    });
}

void TdmSauvRest::VerifieSuppression(const QString &base, const QString &compte)
{
    ProtegeSuppression([&](const QSqlDatabase &admin) { VerifieNomsSuppression(admin, base, compte); });
}

void TdmSauvRest::SupprimeBase(const QString &base, const QString &compte)
{
    ProtegeSuppression([&](const QSqlDatabase &admin) {
        // The leading :: selects the free function; without it the method would call itself. A
        // non-empty result is logged as a warning, not raised as a failure, so the deletion still
        // counts as successful.
        const QString compteConserve = ::SupprimeBase(admin, base, compte);
        if (!compteConserve.isEmpty())
            Journal::Avertissement(QStringLiteral("Ostrel : ") + compteConserve, kDetailSuppression);
    });
}

} // namespace Ostrel
