/*
 * Builds the common body of the list windows and routes commands from the menu, the popup, the
 * keyboard, a double-click and the main window's buttons to virtual operations that each list
 * overrides. The menu's actions hold the enabled state; the popup and the buttons copy it. The
 * main window has one set of list buttons: FormActivate takes it, FormDeactivate gives it back,
 * and the recorded owner decides which window may touch it. SetDataSet ties the grid to its data,
 * and the Reopen methods are variants of one deferred opening that differ in the row they land on.
 */
#include "Select.h"

#include "AlignLayout.h"
#include "DataSetGridLink.h"
#include "ExpandButton.h"
#include "Globales.h"
#include "Main.h"
#include "MavoDBGrid.h"
#include "SearchStrip.h"
#include "SpeedButton.h"
#include "SqlDataSet.h"
#include "ThreadOpenDataSet.h"
#include "Tools.h"
#include "UpperCaseEdit.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace {

QLineEdit *upperCaseEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    SetUpperCase(edit);
    return edit;
}

constexpr int kLargeurControle = 150;
constexpr int kHauteurStatut = 49;
constexpr int kHauteurSelection = 96;

// A folding strip docked at the top that the user cannot close.
TExpandPanel *searchStrip(QWidget *form, const char *name)
{
    auto *strip = new TExpandPanel(form);
    strip->setObjectName(QLatin1String(name));
    strip->SetAlign(TAlign::alTop);
    strip->SetCanClose(false);
    return strip;
}

} // namespace

TfrmSelect::TfrmSelect(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSelect"));
    setWindowTitle(QStringLiteral("Sélection"));
    resize(500, 518);
    SetFormFont(this, PoliceEcran);
    auto *layout = new AlignLayout(this);
    CreatePanels();
    MavoDBGrid1 = new TMavoDBGrid(this);
    MavoDBGrid1->setObjectName(QStringLiteral("MavoDBGrid1"));
    MavoDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MavoDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MavoDBGrid1->verticalHeader()->hide();
    MavoDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter see Return and Enter before the grid handles them.
    MavoDBGrid1->installEventFilter(this);
    layout->addWidget(MavoDBGrid1, TAlign::alClient);
    CreateMenus();
    connect(MavoDBGrid1, &QAbstractItemView::doubleClicked, this, [this] { RunGuarded([this] { mmSelectionModifyClick(); }); });
    // For a scroll area this signal gives viewport coordinates. Mapping from the grid itself would
    // put the popup too high by the height of the column header.
    connect(MavoDBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(MavoDBGrid1->viewport()->mapToGlobal(pos)); });
    // FFormMode already holds fmNone, so this call returns at once. The actions are nevertheless
    // right, since a new QAction is enabled and fmNone counts as writable.
    SetFormMode(fmNone);
}

TfrmSelect::~TfrmSelect()
{
    // Gives the buttons back if this window still owns them, so that the main window keeps no
    // owner pointer to a destroyed window. In a destructor the call runs this class's version, not
    // an override.
    FormDeactivate();
    // The data set and the grid's link may outlive the window while the children go.
    if (FLink)
        FLink->disconnect(this);
    // Qt drops these connections by itself only in the QObject destructor, which runs after this
    // class's members are gone and the child widgets deleted. A rowsShown sent in between would
    // call FormResize on a half-destroyed window.
    if (FDataSet)
        FDataSet->disconnect(this);
}

