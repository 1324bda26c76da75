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

// Shows the dialog; OK writes the heading as the mode asks while the dialog
// is open, and a refused write (a code already taken among them) keeps it as
// typed. Its answer:
// - mode 0: 1 once the heading is created, Code, Libelle and Categorie then
//   the heading's (the code without surrounding blanks); 2 when cancelled;
// - modes 1 and 2: the dialog's modal result (1 OK, 2 cancel), the label
//   written on OK in mode 1;
// - 0 without showing anything for another mode.
int ShowRubriqueMarche(int Mode, QString &Code, QString &Libelle, QChar &Categorie);
