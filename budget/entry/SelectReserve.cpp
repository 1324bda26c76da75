/*
 * Shows the reserves in a grid over the list query of a TdmReserve module that the window refers
 * to but does not create. The constructor blocks the change of establishment and connects the
 * layout and command updates before the first read, so that this read already triggers them. The
 * editing commands pass a TReserve copy through the dialog and read the list again after a
 * success. Closing goes through closeEvent, where the workflow's handler answers first; then the
 * list is closed and the change of establishment is given back.
 */
#include "SelectReserve.h"

#include "CodeTextDelegate.h"
#include "CommandRegistry.h"
#include "DataSetModel.h"
#include "ExpandButton.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "Main.h"
#include "MavoDBGrid.h"
#include "MessageVek.h"
#include "Reserve.h"
#include "SpeedButton.h"
#include "SqlDataSet.h"
#include "UdmMain.h"
#include "UdmReserve.h"
#include "WindowFit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

namespace {

const QString kPrint = QStringLiteral("PRINT");
// The values given to ReopenAtKey follow this order: establishment first, then label.
const QString kCle = QStringLiteral("ETABLISSEMENT_ID;LIBELLE");

// The grid's columns after the label, in table order; each title on two
// lines so that the eight columns show side by side.
const std::pair<const char *, const char *> kColonnesMontant[] = {
    {"MONTANT_BILAN", "Montant\ndu bilan"},
    {"MONTANT_NA", "Résultat\nnon affecté"},
    {"MONTANT_DEPOT", "Dépôts et\ncautionnements"},
    {"MONTANT_STOCK", "Valeur\ndes stocks"},
    {"MONTANT_RESERVE", "Réserves\nimmobilisées"},
    {"MONTANT_AUTORISE", "Prélèvements\nautorisés"},
    {"MONTANT_PROPOSE", "Prélèvement\nproposé"},
};

} // namespace

TfrmSelectReserve::TfrmSelectReserve(TdmReserve &dm, QWidget *parent) : TfrmSelect(parent), FdmReserve(dm)
{
    setObjectName(QStringLiteral("frmSelectReserve"));
    setWindowTitle(QStringLiteral("Gestion des réserves - [%1]").arg(EtabCourant));
    setProperty(kHelpContextProperty, kHelpContext);
    pnStatut->hide();
    pnSelection->hide();
    mmSelection->setTitle(QStringLiteral("&Situation des réserves"));
    SetFormMode(fmReadWrite);
    // Nothing of the reserves prints from this window.
    mmSelectionPrint->setEnabled(false);
    pmPrint->setEnabled(false);
    BloqueChangementEtablissement(true);

    SqlDataSet &list = *FdmReserve.tqSelectReserve;
    SetDataSet(&list);
    SetupGrid();
    for (auto signal : {&SqlDataSet::opened, &SqlDataSet::closed, &SqlDataSet::rowsReset})
        connect(&list, signal, this, &TfrmSelectReserve::DataChange);
    connect(&list, &SqlDataSet::currentRowChanged, this, &TfrmSelectReserve::DataChange);
    // The end of the program closes the window too, and says so to its handler.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        // Set before the close request, because closeEvent reads it to override a refusal and to
        // leave the main window alone.
        FFinProgramme = true;
        FermeParProgramme();
    });
    // Gives the commands a correct state before the first read; the signals connected above keep
    // it current afterwards.
    DataChange();
    Reopen(&list, FdmReserve.Parametres());
}

TfrmSelectReserve::~TfrmSelectReserve()
{
    // The query belongs to the module and can still emit while the base classes are being
    // destroyed, when DataChange must no longer be reached.
    disconnect(FdmReserve.tqSelectReserve, nullptr, this, nullptr);
}