void TfrmSelect::CreatePanels()
{
    pnStatut = searchStrip(this, "pnStatut");
    Label1 = new QLabel(QStringLiteral("A&tteindre"), pnStatut);
    Edatteindre = upperCaseEdit(pnStatut);
    Edatteindre->setObjectName(QStringLiteral("Edatteindre"));
    Label1->setBuddy(Edatteindre);
    LaySearchStrip(pnStatut, {{Label1, Edatteindre}}, kLargeurControle, kHauteurStatut);

    pnSelection = searchStrip(this, "pnSelection");
    Label3 = new QLabel(QStringLiteral("Sélectionner"), pnSelection);
    cbSelection = new QComboBox(pnSelection);
    cbSelection->setObjectName(QStringLiteral("cbSelection"));
    cbSelection->addItems({QStringLiteral("Tout"), QStringLiteral("Un chapitre"), QStringLiteral("Un compte"),
                           QStringLiteral("Un Chapitre/Compte"), QStringLiteral("Un Code de gestion"),
                           QStringLiteral("Un fournisseur")});
    cbSelection->hide();
    cbSearch = new QComboBox(pnSelection);
    cbSearch->setObjectName(QStringLiteral("cbSearch"));
    cbSearch->setEditable(true);
    // The inner edit receives the typed keys, so the filter goes on it and not on the box. It
    // exists only once the box is editable, hence the order.
    cbSearch->lineEdit()->installEventFilter(this);
    cbSearch->hide();
    Label4 = new QLabel(QStringLiteral("Trier par"), pnSelection);
    cbTri = new QComboBox(pnSelection);
    cbTri->setObjectName(QStringLiteral("cbTri"));
    cbTri->addItems({QStringLiteral("Ordre chronologique"), QStringLiteral("Imputation")});
    cbTri->hide();
    Label2 = new QLabel(QStringLiteral("A&tteindre"), pnSelection);
    Edatteindre2 = upperCaseEdit(pnSelection);
    Edatteindre2->setObjectName(QStringLiteral("Edatteindre2"));
    Edatteindre2->hide();
    Label2->setBuddy(Edatteindre2);
    LaySearchStrip(pnSelection, {{Label3, cbSelection, {cbSearch}}, {Label4, cbTri}, {Label2, Edatteindre2}},
                   kLargeurControle, kHauteurSelection);
    // Connected last on purpose: filling cbSelection moves its index from -1 to 0, and an earlier
    // connection would run the slot before cbSearch exists.
    connect(cbSelection, &QComboBox::currentIndexChanged, this, &TfrmSelect::cbSelectionChange);
}

// Creates one action and ties it to a handler of this class. The handler calls a virtual
// operation, so the override of the actual list window runs although the pointer names TfrmSelect.
QAction *TfrmSelect::menuItem(QMenu *menu, const char *name, const QString &caption, const QString &hint,
                              void (TfrmSelect::*handler)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setStatusTip(hint);
    connect(action, &QAction::triggered, this, [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); });
    return action;
}

