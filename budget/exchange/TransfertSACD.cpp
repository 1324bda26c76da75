/*
 * Lets an attached establishment send its budget or take in the answers through a step-by-step
 * window. The constructor fills the transfer and reception pages and links the data object to the
 * window's step label and progress bar. The first show enables the allowed kinds and reads the
 * year; Execute() then hands the checked kind and the typed folder to FData, which does the work.
 */
#include "TransfertSACD.h"

#include "EchangeSACD.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "MessageVek.h"
#include "RadioGroup.h"
#include "UdmMain.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmTransfertSACD::TfrmTransfertSACD(TdmMain &dm, TdmTransfert &transfert, QWidget *parent)
    : TransfertWizard({QStringLiteral("Indiquez un nom de répertoire. Le nom que vous renseignerez sera "
                                      "automatiquement suivi du numéro de l'établissement."),
                       QStringLiteral("Sé&lectionnez le répertoire %1"), 151},
                      parent),
      FdmMain(dm), FData(dm, transfert)
{
    QVBoxLayout *transfert1 = PageLayout(kPageTransfert);
    transfert1->addWidget(new QLabel(QStringLiteral("Sélectionnez le type de transfert."), this));
    // The number beside a caption is the kind that Execute() reads back with Tag() and passes to
    // FData: 1, 4 and 7 are sent, while 2, 3, 5, 6 and 8 on the other page are received.
    transfert1->addWidget(NouveauGroupe(rgTransfert, QStringLiteral("Type de transfert"),
                                        {{1, QStringLiteral("S&aisie")},
                                         {4, QStringLiteral("Modification du &Conseil d'Administration")},
                                         {7, QStringLiteral("&Modification des Autorités de contrôles")}}));
    transfert1->addStretch();
    QVBoxLayout *reception = PageLayout(kPageReception);
    reception->addWidget(new QLabel(QStringLiteral("Sélectionnez le type de réception."), this));
    reception->addWidget(NouveauGroupe(rgReception, QStringLiteral("Type du réception"),
                                       {{2, QStringLiteral("&Accord Saisie")},
                                        {3, QStringLiteral("&Résultat du Conseil d'administration")},
                                        {5, QStringLiteral("Accord &Modification du Conseil d'Administration")},
                                        {6, QStringLiteral("Résultat des Autorités de &Contrôles")},
                                        {8, QStringLiteral("Accord modification des A&utorités de Contrôles")}}));
    reception->addStretch();
    rgTransfert.Groupe->setObjectName(QStringLiteral("rgTransfert"));
    rgReception.Groupe->setObjectName(QStringLiteral("rgReception"));
    FData.Etape = [this](const QString &texte) { MontreEtape(texte); };
    FData.Progression = pbOperation;
}

void TfrmTransfertSACD::ActiverTypes()
{
    const QString statut = FdmMain.GetTransfertSACD(EtabCourant);
    const QString resultatAC = FdmMain.GetResultat(EtabCourant, 1);
    rgTransfert.Active(TypesActifsSACD(1, statut, resultatAC));
    rgReception.Active(TypesActifsSACD(0, statut, resultatAC));
}

void TfrmTransfertSACD::showEvent(QShowEvent *event)
{
    TransfertWizard::showEvent(event);
    // Qt may send a show event again, for example when a minimised window is restored; the flag
    // keeps the user's choices from being reset.
    if (FMontre)
        return;
    FMontre = true;
    ActiverTypes();
    SetCaption(QStringLiteral("Assistant de %1 - Etablissement SACD"));
    // The year must be set before an operation runs, since it goes into the zip name and selects
    // the budget lines to replace.
    FData.Annee = LitAnneeExercice(FdmMain);
    Demarre();
}

QString TfrmTransfertSACD::EtabDossier() const
{
    return EtabCourant;
}

bool TfrmTransfertSACD::Execute()
{
    const int type = GroupeDuMode().Tag();
    return Mode == 1 ? FData.EffectuerTransfert(type, edDossier->text())
                     : FData.EffectuerReception(type, edDossier->text());
}

int ShowTransfertSACD(TdmMain &dm, TdmTransfert &transfert, int Mode)
{
    TfrmTransfertSACD wizard(dm, transfert, QApplication::activeWindow());
    wizard.Mode = Mode;
    // A result other than mrOk, such as that of a closed window, reaches the caller as mrCancel.
    return wizard.exec() == mrOk ? mrOk : mrCancel;
}
