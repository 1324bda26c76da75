/*
 * Makes a restore reversible by keeping a copy of the database and a mark of what is about to
 * change, both in files named after the database. The constructor locks, dumps and then writes the
 * mark; Termine() removes the files after success, and Annule() undoes the restore first. At the
 * next start ReprendRestaurations() does the same undo for marks left behind, through the shared
 * AnnuleRestauration(). The files follow one rule: a mark means its restore must be undone, a copy
 * without a mark is waste. The lock file keeps two programs from handling the same database at
 * once.
 */
#include "RepriseRestauration.h"

#include "AccesServeur.h"
#include "CompteImage.h"
#include "DroitsSauvegarde.h"
#include "ServerLog.h"
#include "SqlNames.h"
#include "VekError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSqlQuery>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Ostrel {

namespace {

const QString kDetail = QStringLiteral("TdmSauvRest.Restauration");
const QString kExtensionMarque = QStringLiteral(".reprise");

// The files of one database: its name's bytes in hexadecimal, whatever it holds.
QString racine(const QString &dossier, const QString &base)
{
    // Lower case first, so "Ab" and "ab" share the same files: both give 6162, hence 6162.reprise,
    // 6162.sql and 6162.verrou. Hexadecimal also keeps a slash or an accent in the name out of the
    // path.
    return QDir(dossier).filePath(QString::fromLatin1(base.toLower().toUtf8().toHex()));
}

void rendPrive(const QString &chemin, mode_t mode) { ::chmod(QFile::encodeName(chemin).constData(), mode); }

// On the disk itself before anything changes: a power cut cannot lose it.
bool surLeDisque(const QString &chemin)
{
    // Read-only is enough for fsync and is the only way to open a folder, which this function is
    // also given.
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool fait = ::fsync(fd) == 0;
    ::close(fd);
    return fait;
}

// These keys are read back by depuisJson(), possibly in a later run of the program, so a key
// changed on one side only would be lost.
QJsonObject versJson(const MarqueRestauration &m)
{
    return {{QStringLiteral("operation"), QString(m.operation)},
            {QStringLiteral("base"), m.base},
            {QStringLiteral("libelle"), m.libelle},
            {QStringLiteral("image"), m.image},
            {QStringLiteral("debut"), m.debut.toString(Qt::ISODate)},
            {QStringLiteral("baseExistait"), m.baseExistait},
            {QStringLiteral("compteImage"), m.compteImage},
            {QStringLiteral("compteImageTemporaire"), m.compteImageTemporaire},
            {QStringLiteral("compteImageExistait"), m.compteImageExistait},
            {QStringLiteral("compteApplication"), m.compteApplication},
            {QStringLiteral("compteApplicationExistait"), m.compteApplicationExistait},
            {QStringLiteral("droitsApplication"), QJsonArray::fromStringList(m.droitsApplication)}};
}

// Absent keys take defaults: an operation other than "I" is a restore, and an account not said to
// be permanent counts as temporary. Text that is not a JSON object gives an empty object, so the
// base is empty and the mark is refused.
std::optional<MarqueRestauration> depuisJson(const QByteArray &texte)
{
    const QJsonObject o = QJsonDocument::fromJson(texte).object();
    MarqueRestauration m;
    m.operation = o.value(QStringLiteral("operation")).toString() == QStringLiteral("I") ? u'I' : u'R';
    m.base = o.value(QStringLiteral("base")).toString();
    m.libelle = o.value(QStringLiteral("libelle")).toString();
    m.image = o.value(QStringLiteral("image")).toString();
    m.debut = QDateTime::fromString(o.value(QStringLiteral("debut")).toString(), Qt::ISODate);
    m.baseExistait = o.value(QStringLiteral("baseExistait")).toBool();
    m.compteImage = o.value(QStringLiteral("compteImage")).toString();
    m.compteImageTemporaire = o.value(QStringLiteral("compteImageTemporaire")).toBool(true);
    m.compteImageExistait = o.value(QStringLiteral("compteImageExistait")).toBool();
    m.compteApplication = o.value(QStringLiteral("compteApplication")).toString();
    m.compteApplicationExistait = o.value(QStringLiteral("compteApplicationExistait")).toBool();
    for (const QJsonValue &ligne : o.value(QStringLiteral("droitsApplication")).toArray())
        m.droitsApplication << ligne.toString();
    // The image's account is one the restore makes, never another.
    const bool compteAdmis =
        m.compteImage.isEmpty()
        || (m.compteImageTemporaire ? EstCompteTemporaire(m.compteImage) : m.compteImage == CompteCodeBase(m.base));
    if (m.base.isEmpty() || !compteAdmis)
        return std::nullopt;
    return m;
}

// The application account's grants on the database back as the mark keeps
// them; an account the restore made goes.
void RemetCompteApplication(const AccesServeur &serveur, const MarqueRestauration &m)
{
    if (m.compteApplication.isEmpty())
        return;
    const QString compte = SqlNames::account(m.compteApplication);
    const bool existe =
        serveur.Existe(QStringLiteral("SELECT 1 FROM mysql.user WHERE User = ? AND Host = '%'"), {m.compteApplication});
    // The account did not exist before the restore, so undoing means dropping it if it is there
    // now; there are no grants to put back.
    if (!m.compteApplicationExistait) {
        if (existe)
            serveur.Execute(QStringLiteral("DROP USER IF EXISTS ") + compte);
        return;
    }
    // An account that existed before but has gone since is not made again: the mark keeps its name
    // and grants, and a grant needs an account to go to.
    if (!existe)
        return;
    // Present grants are revoked before the old ones are given back, because granting only adds.
    // With SELECT before and SELECT, INSERT now, granting SELECT alone would leave INSERT in
    // place.
    QStringList actuels;
    for (const QStringList &ligne : serveur.Lignes(QStringLiteral("SHOW GRANTS FOR ") + compte))
        actuels << ligne.value(0);
    for (const QString &ligne : DroitsSurLaBase(actuels, m.base, m.compteApplication))
        serveur.Execute(RevocationDe(ligne));
    for (const QString &ligne : DroitsSurLaBase(m.droitsApplication, m.base, m.compteApplication))
        serveur.Execute(ligne);
}

// Lets a message stand inside a longer sentence that brings its own full stop: "Accès refusé. "
// becomes "Accès refusé". A single final stop is removed.
QString sansPoint(QString phrase)
{
    phrase = phrase.trimmed();
    if (phrase.endsWith(u'.'))
        phrase.chop(1);
    return phrase;
}

QString nomPourUtilisateur(const MarqueRestauration &m) { return m.libelle.isEmpty() ? m.base : m.libelle; }

} // namespace