void TfrmSelect::CreateMenus()
{
    mmSelection = new QMenu(QStringLiteral("&Sélection"), this);
    mmSelection->setObjectName(QStringLiteral("mmSelection"));
    mmSelection->menuAction()->setStatusTip(QStringLiteral("Menu Sélection."));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));

    struct Item {
        const char *menuName, *popupName;
        QString caption, menuHint, popupHint;
        QKeySequence shortcut;
        void (TfrmSelect::*handler)();
        bool separatorAfter;
    };
    // Each row feeds both menus, with the same caption and handler but separate names and hints.
    // The row order is the menu order and also the index used after the loop: row 2 becomes
    // mmselectionDelete and pmDelete. Adding or moving a row means changing the two array sizes,
    // the loop bound and those assignments together.
    const Item items[] = {
        {"mmSelectionAdd", "pmAdd", QStringLiteral("&Ajouter..."), QStringLiteral("Ajouter un élément."),
         QStringLiteral("Ajouter un élement."), QKeySequence(Qt::Key_Insert), &TfrmSelect::mmSelectionAddClick, false},
        {"mmSelectionModify", "pmModify", QStringLiteral("&Modifier..."), QStringLiteral("Modifier un élément."),
         QStringLiteral("Modifier un élément."), QKeySequence(), &TfrmSelect::mmSelectionModifyClick, false},
        {"mmselectionDelete", "pmDelete", QStringLiteral("&Supprimer"), QStringLiteral("Supprimer un élément."),
         QStringLiteral("Supprimer un élement."), QKeySequence(Qt::Key_Delete), &TfrmSelect::mmselectionDeleteClick, true},
        {"mmSelectionView", "pmView", QStringLiteral("&Visualiser..."), QStringLiteral("Afficher un élement."),
         QStringLiteral("Afficher l'élément."), QKeySequence(), &TfrmSelect::mmSelectionViewClick, true},
        {"mmSelectionPrint", "pmPrint", QStringLiteral("&Imprimer..."), QStringLiteral("Imprimer un élément."),
         QStringLiteral("Imprimer."), QKeySequence(Qt::CTRL | Qt::Key_P), &TfrmSelect::mmSelectionPrintClick, true},
        {"mmRefreshData", "pmRefreshData", QStringLiteral("A&ctualiser"), QStringLiteral("Actualiser les données."),
         QStringLiteral("Actualiser les données."), QKeySequence(Qt::Key_F5), &TfrmSelect::mmRefreshDataClick, false},
    };
    QAction *menuActions[6];
    QAction *popupActions[6];
    for (int i = 0; i < 6; ++i) {
        const Item &it = items[i];
        menuActions[i] = menuItem(mmSelection, it.menuName, it.caption, it.menuHint, it.handler);
        popupActions[i] = menuItem(PopupMenu1, it.popupName, it.caption, it.popupHint, it.handler);
        if (!it.shortcut.isEmpty()) {
            // The window's own keys while the focus is in it; the popup's while it is open.
            menuActions[i]->setShortcut(it.shortcut);
            menuActions[i]->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // This shortcut context looks at the widgets the action was added to. Being in the
            // menu alone would not make Insert, Delete, Ctrl+P or F5 answer while the focus is in
            // the grid.
            addAction(menuActions[i]);
            popupActions[i]->setShortcut(it.shortcut);
            popupActions[i]->setShortcutContext(Qt::WidgetShortcut);
        }
        if (it.separatorAfter) {
            mmSelection->addSeparator();
            PopupMenu1->addSeparator();
        }
    }
    mmSelectionAdd = menuActions[0];
    mmSelectionModify = menuActions[1];
    mmselectionDelete = menuActions[2];
    mmSelectionView = menuActions[3];
    mmSelectionPrint = menuActions[4];
    mmRefreshData = menuActions[5];
    pmAdd = popupActions[0];
    pmModify = popupActions[1];
    pmDelete = popupActions[2];
    pmView = popupActions[3];
    pmPrint = popupActions[4];
    pmRefreshData = popupActions[5];
    // Marks the entry that a double-click on the grid also runs.
    PopupMenu1->setDefaultAction(pmModify);
}

QList<MergedMenu> TfrmSelect::MergedMenus() const
{
    return {MergedMenu{mmSelection, 2}};
}

void TfrmSelect::SetFormMode(TFormMode value)
{
    if (value == FFormMode)
        return;
    FFormMode = value;
    // Only fmReadOnly blocks changes; fmNone leaves them enabled just as fmReadWrite does. View,
    // print and refresh do not depend on the mode.
    const bool writable = value != fmReadOnly;
    for (QAction *item : {mmSelectionAdd, mmSelectionModify, mmselectionDelete})
        item->setEnabled(writable);
    // The popup follows the menu's actions. The main window's buttons are not touched here: they
    // take the new state at the next FormActivate or CopyCommandsToListButtons.
    pmAdd->setEnabled(mmSelectionAdd->isEnabled());
    pmModify->setEnabled(mmSelectionModify->isEnabled());
    pmDelete->setEnabled(mmselectionDelete->isEnabled());
}

void TfrmSelect::mmSelectionModifyClick()
{
    // A double-click or a direct call does not pass through the QAction, so its disabled state has
    // to be tested here.
    if (mmSelectionModify->isEnabled())
        Modify();
}

// --- The main window's list buttons -----------------------------------------

