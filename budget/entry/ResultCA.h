#pragma once
// The board's result wizard "Assistant de saisie du résultat du Conseil
// d'Administration": the board's code, the attached establishments a
// modification concerns, and the vote, saved together or not at all. A vote
// that fails its checks never reaches the database: the first wrong field
// gets the focus.

#include "ResultWizard.h"

class QCheckBox;
class QDateEdit;
class QRadioButton;
class TNumberEdit;

class TfrmResultCA : public ResultWizard
{
    Q_OBJECT
public:
    static constexpr int kPageSACD = 1;
    static constexpr int kPageVote = 2;

    explicit TfrmResultCA(TdmMain &dm, QWidget *parent = nullptr);

    // The vote as the edits give it.
    TVoteCA Vote() const;
    // The vote's checks, the date first: the first failure warns, takes the
    // focus to its field and answers false.
    bool IsSaisieValide();
    bool Enregistrer();

    QChar Resultat = u'A';
    bool DernierePage = false;
    bool AvecSACD = false;

    QRadioButton *rbAccept;
    QRadioButton *rbModif;
    QCheckBox *cbAcceptModif;
    QRadioButton *rbRefus;
    ResultatsSACDPage *pgSACD;
    QDateEdit *dtVoteCA;
    TNumberEdit *edMembres;
    TNumberEdit *edPresents;
    TNumberEdit *edAbstentions;
    TNumberEdit *edBlancs;
    TNumberEdit *edNuls;
    TNumberEdit *edPour;
    TNumberEdit *edContre;

protected:
    bool Fermable() const override { return DernierePage; }

private:
    void CreatePageResultat();
    void CreatePageVote();
    void FormShow();
    void MajResultat();
    bool PasseParSACD() const;
    void BtNextClick();
    void BtPreviousClick();
    void AllerPage(int page);
    void dtVoteCAExit();
    QWidget *ChampDe(TChampVote champ) const;
};

// The board's wizard, modal: mrOk after a save, else mrCancel.
int ShowResultCA(TdmMain &dm);
// Registers the board's result command; the menus follow whatever it answered.
void RegisterResultCA(TdmMain &dm);
