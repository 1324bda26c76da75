#pragma once
// The installer's uninstall archives: one zip open at a time, files stored under a
// folder prefix, entries extracted flat into a private work folder or a folder
// given. Nothing reaches the archive's file before Enregistre; closing an archive
// left without entries deletes its file. Work is synchronous: each call returns
// once libzip is done. Failures give false and keep a French sentence in Message.

#include "UTools.h"
#include "ZipArchive.h"

#include <QString>
#include <QStringList>

class TConteneurZip
{
public:
    // Makes the work folder "ZIP<ticks>" in the installer's private temporary folder.
    TConteneurZip();
    // Closes the archive and deletes the work folder with what was extracted there.
    ~TConteneurZip();
    TConteneurZip(const TConteneurZip &) = delete;
    TConteneurZip &operator=(const TConteneurZip &) = delete;

    // A missing file is prepared as a new archive.
    bool Ouvre(const QString &fichier);
    void Ferme();
    int IndexOf(const QString &nom) const;
    int NbEntrees() const;
    QStringList NomsEntrees() const;
    // Into the work folder; *chemin gets the file extracted.
    bool ExtraitFichier(const QString &nom, QString *chemin);
    // Every file of the archive folder (of the whole archive for an empty one), flat into the target.
    bool ExtraitDossier(const QString &cible, const QString &dossier);
    bool Stocke(const QString &fichier, const QString &prefixe);
    bool StockeListe(const TFileList &liste, const QString &prefixe);
    bool Enregistre();

    // The prefix entries are stored under: the folder with "/" separators and a final "/".
    static QString DossierBase(const QString &dossier);

    const QString &DossierTravail() const { return FDossierTravail; }
    QString Message;

private:
    bool Echec(const QString &message);
    bool StockeFichier(const QString &fichier);

    ZipArchive FZip;
    QString FDossierTravail; // host path, with its final separator
    QString FPrefixe;
};