// The label, then the seven amounts with the program's amount format.
void TfrmSelectReserve::SetupGrid()
{
    SqlDataSet &list = *FdmReserve.tqSelectReserve;
    auto *model = qobject_cast<DataSetModel *>(MavoDBGrid1->model());
    model->setColumnTitle(kPrint, QStringLiteral("Libellé"));
    QStringList shown{kPrint};
    for (const auto &[field, title] : kColonnesMontant) {
        const QString name = QLatin1String(field);
        list.setDisplayHandler(name, [](const DataField &value) { return TdmMain::MontantGetText(value).trimmed(); });
        model->setColumnTitle(name, QString::fromUtf8(title));
        shown << name;
    }
    // The text passes through unchanged; the delegate serves here to align the amounts to the
    // right.
    auto *montant = new CodeTextDelegate([](const QString &text) { return text; }, Qt::AlignRight, this);
    // The layout is done again at each model reset, as column numbers can be looked up only while
    // the query is open. The titles and handlers above go by field name and need setting just
    // once.
    connect(model, &QAbstractItemModel::modelReset, this, [this, shown, montant] {
        SqlDataSet &list = *FdmReserve.tqSelectReserve;
        if (!list.isOpen())
            return;
        QHeaderView *header = MavoDBGrid1->horizontalHeader();
        // Everything is hidden first, so a query field that is not in the shown list stays out of
        // the grid.
        for (int c = 0; c < list.fieldCount(); ++c)
            MavoDBGrid1->setColumnHidden(c, true);
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const int c = list.columnOf(shown.at(i));
            MavoDBGrid1->setColumnHidden(c, false);
            // Each move shifts other columns, so the visual index is read afresh. With PRINT at
            // column 5 and MONTANT_BILAN at column 2, moving 5 to 0 pushes the amount to position
            // 3, and the next pass moves it from 3 to 1.
            header->moveSection(header->visualIndex(c), int(i));
            if (i > 0)
                MavoDBGrid1->setItemDelegateForColumn(c, montant);
        }
        MavoDBGrid1->setColumnWidth(list.columnOf(kPrint), 220);
        for (qsizetype i = 1; i < shown.size(); ++i)
            MavoDBGrid1->resizeColumnToContents(list.columnOf(shown.at(i)));
        FitSectionsToTitles(header);
        // Comes last because it adds up the final column widths.
        ElargitPourColonnes();
    });
}

// The window is as wide as its columns, within the main window's work area:
// before the frame takes it by an estimate of the grid's surroundings, once
// shown by what its grid lacks.
void TfrmSelectReserve::ElargitPourColonnes()
{
    const QHeaderView *header = MavoDBGrid1->horizontalHeader();
    const int barre = MavoDBGrid1->verticalScrollBar()->sizeHint().width();
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub || !isVisible()) {
        // Inside a frame but not yet visible, the viewport has no useful width; showEvent calls
        // this method again later.
        if (parentWidget())
            return;
        // Not laid out yet: the grid's margins in the window are counted wide.
        constexpr int kMarges = 24;
        const QHeaderView *lignes = MavoDBGrid1->verticalHeader();
        const int voulu = SectionsLength(header) + kMarges + 2 * MavoDBGrid1->frameWidth()
            + (lignes->isHidden() ? 0 : lignes->sizeHint().width()) + barre;
        // The estimate only widens the window, never narrows it.
        if (voulu > width())
            resize(voulu, height());
        return;
    }
    // A hidden scroll bar is counted too, so that its later appearance does not cover the last
    // column. With sections of 900, a viewport of 700 and a hidden bar of 17, 217 is lacking.
    const int manque = SectionsLength(header) - MavoDBGrid1->viewport()->width()
        + (MavoDBGrid1->verticalScrollBar()->isVisible() ? 0 : barre);
    if (manque <= 0)
        return;
    // Without an MDI area the limit equals the wanted width, so the min below cuts nothing.
    const int place = sub->mdiArea() ? sub->mdiArea()->viewport()->width() : sub->width() + manque;
    const int largeur = std::min(sub->width() + manque, place);
    sub->resize(largeur, sub->height());
    // A sub-window of 740 that lacks 217 becomes 957 wide. In an area of 1000 with its left edge
    // at 100 it would end at 1057, so it moves to 43.
    if (sub->x() + largeur > place)
        sub->move(std::max(0, place - largeur), sub->y());
}

void TfrmSelectReserve::showEvent(QShowEvent *event)
{
    TfrmSelect::showEvent(event);
    // Once the frame has laid the window out.
    QTimer::singleShot(0, this, &TfrmSelectReserve::ElargitPourColonnes);
}

void TfrmSelectReserve::DataChange()
{
    const bool row = FdmReserve.HasRow();
    for (QAction *item : {mmSelectionModify, mmselectionDelete, mmSelectionView})
        item->setEnabled(row);
    // The popup items copy the menu items' state, so they must follow the loop above, and the list
    // buttons come after both.
    pmAdd->setEnabled(mmSelectionAdd->isEnabled());
    pmModify->setEnabled(mmSelectionModify->isEnabled());
    pmDelete->setEnabled(mmselectionDelete->isEnabled());
    pmView->setEnabled(mmSelectionView->isEnabled());
    CopyCommandsToListButtons();
}

