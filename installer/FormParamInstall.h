#pragma once
// The installation parameters: establishment codes, the drive of each group
// of applications, the code the MySQL administration password derives from,
// the server's Linux paths and the place of the parameter file.

#include "UParamInstall.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class TFrameCodeEts;
class TFrameParamGroupe;

class TFormParamInstall : public QDialog
{
    Q_OBJECT
public:
    // driveType: 3 local disks, 4 network drives.
    TFormParamInstall(QWidget *owner, int driveType, TParamInstall *session, TParamInstall *principaux);
    ~TFormParamInstall() override;

    void AjouteCode();
    void SupprimeCode();
    void ListeGroupesClick();
    void DeplacerClick();
    void ModifierClick();
    void LinuxClick();
    void OkClick();

    QLabel *LabelUniteFichier;
    QPushButton *BoutonDeplacer;
    TFrameCodeEts *FrameCodeEts;
    QPushButton *BoutonAjouter;
    QListWidget *ListeCodes;
    QListWidget *ListeGroupes;
    TFrameParamGroupe *FrameParamGroupe;
    QLabel *LabelSourceMDP;
    QLabel *LabelServeur;
    QPushButton *BoutonModifier;
    QPushButton *BoutonLinux;
    QPushButton *BoutonOK;
    QPushButton *BoutonAnnuler;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Construit();
    void Remplit();
    void MajMySQL();
    void StockeUniteCourante();
    // The steps of the move once a drive is chosen; VekError with the reason.
    void DeplaceVers(const QString &drive);

    int FDriveType;
    TParamInstall *FSession;
    TParamInstall *FPrincipaux;
    TListGroupeAppli FGroupes;
    TGroupeAppli *FGroupeCourant = nullptr;
    bool FDansClic = false;
};

// The parameter file's drive under which uninstall archives show that
// installations were made from it.
bool ArchivesDInstallation(const QString &drive);
