/*
 * Binds the shared structure list window to an accounts module created here, which supplies the
 * rows, the selections and the database work. The constructor sets up selection, grid and search
 * before it opens the list. The dialog runs in mode 0 to create, 1 to modify and 2 to show, and
 * only the first two pass it a function that writes.
 */
#include "SelectPlan.h"

#include "HelpTopic.h"
#include "ListReport.h"
#include "MessageVek.h"
#include "Plan.h"
#include "PlanComptesData.h"
#include "UdmMain.h"

#include <QAction>
#include <QMenu>
#include <functional>

namespace {

constexpr int kHelpContext = 40;

} // namespace

TfrmSelectPlan::TfrmSelectPlan(TdmMain &dm, QWidget *parent)
    : StructureListWindow(dm, new PlanComptesData(dm), parent)
{
    setObjectName(QStringLiteral("frmSelectPlan"));
    setWindowTitle(QStringLiteral("Plan comptable"));
    setProperty(kHelpContextProperty, kHelpContext);
    SetupSelection(QStringLiteral("&Plan comptable"), PlanComptesData::Selections());
    mmSelectionPrint->setText(QStringLiteral("&Imprimer"));
    SetupGrid({{QStringLiteral("COMPTE_ID"), QStringLiteral("Compte"), {}},
               {QStringLiteral("LIBELLE"), QStringLiteral("Libellé"), {}},
               {QStringLiteral("TYPE_UTILISATION"), QStringLiteral("Type"), &TexteRecettesDepenses},
               {QStringLiteral("OP_CAPITAL"), QStringLiteral("Opération en capital"), &PlanComptesData::TexteCapital}});
    SetupSearch(QStringLiteral("COMPTE_ID"), 7);
    OpenList();
}

PlanComptesData &TfrmSelectPlan::Data() const
{
    // The cast holds because the constructor gives the base class a PlanComptesData and nothing
    // else.
    return static_cast<PlanComptesData &>(ListData());
}

void TfrmSelectPlan::Add()
{
    // Tested here as well, so that a call that does not come from the menu item obeys the same
    // rule.
    if (!mmSelectionAdd->isEnabled())
        return;
    QString code, libelle, utilisation = QStringLiteral("D");
    int capital = 0;
    const auto ajoute = std::bind_front(&PlanComptesData::Ajouter, &Data());
    if (ShowPlan(0, code, libelle, utilisation, capital, ajoute) != mrOk)
        return;
    // A new account has no row to return to, so the list is placed by the key built from its code,
    // whereas Modify keeps its row.
    ReopenAtKey(&List(), PlanComptesData::ChampsCle(), PlanComptesData::ValeursCle(code), Data().Parametres());
}

void TfrmSelectPlan::Modify()
{
    if (!mmSelectionModify->isEnabled() || !HasRow())
        return;
    TCompteLigne ligne = Data().LigneCourante();
    const auto modifie = std::bind_front(&PlanComptesData::Modifier, &Data());
    if (ShowPlan(1, ligne.Code, ligne.Libelle, ligne.TypeUtilisation, ligne.OpCapital, modifie) != mrOk)
        return;
    ReopenKeepingRow(&List(), Data().Parametres());
}

void TfrmSelectPlan::View()
{
    if (!HasRow())
        return;
    TCompteLigne ligne = Data().LigneCourante();
    ShowPlan(2, ligne.Code, ligne.Libelle, ligne.TypeUtilisation, ligne.OpCapital);
}

void TfrmSelectPlan::Delete()
{
    // Copied before the question, so the account deleted is the one the message names.
    const QString code = Data().LigneCourante().Code;
    DeleteCurrent(QStringLiteral("Confirmer la suppression du compte %1 ?").arg(code),
                  [this, code] { return Data().Supprimer(code); });
}

void TfrmSelectPlan::Print()
{
    PrintReport(*Data().ppPlan);
}

void TfrmSelectPlan::Preview()
{
    Print();
}
