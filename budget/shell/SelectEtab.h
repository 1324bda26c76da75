#pragma once
// The choice of the working establishment among those of the database. The
// dialog accepts only an establishment of its list: the text typed into the
// box must be one of its items before OK can be pressed.

#include <QChar>
#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TImageComboBox;
class TdmMain;

class TdlgSelectEtab : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgSelectEtab(TdmMain &dm, QWidget *parent = nullptr);

    // The establishment chosen on OK; the id is EtabCourant until then.
    QString Id() const { return FId; }
    QString Libelle() const { return FLibelle; }
    QChar Statut() const { return FStatut; }

    QGroupBox *gbListe;
    TImageComboBox *cbListEtab;
    QLabel *lbExplication;
    QPushButton *btMigrate;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BtHelp;

    // Splits an item "id - label" at its first "-", both parts trimmed; an
    // item without "-" gives an empty id and the whole text as its label.
    static void SplitItem(const QString &item, QString &id, QString &libelle);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildControls();
    void RemplitListe();
    // The item the box's text names, without regard to case; -1 for none.
    int ItemChoisi() const;
    void MajOK();
    void BtOKClick();

    TdmMain &FdmMain;
    QString FId;
    QString FLibelle;
    QChar FStatut;
    bool FRempli = false;
};
