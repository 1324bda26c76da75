#pragma once
// The chapter dialog: creates, modifies or shows one chapter of the working
// establishment (number, label, service, type, and its catering, real-estate
// and reserve marks, shown only); OK writes it through its caller's write.

#include "CodeLabelDialog.h"

#include <QString>

class QCheckBox;
class TRadioGroup;

class TfrmChapitre : public CodeLabelDialog
{
    Q_OBJECT
public:
    enum Service { ServiceGeneral = 0, ServiceSpecial = 1, OperationCapital = 2 };
    enum Type { Recettes = 0, Depenses = 1 };

    explicit TfrmChapitre(QWidget *parent = nullptr);

    // 0 create, 1 modify, 2 view.
    void SetMode(int AMode);

    // The row's codes to the dialog's choices and back.
    void SetValeurs(const QString &CodeService, const QString &TypeChapitre);
    QString CodeService() const;
    QString TypeChapitre() const;

    TRadioGroup *rgCodeService;
    TRadioGroup *rgTypeChapitre;
    QCheckBox *cbRestauration;
    QCheckBox *cbImmobilier;
    QCheckBox *cbReserve;

private:
    void rgCodeServiceClick(int index);
    void BtOKClick();
    void MajBtOK();
    void MajTypeChapitre();
};

// Writes a chapter; false once its refusal has been shown.
using TEcritureChapitre = std::function<bool(const QString &Code, const QString &Libelle, const QString &CodeService,
                                             const QString &TypeChapitre)>;

// Shows the dialog modally and returns its modal result. OK runs `Ecrit` with
// the number and label as typed and the service and type as codes, and closes
// only once it answers true; they are then returned. Otherwise the var
// arguments stay as they were.
int ShowChapitre(int Mode, QString &Code, QString &Libelle, QString &CodeService, QString &TypeChapitre,
                 const QString &Reserve, int Immobilier, int Restauration, const TEcritureChapitre &Ecrit = {});

// Whether a chapter's RESERVE mark means "with reserves" for an establishment
// of that legal status: 'D' or 'S' for an attached establishment ('3'), 'A' or
// 'D' for the others.
bool IsChapitreAvecReserve(QChar Statut, QChar Reserve);
