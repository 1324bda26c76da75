#pragma once
// The authorities' result wizard "Assistant de saisie du résultat des
// Autorités de Contrôle": the authorities' code and, for a partial agreement,
// the attached establishments it concerns, saved together or not at all.

#include "ResultWizard.h"

class QRadioButton;

class TfrmResultAC : public ResultWizard
{
    Q_OBJECT
public:
    static constexpr int kPageSACD = 1;

    explicit TfrmResultAC(TdmMain &dm, QWidget *parent = nullptr);

    bool Enregistrer();

    QChar Resultat = u'A';
    // The wizard may be saved and closed: an agreement, or a partial one
    // whose SACDs have been seen (or that has none).
    bool Terminable = false;
    bool AvecSACD = false;

    QRadioButton *rbAccept;
    QRadioButton *rbModif;
    ResultatsSACDPage *pgSACD;

protected:
    bool Fermable() const override { return Terminable; }

private:
    void FormShow();
    void MajResultat();
    void MajEtat();
    void AllerPage(int page);
};

// The authorities' wizard, modal: mrOk after a save, else mrCancel.
int ShowResultAC(TdmMain &dm);
// Registers the authorities' result command (the menus follow whatever it
// answered) and the wizard for the callers that need its answer.
void RegisterResultAC(TdmMain &dm);