QString DossierReprise(const QString &listeBases)
{
    // The argument is the path of the list file, not of a folder: /x/liste gives /x/Reprise.
    return QFileInfo(listeBases).absoluteDir().filePath(QStringLiteral("Reprise"));
}

// Undoes a restore from the mark and the copy alone, so it works as well in the program that
// failed as in one started later. The first step that throws stops the rest, and the callers then
// keep both files for another attempt.
void AnnuleRestauration(const AccesServeur &serveur, const MarqueRestauration &marque, const QString &copie)
{
    if (!marque.compteImage.isEmpty())
        FermeCompteImage(serveur, marque.compteImage, marque.compteImageTemporaire, marque.compteImageExistait);
    // Dropped whole, so that tables brought by the image do not remain beside those of the copy.
    // IF EXISTS lets a repeated attempt pass when the database has already gone.
    serveur.Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + SqlNames::identifier(marque.base));
    if (marque.baseExistait) {
        if (!QFileInfo(copie).isFile())
            throw VekError(QStringLiteral("la copie de sécurité %1 est absente.").arg(copie));
        serveur.LanceScript(copie);
    }
    RemetCompteApplication(serveur, marque);
}

// The order matters: lock, refuse an earlier mark, dump, then write the mark. The mark comes last
// so that its presence tells that the copy it relies on is complete and on the disk. The caller
// may change the database only once this constructor has returned.
RepriseRestauration::RepriseRestauration(const AccesServeur &serveur, const QString &dossier, MarqueRestauration marque)
    : FServeur(serveur), FMarque(std::move(marque))
{
    if (dossier.isEmpty() || !QDir().mkpath(dossier))
        throw VekError(
            QStringLiteral("Erreur lors de la copie de sécurité de la base : le dossier %1 ne peut pas être créé.")
                .arg(dossier));
    rendPrive(dossier, S_IRWXU);
    const QString fichiers = racine(dossier, FMarque.base);
    FMarqueFichier = fichiers + kExtensionMarque;
    FCopie = fichiers + QStringLiteral(".sql");
    FVerrou = std::make_unique<QLockFile>(fichiers + QStringLiteral(".verrou"));
    // With 0 a lock never expires by age; the default of thirty seconds would let another program
    // take it during a long restore. A lock whose process has died is still recognised as
    // abandoned.
    FVerrou->setStaleLockTime(0);
    if (!FVerrou->tryLock(0))
        throw VekError(
            QStringLiteral("Une restauration de la base %1 est en cours dans un autre programme.").arg(FMarque.base));
    // Looked at under the lock, so a mark found here belongs to a restore that was cut short.
    // Going on would replace its copy, the only one of the earlier state, with a dump of a
    // half-restored database.
    if (QFileInfo::exists(FMarqueFichier))
        throw VekError(
            QStringLiteral("La restauration interrompue de la base %1 doit d'abord être annulée : redémarrez Ostrel.")
                .arg(FMarque.base));
    // No mark refers to this copy, so it is left over from a restore that changed nothing.
    QFile::remove(FCopie);
    // A database that did not exist needs no copy: undoing its restore is just dropping it.
    if (FMarque.baseExistait) {
        const QString cause = FServeur.Dump(FMarque.base, FCopie);
        rendPrive(FCopie, S_IRUSR | S_IWUSR);
        // Dump() returns the cause of a failure, empty on success. A copy that may not have
        // reached the disk counts as a failure too.
        if (!cause.isEmpty() || !surLeDisque(FCopie)) {
            QFile::remove(FCopie);
            throw VekError(QStringLiteral("Erreur lors de la copie de sécurité de la base : ")
                           + (cause.isEmpty() ? FCopie : cause));
        }
    }
    // QSaveFile writes to a temporary file and renames it on commit, so a half-written mark never
    // appears under the final name.
    QSaveFile fichier(FMarqueFichier);
    const QByteArray texte = QJsonDocument(versJson(FMarque)).toJson();
    if (!fichier.open(QIODevice::WriteOnly) || fichier.write(texte) != texte.size() || !fichier.commit()) {
        QFile::remove(FCopie);
        throw VekError(QStringLiteral("Erreur lors de la copie de sécurité de la base : ") + fichier.errorString());
    }
    rendPrive(FMarqueFichier, S_IRUSR | S_IWUSR);
    // The rename is a change of the folder, which has to be synced itself for the mark's name to
    // survive a power cut.
    surLeDisque(dossier);
}

