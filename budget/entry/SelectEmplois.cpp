/*
 * Maintains the summary list of posts: a grid of nature, number and comment, a search by the
 * beginning of the nature, and commands that open the post dialog. The list's signals drive
 * DataChange, which keeps menus, context menu and buttons in step with the presence of a row. Add,
 * Modify and Delete write through RecapEmploisData, then reopen the list at a place suited to the
 * change. Printing hands over to the main data module and reads the list again afterwards. The
 * constructor connects the signals before opening the list, so the first opening already updates
 * the commands and the columns.
 */
#include "SelectEmplois.h"

#include "CodeTextDelegate.h"
#include "CommandRegistry.h"
#include "DataSetModel.h"
#include "Emplois.h"
#include "ExpandButton.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "Main.h"
#include "MavoDBGrid.h"
#include "MessageVek.h"
#include "RecapEmploisData.h"
#include "ServiceUnavailable.h"
#include "SqlDataSet.h"
#include "UdmMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <functional>

namespace {

constexpr int kHelpContext = 110;
constexpr int kLargeurRecherche = 20;
constexpr int kLargeurNature = 50;

const QString kNature = QStringLiteral("NATURE");
const QString kNombre = QStringLiteral("NOMBRE");
const QString kCommentaire = QStringLiteral("COMMENTAIRE");

} // namespace

TfrmSelectEmplois::TfrmSelectEmplois(TdmMain &dm, QWidget *parent)
    : TfrmSelect(parent), FdmMain(dm), FData(new RecapEmploisData(dm, this))
{
    setObjectName(QStringLiteral("frmSelectEmplois"));
    setWindowTitle(QStringLiteral("Saisie de l'état récapitulatif des emplois"));
    setProperty(kHelpContextProperty, kHelpContext);
    pnSelection->hide();
    mmSelection->setTitle(QStringLiteral("&Récapitulatif des emplois"));
    Edatteindre->setMaxLength(kLargeurRecherche);
    SetFormMode(fmReadWrite);

    SqlDataSet &list = FData->Liste();
    // The list is attached before SetupGrid, which fetches the grid's model and sets its titles.
    SetDataSet(&list);
    SetupGrid();
    for (auto signal : {&SqlDataSet::opened, &SqlDataSet::closed, &SqlDataSet::rowsReset})
        connect(&list, signal, this, &TfrmSelectEmplois::DataChange);
    connect(&list, &SqlDataSet::currentRowChanged, this, &TfrmSelectEmplois::DataChange);
    connect(Edatteindre, &QLineEdit::textChanged, this, &TfrmSelectEmplois::EdatteindreChange);
    // Gives the commands their state for a list that is not open yet, in case the opening below
    // does not succeed.
    DataChange();
    Reopen(&list, FData->Parametres());
}

TfrmSelectEmplois::~TfrmSelectEmplois()
{
    // The base destructors run after this one, when DataChange may no longer be called on this
    // object; cutting the connections keeps a late signal of the list, such as closed, from
    // reaching it.
    disconnect(&FData->Liste(), nullptr, this, nullptr);
}

// Nature, number and comment, in that order; the number with two decimals,
// written as the family's grids write their texts.
void TfrmSelectEmplois::SetupGrid()
{
    SqlDataSet &list = FData->Liste();
    list.setDisplayHandler(kNombre, [](const DataField &field) {
        return field.isNull() ? QString() : field.asMontant().toString(2);
    });
    // The cast gives null for another model class, and the next lines use it directly, so the grid
    // must already hold a DataSetModel.
    auto *model = qobject_cast<DataSetModel *>(MavoDBGrid1->model());
    model->setColumnTitle(kNature, QStringLiteral("Nature des emplois"));
    model->setColumnTitle(kNombre, QStringLiteral("Nombre"));
    model->setColumnTitle(kCommentaire, QStringLiteral("Commentaire"));
    // The function returns the text unchanged: the delegate serves only to align it to the right.
    // It is created once and reused at each reset; a view does not own its delegates, so the
    // window is its parent.
    auto *nombre = new CodeTextDelegate([](const QString &text) { return text; }, Qt::AlignRight, this);
    // A model reset can rebuild the header's sections, so visibility, order and widths are applied
    // again each time.
    connect(model, &QAbstractItemModel::modelReset, this, [this, nombre] {
        SqlDataSet &list = FData->Liste();
        // The columns are looked up by name below, which needs an open list.
        if (!list.isOpen())
            return;
        QHeaderView *header = MavoDBGrid1->horizontalHeader();
        // Everything is hidden first, so a field added to the query does not appear in the grid by
        // itself.
        for (int c = 0; c < list.fieldCount(); ++c)
            MavoDBGrid1->setColumnHidden(c, true);
        const QString shown[] = {kNature, kNombre, kCommentaire};
        for (int i = 0; i < 3; ++i) {
            const int c = list.columnOf(shown[i]);
            MavoDBGrid1->setColumnHidden(c, false);
            // With six fields the targets are 3, 4 and 5. Moving a column from the left can push
            // an earlier one back, from 3 to 2 for instance, but it stays ahead of the one just
            // moved, so the three appear in order; hidden columns between them do not show. The
            // visual index is read each turn because every move can change it.
            header->moveSection(header->visualIndex(c), list.fieldCount() - 3 + i);
        }
        MavoDBGrid1->setItemDelegateForColumn(list.columnOf(kNombre), nombre);
        MavoDBGrid1->setColumnWidth(list.columnOf(kNature), 260);
        MavoDBGrid1->setColumnWidth(list.columnOf(kNombre), 80);
        FormResize();
    });
}

