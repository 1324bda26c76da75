#pragma once
// The post dialog "Gestion des emplois": creates (modes 0 and 3), modifies
// (1) or shows (2) one post of the staff summary. It writes nothing. OK and
// Appliquer stay disabled until the post has a nature and a number from 0.01
// to 999 with at most two decimals; the number edit takes nothing else,
// typed, pasted or dropped.

#include "Montant.h"

#include <QDialog>
#include <QString>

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

protected:
    void showEvent(QShowEvent *event) override;

private:
    void edNombreChange();
    void edNatureChange();

    int FMode = 0;
};

// Shows the dialog in the mode with the post given; on OK (mrOk) or Appliquer
// (mrYes) gives back the nature, the comment and the number typed, otherwise
// leaves them as they were. The modal result.
int ShowEmplois(int Mode, QString &Nature, QString &Commentaire, Montant &Nombre);
