#pragma once
// The forecast dialog "Gestion des Commandes Publiques": creates (modes 0
// and 3), modifies the amount of (1 and 4) or shows (2) one forecast row: a
// heading, a purchase procedure and the amount. OK, Appliquer and Suivant
// follow one rule: a heading and a procedure of the lists, and an amount
// above zero; each writes the row through its caller's write while the dialog
// is open, and a refused row keeps the dialog as typed. A heading may be
// created on the spot.

#include "Montant.h"

#include <QChar>
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class QLineEdit;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonAppliquer;
class TBoutonOK;
class TBoutonSuivant;
class TdmSelectCommPuB;
class TNumberEdit;
class TValidComboBox;
struct TRubriqueMarche;

// What the dialog shows and gives back.
struct TSaisieCommandePublique
{
    QString Rubrique;            // the heading's code
    QString LibelleRubrique;
    ::Montant MontantN;          // the running year's reminder
    ::Montant Montant;
    QChar Categorie = u' ';      // 'F', 'S', 'T' or blank
    QString Procedure;           // the procedure's short label
};

class TfrmCommandePublique : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCommandePublique(TdmSelectCommPuB &data, QWidget *parent = nullptr);

    // 0 and 3 create, 1 and 4 modify, 2 view; the lists are read except in view.
    void SetMode(int AMode);
    int Mode() const { return FMode; }
    void Affiche(const TSaisieCommandePublique &Saisie);
    TSaisieCommandePublique Saisie() const;
    bool IsSaisieComplete() const;

    // "code padded to 8 - label", as the heading list shows a heading.
    static QString TexteRubrique(const QString &Code, const QString &Libelle);

    TValidComboBox *cbListRubrique;
    TValidComboBox *cbProcedure;
    QLineEdit *edCategorie;
    TNumberEdit *edMontant;
    TNumberEdit *edMontantRappel;
    TBoutonAppliquer *btAppliquer;
    TBoutonSuivant *btSuivant;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BtHelp;

    // Writes the row the dialog holds; false once its refusal has been shown.
    std::function<bool(const TSaisieCommandePublique &)> Ecriture;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Build();
    void MajBoutons();
    // OK, Appliquer and Suivant: the row written, or the dialog kept.
    void Ecrit();
    // The heading whose item the combo's text is; -1 when the text is no item.
    int RubriqueConnue() const;
    void AfficheCategorie(QChar Categorie);
    void cbListRubriqueExit();
    void cbProcedureExit();
    // Creates the heading typed; true when it is stored and selected.
    bool CreeRubrique();
    void SelectionneRubrique(const TRubriqueMarche &Rubrique);
    bool RefuseFrappeRubrique(const QKeyEvent &key) const;

    TdmSelectCommPuB &FData;
    QList<TRubriqueMarche> FRubriques;
    int FMode = 0;
    bool FCreation = false;
};

// Shows the dialog in the mode with the row given. OK (1), Appliquer and
// Suivant (6) run `Ecrit` with what it holds and close only once it answers
// true; Saisie then takes what it holds, otherwise it stays as it was. The
// modal result.
int ShowCommandePublique(int Mode, TSaisieCommandePublique &Saisie,
                         const std::function<bool(const TSaisieCommandePublique &)> &Ecrit = {});
