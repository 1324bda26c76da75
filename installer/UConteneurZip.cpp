/*
 * Wraps one ZipArchive, FZip, that every method shares. Ouvre comes first. Storing then sets
 * FPrefixe and goes file by file through StockeFichier, while extraction looks entries up in FZip.
 * Enregistre commits the changes, and Ferme drops what was not committed. A failing step ends in
 * Echec, so a false result comes with its sentence in Message.
 */
#include "UConteneurZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TConteneurZip::TConteneurZip()
{
    // When no folder can be made FDossierTravail stays empty: ExtraitFichier then fails and the
    // destructor has nothing to delete.
    const QString dossier = NouveauDossierTemp(QStringLiteral("ZIP"));
    if (!dossier.isEmpty())
        FDossierTravail = dossier + u'/';
}

TConteneurZip::~TConteneurZip()
{
    Ferme();
    if (!FDossierTravail.isEmpty())
        SupprimeArborescence(FDossierTravail, true);
}

bool TConteneurZip::Echec(const QString &message)
{
    Message = message;
    return false;
}

QString TConteneurZip::DossierBase(const QString &dossier)
{
    QString prefixe = AjouteSeparateur(dossier);
    return prefixe.replace(u'\\', u'/');
}

bool TConteneurZip::Ouvre(const QString &fichier)
{
    // An archive still open is closed first, and its uncommitted changes are lost.
    Ferme();
    Message.clear();
    if (!FZip.open(CheminHote(fichier), ZipArchive::Mode::Update))
        return Echec(QStringLiteral("Fichier ZIP non valide"));
    return true;
}

void TConteneurZip::Ferme()
{
    if (!FZip.isOpen())
        return;
    const QString fichier = FZip.fileName();
    FZip.close(); // what was not saved is forgotten
    // The entries are counted in the file on disk through a second archive, because FZip's own
    // count could include entries that were never committed.
    ZipArchive saved;
    if (QFileInfo(fichier).isFile() && saved.open(fichier, ZipArchive::Mode::Read) && saved.count() == 0) {
        saved.close();
        QFile::remove(fichier);
    }
}

int TConteneurZip::IndexOf(const QString &nom) const
{
    return int(FZip.indexOf(nom));
}

int TConteneurZip::NbEntrees() const
{
    return int(FZip.count());
}

QStringList TConteneurZip::NomsEntrees() const
{
    QStringList noms;
    for (const ZipArchive::Entry &entry : FZip.entries())
        noms << entry.name;
    return noms;
}

bool TConteneurZip::ExtraitFichier(const QString &nom, QString *chemin)
{
    chemin->clear();
    const int index = IndexOf(nom);
    if (index < 0)
        return Echec(QStringLiteral("Fichier non trouvé dans l'archive"));
    if (FDossierTravail.isEmpty() || !FZip.extractFlat(index, FDossierTravail, chemin))
        return Echec(QStringLiteral("Echec de l'extraction du fichier\r\n") + FZip.errorString());
    return true;
}

bool TConteneurZip::ExtraitDossier(const QString &cible, const QString &dossier)
{
    // An empty prefix matches every name, hence the whole archive.
    const QString prefixe = dossier.isEmpty() ? QString() : DossierBase(dossier);
    const QString hote = CheminHote(cible);
    for (const ZipArchive::Entry &entry : FZip.entries()) {
        // Only the start of the name is tested, so files of subfolders are taken too.
        if (entry.isFolder() || !entry.name.startsWith(prefixe, Qt::CaseInsensitive))
            continue;
        // The first failure stops the loop; files already extracted stay in the target.
        if (!FZip.extractFlat(entry.index, hote))
            return Echec(FZip.errorString());
    }
    return true;
}

bool TConteneurZip::StockeFichier(const QString &fichier)
{
    const QString hote = CheminHote(fichier);
    const QString nom = QFileInfo(hote).fileName(); // as the disk spells it
    const QString entree = FPrefixe + nom;
    // With the prefix "C:/Data/" and the file a.txt, both "C:/Data/a.txt" and a bare "a.txt" are
    // replaced. Without a prefix the two names are the same, so the second is left empty and
    // skipped.
    for (const QString &ancienne : {entree, FPrefixe.isEmpty() ? QString() : nom}) {
        const qint64 index = ancienne.isEmpty() ? -1 : FZip.indexOf(ancienne);
        if (index >= 0 && !FZip.remove(index))
            return Echec(FZip.errorString());
    }
    if (!FZip.addFile(hote, entree) || FZip.indexOf(entree) < 0)
        return Echec(QStringLiteral("Echec stockage du fichier ") + fichier);
    return true;
}

bool TConteneurZip::Stocke(const QString &fichier, const QString &prefixe)
{
    FPrefixe = DossierBase(prefixe);
    return StockeFichier(fichier);
}

bool TConteneurZip::StockeListe(const TFileList &liste, const QString &prefixe)
{
    FPrefixe = DossierBase(prefixe);
    // The files before a failing one stay stored in FZip, and a later Enregistre would write them.
    for (int i = 0; i < liste.Count(); ++i)
        if (!StockeFichier(liste.Items(i)->Chemin()))
            return false;
    return true;
}

bool TConteneurZip::Enregistre()
{
    if (!FZip.commit())
        return Echec(FZip.errorString());
    return true;
}
