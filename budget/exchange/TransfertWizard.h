#pragma once
// What the two exchange wizards share: the picture, four pages (the kind of
// transfer, the kind of reception, the folder, the last page with its running
// label and progress bar), the bottom bar and its rules, the choices of a
// group enabled from the statuses, and the way out: left before "&Terminer",
// the wizard asks first; after a failed operation it stays on its last page
// with "Suivant" disabled until the user goes back.

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonPrecedent;
class TBoutonSuivant;
class TRadioGroup;

// A group of kinds: its choices carry their kind as tag; Tag() is the chosen
// kind, -1 when none is.
struct GroupeTypes
{
    TRadioGroup *Groupe = nullptr;
    QList<int> Types;

    int Tag() const;
    // Enables the kinds given and checks the first of them (none: no choice).
    void Active(const QList<int> &Actifs);
    bool EstActif(int Type) const;
};

class TransfertWizard : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kPageTransfert = 0;
    static constexpr int kPageReception = 1;
    static constexpr int kPageDossier = 2;
    static constexpr int kPageFin = 3;

    ~TransfertWizard() override;

    // 1 transfer, 0 reception; set by the opener before the wizard shows.
    int Mode = 1;
    // "&Terminer" was pressed: the wizard closes without asking.
    bool Termine = false;

    void done(int result) override;
    void reject() override;

    QLabel *pnImage;
    QStackedWidget *nbPages;
    TBoutonPrecedent *BtPrevious;
    TBoutonSuivant *BtNext;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BtHelp;
    GroupeTypes rgTransfert, rgReception;
    QLabel *lbDossier;
    QLineEdit *edDossier;
    QPushButton *btParcourir;
    QLabel *stSousDossier;
    QLabel *lbOperation;
    QProgressBar *pbOperation;

protected:
    struct Textes
    {
        QString introDossier;      // the first line of the folder page
        QString choixDossier;      // "Sé&lectionnez le répertoire %1"
        int aide;                  // help context of the first page
    };
    TransfertWizard(const Textes &textes, QWidget *parent);

    // The page of that index, its layout ready for the subclass's controls.
    QVBoxLayout *PageLayout(int index) const;
    GroupeTypes &GroupeDuMode() { return Mode == 1 ? rgTransfert : rgReception; }
    const GroupeTypes &GroupeDuMode() const { return Mode == 1 ? rgTransfert : rgReception; }
    int PremierePage() const { return Mode == 1 ? kPageTransfert : kPageReception; }
    // The caption of the window for the mode.
    void SetCaption(const QString &format);
    // Shows the mode's first page; called once the subclass has read the statuses.
    void Demarre();
    // Whether the first page of the mode lets the user go on.
    virtual bool PremierePageValide() const;
    // The number the folder is followed by.
    virtual QString EtabDossier() const = 0;
    // The operation "&Terminer" runs; true closes the wizard with OK.
    virtual bool Execute() = 0;
    // Shows the running step's label and lets the window repaint.
    void MontreEtape(const QString &texte);

    void UpdateButtons();
    TRadioGroup *NouveauGroupe(GroupeTypes &groupe, const QString &titre, const QList<QPair<int, QString>> &choix);

private:
    void BtNextClick();
    void BtPreviousClick();
    void AllerPage(int page);
    void Terminer();
    void Parcourir();
    void DossierChange();
    bool DossierValide() const;

    int FAide;
    QString FChoixDossier;
    bool FEchec = false;
};
