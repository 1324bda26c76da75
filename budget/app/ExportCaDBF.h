#pragma once
// The extraction question "Extraction du résultat d'édition": print, or first
// keep the board's figures as dBase files in a folder (then print). Its
// outcome is its tag: 0 cancelled or failed, 1 printer chosen, 2 files written.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TBoutonAide;
class TBoutonAnnuler;
class TFolderDialog;

class TfrmExportCaDBF : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmExportCaDBF(QWidget *parent = nullptr);

    int Tag() const { return FTag; }

    QLabel *lbTypeEdition;
    QRadioButton *rbImprime, *rbDBF;
    QLineEdit *edRepertoire;
    QPushButton *btParcourir;
    QPushButton *btOK;
    TBoutonAnnuler *BoutonAnnuler1;
    TBoutonAide *btAide;
    TFolderDialog *FolderDialog;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void MajDestination();
    void btParcourirClick();
    void btOKClick();
    // Both files into the folder; the message of their success, or of the failure.
    void Extrait(const QString &dossier);

    int FTag = 0;
};

// Shows the question modally over `owner` and answers its tag.
int QuestionExtraction(QWidget *owner);
