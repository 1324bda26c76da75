/*
 * Asks on which drive the applications of one group go and stores the answer in that group. The
 * constructor builds the window, fills the drive list according to the installation type and
 * preselects a drive. DemandeUniteGroupe builds that window in every case, reads the number of
 * drives from its combo box, and shows it when there are at least two.
 */
#include "FormParamGroupe.h"

#include "CParamGroupe.h"
#include "DialogueInstallateur.h"
#include "TypeInstall.h"
#include "UParamInstall.h"
#include "UTools.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Settles the word in the question, the kind of drives listed and the fallback drive; these three
// must agree, so they all go through this test.
bool TypeLocal() { return TypeInstall == tiMonoposte || TypeInstall == tiAdministrateur; }

} // namespace

TFormParamGroupe::TFormParamGroupe(TGroupeAppli &groupe, QWidget *parent) : QDialog(parent)
{
    PrepareDialogue(this);
    setWindowTitle(QStringLiteral("Paramètres du groupe ") + groupe.Nom);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(ImageInformation(this));
    auto *column = new QVBoxLayout;
    LabelQuestion = new QLabel(QStringLiteral("Sur quelle unité @@@ souhaitez-vous installer les applications du groupe "
                                              "\"###\" ?")
                                   .replace(QStringLiteral("###"), groupe.GetNomLong())
                                   .replace(QStringLiteral("@@@"), TypeLocal() ? QStringLiteral("locale")
                                                                               : QStringLiteral("réseau")),
                               this);
    QFont bold = LabelQuestion->font();
    bold.setBold(true);
    LabelQuestion->setFont(bold);
    LabelQuestion->setWordWrap(true);
    column->addWidget(LabelQuestion);
    FrameParamGroupe = new TFrameParamGroupe(this);
    column->addWidget(FrameParamGroupe);
    auto *remark = new QLabel(QStringLiteral("(Vous pourrez retrouver toutes ces informations en cliquant sur le bouton "
                                             "\"Paramètres\" de l'écran suivant)"),
                              this);
    remark->setWordWrap(true);
    column->addWidget(remark);
    BoutonOK = new QPushButton(QStringLiteral("OK"), this);
    BoutonOK->setEnabled(false);
    column->addWidget(BoutonOK, 0, Qt::AlignRight);
    layout->addLayout(column, 1);

    QStringList drives;
    // Network drives are listed for the host server of the group's owner; a group without an owner
    // passes an empty host name.
    if (TypeLocal())
        ListeLecteurs(drives, 3);
    else
        ListeLecteurs(drives, 4, groupe.Owner ? groupe.Owner->HostIBServer : QString());
    FrameParamGroupe->SetUnites(drives);
    FrameParamGroupe->LabelNomGroupe->setText(groupe.GetNomLong());
    // Connected before the preselection below, so that a change of drive made there can already
    // enable OK.
    connect(FrameParamGroupe, &TFrameParamGroupe::UniteChangee, this,
            [this] { BoutonOK->setEnabled(!FrameParamGroupe->Unite().isEmpty()); });
    connect(BoutonOK, &QPushButton::clicked, this, &QDialog::accept);
    // The group's own drive comes first; C: or F: is tried when that one cannot be selected.
    if (!FrameParamGroupe->SelectionneUnite(groupe.GetUnite()))
        FrameParamGroupe->SelectionneUnite(TypeLocal() ? QStringLiteral("C:") : QStringLiteral("F:"));
}

void DemandeUniteGroupe(TGroupeAppli &groupe)
{
    TFormParamGroupe dialog(groupe);
    const int count = dialog.FrameParamGroupe->ComboBoxUnite->count();
    // Without a drive to offer there is no choice to ask: the group stays detached.
    if (count <= 1) {
        if (count == 1)
            dialog.FrameParamGroupe->SelectionneUnite(dialog.FrameParamGroupe->ComboBoxUnite->itemText(0));
    } else {
        dialog.exec();
    }
    // Reached with no drive, with a single one and after the dialog alike.
    groupe.SetUnite(dialog.FrameParamGroupe->Unite());
}