void TfrmSelectReserve::Add()
{
    TReserve reserve;
    if (ShowReserve(FdmReserve, 0, reserve) != mrOk)
        return;
    ReopenAtKey(FdmReserve.tqSelectReserve, kCle, {EtabCourant, reserve.Libelle}, FdmReserve.Parametres());
}

void TfrmSelectReserve::Modify()
{
    if (!FdmReserve.HasRow())
        return;
    TReserve reserve = FdmReserve.Courant();
    if (ShowReserve(FdmReserve, 1, reserve) != mrOk)
        return;
    // Uses the label as it stands after the dialog, so a renamed reserve is found under its new
    // name.
    ReopenAtKey(FdmReserve.tqSelectReserve, kCle, {EtabCourant, reserve.Libelle}, FdmReserve.Parametres());
}

void TfrmSelectReserve::View()
{
    if (!FdmReserve.HasRow())
        return;
    TReserve reserve = FdmReserve.Courant();
    ShowReserve(FdmReserve, 2, reserve);
}

void TfrmSelectReserve::Delete()
{
    if (!FdmReserve.HasRow())
        return;
    const TReserve reserve = FdmReserve.Courant();
    const QString print = FdmReserve.tqSelectReserve->field(kPrint).asString().trimmed();
    if (MessageDlgVek(QStringLiteral("Confirmer la suppression de la réserve %1 ?").arg(print), mkConfirmation,
                      mbYes | mbNo, 0, mbNo)
        != mrYes)
        return;
    // Deletion goes by the line identifier, not the label. The deleted row cannot be found again,
    // hence the first row; if Supprimer returns false the list is left as it is.
    if (FdmReserve.Supprimer(reserve.Ligne))
        ReopenAtFirstRow(FdmReserve.tqSelectReserve, FdmReserve.Parametres());
}

void TfrmSelectReserve::RefreshData()
{
    SqlDataSet &list = *FdmReserve.tqSelectReserve;
    // Painting is suspended so that the grid does not flash empty between close and open.
    MavoDBGrid1->setUpdatesEnabled(false);
    list.close();
    list.setParamValues(FdmReserve.Parametres());
    list.open();
    MavoDBGrid1->setUpdatesEnabled(true);
}

// --- Closing -------------------------------------------------------------------------

void TfrmSelectReserve::BloqueChangementEtablissement(bool bloque)
{
    if (!frmMain)
        return;
    frmMain->mmChangeEtab->setEnabled(!bloque);
    frmMain->sbSelectEtab->setEnabled(!bloque);
}

void TfrmSelectReserve::RendChangementEtablissement()
{
    // Enabled before MajMenus, so the recomputed menus have the last word on what is available.
    BloqueChangementEtablissement(false);
    if (frmMain)
        frmMain->MajMenus();
}

void TfrmSelectReserve::FermeParProgramme()
{
    // A sub-window asks the widget it holds to close, so closeEvent runs on both paths.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void TfrmSelectReserve::closeEvent(QCloseEvent *event)
{
    if (FFermeture) {
        const bool programme = FFinProgramme || (frmMain && frmMain->FermetureDesFenetres());
        // Starts true, so only a false returned by the handler can keep the window open.
        bool accepte = true;
        RunGuarded([&] {
            accepte = FFermeture(*this, programme ? TFermetureReserves::Programme : TFermetureReserves::Utilisateur);
        });
        // A refusal still counts when the main window is closing its windows, though the handler
        // is told Programme; only the end of the program overrides it.
        if (!accepte && !FFinProgramme) {
            event->ignore();
            return;
        }
    }
    TfrmSelect::closeEvent(event);
    FdmReserve.tqSelectReserve->close();
    // At the end of the program the main window's commands are no longer touched.
    if (FFinProgramme)
        return;
    RendChangementEtablissement();
}

void RegisterReservesWindow(TdmReserve &dm)
{
    // The factory runs after this function has returned and keeps the module's address, so the
    // module must live as long as the registration.
    TdmReserve *module = &dm;
    CommandRegistry::RegisterWindow(TFenetre::Reserves, [module] { return new TfrmSelectReserve(*module); });
}
