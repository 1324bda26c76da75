#pragma once
// The installation parameter file "Qob_Inst.ini" of one database server (or of
// one standalone machine): the main establishment code the administration
// password derives from, the host of the database servers and its platform, the
// other establishment codes, the drives that show the server's disks and the
// drive of each group of applications. The file is rewritten whole through a
// temporary file renamed over it: a failed write leaves the earlier file as it was.
// Also here: the search of the network drives for such files, the move of a file
// from its legacy folder, and the registry values "Local" and "Reseau".

#include "UTools.h"

#include <QColor>
#include <QString>
#include <QStringList>

class TParamInstall;

inline constexpr char kPlateformeLinux[] = "LINUX";
inline constexpr char kPlateformeWindows[] = "WINDOWS";
inline constexpr char kPlateformeNovell[] = "NOVELL";

// The file's place on a drive, and its legacy place.
QString CheminParam(const QString &drive);
QString CheminAncienParam(const QString &drive);

// Moves a legacy file to the current place: true when one was moved, false when
// there was nothing to move; VekError when the folder cannot be made or the file copied.
bool DeplaceAncienParam(const QString &drive);
bool ExisteParam(const QString &drive);

class TLecteurReseau
{
public:
    TLecteurReseau(TParamInstall *owner, const QString &lettre) : Owner(owner), Lettre(lettre) {}

    // 0 the folder on the server (with its default), 1 the UNC form of the
    // letter, 2 its server-and-share form.
    QString GetChemin(int forme) const;
    // How the database server reaches a file given from the unit's root ("\Appli\Base.gdb").
    QString GetCheminIB(const QString &fichier) const;

    TParamInstall *Owner;
    QString Lettre;
    QString CheminLocal; // as read
};

// The units, by letter folded with MajSansAccent.
class TListLecteurReseau : public TXStringList<TLecteurReseau>
{
public:
    explicit TListLecteurReseau(TParamInstall *owner) : TXStringList(true, TDuplicates::dupIgnore), Owner(owner) {}
    // -1 for a blank letter.
    int Ajoute(const QString &lettre);
    TLecteurReseau *Lecteur(int index) const { return Objects(index); }

    TParamInstall *Owner;
};

class TGroupeAppli
{
public:
    explicit TGroupeAppli(TParamInstall *owner) : Owner(owner) {}

    QString GetNomLong() const { return NomLong.isEmpty() ? Nom : NomLong; }
    QString GetUnite() const;
    void SetUnite(const QString &lettre);
    // 0 the owner's host, 1 its platform.
    QString GetHost(int which) const;
    void Assign(const TGroupeAppli &other);

    TParamInstall *Owner;
    TLecteurReseau *Unite = nullptr;
    QString Nom;
    QString NomLong;
    int Ordre = -1;
    QColor Couleur; // invalid: the window colour
};

class TListGroupeAppli : public TXStringList<TGroupeAppli>
{
public:
    explicit TListGroupeAppli(TParamInstall *owner) : TXStringList(true, TDuplicates::dupIgnore), Owner(owner) {}
    // A null long name or an order of -1 leaves an existing group's value alone.
    int Ajoute(const QString &nom, const QString *nomLong = nullptr, int ordre = -1);
    TGroupeAppli *Cherche(const QString &nom) const;
    TGroupeAppli *Groupe(int index) const { return Objects(index); }
    void Assign(const TListGroupeAppli &other);

    TParamInstall *Owner;
};

class TParamInstall
{
public:
    TParamInstall();
    TParamInstall(const TParamInstall &) = delete;
    TParamInstall &operator=(const TParamInstall &) = delete;
    ~TParamInstall();

    bool LitFichier(const QString &fichier);
    bool LitDepuisUnite(const QString &drive);
    // An empty name writes to the object's own file.
    bool EcritFichier(const QString &fichier = {});

    QString GetHostIBPath() const;
    // Derived from SourceMDP under the key file beside the object's file.
    QString GetMotDePasse() const;
    bool GetDossierUnInstal(QString *dossier) const;
    TLecteurReseau *UniteFichier() const;
    void DetacheGroupes();

    QString FileName; // a Windows path, as given
    QString Message;
    QString SourceMDP;
    QString HostIBServer;
    QString HostIBPath;
    QString HostPlateforme = QString::fromLatin1(kPlateformeNovell);
    TSortedStringList Etablissements{TDuplicates::dupIgnore};
    TListLecteurReseau Unites{this};
    TListGroupeAppli Groupes{this};

private:
    bool Echec(const QString &message);
    QByteArray Contenu() const;
};

// The parameter files found on the network drives.
class TListParamInstall : public TXList<TParamInstall>
{
public:
    // serversWithoutFile, when given, receives the servers seen that keep no file.
    void Recherche(QStringList *serversWithoutFile = nullptr);
    // By the UNC form of the file name.
    TParamInstall *Cherche(const QString &fichier) const;
};

// The registry value of the drive of the machine's local (3) or network (4) parameter file.
class TRegParamDrive
{
public:
    explicit TRegParamDrive(int driveType) : FType(driveType) {}
    QString Lit() const;
    void Ecrit(const QString &drive) const;
    QString NomValeur() const;

private:
    int FType;
};