// Removes no file: unless Termine() ran, the mark and the copy stay for the next start. The lock
// is released with its member.
RepriseRestauration::~RepriseRestauration() = default;

// The mark goes first. A stop between the two removals then leaves a lone copy, which
// RetireCopiesSeules() clears, whereas a mark without its copy would ask for an undo that cannot
// be done.
void RepriseRestauration::Termine()
{
    if (!QFile::remove(FMarqueFichier))
        Journal::Erreur(
            QStringLiteral("Ostrel : Le marqueur de la restauration %1 ne peut pas être supprimé.").arg(FMarqueFichier),
            kDetail);
    // Puts the mark's removal on the disk before the copy is removed, so that a power cut cannot
    // bring back the mark alone.
    surLeDisque(QFileInfo(FMarqueFichier).absolutePath());
    QFile::remove(FCopie);
}

bool RepriseRestauration::Annule()
{
    try {
        AnnuleRestauration(FServeur, FMarque, FCopie);
    } catch (const VekError &e) {
        Journal::Erreur(QStringLiteral("Ostrel : Erreur lors du retour de la base à son état antérieur : %1. "
                                       "Elle y sera remise au prochain démarrage d'Ostrel.")
                            .arg(sansPoint(e.message())),
                        kDetail);
        return false;
    }
    // Reached only when everything was put back; after a failure the mark must stay, as it is what
    // makes the next start try again.
    Termine();
    return true;
}