void TfrmSelect::FormActivate()
{
    if (!frmMain)
        return;
    TfrmMain &main = *frmMain;
    main.ToolsBarRef->show();
    // The buttons belong to the main window and can keep their OnClick longer than this window
    // lives. The guarded pointer turns null on destruction, and a late click then does nothing.
    const QPointer<TfrmSelect> self(this);
    const auto bind = [self](TSpeedButton *button, QAction *item, void (TfrmSelect::*handler)()) {
        // A null item means there is no state to copy, so the button is enabled; the refresh
        // button uses this.
        button->setEnabled(!item || item->isEnabled());
        button->OnClick = [self, handler] {
            if (self)
                RunGuarded([self, handler] { ((*self).*handler)(); });
        };
    };
    bind(main.sbAdd, mmSelectionAdd, &TfrmSelect::mmSelectionAddClick);
    bind(main.sbModify, mmSelectionModify, &TfrmSelect::mmSelectionModifyClick);
    bind(main.sbDelete, mmselectionDelete, &TfrmSelect::mmselectionDeleteClick);
    bind(main.sbPrint, mmSelectionPrint, &TfrmSelect::mmSelectionPrintClick);
    bind(main.sbView, mmSelectionView, &TfrmSelect::mmSelectionViewClick);
    bind(main.sbRefresh, nullptr, &TfrmSelect::mmRefreshDataClick);
    // Takes over from any earlier owner. If window A held the buttons and B activates, the owner
    // is B, and a later FormDeactivate of A finds another owner and leaves B's buttons alone.
    main.SetListButtonsOwner(this);
    main.MajToolsBar(GrandsBoutons);
}

// Meant to follow a change in the menu's state while the window is current. The refresh button is
// left out because FormActivate binds it without an action.
void TfrmSelect::CopyCommandsToListButtons()
{
    if (!frmMain || frmMain->ListButtonsOwner() != this)
        return;
    frmMain->sbAdd->setEnabled(mmSelectionAdd->isEnabled());
    frmMain->sbModify->setEnabled(mmSelectionModify->isEnabled());
    frmMain->sbDelete->setEnabled(mmselectionDelete->isEnabled());
    frmMain->sbPrint->setEnabled(mmSelectionPrint->isEnabled());
    frmMain->sbView->setEnabled(mmSelectionView->isEnabled());
}

// Can run more than once: a close calls it and so does the destructor. After the first run the
// owner is null, so the next one stops at the test.
void TfrmSelect::FormDeactivate()
{
    // Another list window may hold the buttons already.
    if (!frmMain || frmMain->ListButtonsOwner() != this)
        return;
    TfrmMain &main = *frmMain;
    main.ToolsBarRef->hide();
    for (TSpeedButton *button : {main.sbAdd, main.sbModify, main.sbDelete, main.sbPrint, main.sbView, main.sbRefresh}) {
        button->setEnabled(false);
        // Drops the stored handler too, so that no command of this window stays attached to the
        // shared button.
        button->OnClick = nullptr;
    }
    main.SetListButtonsOwner(nullptr);
    main.MajToolsBar(GrandsBoutons);
}

// --- Window events -------------------------------------------------------

void TfrmSelect::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The fitting and the first focus belong to the first showing only; showing the window again
    // keeps the size and focus it has.
    if (FShown)
        return;
    FShown = true;
    // The document area already leaves out the status bar; the tool-bar panel is inside it.
    if (ModeFenetres >= 40 && frmMain)
        FitToMainForm(this, 0, VisibleHeight(frmMain->pnToolsBar));
    FormResize();
    // The focus goes to the search edit only when its strip is shown and unfolded, since a folded
    // strip would hide the edit.
    if (pnStatut->isVisible() && pnStatut->State() == esExpand)
        Edatteindre->setFocus();
}

void TfrmSelect::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TfrmSelect::closeEvent(QCloseEvent *event)
{
    // Closing a widget does not necessarily destroy it, so the buttons are released here without
    // waiting for the destructor.
    FormDeactivate();
    QWidget::closeEvent(event);
}

