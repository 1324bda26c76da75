/*
 * Lets the user choose one of three documents to print and returns the choice as a number,
 * printing nothing itself. ShowSAHEdition runs the dialog and converts the selected item; the
 * description follows the selection. The flat payment choice is checked against the database
 * module when OK is clicked, and a failed check turns the result into a cancellation.
 */
#include "SAHEdition.h"

#include "DialogLayout.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "RadioGroup.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The position in this list matters three times: it selects the text in kDescriptions, it is
// compared with kVersement, and it gives the value ShowSAHEdition returns. Reordering one list
// means adjusting the others and the callers.
const QStringList kChoix{QStringLiteral("&Liste des affectations"),
                         QStringLiteral("&Versement forfaitaire (Avec saisie...)"),
                         QStringLiteral("&Calcul détaillé de l'hébergement (Pièce B4)")};
const QStringList kDescriptions{
    QStringLiteral("Aperçu avant impression du résultat de la liste des affectations du Service Annexe "
                   "d'Hébergement."),
    QStringLiteral("Saisie des informations concernant les établissements pour les versements forfaitaires avant "
                   "impression de la lettre."),
    QStringLiteral("Aperçu avant impression de la saisie du Service Annexe d'Hébergement.")};
constexpr int kVersement = 1;

} // namespace

TfrmSAHEdition::TfrmSAHEdition(TdmMain &dm, QWidget *parent) : QDialog(parent), FdmMain(dm)
{
    setObjectName(QStringLiteral("frmSAHEdition"));
    setWindowTitle(QStringLiteral("Impression/Aperçu du Service d'Annexe d'Hébergement"));
    setProperty(kHelpContextProperty, kHelpContext);
    SetFormFont(this, PoliceEcran);

    rgList = new TRadioGroup(QStringLiteral("Imprimer"), kChoix, this);
    rgList->setObjectName(QStringLiteral("rgList"));
    rgList->SetItemIndex(0);
    gbDescription = new QGroupBox(QStringLiteral(" Description "), this);
    stDescription = new QLabel(gbDescription);
    stDescription->setObjectName(QStringLiteral("stDescription"));
    stDescription->setWordWrap(true);
    stDescription->setMinimumSize(360, 40);
    auto *description = new QVBoxLayout(gbDescription);
    description->addWidget(stDescription);

    BtOK = new TBoutonOK(this);
    BtCancel = new TBoutonAnnuler(this);
    BtHelp = new TBoutonAide(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rgList);
    layout->addWidget(gbDescription);
    layout->addLayout(RightAlignedButtons({BtOK, BtCancel, BtHelp}));

    connect(rgList, &TRadioGroup::Clicked, this, [this] { rgListClick(); });
    connect(BtOK, &QPushButton::clicked, this, [this] { BtOKClick(); });
    // The first item was selected before the signal was connected, so its description has to be
    // filled in by hand.
    rgListClick();
}

void TfrmSAHEdition::rgListClick()
{
    const int item = rgList->ItemIndex();
    // With no selection the index is negative, and the fallback text is shown instead of reading
    // outside the list.
    stDescription->setText(item >= 0 && item < kDescriptions.size() ? kDescriptions.at(item)
                                                                    : QStringLiteral("Pas de description."));
}

void TfrmSAHEdition::BtOKClick()
{
    // After the warning the dialog ends as cancelled, so ShowSAHEdition returns -1 and the caller
    // has nothing to print.
    if (rgList->ItemIndex() == kVersement && !HebergementExterieurSaisi())
        SetFormModalResult(this, mrCancel);
}

bool TfrmSAHEdition::HebergementExterieurSaisi()
{
    bool exterieur = false;
    // One sub-category with content is enough, so the search stops at the first; `count` is only
    // there because the call requires it.
    for (const char *code : {"IN1", "DF1", "DT1"}) {
        int count = 0;
        if (!FdmMain.IsSousCategoriesVides(QString::fromLatin1(code), count)) {
            exterieur = true;
            break;
        }
    }
    if (!exterieur) {
        MsgWarning(QStringLiteral("Pas d'hébergement extérieur."));
        return false;
    }
    // Refused only when both line sets are empty: lines under DPE alone are enough to go on.
    if (FdmMain.IsLignesSAHVides(QStringLiteral("INE")) && FdmMain.IsLignesSAHVides(QStringLiteral("DPE"))) {
        MsgWarning(QStringLiteral("Saisie de l'hébergement extérieur non effectuée."));
        return false;
    }
    return true;
}

int ShowSAHEdition(TdmMain &dm, QWidget *parent)
{
    TfrmSAHEdition dialog(dm, parent);
    if (dialog.exec() != mrOk)
        return -1;
    const int item = dialog.rgList->ItemIndex();
    // Items 0, 1 and 2 give 0, 10 and 20. Since 0 is a valid choice, callers must test for -1 and
    // not for zero.
    return item < 0 ? -1 : item * 10;
}
