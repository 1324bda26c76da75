/*
 * Guides the supporting establishment through an exchange with one of its attached establishments.
 * Both pages show the same list of establishments; selecting a row sets EtabSACD, which decides
 * the kinds that can be chosen, the subfolder and whether the first page may be left. The lists,
 * kinds and year are loaded on the first show, after which Execute() passes the kind, the folder
 * and EtabSACD to FData. FData reports back through a step callback and the progress bar.
 */
#include "TransfertSupport.h"

#include "EchangeSACD.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "MessageVek.h"
#include "RadioGroup.h"
#include "UdmMain.h"
#include "WindowFit.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmTransfertSupport::TfrmTransfertSupport(TdmMain &dm, TdmTransfert &transfert, QWidget *parent)
    : TransfertWizard({QStringLiteral("Indiquez un nom de répertoire. Le nom que vous renseignerez sera "
                                      "automatiquement suivi du numéro de l'établissement SACD sélectionné."),
                       QStringLiteral("Sé&lectionner le répertoire %1"), 141},
                      parent),
      FdmMain(dm), FData(dm, transfert)
{
    // Both lists must exist before page() is called, because it places them in the layouts.
    lvTransfert = NouvelleListe(QStringLiteral("lvTransfert"));
    lvReception = NouvelleListe(QStringLiteral("lvReception"));
    // Builds either page in the same order: prompt, framed list, second prompt, group of kinds.
    // The list takes the spare height through its stretch of 1.
    const auto page = [this](int index, const QString &etab, QTreeWidget *liste, const QString &choix,
                             QWidget *groupe) {
        QVBoxLayout *layout = PageLayout(index);
        layout->addWidget(new QLabel(etab, this));
        auto *cadre = new QGroupBox(QStringLiteral("&Etablissements SACD"), this);
        auto *dansCadre = new QVBoxLayout(cadre);
        dansCadre->addWidget(liste);
        layout->addWidget(cadre, 1);
        layout->addWidget(new QLabel(choix, this));
        layout->addWidget(groupe);
    };
    // The numbers mirror those of the attached establishment's wizard: what one side sends under a
    // kind, the other receives under the same kind. Here 2, 3, 5, 6 and 8 go out, and 1, 4 and 7
    // come in.
    page(kPageTransfert, QStringLiteral("Sélectionnez l'établissement SACD destination."), lvTransfert,
         QStringLiteral("Sélectionnez le type de transfert."),
         NouveauGroupe(rgTransfert, QStringLiteral("Type du transfert"),
                       {{2, QStringLiteral("&Accord Saisie")},
                        {3, QStringLiteral("&Résultat du Conseil d'administration")},
                        {5, QStringLiteral("Accord &Modification du Conseil d'Administration")},
                        {6, QStringLiteral("Résultat des Autorités de &Contrôle")},
                        {8, QStringLiteral("Accord modification des A&utorités de Contrôle")}}));
    page(kPageReception, QStringLiteral("Sélectionnez l'établissement SACD émetteur"), lvReception,
         QStringLiteral("Sélectionnez le type de réception."),
         NouveauGroupe(rgReception, QStringLiteral("Type de réception"),
                       {{1, QStringLiteral("S&aisie")},
                        {4, QStringLiteral("Modification du &Conseil d'Administration")},
                        {7, QStringLiteral("&Modification des Autorités de contrôle")}}));
    rgTransfert.Groupe->setObjectName(QStringLiteral("rgTransfert"));
    rgReception.Groupe->setObjectName(QStringLiteral("rgReception"));

    // Never offered: the received lines are printed from "Visualisation...".
    btVisualiser = new QPushButton(QStringLiteral("&Visualiser les lignes budgétaires..."), this);
    btVisualiser->setObjectName(QStringLiteral("btVisualiser"));
    btVisualiser->setEnabled(false);
    btVisualiser->hide();
    PageLayout(kPageFin)->addWidget(btVisualiser);

    // The lambda keeps a pointer to this window; FData is a member of it, so the callback does not
    // outlive the window.
    FData.Etape = [this](const QString &texte) { MontreEtape(texte); };
    FData.Progression = pbOperation;
}

QTreeWidget *TfrmTransfertSupport::NouvelleListe(const QString &nom)
{
    auto *liste = new QTreeWidget(this);
    liste->setObjectName(nom);
    liste->setRootIsDecorated(false);
    liste->setHeaderLabels({QStringLiteral("Etablissement"), QStringLiteral("St."), QStringLiteral("Dernière action")});
    liste->setColumnWidth(0, 125);
    liste->setColumnWidth(1, 25);
    liste->setColumnWidth(2, 230);
    WidenToSections(liste, liste->header());
    liste->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list is captured so that one handler serves both; whichever list changed last decides
    // EtabSACD.
    connect(liste, &QTreeWidget::itemSelectionChanged, this, [this, liste] { SelectionChange(liste); });
    return liste;
}

