#pragma once
// The small dialog in which the number of an attached establishment is typed:
// a valid establishment code other than the supporting establishment's own.

#include <QDialog>
#include <QString>

class QGroupBox;
class QLineEdit;
class TBoutonAnnuler;
class TBoutonOK;

class TfrmSACD : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSACD(const QString &etabSupport, QWidget *parent = nullptr);

    QGroupBox *gbNumero;
    QLineEdit *edSACD;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;

private:
    void BtOKClick();

    QString FEtabSupport;
};

// Shows the dialog with Numero in its edit: True and the typed number on OK.
bool ShowSACD(QString &Numero, const QString &EtabSupport, QWidget *parent = nullptr);