void TfrmSelectEmplois::DataChange()
{
    const bool row = FData->HasRow();
    // Adding is not in this list, since it needs no current row.
    for (QAction *item : {mmSelectionModify, mmselectionDelete, mmSelectionView, mmSelectionPrint})
        item->setEnabled(row);
    // The context menu copies the main menu's states, so this comes after they are set.
    pmAdd->setEnabled(mmSelectionAdd->isEnabled());
    pmModify->setEnabled(mmSelectionModify->isEnabled());
    pmDelete->setEnabled(mmselectionDelete->isEnabled());
    pmView->setEnabled(mmSelectionView->isEnabled());
    pmPrint->setEnabled(mmSelectionPrint->isEnabled());
    CopyCommandsToListButtons();
}

// The first post whose nature begins with the text, whatever its case.
void TfrmSelectEmplois::EdatteindreChange(const QString &text)
{
    FData->Liste().locatePrefix(kNature, text.left(kLargeurNature));
}

// Appliquer saves the post and opens the next creation at once; a refused
// post keeps its dialog.
void TfrmSelectEmplois::Add()
{
    for (;;) {
        QString nature, commentaire;
        Montant nombre;
        const int result = ShowEmplois(AjoutEnChaine ? 3 : 0, nature, commentaire, nombre,
                                       std::bind_front(&RecapEmploisData::Ajouter, FData));
        if (result != mrOk && result != mrYes) {
            AjoutEnChaine = false;
            return;
        }
        // The nature is searched in capitals, so a post typed as "chef" is looked for as "CHEF" in
        // the current establishment.
        ReopenAtKey(&FData->Liste(), QStringLiteral("NATURE;ETABLISSEMENT_ID"), {nature.toUpper(), EtabCourant},
                    FData->Parametres());
        // mrYes asks for another creation, and the next turn then opens the dialog in mode 3
        // instead of 0.
        AjoutEnChaine = result == mrYes;
        if (!AjoutEnChaine)
            return;
    }
}

void TfrmSelectEmplois::Modify()
{
    if (!FData->HasRow())
        return;
    TEmploi emploi = FData->Courant();
    // The identifier is bound by value ahead of the dialog's arguments, so the write reaches the
    // row read above even if its nature is edited.
    if (ShowEmplois(1, emploi.Nature, emploi.Commentaire, emploi.Nombre,
                    std::bind_front(&RecapEmploisData::Modifier, FData, emploi.Id))
        != mrOk)
        return;
    // The row is found again by identifier because its nature may just have changed.
    ReopenAtKey(&FData->Liste(), QStringLiteral("EMPLOI_ID;ETABLISSEMENT_ID"), {emploi.Id, EtabCourant},
                FData->Parametres());
}

void TfrmSelectEmplois::View()
{
    if (!FData->HasRow())
        return;
    TEmploi emploi = FData->Courant();
    ShowEmplois(2, emploi.Nature, emploi.Commentaire, emploi.Nombre);
}

void TfrmSelectEmplois::Delete()
{
    if (!FData->HasRow())
        return;
    const TEmploi emploi = FData->Courant();
    if (MessageDlgVek(QStringLiteral("Confirmer la suppression de l'emploi %1 ?").arg(emploi.Nature), mkConfirmation,
                      mbYes | mbNo, 0, mbNo)
        != mrYes)
        return;
    // When Supprimer answers false the list is not reopened and keeps its row.
    if (FData->Supprimer(emploi.Id, emploi.Nature))
        ReopenAtFirstRow(&FData->Liste(), FData->Parametres());
}

void TfrmSelectEmplois::Print()
{
    // Print and Preview differ only in this destination number, 0 here and 1 for the preview.
    PrintPieceB14(0);
}

void TfrmSelectEmplois::Preview()
{
    PrintPieceB14(1);
}

// A piece B14 this build cannot print is said so, never taken for printed.
void TfrmSelectEmplois::PrintPieceB14(int destination)
{
    // The list is read again in each outcome: an unavailable service is shown and logged, then
    // falls through to the last line, while another standard exception refreshes first and goes on
    // to the caller.
    try {
        FdmMain.PrintPieceB14(destination, FData->DocTypeB14(), true);
    } catch (const ServiceUnavailable &error) {
        MsgError(error.message());
        DataModuleHelpers::LogError(error.message(), QStringLiteral("Récapitulatif des emplois"));
    } catch (const std::exception &) {
        RefreshData();
        throw;
    }
    RefreshData();
}

void TfrmSelectEmplois::RefreshData()
{
    SqlDataSet &list = FData->Liste();
    // Painting is suspended so that the grid does not flash empty between close and open.
    MavoDBGrid1->setUpdatesEnabled(false);
    list.close();
    // The parameters are given while the list is closed, so the opening that follows uses the
    // current ones.
    list.setParamValues(FData->Parametres());
    list.open();
    MavoDBGrid1->setUpdatesEnabled(true);
    // Clearing a box that held text emits textChanged and so runs a search, which is why it waits
    // until the list is open again.
    Edatteindre->clear();
}

void TfrmSelectEmplois::closeEvent(QCloseEvent *event)
{
    TfrmSelect::closeEvent(event);
    FData->Liste().close();
    // The main window's menus are updated only if that window exists.
    if (frmMain)
        frmMain->MajMenus();
}

void RegisterRecapEmploisWindow(TdmMain &dm)
{
    // The function registered here keeps the pointer and builds a new window each time it is
    // called.
    TdmMain *module = &dm;
    CommandRegistry::RegisterWindow(TFenetre::RecapEmplois, [module] { return new TfrmSelectEmplois(*module); });
}
