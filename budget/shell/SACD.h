#pragma once
// The small dialog in which the number of an attached establishment is typed:
// a valid establishment code other than the supporting establishment's own.
// OK writes it through the caller's write while the dialog is open; a refused
// number stays as typed.

#include <QDialog>
#include <QString>
#include <functional>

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
    // Writes the number once checked; false (the refusal shown) keeps the
    // dialog. None: OK only closes.
    std::function<bool(const QString &)> Ecriture;

private:
    void BtOKClick();

    QString FEtabSupport;
};

// Shows the dialog with Numero in its edit. OK runs `Ecrit` with the number
// typed and closes only once it answers true: True and the number then.
bool ShowSACD(QString &Numero, const QString &EtabSupport, QWidget *parent = nullptr,
              const std::function<bool(const QString &)> &Ecrit = {});
