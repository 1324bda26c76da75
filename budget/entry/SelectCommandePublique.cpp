/*
 * Presents the procurement forecast rows in a list that can be filtered and sorted, and chains
 * creations or changes without returning to the list between two dialogs. FFiltre and FTri
 * remember the criteria given to the data module, so the printed report uses those of the screen.
 * After each write RefreshAt reads the rows again and looks for one by heading and procedure,
 * since row positions may have changed. The chaining flags select the dialog mode of the next turn
 * and fall back to false when the chain ends.
 */
#include "SelectCommandePublique.h"

#include "CategoriesMarche.h"
#include "CommandePublique.h"
#include "CommandRegistry.h"
#include "EtatPrevisionnelReport.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "MessageVek.h"
#include "ServiceUnavailable.h"
#include "SqlDataSet.h"
#include "Tools.h"
#include "UdmMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

namespace {

constexpr int kHelpContext = 165;

// A missing amount is left blank, which keeps it distinct from an amount of zero.
QString MontantAffiche(const DataField &field)
{
    return field.isNull() ? QString() : TexteFormatMontant(field.asMontant()).trimmed();
}

// The members are filled by position, with the current year's amount before the forecast; the two
// amounts could be swapped here without a compile error.
TSaisieCommandePublique SaisieDe(const TNomenclatureMarche &ligne)
{
    return {ligne.CodeRubrique, ligne.LibelleRubrique, ligne.SeuilN, ligne.Seuil, ligne.Categorie, ligne.Procedure};
}

} // namespace

// The data module is borrowed, not created here, so it must outlive the window.
TfrmSelectCommandePublique::TfrmSelectCommandePublique(TdmMain &dm, TdmSelectCommPuB &data, QWidget *parent)
    : StructureListWindow(dm, data, parent), FData(data)
{
    setObjectName(QStringLiteral("frmSelectCommandePublique"));
    setWindowTitle(QStringLiteral("Commande publique - [") + EtabCourant + u']');
    setProperty(kHelpContextProperty, kHelpContext);
    FData.SaisieAutorisee = dm.IsSaisieAutorisee(EtabCourant);
    // The chosen position is cast straight to TSelectionEPCP, so these labels must stay in the
    // order of that enumeration.
    SetupSearchSelection(
        QStringLiteral("&Commande Publique"),
        {QStringLiteral("Tout"), QStringLiteral("Une catégorie"), QStringLiteral("Une rubrique"),
         QStringLiteral("Une procédure")},
        [this](int selection) { return FData.ValeursSelection(TSelectionEPCP(selection)); },
        [this](int selection, const QString &key) { Selectionne(selection, key); });
    // The same rule holds for TTriEPCP. The sort is stored first, so the report and the list
    // agree, and the list is opened again to show the new order.
    SetupSort({QStringLiteral("Catégorie"), QStringLiteral("Rubrique"), QStringLiteral("Procédure")},
              [this](int tri) {
                  FTri = TTriEPCP(tri);
                  FData.Trier(FTri);
                  List().open();
              });
    SqlDataSet &list = List();
    list.setDisplayHandler(QStringLiteral("SEUIL_EPCP"), &MontantAffiche);
    list.setDisplayHandler(QStringLiteral("SEUIL_EPCP_N"), &MontantAffiche);
    SetupGrid({{QStringLiteral("CATEGORIE"), QStringLiteral("CATEGORIE"), &MotCategorie},
               {QStringLiteral("RUBRIQUE"), QStringLiteral("RUBRIQUE"), {}},
               {QStringLiteral("LIBELLE_ABREGE"), QStringLiteral("PROCEDURE D'ACHAT"), {}},
               {QStringLiteral("SEUIL_EPCP"), QStringLiteral("PREVISIONNEL"), {}},
               {QStringLiteral("SEUIL_EPCP_N"), QStringLiteral("PREVISIONNEL EXERCICE EN COURS"), {}}});
    SetupSearch(QStringLiteral("CODE_RUBRIQUE"), TdmSelectRubriqueMarche::kLargeurCode);
    Edatteindre2->setMaxLength(TdmSelectRubriqueMarche::kLargeurCode);
    // The data module may have served an earlier window, so its selection and sort are set to this
    // window's initial values before the first opening; otherwise the rows could differ from what
    // FFiltre and FTri say.
    FData.Selectionner({});
    FData.Trier(FTri);
    OpenList();
}

void TfrmSelectCommandePublique::closeEvent(QCloseEvent *event)
{
    StructureListWindow::closeEvent(event);
    // The base class can refuse the close; the lock is given back only once the window is really
    // closing.
    if (event->isAccepted())
        FLock.Release();
}

void TfrmSelectCommandePublique::Selectionne(int selection, const QString &key)
{
    FFiltre = {TSelectionEPCP(selection), key};
    FData.Selectionner(FFiltre);
}

