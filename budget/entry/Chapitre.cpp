/*
 * Builds the chapter dialog on top of a code-and-label base, translates its radio positions to the
 * stored one-letter codes and back, and runs it modally for a caller. ShowChapitre sets the mode,
 * loads the fields and hands the caller's write over as a callback; OK first checks that a type is
 * chosen where one is needed, then calls Ecrit. The enabling of both radio groups depends on the
 * mode and on the chosen service, so it is worked out again whenever either of them changes.
 */
#include "Chapitre.h"

#include "DataModuleHelpers.h"
#include "Globales.h"
#include "RadioGroup.h"
#include "Tools.h"
#include "UBoutonsVek.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

namespace {

constexpr int kHelpContext = 31;
// The codes of the choices, by position.
const QStringList kServices{QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("Z")};
const QStringList kTypes{QStringLiteral("R"), QStringLiteral("D")};

} // namespace

TfrmChapitre::TfrmChapitre(QWidget *parent)
    : CodeLabelDialog(QStringLiteral("Gestion des Chapitres"), kHelpContext, QStringLiteral("N&uméro"), 3, parent)
{
    setObjectName(QStringLiteral("frmChapitre"));
    rgCodeService = new TRadioGroup(
        QStringLiteral("Service"),
        {QStringLiteral("Service gé&néral"), QStringLiteral("Ser&vice spécial"), QStringLiteral("&Opération en capital")},
        this);
    rgTypeChapitre = new TRadioGroup(QStringLiteral("Type"), {QStringLiteral("&Recettes"), QStringLiteral("&Dépenses")},
                                     this);
    // The marks are set by other features; the dialog only shows them.
    cbRestauration = new QCheckBox(QStringLiteral("Restauration"));
    cbImmobilier = new QCheckBox(QStringLiteral("Immobilier"));
    cbReserve = new QCheckBox(QStringLiteral("Avec réserves"));
    Build({rgCodeService, rgTypeChapitre, MarksGroup({cbRestauration, cbImmobilier, cbReserve})});

    connect(rgCodeService, &TRadioGroup::Clicked, this, &TfrmChapitre::rgCodeServiceClick);
    connect(BtOK, &QPushButton::clicked, this, &TfrmChapitre::BtOKClick);
    connect(edCode, &QLineEdit::textChanged, this, &TfrmChapitre::MajBtOK);
    // No text has changed yet at this point, so the first state of OK is set by hand.
    MajBtOK();
}

void TfrmChapitre::SetMode(int AMode)
{
    static const QStringList captions{QStringLiteral("Création d'un chapitre"),
                                      QStringLiteral("Modification d'un chapitre"),
                                      QStringLiteral("Visualisation d'un chapitre")};
    // A mode outside 0 to 2 gets the view caption.
    ApplyMode(AMode, captions.value(AMode, captions.last()));
    MajTypeChapitre();
    MajBtOK();
}

void TfrmChapitre::SetValeurs(const QString &CodeService, const QString &TypeChapitre)
{
    // Any other service reads as the general service; any other type as none.
    rgCodeService->SetItemIndex(qMax(0, int(kServices.indexOf(CodeService))));
    rgTypeChapitre->SetItemIndex(int(kTypes.indexOf(TypeChapitre)));
    MajTypeChapitre();
}

QString TfrmChapitre::CodeService() const
{
    // With no button chosen the position is -1, which falls back to "G", as SetValeurs does for an
    // unknown code.
    return kServices.value(rgCodeService->ItemIndex(), kServices.first());
}

QString TfrmChapitre::TypeChapitre() const
{
    // A single blank stands for no type. It survives the round trip: SetValeurs does not find it
    // in kTypes and selects position -1 again.
    return kTypes.value(rgTypeChapitre->ItemIndex(), QStringLiteral(" "));
}

// Which groups may change: none in view mode, none in modify mode under the
// reference nomenclature; otherwise the service, and the type unless the
// special service (which holds receipts and expenses) is chosen.
void TfrmChapitre::MajTypeChapitre()
{
    const bool editable = Mode == 0 || (Mode == 1 && !IsNomenclatureRef);
    rgCodeService->setEnabled(editable);
    rgTypeChapitre->setEnabled(editable && rgCodeService->ItemIndex() != ServiceSpecial);
}

void TfrmChapitre::rgCodeServiceClick(int index)
{
    // The special service has no single type, so a type chosen earlier is cleared; the dialog then
    // gives "S" with a blank type.
    if (index == ServiceSpecial)
        rgTypeChapitre->SetItemIndex(-1);
    MajTypeChapitre();
}

// A chapter needs a number: the dialog does not offer to save one without it.
void TfrmChapitre::MajBtOK()
{
    BtOK->setEnabled(!edCode->text().trimmed().isEmpty());
}

void TfrmChapitre::BtOKClick()
{
    // Position -1 means that no type is chosen. Outside the special service it would go out as a
    // blank type, so the modal result is reset before the message and nothing is written.
    if (rgCodeService->ItemIndex() != ServiceSpecial && rgTypeChapitre->ItemIndex() < 0) {
        SetFormModalResult(this, mrNone);
        MsgInfo(QStringLiteral("Vous devez préciser si c'est un chapitre de dépenses ou de recettes"));
        return;
    }
    Ecrit();
}

int ShowChapitre(int Mode, QString &Code, QString &Libelle, QString &CodeService, QString &TypeChapitre,
                 const QString &Reserve, int Immobilier, int Restauration, const TEcritureChapitre &Ecrit)
{
    TfrmChapitre dialog(QApplication::activeWindow());
    dialog.SetMode(Mode);
    // Loading a non-empty number fires textChanged, so MajBtOK sees the loaded number without
    // another call here.
    dialog.edCode->setText(Code);
    dialog.edLib->setText(Libelle);
    dialog.SetValeurs(CodeService, TypeChapitre);
    dialog.cbRestauration->setChecked(Restauration == 1);
    dialog.cbImmobilier->setChecked(Immobilier == 1);
    dialog.cbReserve->setChecked(IsChapitreAvecReserve(StatutEtabCourant, DataModuleHelpers::FirstChar(Reserve)));
    // The lambda reads the fields when OK runs it, not now. It captures by reference, which holds
    // because dialog and Ecrit both live until exec() has returned.
    if (Ecrit)
        dialog.Ecriture = [&] {
            return Ecrit(dialog.edCode->text(), dialog.edLib->text(), dialog.CodeService(), dialog.TypeChapitre());
        };
    const int result = dialog.exec();
    if (result == mrOk) {
        Code = dialog.edCode->text();
        Libelle = dialog.edLib->text();
        CodeService = dialog.CodeService();
        TypeChapitre = dialog.TypeChapitre();
    }
    return result;
}

// A mark of character 0, which LigneCourante gives for an empty RESERVE, matches none of the
// letters and reads as without reserves under either status.
bool IsChapitreAvecReserve(QChar Statut, QChar Reserve)
{
    if (Statut == u'3')
        return Reserve == u'D' || Reserve == u'S';
    return Reserve == u'A' || Reserve == u'D';
}