// Reads the attached establishments once and adds each row to both lists. If the read fails, the
// error is logged and shown, and the rows already added stay.
void TfrmTransfertSupport::RemplitListes()
{
    SqlDataSet &sacd = *FdmMain.tqEtabSACD;
    try {
        sacd.close();
        const DataModuleHelpers::ClosedAfter closing(&sacd);
        sacd.setParam(QStringLiteral("SEtab"), EtabCourant);
        sacd.open();
        for (sacd.first(); !sacd.eof(); sacd.next()) {
            // Trailing blanks are cut because this text becomes EtabSACD, which is then used as a
            // key in queries and in folder and zip names.
            const QString etab = DataModuleHelpers::TrimRight(sacd.field(QStringLiteral("ETAB_ID")).asString());
            const QString statut = sacd.field(QStringLiteral("TRANSFERT")).asString().trimmed();
            // Giving the list as parent both adds the item and hands over its ownership, so
            // nothing has to delete it here.
            for (QTreeWidget *liste : {lvTransfert, lvReception})
                new QTreeWidgetItem(liste, {etab, statut, LibelleStatutTransfert(statut)});
        }
    } catch (const VekError &e) {
        DataModuleHelpers::LogError(QStringLiteral("KWEN : Lecture des établissements SACD impossible"), e.message());
        MsgError(DataModuleHelpers::ErreursLog);
    }
}

void TfrmTransfertSupport::SelectionChange(QTreeWidget *liste)
{
    const QList<QTreeWidgetItem *> choisis = liste->selectedItems();
    // Single selection leaves at most one row. Clearing the selection empties EtabSACD, which in
    // turn blocks the first page.
    EtabSACD = choisis.isEmpty() ? QString() : choisis.first()->text(0);
    ActiverTypes();
    UpdateButtons();
}

// Works out the kinds of both groups from the selected establishment's last exchange and results.
// With no selection the texts stay empty and the last argument is false. A failed read is only
// logged, with no message box.
void TfrmTransfertSupport::ActiverTypes()
{
    QString transfert, resultatCA, resultatAut;
    if (!EtabSACD.isEmpty()) {
        try {
            FdmMain.GetEtatSACD(EtabCourant, EtabSACD, transfert, resultatCA, resultatAut);
        } catch (const VekError &e) {
            DataModuleHelpers::LogError(QStringLiteral("KWEN : Lecture de l'établissement SACD %1 impossible").arg(EtabSACD),
                                   e.message());
        }
    }
    for (int mode : {1, 0}) {
        GroupeTypes &groupe = mode == 1 ? rgTransfert : rgReception;
        groupe.Active(TypesActifsSupport(mode, transfert, resultatCA, resultatAut, !EtabSACD.isEmpty()));
    }
}

void TfrmTransfertSupport::showEvent(QShowEvent *event)
{
    TransfertWizard::showEvent(event);
    // Later show events must not fill the lists a second time, which would double their rows.
    if (FMontre)
        return;
    FMontre = true;
    SetCaption(QStringLiteral("Assistant de %1 - Etablissement Support de SACD"));
    RemplitListes();
    ActiverTypes();
    FData.Annee = LitAnneeExercice(FdmMain);
    Demarre();
}

// An establishment is required on top of the base class's own conditions, since EtabDossier()
// returns it and the operation needs it as a key.
bool TfrmTransfertSupport::PremierePageValide() const
{
    return !EtabSACD.isEmpty() && TransfertWizard::PremierePageValide();
}

bool TfrmTransfertSupport::Execute()
{
    const int type = GroupeDuMode().Tag();
    return Mode == 1 ? FData.EffectuerTransfert(type, edDossier->text(), EtabSACD)
                     : FData.EffectuerReception(type, edDossier->text(), EtabSACD);
}

int ShowTransfertSupport(TdmMain &dm, TdmTransfert &transfert, int Mode, QString &EtabSACD)
{
    TfrmTransfertSupport wizard(dm, transfert, QApplication::activeWindow());
    wizard.Mode = Mode;
    const int result = wizard.exec();
    // Copied while the wizard still exists and whatever the outcome, so after a cancel the caller
    // also gets the last selection, possibly empty.
    EtabSACD = wizard.EtabSACD;
    // mrOk and mrYes are passed on unchanged; the rest become mrCancel.
    return result == mrOk || result == mrYes ? result : mrCancel;
}
