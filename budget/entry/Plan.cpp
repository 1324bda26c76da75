/*
 * Runs the account dialog, deriving an account's use and capital mark from the first digit of its
 * number while it is being created. ShowPlan fills the fields, applies the mode, then restores the
 * caller's use and mark before showing the dialog. Typing in the number or label drives the
 * handlers that enable OK and the use group. OK goes through the inherited Ecrit, and the caller's
 * variables are updated only on mrOk.
 */
#include "Plan.h"

#include "RadioGroup.h"
#include "UBoutonsVek.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

namespace {

constexpr int kHelpContext = 41;
// The codes of the use choices, by position; "Recettes et dépenses" is empty.
const QStringList kUtilisations{QStringLiteral("R"), QStringLiteral("D"), QString()};

// Classes 6 and 7 carry their use in their number.
bool IsClasseFixe(QChar classe)
{
    return classe == u'6' || classe == u'7';
}

QChar Classe(const QString &code)
{
    // Leading blanks are skipped, so " 601" is class 6; a blank number gives a null QChar, which
    // callers test as "no number yet".
    const QString number = code.trimmed();
    return number.isEmpty() ? QChar() : number.at(0);
}

} // namespace

TfrmPlan::TfrmPlan(QWidget *parent)
    : CodeLabelDialog(QStringLiteral("Gestion des Plans Comptable"), kHelpContext, QStringLiteral("&Compte "), 7,
                      parent)
{
    setObjectName(QStringLiteral("frmPlan"));
    rgTypeUtilisation = new TRadioGroup(
        QStringLiteral("Utilisation"),
        {QStringLiteral("&Recettes"), QStringLiteral("&Dépenses"), QStringLiteral("Recettes et dépe&nses")}, this);
    rgTypeUtilisation->setEnabled(false);
    // The capital mark follows the account's class: the program sets it.
    cbOperationCapital = new QCheckBox(QStringLiteral("&Opération en capital"));
    Build({rgTypeUtilisation, MarksGroup({cbOperationCapital})});

    connect(edCode, &QLineEdit::textChanged, this, &TfrmPlan::edCodeChange);
    connect(edLib, &QLineEdit::textChanged, this, &TfrmPlan::edLibChange);
    connect(BtOK, &QPushButton::clicked, this, &TfrmPlan::Ecrit);
}

void TfrmPlan::SetMode(int AMode)
{
    static const QStringList captions{QStringLiteral("Création d'un compte"), QStringLiteral("Modification d'un compte"),
                                      QStringLiteral("Visualisation d'un compte")};
    // A mode outside the list takes the viewing caption, and the last branch below likewise locks
    // the use.
    ApplyMode(AMode, captions.value(AMode, captions.last()));
    // An account needs a number: no saving before one is typed.
    if (Mode == 0)
        BtOK->setEnabled(!Classe(edCode->text()).isNull());
    else if (Mode == 1)
        rgTypeUtilisation->setEnabled(!IsClasseFixe(Classe(edCode->text())));
    else
        rgTypeUtilisation->setEnabled(false);
}

void TfrmPlan::SetTypeUtilisation(const QString &TypeUtilisation)
{
    // The list order must match both the Utilisation enum and the radio items, since positions are
    // used directly: "R" is 0, "D" is 1 and empty is 2. An unknown code gives -1 and is shown as
    // both.
    const int index = int(kUtilisations.indexOf(TypeUtilisation));
    rgTypeUtilisation->SetItemIndex(index < 0 ? int(RecettesEtDepenses) : index);
}

QString TfrmPlan::TypeUtilisation() const
{
    return kUtilisations.value(rgTypeUtilisation->ItemIndex());
}

// The number rule of create mode: the class decides the capital mark and,
// for classes 6 and 7, the use, which the user may then not change.
void TfrmPlan::edCodeChange()
{
    // Only creation derives these values; in the other modes the stored use and mark must survive.
    if (Mode != 0)
        return;
    const QChar classe = Classe(edCode->text());
    BtOK->setEnabled(!classe.isNull());
    if (classe.isNull())
        return;
    const bool fixe = IsClasseFixe(classe);
    // Typing 6 selects expenses, clears the capital mark and locks the use; typing 2 ticks the
    // mark and unlocks the use, keeping its current choice.
    cbOperationCapital->setChecked(!fixe);
    if (classe == u'6')
        rgTypeUtilisation->SetItemIndex(Depenses);
    else if (classe == u'7')
        rgTypeUtilisation->SetItemIndex(Recettes);
    rgTypeUtilisation->setEnabled(!fixe);
}

void TfrmPlan::edLibChange()
{
    // A modification needs a nonblank label; in creation OK depends on the number, handled by
    // edCodeChange.
    if (Mode == 1)
        BtOK->setEnabled(!edLib->text().trimmed().isEmpty());
}

int ShowPlan(int Mode, QString &Code, QString &Libelle, QString &TypeUtilisation, int &OpCapital,
             const TEcritureCompte &Ecrit)
{
    TfrmPlan dialog(QApplication::activeWindow());
    dialog.edCode->setText(Code);
    dialog.edLib->setText(Libelle);
    // SetMode reads the number to decide what is enabled, so edCode must already be filled.
    dialog.SetMode(Mode);
    // The use and mark come last because filling edCode fires edCodeChange, which can set both
    // from the class.
    dialog.SetTypeUtilisation(TypeUtilisation);
    dialog.cbOperationCapital->setChecked(OpCapital == 1);
    if (Ecrit)
        dialog.Ecriture = [&] {
            return Ecrit(dialog.edCode->text(), dialog.edLib->text(), dialog.TypeUtilisation(),
                         dialog.cbOperationCapital->isChecked() ? 1 : 0);
        };
    const int result = dialog.exec();
    if (result == mrOk) {
        Code = dialog.edCode->text();
        Libelle = dialog.edLib->text();
        OpCapital = dialog.cbOperationCapital->isChecked() ? 1 : 0;
        TypeUtilisation = dialog.TypeUtilisation();
    }
    return result;
}
