#pragma once
// The applications the installer knows from their description files. For now
// what the uninstaller reads of a description stored in an uninstall archive:
// the application's names, its archive name and, for each installation kind,
// the commands to run before and after its removal.

#include "TypeInstall.h"

#include <QString>

class TGroupeAppli;

// What an application installs for one kind.
class TInstallDetail
{
public:
    QString Desc;
    QString ZipUnst;
    QString AvantUnst;
    QString ApresUnst;
};

class TBasicItem
{
public:
    virtual ~TBasicItem() = default;
    // NomLong, or Nom when NomLong is blank.
    QString NomAffiche() const;

    QString Desc;
    QString Nom;
    QString NomLong;
};

class TAppliPelrick : public TBasicItem
{
public:
    // Nothing happens when the file does not exist; VekError when it cannot be read.
    void LitDescription(const QString &chemin);
    // The detail of the session's kind.
    const TInstallDetail &Detail() const { return Details[TypeInstall]; }
    // The archive the uninstaller finds the application in: ZipUnst of the
    // kind, else of the application, else the name shown.
    QString NomArchive() const;

    QString CheminDescription;
    QString ZipUnst;
    TGroupeAppli *Groupe = nullptr;
    TInstallDetail Details[4];
};
