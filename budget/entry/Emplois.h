#pragma once
// The post dialog "Gestion des emplois": creates (modes 0 and 3), modifies
// (1) or shows (2) one post of the staff summary; OK and Appliquer write it
// through the caller's write while the dialog is open, and a refused post
// keeps the dialog as typed. OK and Appliquer stay disabled until the post has a nature and a number from 0.01
// to 999 with at most two decimals; the number edit takes nothing else,
// typed, pasted or dropped.

#include "Montant.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLineEdit;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonAppliquer;
class TBoutonOK;

class TfrmEmplois : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kLargeurNature = 50;
    static constexpr int kLargeurCommentaire = 50;
    static constexpr int kLargeurNombre = 6;

    explicit TfrmEmplois(QWidget *parent = nullptr);

    void SetMode(int AMode);
    int Mode() const { return FMode; }
    // Checks the number's text: an empty one and one above 999 are told in a
    // warning box; a text that does not read (a lone separator) is only invalid.
    static bool IsNombreValide(const QString &nombre);
    // OK and Appliquer follow the nature, the number and its validity.
    void MajBoutons();

    QLineEdit *edNature;
    QLineEdit *mmComment;
    QLineEdit *edNombre;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;
    TBoutonAppliquer *btAppliquer;
    TBoutonAide *BtHelp;
    bool NombreValide = false;
    // Writes the post typed, from OK and Appliquer; false (the refusal shown)
    // keeps the dialog. None: they only close.
    std::function<bool()> Ecriture;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void edNombreChange();
    void edNatureChange();

    int FMode = 0;
};

// Writes a post; false once its refusal has been shown.
using TEcritureEmploi = std::function<bool(const QString &Nature, const QString &Commentaire, Montant Nombre)>;

// Shows the dialog in the mode with the post given. OK (mrOk) and Appliquer
// (mrYes) run `Ecrit` with the nature, the comment and the number typed and
// close only once it answers true; they are then given back, otherwise left
// as they were. The modal result.
int ShowEmplois(int Mode, QString &Nature, QString &Commentaire, Montant &Nombre, const TEcritureEmploi &Ecrit = {});
