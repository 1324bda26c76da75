/*
 * Lets the user pick one kind of official document and turns the choice into a number for the
 * caller. The radio group's position drives everything: MajChoix derives the description and the
 * state of the reserves box from it, and Choix derives the answer. ShowPreviewDocuments wraps this
 * in a modal call and returns -1 when the dialog is not accepted.
 */
#include "PreviewDocuments.h"

#include "DialogLayout.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "RadioGroup.h"
#include "Tools.h"
#include "UBoutonsVek.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Position of the last entry in rgList; it must follow any reordering of the labels in the
// constructor.
constexpr int kAccesEditionCA = 4;

} // namespace

TfrmPreviewDocuments::TfrmPreviewDocuments(bool GereSAH, bool SupportImmobilier, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPreviewDocuments"));
    setWindowTitle(QStringLiteral("Impression/Aperçu des documents officiels"));
    setProperty(kHelpContextProperty, kHelpContext);
    SetFormFont(this, PoliceEcran);

    rgList = new TRadioGroup(QStringLiteral("Imprimer"),
                             {QStringLiteral("&Documents du budget"), QStringLiteral("&Service Annexe d'Hébergement"),
                              QStringLiteral("&Ventilation des charges communes"),
                              QStringLiteral("&Récapitulatif des emplois"),
                              QStringLiteral("&Accès à l'édition pour le CA")},
                             this);
    rgList->setObjectName(QStringLiteral("rgList"));
    // Items are addressed by position, so 1 and 2 must remain the boarding-service and
    // shared-charges entries.
    rgList->Item(1)->setEnabled(GereSAH);
    rgList->Item(2)->setEnabled(SupportImmobilier);
    auto *cadre = new QGroupBox(QStringLiteral(" Description "), this);
    stDescription = new QLabel(cadre);
    stDescription->setObjectName(QStringLiteral("stDescription"));
    stDescription->setWordWrap(true);
    auto *dansCadre = new QVBoxLayout(cadre);
    dansCadre->addWidget(stDescription);
    cbReserve = new QCheckBox(QStringLiteral("Saisie Situation estimée des réserves et fonds de roulement"), this);
    cbReserve->setObjectName(QStringLiteral("cbReserve"));

    BtOK = new TBoutonOK(this);
    BtCancel = new TBoutonAnnuler(this);
    BtHelp = new TBoutonAide(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rgList);
    layout->addWidget(cadre);
    layout->addWidget(cbReserve);
    layout->addLayout(RightAlignedButtons({BtOK, BtCancel, BtHelp}));

    connect(rgList, &TRadioGroup::Clicked, this, &TfrmPreviewDocuments::MajChoix);
    // Position 0 is never disabled by the parameters, so it is a valid first choice. MajChoix is
    // then called directly, so the first display does not depend on SetItemIndex emitting Clicked.
    rgList->SetItemIndex(0);
    MajChoix();
}

QString TfrmPreviewDocuments::Description(int item)
{
    switch (item) {
    case 0:
        return QStringLiteral("Impression des pièces B1, B2, B3, B5, B6, B8, B9.");
    case 1:
        return QStringLiteral("Aperçu avant impression de la saisie du Service Annexe d'Hébergement. (Pièce B4)");
    case 2:
        return QStringLiteral("Aperçu avant impression de la pièce B7.");
    case 3:
        return QStringLiteral("Aperçu avant impression de la pièce B14.");
    case kAccesEditionCA:
        return QStringLiteral("Aperçu avant impression de l'accès à l'édition pour le CA.");
    default:
        return QStringLiteral("Pas de description.");
    }
}

void TfrmPreviewDocuments::MajChoix()
{
    const int item = rgList->ItemIndex();
    stDescription->setText(Description(item));
    // Disabling the box keeps its tick, which is why Choix checks the position as well before
    // answering 100.
    cbReserve->setEnabled(item == 0);
}

// Position 2 gives 20 and position 3 gives 30, but position 4 gives 99 instead of 40. Position 0
// gives 0, or 100 with the box ticked, and no selection gives -1.
int TfrmPreviewDocuments::Choix() const
{
    const int item = rgList->ItemIndex();
    if (item == kAccesEditionCA)
        return 99;
    if (item == 0 && cbReserve->isChecked())
        return 100;
    return item < 0 ? -1 : 10 * item;
}

int ShowPreviewDocuments(bool GereSAH, bool SupportImmobilier)
{
    TfrmPreviewDocuments dialog(GereSAH, SupportImmobilier, QApplication::activeWindow());
    // The choice is read after exec returns, while the dialog still exists on the stack.
    return dialog.exec() == mrOk ? dialog.Choix() : -1;
}
