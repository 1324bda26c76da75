#pragma once
// Asking for a drive of one type (and of one server), and for the machine that
// hosts the MySQL server.

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QRadioButton;
class QVBoxLayout;
class TBoutonAnnuler;
class TBoutonOK;

class TFormSelectUnite : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSelectUnite(QWidget *parent = nullptr);

    QLabel *LabelMessage;
    QComboBox *ComboBoxDrive;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;

protected:
    QVBoxLayout *Corps;

private:
    void ComboBoxDriveChange();
};

class TFormSelectHost : public TFormSelectUnite
{
    Q_OBJECT
public:
    explicit TFormSelectHost(QWidget *parent = nullptr);

    QRadioButton *RadioLinux;
};

// The drive chosen; the only drive of the list without showing the window; empty on Cancel.
QString SelectionUnite(const QString &message, int driveType, const QString &server = {});

struct THoteServeur
{
    QString Host;
    QString Plateforme;
};
// Among the servers given, or the servers of the network drives; both empty on Cancel.
THoteServeur SelectionServeur(const QStringList *servers = nullptr);
