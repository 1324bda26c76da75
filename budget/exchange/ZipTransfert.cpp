/*
 * Writes and reads transfer zips whose names are built from the establishment, year, kind and an
 * optional sequence number. Writing goes through a temporary file beside the target: the set is
 * added and committed there, the earlier zips of the kind are deleted, and a rename puts the new
 * one in place. Reading inspects the whole list of entries before extracting anything, then takes
 * the files out by index. Both directions clear the set's files from the work folder on failure,
 * and writing does so on success too.
 */
#include "ZipTransfert.h"

#include "DataModuleHelpers.h"
#include "Tools.h"
#include "ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <cstdio>

namespace {

const QString kDetailZip = QStringLiteral("TdmHistoTransfert.ZipTransfert");
const QString kDetailSuppression = QStringLiteral("TdmHistoTransfert.supprimerTransfertsPrecedents");
const QString kCreationImpossible = QStringLiteral(
    "KWEN : Création du fichier de transfert impossible.  Vérifier l'espace disponible et les droits d'écriture du "
    "dossier de transfert.");

// Zero-padded to keep the name's width fixed: 2024 gives "24" and 2005 gives "05".
QString DeuxChiffres(int annee)
{
    return QStringLiteral("%1").arg(annee % 100, 2, 10, QLatin1Char('0'));
}

// The bare name of the kind's zips, without sequence number and ".zip".
QString Prefixe(const QString &Etab, int Annee, const QString &Type)
{
    return QStringLiteral("Kwen_%1_Ex%2_%3").arg(Etab, DeuxChiffres(Annee), Type);
}

// The pattern matches names with and without a sequence number. The zip being written ends in
// ".zip.tmp", so it is not listed. Hidden and system files are included, or one left behind would
// go unnoticed and the deletion would count as done.
QStringList Precedents(const QString &Dossier, const QString &Type, const QString &Etab, int Annee,
                       const QString &Garder)
{
    const QStringList found = QDir(Dossier).entryList({Prefixe(Etab, Annee, Type) + QStringLiteral("*.zip")},
                                                      QDir::Files | QDir::Hidden | QDir::System);
    QStringList others;
    for (const QString &name : found)
        if (name != Garder)
            others << name;
    return others;
}

// Returns false so that a failing step can clean up, report and leave in one statement. The reason
// appears only in the box, not in the log.
bool EchecZip(const QString &Tmp, const QString &raison)
{
    QFile::remove(Tmp);
    DataModuleHelpers::LogWarning(kCreationImpossible, kDetailZip);
    MsgError(kCreationImpossible + QStringLiteral("\n") + raison);
    return false;
}

// A name of the set, whatever its case; empty when it is none.
QString NomAttendu(const QStringList &Fichiers, const QString &entree)
{
    for (const QString &nom : Fichiers)
        if (nom.compare(entree, Qt::CaseInsensitive) == 0)
            return nom;
    return {};
}

// The entries' index by the set's own names, or the reason the zip is refused.
QString Inventaire(const ZipArchive &zip, const QStringList &Fichiers, qint64 TailleMax, QHash<QString, qint64> &index)
{
    qint64 total = 0;
    for (const ZipArchive::Entry &entry : zip.entries()) {
        if (entry.name != ZipArchive::flatName(entry.name))
            return QStringLiteral("l'entrée « %1 » n'est pas un simple nom de fichier").arg(entry.name);
        const QString nom = NomAttendu(Fichiers, entry.name);
        if (nom.isEmpty())
            return QStringLiteral("l'entrée « %1 » n'appartient pas à l'envoi attendu").arg(entry.name);
        if (index.contains(nom))
            return QStringLiteral("le fichier %1 y figure deux fois").arg(nom);
        if (entry.encrypted)
            return QStringLiteral("le fichier %1 y est chiffré").arg(nom);
        // Checked as the sum grows, before anything is extracted: with a limit of 256 MiB, entries
        // of 200 and 100 MiB are refused at the second.
        total += entry.size;
        if (total > TailleMax)
            return QStringLiteral("son contenu dépasse %1 octets").arg(TailleMax);
        index.insert(nom, entry.index);
    }
    // Foreign and duplicate entries are already refused, so a missing file is the only mismatch
    // left to look for.
    for (const QString &nom : Fichiers)
        if (!index.contains(nom))
            return QStringLiteral("le fichier %1 y manque").arg(nom);
    return {};
}

} // namespace