void TfrmSelectCommandePublique::RefreshAt(const QString &code, const QString &procedure)
{
    RefreshData();
    SqlDataSet &list = List();
    // Column positions are looked up after the refresh and once for the whole scan.
    const int codes = list.columnOf(QStringLiteral("CODE_RUBRIQUE"));
    const int procedures = list.columnOf(QStringLiteral("LIBELLE_ABREGE"));
    for (int row = 0; row < list.recordCount(); ++row) {
        // The heading is compared without outer blanks on the list's side and whatever its case,
        // so "f10" finds "F10 "; the procedure must match exactly, and an empty one accepts the
        // heading's first row. When nothing matches, the list stays where the refresh left it.
        if (list.valueAt(row, codes).toString().trimmed().compare(code, Qt::CaseInsensitive) == 0
            && (procedure.isEmpty() || list.valueAt(row, procedures).toString() == procedure)) {
            list.setRecNo(row);
            return;
        }
    }
}

// Appliquer writes the row and opens the next creation at once; a row that
// already exists keeps the dialog.
void TfrmSelectCommandePublique::Add()
{
    if (!mmSelectionAdd->isEnabled())
        return;
    const auto insere = [this](const TSaisieCommandePublique &s) {
        return FData.Inserer({s.Rubrique, s.LibelleRubrique, s.Procedure, s.Categorie, s.Montant, s.MontantN});
    };
    for (;;) {
        // Declared inside the loop, so each chained creation starts from an empty entry.
        TSaisieCommandePublique saisie;
        const int result = ShowCommandePublique(AjoutEnChaine ? 3 : 0, saisie, insere);
        // mrOk and mrYes both mean that the row was written, mrYes asking for another turn as
        // well; other answers end the chain.
        if (result != mrOk && result != mrYes) {
            AjoutEnChaine = false;
            return;
        }
        RefreshAt(saisie.Rubrique, saisie.Procedure);
        AjoutEnChaine = result == mrYes;
        if (!AjoutEnChaine)
            return;
    }
}

// Suivant writes the row and opens the next one, until the last.
void TfrmSelectCommandePublique::Modify()
{
    if (!mmSelectionModify->isEnabled())
        return;
    while (HasRow()) {
        // This copy keeps the row's original heading and procedure, which serve as the key for the
        // write and for finding the row again, whatever the dialog returns.
        const TNomenclatureMarche ligne = FData.Courante();
        TSaisieCommandePublique saisie = SaisieDe(ligne);
        const auto modifie = [this, &ligne](const TSaisieCommandePublique &s) {
            // Only the forecast amount is passed on to the write.
            return FData.Modifier(ligne.CodeRubrique, ligne.Procedure, s.Montant);
        };
        const int result = ShowCommandePublique(ModifEnChaine ? 4 : 1, saisie, modifie);
        if (result != mrOk && result != mrYes) {
            ModifEnChaine = false;
            return;
        }
        RefreshAt(ligne.CodeRubrique, ligne.Procedure);
        SqlDataSet &list = List();
        // Row numbers start at 0: with three rows, row 1 gives 2 < 3 and the chain goes on, while
        // row 2 gives 3 < 3 and ends it.
        ModifEnChaine = result == mrYes && list.recNo() + 1 < list.recordCount();
        if (!ModifEnChaine)
            return;
        // RefreshAt stood the list on the row just written, so this step leads to the one after
        // it.
        list.next();
    }
}

void TfrmSelectCommandePublique::View()
{
    if (!HasRow())
        return;
    TSaisieCommandePublique saisie = SaisieDe(FData.Courante());
    ShowCommandePublique(2, saisie);
}

void TfrmSelectCommandePublique::Delete()
{
    if (!mmselectionDelete->isEnabled() || !HasRow())
        return;
    if (MessageDlgVek(QStringLiteral("Confirmez-vous la suppression de cette nomenclature de marché ?"),
                      mkConfirmation, mbYes | mbNo, 0, mbNo)
        != mrYes)
        return;
    const TNomenclatureMarche ligne = FData.Courante();
    SqlDataSet &list = List();
    // The row after it, or the row itself when it is the last.
    const int suivante = list.recNo() + 1 < list.recordCount() ? list.recNo() + 1 : list.recNo();
    // The key is read before the deletion because row numbers no longer hold afterwards. When the
    // last row is deleted, its own key finds nothing and the refreshed list keeps its position.
    const QString code = list.valueAt(suivante, list.columnOf(QStringLiteral("CODE_RUBRIQUE"))).toString().trimmed();
    const QString procedure = list.valueAt(suivante, list.columnOf(QStringLiteral("LIBELLE_ABREGE"))).toString();
    FData.Supprimer(ligne.CodeRubrique, ligne.Procedure);
    RefreshAt(code, procedure);
}

void TfrmSelectCommandePublique::Print()
{
    TEtatPrevisionnelReport report(FData, FdmMain);
    // The callback borrows the local report, so it must run before Print returns.
    PrintReport([this, &report] { report.Apercu(FFiltre, FTri); });
}

void TfrmSelectCommandePublique::Preview()
{
    Print();
}

void RegisterCommandePubliqueWindow(TdmMain &dm)
{
    TdmMain *module = &dm;
    CommandRegistry::RegisterWindow(TFenetre::CommandePublique, [module]() -> QWidget * {
        // Tested when the window is requested rather than at registration, so the command can be
        // registered before the data module exists.
        if (!dmSelectCommPuB)
            throw ServiceUnavailable(QStringLiteral("La commande publique"));
        return new TfrmSelectCommandePublique(*module, *dmSelectCommPuB);
    });
}