namespace {

const QString kDetailReprise = QStringLiteral("ReprendRestaurations");

// The restore of the mark `fichiers` + ".reprise" put back; what to tell the
// user, empty when the mark is another program's now or unreadable.
QString ReprendUne(const AccesServeur &serveur, const QString &fichiers,
                   const std::function<void(const MarqueRestauration &)> &noteHistorique)
{
    // Held until the function returns, so no other program can begin a restore of this database
    // during the undo.
    QLockFile verrou(fichiers + QStringLiteral(".verrou"));
    verrou.setStaleLockTime(0);
    if (!verrou.tryLock(0))
        return {};
    QFile fichier(fichiers + kExtensionMarque);
    // A file that cannot be opened is treated like one that does not read.
    const std::optional<MarqueRestauration> marque =
        fichier.open(QIODevice::ReadOnly) ? depuisJson(fichier.readAll()) : std::nullopt;
    fichier.close();
    // An unreadable mark is logged and left in place, and its copy with it, since
    // RetireCopiesSeules() spares a copy that has a mark.
    if (!marque) {
        Journal::Erreur(QStringLiteral("Ostrel : Le marqueur de restauration %1 est illisible.").arg(fichier.fileName()),
                        kDetailReprise);
        return {};
    }
    const QString operation =
        marque->operation == u'I' ? QStringLiteral("L'initialisation") : QStringLiteral("La restauration");
    const QString quelle = QStringLiteral("%1 de la base « %2 » du %3 a été interrompue")
                               .arg(operation, nomPourUtilisateur(*marque),
                                    marque->debut.toString(QStringLiteral("dd/MM/yyyy à hh:mm")));
    try {
        AnnuleRestauration(serveur, *marque, fichiers + QStringLiteral(".sql"));
    } catch (const VekError &e) {
        // Both files stay in this case, so the next start finds the mark and repeats the whole
        // undo.
        const QString message = QStringLiteral("%1 et n'a pas pu être annulée : %2. Ostrel l'annulera à son prochain "
                                               "démarrage.")
                                    .arg(quelle, sansPoint(e.message()));
        Journal::Erreur(QStringLiteral("Ostrel : ") + message, kDetailReprise);
        return message;
    }
    // Mark before copy, for the same reason as in Termine().
    QFile::remove(fichier.fileName());
    QFile::remove(fichiers + QStringLiteral(".sql"));
    const QString message = quelle + (marque->baseExistait
                                          ? QStringLiteral(" : la base a été remise dans l'état où elle était avant.")
                                          : QStringLiteral(" : la base inachevée a été supprimée."));
    Journal::Avertissement(QStringLiteral("Ostrel : ") + message, kDetailReprise);
    // The function may be empty; it is called only for a restore that really was put back.
    if (noteHistorique)
        noteHistorique(*marque);
    return message;
}

// A copy without its mark: its restore stopped before changing anything.
void RetireCopiesSeules(const QDir &repertoire)
{
    for (const QString &nom : repertoire.entryList({QStringLiteral("*.sql")}, QDir::Files)) {
        // Removes the four characters of ".sql": 6162.sql gives 6162, the stem shared with the
        // lock and the mark.
        const QString fichiers = repertoire.filePath(nom.chopped(4));
        QLockFile verrou(fichiers + QStringLiteral(".verrou"));
        verrou.setStaleLockTime(0);
        // The lock is needed as well as the missing mark: a program still in the constructor of
        // RepriseRestauration has a copy but no mark yet, and its copy must not be taken away.
        if (verrou.tryLock(0) && !QFileInfo::exists(fichiers + kExtensionMarque))
            QFile::remove(repertoire.filePath(nom));
    }
}

} // namespace

QStringList ReprendRestaurations(const AccesServeur &serveur, const QString &dossier,
                                 const std::function<void(const MarqueRestauration &)> &noteHistorique)
{
    QStringList messages;
    const QDir repertoire(dossier);
    // The names are read once before the loop, so marks removed on the way do not disturb it; a
    // missing folder gives none. Cutting the extension turns 6162.reprise into 6162.
    for (const QString &nom : repertoire.entryList({QStringLiteral("*") + kExtensionMarque}, QDir::Files, QDir::Name)) {
        const QString message =
            ReprendUne(serveur, repertoire.filePath(nom.chopped(kExtensionMarque.size())), noteHistorique);
        if (!message.isEmpty())
            messages << message;
    }
    RetireCopiesSeules(repertoire);
    return messages;
}

} // namespace Ostrel
