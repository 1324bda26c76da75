#pragma once
// Finding the parameter file an installation works with: on the network, the file
// of one MySQL server, or a new one for a server that has none; on the machine,
// the file of its one local disk, made when missing. The answer is the drive.

#include "UParamInstall.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class TBoutonAnnuler;
class TBoutonOK;

// Whether a program file is the installer: its base name without ".exe", folded, is PINDLE.
bool EstProgrammeInstalleur(const QString &programFile);

class TFormSelectDriveParam : public QDialog
{
    Q_OBJECT
public:
    // Searches the network drives; VekError when a legacy file cannot be moved.
    explicit TFormSelectDriveParam(QWidget *parent = nullptr);

    // Only the installer run for a server installation may add a server that has no file yet.
    bool PeutAjouter() const;
    // Asks for a server without file and one of its drives, and makes its file there.
    void AjouteServeur();
    void MajBoutons();
    // The file of the selected item; none when nothing is selected.
    TParamInstall *Selection() const;
    const QStringList &ServeursSansFichier() const { return FServeursSansFichier; }

    // The program file PeutAjouter judges; the running program when empty.
    static QString ProgrammeCourant;

    QLabel *LabelTitre;
    QListWidget *ListBoxServer;
    QPushButton *BitBtnAddServer;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;

private:
    void Liste(TParamInstall *param);
    bool CreeFichierVide(const QString &drive);
    void ListBoxServerClick();
    void BitBtnAddServerClick();

    TListParamInstall FParams;
    QStringList FServeursSansFichier;
};

// ChoixUniteReseau for network drives (4), ChoixDisqueLocal otherwise.
QString ChoixUniteParam(int driveType);
// Never raises: a failure is shown and answers an empty drive.
QString ChoixUniteReseau();
// Raises VekError with the reason.
QString ChoixDisqueLocal();