// The grid's columns are those it shows: hidden columns of the query do not count.
void TfrmSelect::FormResize()
{
    QList<int> shown;
    const int columns = MavoDBGrid1->model() ? MavoDBGrid1->model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c)
        if (!MavoDBGrid1->isColumnHidden(c))
            shown << c;
    // Widths are adjusted only for one to four shown columns; wider lists keep the widths they
    // have.
    if (shown.isEmpty() || shown.size() > 4)
        return;
    // The chosen column wins if it is shown. The default of -1 is never among the shown ones, so
    // it falls back to the only column or to the second.
    const int stretched = shown.contains(FStretchedColumn) ? FStretchedColumn : shown.size() == 1 ? shown[0] : shown[1];
    int others = 0;
    for (const int c : std::as_const(shown))
        if (c != stretched)
            others += MavoDBGrid1->columnWidth(c);
    // The stretched column gets what the others leave, less 20 pixels, but at least 64. In a grid
    // 500 wide with others of 80 and 120 it gets 280; with others totalling 450 the remainder of
    // 30 is raised to 64.
    MavoDBGrid1->setColumnWidth(stretched, qMax(64, MavoDBGrid1->width() - others - 20));
}

bool TfrmSelect::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Return and Enter on the grid act as Modify. While Modify is disabled, false hands the key to
    // the grid as usual; true swallows it after the operation has run.
    if (watched == MavoDBGrid1 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        if (!mmSelectionModify->isEnabled())
            return false;
        RunGuarded([this] { Modify(); });
        return true;
    }
    // True drops the original key press, so the letter is not entered a second time in lower case.
    // The conversion is tried only while SaisieMajuscules is set.
    if (watched == cbSearch->lineEdit() && SaisieMajuscules && SendLetterInCapitals(watched, *key))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TfrmSelect::cbSelectionChange()
{
    // Index 0, "Tout", is the one choice that needs no value to search for.
    cbSearch->setVisible(cbSelection->currentIndex() != 0);
}

// --- The grid and its data set -------------------------------------------------

void TfrmSelect::SetDataSet(SqlDataSet *dataSet)
{
    FDataSet = dataSet;
    // The old link goes first, so that two links never drive the same grid; on the first call the
    // pointer is null and the delete does nothing. The previous data set itself is neither closed
    // nor deleted here.
    delete FLink;
    FLink = new DataSetGridLink(MavoDBGrid1, dataSet);
    // Column widths are worked out again whenever the link reports rows shown, since the columns
    // may differ from those of the last resize.
    connect(FLink, &DataSetGridLink::rowsShown, this, &TfrmSelect::FormResize);
}

void TfrmSelect::ReopenKeepingRow(SqlDataSet *dataSet, const QVariantList &params)
{
    // The two flags choose the landing row: true, false keeps the current one; false, true in
    // ReopenAtKey looks for the key; false, false in ReopenAtFirstRow leaves it to the callback.
    OpenDeferred(dataSet, params, {}, {}, true, false);
}

void TfrmSelect::ReopenAtFirstRow(SqlDataSet *dataSet, const QVariantList &params)
{
    // The callback runs after a deferred opening, when the data set may be destroyed or not open;
    // it checks both before moving to the first row.
    QPointer<SqlDataSet> target(dataSet);
    OpenDeferred(dataSet, params, {}, {}, false, false, [target] {
        if (target && target->isOpen())
            target->first();
    });
}

void TfrmSelect::ReopenAtKey(SqlDataSet *dataSet, const QString &keyFields, const QVariantList &keyValues,
                             const QVariantList &params)
{
    OpenDeferred(dataSet, params, keyFields, keyValues, false, true);
}

void TfrmSelect::Reopen(SqlDataSet *dataSet, const QVariantList &params)
{
    // Gives no landing instructions: the row is whatever OpenDeferred's own default arguments lead
    // to.
    OpenDeferred(dataSet, params);
}
