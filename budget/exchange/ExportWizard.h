#pragma once
// What the two export wizards share: the picture, four pages, the bottom bar
// ("&Précédent", "&Suivant" that becomes "&Terminer" on the last page, Cancel,
// Help), the destination folder's checks and browser, and the way out: until
// the export has run (Termine) closing asks first.

#include <QDialog>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonPrecedent;
class TBoutonSuivant;

class ExportWizard : public QDialog
{
    Q_OBJECT
public:
    ~ExportWizard() override;

    bool Termine = false;

    void done(int result) override;
    void reject() override;

    QLabel *pnImage;
    QStackedWidget *nbPages;
    TBoutonPrecedent *BtPrevious;
    TBoutonSuivant *BtNext;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BoutonAide1;

    // The local folder an edit names (a Windows path resolves under the root).
    static QString CheminDossier(const QString &texte);

protected:
    explicit ExportWizard(QWidget *parent);

    QVBoxLayout *PageLayout(int index) const;
    // The caption on the last page, the enabled buttons.
    void UpdateButtons();
    // The checks of "&Suivant" on the folder page: not empty, existing or
    // created on request (a floppy drive is retried). False keeps the page.
    static bool DossierAccessible(QLineEdit *edit);
    // Replaces the edit's text by the folder the user browses to.
    void Parcourir(QLineEdit *edit);
    // Shows a step's label and lets the window repaint.
    static void Repeint(QLabel *label, const QString &texte);

    virtual void Suivant() = 0;
    virtual void Precedent() = 0;
};