QString NomZipTransfert(const QString &Dossier, const QString &Etab, int Annee, const QString &Type, int Sequence)
{
    QString nom = Prefixe(Etab, Annee, Type);
    // Sequence 0 adds no suffix: with the prefix "Kwen_E1_Ex24_T", 0 gives "Kwen_E1_Ex24_T.zip"
    // and 2 gives "Kwen_E1_Ex24_T_2.zip".
    if (Sequence != 0)
        nom += QStringLiteral("_%1").arg(Sequence);
    return QDir(Dossier).filePath(nom + QStringLiteral(".zip"));
}

bool supprimerTransfertsPrecedents(const QString &Dossier, const QString &Type, const QString &Etab, int Annee,
                                   const QString &Garder)
{
    // Individual results are ignored; listing the folder again below decides, so a file that had
    // already disappeared is not a failure.
    for (const QString &name : Precedents(Dossier, Type, Etab, Annee, Garder))
        QFile::remove(QDir(Dossier).filePath(name));
    if (Precedents(Dossier, Type, Etab, Annee, Garder).isEmpty())
        return true;
    DataModuleHelpers::LogWarning(QStringLiteral("KWEN : Suppression du transfert précédent impossible."),
                             kDetailSuppression);
    return false;
}

bool ZipTransfert(const QString &Travail, const QString &Destination, const QStringList &Fichiers, int Sequence,
                  const QString &Etab, const QString &Type, int Annee)
{
    const QString cible = NomZipTransfert(Destination, Etab, Annee, Type, Sequence);
    const QString tmp = cible + QStringLiteral(".tmp");
    // Runs on every return, so the work files are gone even after a failure and must be produced
    // again before another attempt.
    const auto menage = qScopeGuard([&] {
        for (const QString &nom : Fichiers)
            QFile::remove(QDir(Travail).filePath(nom));
    });
    // A temporary file left by an interrupted run must go first, since the archive is opened in
    // Update mode.
    QFile::remove(tmp);
    {
        ZipArchive zip;
        bool ok = zip.open(tmp, ZipArchive::Mode::Update);
        // Any peer's unzip reads every deflate level: the library's balance, not the smallest archive.
        zip.setCompressionLevel(ZipArchive::kLibraryDefaultLevel);
        // After the first failure the short-circuit skips the remaining calls, so errorString
        // still describes the step that failed.
        for (const QString &nom : Fichiers)
            ok = ok && zip.addFile(QDir(Travail).filePath(nom), nom);
        ok = ok && zip.commit();
        if (!ok)
            return EchecZip(tmp, zip.errorString());
        // The archive is closed before the rename, because some systems refuse to rename an open
        // file.
        zip.close();
    }
    // The new zip is whole: the earlier ones of the kind may go, and it takes
    // the place of the one of its own name in a single rename.
    if (!supprimerTransfertsPrecedents(Destination, Type, Etab, Annee, QFileInfo(cible).fileName()))
        return EchecZip(tmp, QStringLiteral("Un envoi précédent ne peut pas être supprimé de %1.").arg(Destination));
    // The target may still exist, since the deletion spares that name; QFile::rename would refuse
    // to overwrite it.
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(cible).constData()) != 0)
        return EchecZip(tmp, QStringLiteral("Le fichier %1 ne peut pas être remplacé.").arg(cible));
    return QFileInfo::exists(cible);
}

// Erreur is written without a test on each refusal, so it must point to a string.
bool ExtraitEnsemble(const QString &Zip, const QString &Travail, const QStringList &Fichiers, QString *Erreur,
                     qint64 TailleMax)
{
    // Deletes the set's names from the work folder whether this call extracted them or they were
    // there before. If the third file fails, the first two go as well.
    const auto refus = [&](const QString &raison) {
        for (const QString &nom : Fichiers)
            QFile::remove(QDir(Travail).filePath(nom));
        QString motif = raison;
        // The sentence built below ends with its own full stop, so the one in the reason is
        // dropped.
        if (motif.endsWith(u'.'))
            motif.chop(1);
        // The zip layer's sentence goes on after a colon: "L'entrée" becomes "l'entrée".
        if (motif.size() > 1 && motif[0].isUpper() && !motif[1].isUpper())
            motif[0] = motif[0].toLower();
        *Erreur = QStringLiteral("Le fichier de transfert %1 ne peut pas être reçu : %2.").arg(Zip, motif);
        return false;
    };
    ZipArchive zip;
    if (!zip.open(Zip, ZipArchive::Mode::Read))
        return refus(zip.errorString());
    QHash<QString, qint64> index;
    const QString raison = Inventaire(zip, Fichiers, TailleMax, index);
    if (!raison.isEmpty())
        return refus(raison);
    // Each file is taken by its index and written under the set's spelling, not the entry's.
    for (const QString &nom : Fichiers)
        if (!zip.extractAs(index.value(nom), Travail, nom, {}, TailleMax))
            return refus(zip.errorString());
    return true;
}
