#pragma once
// The heading dialog "Gestion des Rubriques de Marche": creates (mode 0),
// modifies the label of (1) or shows (2) one procurement heading, and writes
// it through the headings' data module. OK waits for a category, a code and
// a label; the code is typed in capitals without leading blanks.

#include "CodeLabelDialog.h"

#include <QChar>
#include <QString>

class QComboBox;

class TfrmRubriqueMarche : public CodeLabelDialog
{
    Q_OBJECT
public:
    explicit TfrmRubriqueMarche(QWidget *parent = nullptr);

    // 0 create, 1 modify, 2 view; any other mode changes nothing.
    void SetMode(int AMode);
    bool IsSaisieComplete() const;
    // The category's item for 'F', 'S' or 'T'; none for another letter.
    void SetCategorie(QChar Categorie);
    QChar Categorie() const;

    QComboBox *cbcategorie;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void MajOK();
    void EdCodeChange(const QString &text);
};

// Shows the dialog and writes the heading as the mode asks. Its answer:
// - mode 0: 1 when the heading is stored once the dialog ends (created, or
//   found already there: Libelle and Categorie are then the stored ones), 2
//   when the insertion failed or the dialog was cancelled; on 1 Code, Libelle
//   and Categorie are the heading's;
// - modes 1 and 2: the dialog's modal result (1 OK, 2 cancel), the label
//   written on OK in mode 1;
// - 0 without showing anything for another mode.
int ShowRubriqueMarche(int Mode, QString &Code, QString &Libelle, QChar &Categorie);
