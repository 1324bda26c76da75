#pragma once
// The budget line dialog: one line of a chapter (account, management code,
// amount). It offers only the accounts that suit the chapter, enforces that
// an account is entered once without code or several times with distinct
// codes, creates an unknown code on the spot and shows the running year's
// amount of the same account and code. OK and "Appliquer" write the line
// through the budget window's write (SPINSERTUPDATELIGNES) while the dialog is
// open; a refused line keeps the dialog as typed.

#include "LigneBudget.h"

#include <QDialog>
#include <QPoint>
#include <QString>
#include <functional>

class CodesGestionData;
class QLabel;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonAppliquer;
class TBoutonOK;
class TNumberEdit;
class TValidComboBox;

// The widths of the "code - label" items of a list, as QueryToStrings pads
// them: the columns' declared sizes once the list is read.
struct TLargeursListe
{
    int Code;
    int Libelle = 30;

    // The item of a code and its label.
    QString Item(const QString &Code, const QString &Libelle) const;
    // The code an item (or a typed text) begins with, trimmed.
    QString CodeDe(const QString &Item) const;
};

class TfrmLines : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmLines(QWidget *parent = nullptr);

    // Reads the lists and fills the controls from Ligne for Mode. Errors of
    // the lists reach the caller.
    void FormShow();

    // The account and amount are filled (the amount above 0) and, when the
    // account is managed with codes, the code too.
    bool IsValide() const;
    bool VerifieCompte();
    // Creates a typed unknown code first; Resultat is that creation's
    // COD_ERROR (0 when nothing was created), -1 when refused or cancelled.
    bool VerifieGestion(int &Resultat);
    // ShowCodeGestion then SPINSERTUPDATECODEGESTION; 0 when created.
    int CreeCodeGestion(const QString &Code, const QString &Libelle);
    void AfficheMontantEnCours(const QString &Compte, const QString &Gestion);

    // The account and code of the texts of the two lists.
    QString CompteSaisi() const;
    QString GestionSaisie() const;

    TValidComboBox *cbCompte;
    TValidComboBox *cbGestion;
    TNumberEdit *edMontant;
    QLabel *stCurrentMontant;
    TBoutonAppliquer *btAppliquer;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BoutonAide1;

    int Mode = 0;                           // 0 add, 1 modify, 3 next line after "Appliquer"
    TInfoChapitre *InfoChapitre = nullptr;  // not owned
    TLigneBudget Ligne;
    // Writes the line, from OK and "Appliquer" once the checks passed; false
    // (the refusal shown) keeps the dialog. None: they only close.
    std::function<bool(const TLigneBudget &)> Ecriture;
    // 0 the account has its line without code, 1 a code is required, 2 free.
    unsigned char EtatGestion = 2;
    bool CodeCree = false;
    QString SqlComptes;
    QString SqlGestions;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    enum class TEtatCompte { Valide, Incorrect, DejaSaisi, Illisible };

    void CreeControles();
    void Dispose();
    void Connecte();
    void AppliqueMode();
    Montant MontantSaisi() const;

    void ChargeListes();
    void ChargeComptes();
    void ChargeGestions();
    bool EstCompteRestauration() const;
    TEtatCompte EtatCompte();
    // GetEtatGestion of the account text; false when it cannot be read (said).
    bool LitEtatGestion();
    bool CompteFixe() const;
    void MetAJourBoutons();
    void ChangementTexte();
    void cbCompteExit();
    void cbGestionExit();
    void btOKClick(int modalResult);
    bool FiltreTouche(QObject *watched, QKeyEvent *event);
    void RafraichitListeCodes();

    TLargeursListe FLargeursComptes{7};
    TLargeursListe FLargeursGestions{5};
    CodesGestionData *FCodesGestion = nullptr;
    QPoint FDragOffset;
    QString FTexteMontant;   // the amount as FormShow wrote it
};

// Shows the dialog modally at (X, Y), kept on the screen, and returns its
// modal result: mrOk, mrYes for "Appliquer", mrCancel. Mode 0 add, 1 modify,
// 3 add the next line after "Appliquer". OK and "Appliquer" run `Ecrit` with
// the line and close only once it answers true; the line's Compte (at most
// 7), Gestion (at most 5, empty for none) and Montant are then returned; the
// labels are not updated.
int ShowLines(int Mode, int X, int Y, TLigneBudget &Ligne, TInfoChapitre *InfoChapitre,
              const std::function<bool(const TLigneBudget &)> &Ecrit = {});
