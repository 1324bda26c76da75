/*
 * Drives the budget entry window: a tree of root, two type nodes and chapters on the left, and on
 * the right one of four lists with the amounts around it. OpenChapitres reads the chapters through
 * the deferred opener, FillTree rebuilds nodes and lists from the rows, and selecting a node leads
 * through TreeViewChange to OpenNode, which loads a chapter's lines. MajEnCours is raised while
 * the window fills itself, so that selection changes then open nothing. DonneesPerimees marks data
 * to read again. A chapter that is not balanced holds the selection and keeps the window from
 * closing.
 */
#include "ViewBudget.h"

#include "AlignLayout.h"
#include "CommandRegistry.h"
#include "DBTools.h"
#include "ExpandButton.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "ImageList.h"
#include "Main.h"
#include "MavoDBGrid.h"
#include "MessageVek.h"
#include "PreviewBudget.h"
#include "SelectChapitre.h"
#include "SpeedButton.h"
#include "SqlDataSet.h"
#include "ThreadOpenDataSet.h"
#include "Tools.h"
#include "UdmMain.h"
#include "UdmPrintBudget.h"
#include "UdmSaisie.h"
#include "WindowFit.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

// Set by the constructor and cleared by FormClose, before the object itself is gone; as a QPointer
// it also falls back to null when the window is destroyed in some other way.
QPointer<TfrmViewBudget> frmViewBudget;

namespace {

// The chapter object of a chapter node, kept beside the node's picture number.
constexpr int kChapitreRole = kImageIndexRole + 1;

const QString kTitreFenetre = QStringLiteral("Saisie des pièces de développement");
const QString kErreurCreation = QStringLiteral(
    "Erreur de création de la fenêtre. Fermer toutes les fenêtres ouvertes puis réessayer à nouveau.");

// The tree's selection model asks the window before the current node changes,
// so that an unbalanced chapter keeps the selection whatever moved it (click,
// key, program). A refused change also keeps the view from selecting the row
// it was clicked on.
class GuardedSelectionModel : public QItemSelectionModel
{
public:
    // The callback is asked before the current node changes and shows its own message when it
    // refuses, so the model has only to drop the request.
    GuardedSelectionModel(QAbstractItemModel *model, std::function<bool()> allowChange, QObject *parent)
        : QItemSelectionModel(model, parent), FAllowChange(std::move(allowChange))
    {
    }

    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override
    {
        // Setting the node that is already current passes without a question, so a click on the
        // unbalanced chapter itself brings up no message.
        if (index != currentIndex() && !FAllowChange())
            return;
        QItemSelectionModel::setCurrentIndex(index, command);
    }

    using QItemSelectionModel::select;
    void select(const QItemSelection &selection, QItemSelectionModel::SelectionFlags command) override
    {
        // After a refused change the view still asks to select the clicked row. A selection that
        // leaves out the current node is dropped, so highlight and current node stay together; an
        // empty selection, or one made while nothing is current, passes.
        if (!selection.isEmpty() && currentIndex().isValid() && !selection.contains(currentIndex()))
            return;
        QItemSelectionModel::select(selection, command);
    }

private:
    // Answers whether the current node may be left; the window gives TreeViewChanging here.
    std::function<bool()> FAllowChange;
};

QLabel *valueLabel(QWidget *parent, const char *name, int x, int y, int width)
{
    auto *label = new QLabel(QStringLiteral("0.00"), parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(x, y, width, 17);
    return label;
}

QLabel *caption(const QString &text, QWidget *parent, int x, int y, int width = 130)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(x, y, width, 17);
    return label;
}

// The width of 100 is provisional: eventFilter stretches the line to its panel's width less 15
// whenever the panel is resized. It recognises these lines by their HLine shape.
QFrame *bevel(QWidget *parent, int y)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(4, y, 100, 2);
    return line;
}

// A strip of amounts that folds but cannot be closed, docked in the right part.
TExpandPanel *foldingPanel(QWidget *parent, const char *name, TAlign align, int height)
{
    auto *panel = new TExpandPanel(parent);
    panel->setObjectName(QLatin1String(name));
    panel->SetAlign(align);
    panel->SetCanClose(false);
    AlignLayout::SetHeight(panel, height);
    return panel;
}

// The panel of captions and values inside a strip, below its fold button;
// the window keeps it to the strip's size.
QWidget *innerPanel(TExpandPanel *strip, const char *name)
{
    auto *panel = new QWidget(strip);
    panel->setObjectName(QLatin1String(name));
    // The margins of 20 in width and 14 in height are repeated in eventFilter, which resizes the
    // panel with its strip; change both together. A strip 60 high holds a panel 46 high.
    panel->setGeometry(14, 12, strip->width() - 20, strip->FullHeight() - 14);
    return panel;
}

// Builds a read-only list in which one whole row is selected at a time. A width of 0 leaves the
// column at the header's default size. The list starts hidden, since the four lists share one
// place and AfficheListe decides which one shows.
QTreeWidget *reportList(QWidget *parent, const char *name, const QStringList &captions, const QList<int> &widths)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setRootIsDecorated(false);
    list->setColumnCount(int(captions.size()));
    list->setHeaderLabels(captions);
    for (int c = 0; c < widths.size(); ++c)
        if (widths[c] > 0)
            list->setColumnWidth(c, widths[c]);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAllColumnsShowFocus(true);
    list->hide();
    return list;
}

} // namespace

// Builds the parts in the order in which they need each other: pictures before the tree and lists
// that show them, the splitter before its two sides, the menus before the main window's buttons
// are bound. No data is read here; that waits for the first show.
TfrmViewBudget::TfrmViewBudget(TdmMain &dm, QWidget *parent) : QWidget(parent), FdmMain(dm)
{
    setObjectName(QStringLiteral("frmViewBudget"));
    setWindowTitle(kTitreFenetre);
    setProperty(kHelpContextProperty, kHelpContext);
    resize(734, 334);
    SetFormFont(this, PoliceEcran);
    frmViewBudget = this;

    CreateImages();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    layout->addWidget(Splitter1);
    CreateTree();
    auto *right = new QWidget(Splitter1);
    right->setObjectName(QStringLiteral("pnRight"));
    CreateRightPart(right);
    Splitter1->addWidget(pnTreeView);
    Splitter1->addWidget(right);
    // The right part takes the extra room when the window grows. The starting sizes, 129 and 605,
    // add up to the initial width of 734.
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({129, 605});
    CreateMenus();
    BindMainWindow(true);
    // What another part of the program writes into the budget shows at once.
    connect(&FdmMain, &TdmMain::BudgetModifie, this, [this](const QString &Etab) {
        // A change made for another establishment leaves this window as it is.
        if (Etab == EtabCourant)
            Guarded(&TfrmViewBudget::RelitBudget);
    });
}

TfrmViewBudget::~TfrmViewBudget()
{
    // A window destroyed without going through FormClose still has to give back the tool bar and
    // the print button; after FormClose this has been done already.
    if (!FClosing)
        FormDeactivate();
    // The children go after this class: their last signals must not reach it.
    TreeView->selectionModel()->disconnect(this);
    TreeView->disconnect(this);
    for (QTreeWidget *list : {ListViewInput, ListViewChapitreDepense, ListViewChapitreRecette, ListViewLines})
        list->disconnect(this);
    if (frmViewBudget == this)
        frmViewBudget = nullptr;
}

// The order of the additions is the numbering used elsewhere: OpenNode gives 1 and 2 to the type
// nodes, AddChapitreRow gives 3 and 4 to the chapters, and TypeListDblClick reads 3 or 4 back to
// know a chapter's type. A picture inserted in the middle would break all of these.
void TfrmViewBudget::CreateImages()
{
    const auto picture = [this](QStyle::StandardPixmap p) { return style()->standardIcon(p).pixmap(16, 16); };
    ImageList1 = new ImageList(QSize(16, 16), this);
    ImageList1->Add(picture(QStyle::SP_DirHomeIcon));          // the root
    ImageList1->Add(picture(QStyle::SP_ArrowDown));            // "Dépenses"
    ImageList1->Add(picture(QStyle::SP_ArrowUp));              // "Recettes"
    ImageList1->Add(picture(QStyle::SP_FileDialogListView));   // an expense chapter
    ImageList1->Add(picture(QStyle::SP_FileDialogDetailedView)); // a receipt chapter
    ImageList2 = new ImageList(QSize(16, 16), this);
    for (QStyle::StandardPixmap p : {QStyle::SP_FileIcon, QStyle::SP_FileIcon, QStyle::SP_FileIcon,
                                     QStyle::SP_BrowserReload})
        ImageList2->Add(picture(p));   // 3 marks a line of the boarding-service generation
}

void TfrmViewBudget::CreateTree()
{
    pnTreeView = new QWidget(Splitter1);
    pnTreeView->setObjectName(QStringLiteral("pnTreeView"));
    auto *column = new QVBoxLayout(pnTreeView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    pnTreeViewTitle = new QLabel(QStringLiteral(" Tous les chapitres saisis"), pnTreeView);
    pnTreeViewTitle->setObjectName(QStringLiteral("pnTreeViewTitle"));
    pnTreeViewTitle->setFixedHeight(25);
    pnTreeViewTitle->setFrameShape(QFrame::Panel);
    column->addWidget(pnTreeViewTitle);
    TreeView = new QTreeWidget(pnTreeView);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setHeaderHidden(true);
    TreeView->setFrameShape(QFrame::NoFrame);
    TreeView->setIndentation(19);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    // A double click on a chapter opens its dialog, so it must not fold the node as well.
    TreeView->setExpandsOnDoubleClick(false);
    // Drops arrive at the viewport and are handled in eventFilter, so the viewport itself has to
    // accept them.
    TreeView->viewport()->setAcceptDrops(true);
    column->addWidget(TreeView);

    // A view does not delete the selection model it is given a replacement for, so the old one is
    // kept here and deleted once the new one is in place.
    QItemSelectionModel *old = TreeView->selectionModel();
    TreeView->setSelectionModel(
        new GuardedSelectionModel(TreeView->model(), [this] { return TreeViewChanging(); }, TreeView));
    delete old;
    // The tree widget's own item signals stay with the model it was built with.
    connect(TreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { RunGuarded([this] { TreeViewChange(TreeView->currentItem()); }); });
    connect(TreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The node under the pointer becomes current first, because the menu's commands act on the
        // current node. If the change is refused, the menu still opens and applies to the chapter
        // that was kept.
        if (QTreeWidgetItem *item = TreeView->itemAt(pos))
            TreeView->setCurrentItem(item);
        PopupMenu1->popup(TreeView->viewport()->mapToGlobal(pos));
    });
    // Keys reach the tree widget while mouse and drop events reach its viewport, hence a filter on
    // both.
    TreeView->installEventFilter(this);
    TreeView->viewport()->installEventFilter(this);
}

void TfrmViewBudget::CreateRightPart(QWidget *right)
{
    auto *layout = new AlignLayout(right);
    pnViewTitle = new QWidget(right);
    pnViewTitle->setObjectName(QStringLiteral("pnViewTitle"));
    pnViewTitle->setAutoFillBackground(true);
    QPalette palette = pnViewTitle->palette();
    // The title strip takes the colours of an inactive selection, background and text together, so
    // that the text stays readable whatever the system's theme.
    palette.setColor(QPalette::Window, palette.color(QPalette::Inactive, QPalette::Highlight));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Inactive, QPalette::HighlightedText));
    pnViewTitle->setPalette(palette);
    pnViewTitleText = new QLabel(pnViewTitle);
    pnViewTitleText->setObjectName(QStringLiteral("pnViewTitleText"));
    pnViewTitleText->setGeometry(0, 4, 560, 17);
    imgNode = new QLabel(pnViewTitle);
    imgNode->setObjectName(QStringLiteral("imgNode"));
    imgNode->setFixedSize(16, 16);
    pnViewTitle->installEventFilter(this);
    layout->addWidget(pnViewTitle, TAlign::alTop);
    AlignLayout::SetHeight(pnViewTitle, 25);
    CreateInfoChapitre(right);
    CreateCumulate(right);
    CreateLists(right);
}

void TfrmViewBudget::CreateInfoChapitre(QWidget *right)
{
    epInfoChapitre = foldingPanel(right, "epInfoChapitre", TAlign::alTop, 60);
    pnInfoChapitre = innerPanel(epInfoChapitre, "pnInfoChapitre");
    caption(QStringLiteral("Montant total"), pnInfoChapitre, 8, 2);
    caption(QStringLiteral("Montant affecté"), pnInfoChapitre, 160, 2);
    caption(QStringLiteral("Montant restant à saisir"), pnInfoChapitre, 312, 2, 150);
    bevel(pnInfoChapitre, 21);
    stMontantTotal = valueLabel(pnInfoChapitre, "stMontantTotal", 8, 26, 130);
    stMontantAffecte = valueLabel(pnInfoChapitre, "stMontantAffecte", 160, 26, 130);
    stMontantReste = valueLabel(pnInfoChapitre, "stMontantReste", 312, 26, 130);
    for (QWidget *panel : {static_cast<QWidget *>(epInfoChapitre), pnInfoChapitre})
        panel->installEventFilter(this);
    // Stays hidden until OpenNode reaches a chapter; the root and the type nodes have no amounts
    // of their own to show.
    epInfoChapitre->hide();
}

void TfrmViewBudget::CreateCumulate(QWidget *right)
{
    epCumulate = foldingPanel(right, "epCumulate", TAlign::alBottom, 80);
    pnInfoCumul = innerPanel(epCumulate, "pnInfoCumul");
    caption(QStringLiteral("Dépenses"), pnInfoCumul, 110, 2);
    caption(QStringLiteral("Recettes"), pnInfoCumul, 250, 2);
    caption(QStringLiteral("Solde"), pnInfoCumul, 390, 2);
    bevel(pnInfoCumul, 21);
    caption(QStringLiteral("1°Section :"), pnInfoCumul, 8, 26, 90);
    caption(QStringLiteral("2°Section :"), pnInfoCumul, 8, 46, 90);
    stfsd = valueLabel(pnInfoCumul, "stfsd", 110, 26, 130);
    stfsr = valueLabel(pnInfoCumul, "stfsr", 250, 26, 130);
    stfsSold = valueLabel(pnInfoCumul, "stfsSold", 390, 26, 130);
    stssd = valueLabel(pnInfoCumul, "stssd", 110, 46, 130);
    stssr = valueLabel(pnInfoCumul, "stssr", 250, 46, 130);
    stssSold = valueLabel(pnInfoCumul, "stssSold", 390, 46, 130);
    for (QWidget *panel : {static_cast<QWidget *>(epCumulate), pnInfoCumul})
        panel->installEventFilter(this);
}

// The four lists share one column and one of them shows at a time. The first three have the same
// columns because AddChapitreRow writes the same row into two of them; the columns of the fourth
// follow the field order given in FillLines.
void TfrmViewBudget::CreateLists(QWidget *right)
{
    auto *host = new QWidget(right);
    host->setObjectName(QStringLiteral("pnLists"));
    auto *stack = new QVBoxLayout(host);
    stack->setContentsMargins(0, 0, 0, 0);
    AlignLayout::OfParent(host)->addWidget(host, TAlign::alClient);

    const QStringList chapitres{QStringLiteral("Chapitre"), QStringLiteral("Libellé"),
                                QStringLiteral("Ouvertures de crédits"), QStringLiteral("Prévisions de recettes")};
    ListViewInput = reportList(host, "ListViewInput", chapitres, {80, 200, 180, 180});
    ListViewChapitreDepense = reportList(host, "ListViewChapitreDepense", chapitres, {80, 200, 130, 130});
    ListViewChapitreRecette = reportList(host, "ListViewChapitreRecette", chapitres, {80, 200, 130, 130});
    ListViewLines = reportList(host, "ListViewLines",
                               {QStringLiteral("Compte"), QStringLiteral("Libellé"), QStringLiteral("Gestion"),
                                QStringLiteral("Libellé"), QStringLiteral("Montant"), QStringLiteral("Automatique")},
                               {80, 160, 0, 150, 120, 80});
    ListViewLines->setContextMenuPolicy(Qt::CustomContextMenu);
    // Titles stand over their values: amounts on the right, "Oui" under the
    // centre of "Automatique", a column no wider than its title.
    for (QTreeWidget *list : {ListViewInput, ListViewChapitreDepense, ListViewChapitreRecette})
        for (int c : {2, 3})
            list->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    ListViewLines->headerItem()->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    ListViewLines->headerItem()->setTextAlignment(5, Qt::AlignCenter);
    // Column 1 does the stretching, so the last section must not compete with it for the remaining
    // width.
    ListViewLines->header()->setStretchLastSection(false);
    // The account's label takes the room left, so the last columns stay in view.
    ListViewLines->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (QTreeWidget *list : {ListViewInput, ListViewChapitreDepense, ListViewChapitreRecette, ListViewLines})
        FitSectionsToTitles(list->header());
    for (QTreeWidget *list : {ListViewInput, ListViewChapitreDepense, ListViewChapitreRecette, ListViewLines}) {
        stack->addWidget(list);
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        // The chapter lists keep this image list. For the budget lines OpenNode replaces it with
        // ImageList2, or with none when IconesLignes is off.
        list->setProperty(kSmallImagesProperty, QVariant::fromValue<QObject *>(ImageList1));
    }
    for (QTreeWidget *list : {ListViewChapitreDepense, ListViewChapitreRecette})
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { RunGuarded([this] { MajMenus(); }); });
    // While the lines are being filled the selection may change without the user; the menus are
    // left alone then, and OpenNode brings them up to date once the list is complete.
    connect(ListViewLines, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (MajEnCours == 0)
            RunGuarded([this] { MajMenus(); });
    });
    connect(ListViewLines, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu2->popup(ListViewLines->viewport()->mapToGlobal(pos)); });
    // The window starts on the root, whose list is this one.
    ListViewInput->show();
}

// Routes the command through Guarded, so that a menu entry, its popup twin and the toolbar button
// run the same handler in the same way.
QAction *TfrmViewBudget::menuItem(QMenu *menu, const char *name, const QString &caption, const QString &hint,
                                  void (TfrmViewBudget::*handler)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setStatusTip(hint);
    connect(action, &QAction::triggered, this, [this, handler] { Guarded(handler); });
    return action;
}

void TfrmViewBudget::CreateMenus()
{
    using V = TfrmViewBudget;
    mmPiecesDev = new QMenu(QStringLiteral("&Pièces de développement"), this);
    mmPiecesDev->setObjectName(QStringLiteral("mmPiecesDev"));
    mmPiecesDev->menuAction()->setStatusTip(QStringLiteral("Menu Pièces de développement."));
    QMenu *m = mmPiecesDev;
    mmAdd = menuItem(m, "mmAdd", QStringLiteral("&Ajouter un chapitre..."), QStringLiteral("Ajouter un nouvel élément."),
                     &V::mmAddClick);
    mmModify = menuItem(m, "mmModify", QStringLiteral("&Modifier un chapitre..."),
                        QStringLiteral("Modifier l'élément sélectionné."), &V::mmModifyClick);
    mmDelete = menuItem(m, "mmDelete", QStringLiteral("&Supprimer un chapitre"),
                        QStringLiteral("Supprimer l'élément sélectionné."), &V::mmDeleteClick);
    m->addSeparator();
    mmAddLine = menuItem(m, "mmAddLine", QStringLiteral("Ajouter une &ligne..."),
                         QStringLiteral("Ajouter une ligne budgétaire."), &V::mmAddLineClick);
    mmModifyLine = menuItem(m, "mmModifyLine", QStringLiteral("Modi&fier une ligne..."),
                            QStringLiteral("Modifier une ligne budgétaire."), &V::ListViewLinesDblClick);
    mmDeleteLine = menuItem(m, "mmDeleteLine", QStringLiteral("Suppri&mer une ligne"),
                            QStringLiteral("Supprimer une ligne budgétaire."), &V::mmDeleteLineClick);
    m->addSeparator();
    mmPrint = menuItem(m, "mmPrint", QStringLiteral("&Imprimer..."), QStringLiteral("Imprimer les lignes budgétaires."),
                       &V::mmPrintClick);
    mmPrint->setToolTip(QStringLiteral("Imprimer"));
    mmPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m->addSeparator();
    mmRefreshData = menuItem(m, "mmRefreshData", QStringLiteral("A&ctualiser"),
                             QStringLiteral("Actualiser les données."), &V::mmRefreshDataClick);
    mmRefreshData->setShortcut(QKeySequence(Qt::Key_F5));
    for (QAction *keyed : {mmPrint, mmRefreshData}) {
        // With this context a shortcut belongs to the widgets its action was added to, hence the
        // addAction below: Ctrl+P and F5 answer while the focus is in this window or one of its
        // children.
        keyed->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(keyed);
    }

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // One row describes one popup entry. The last field is the address of the member that receives
    // the new action, which lets the loop below create the entry and store it in one step.
    struct PopupItem {
        QMenu *menu;
        const char *name;
        QString caption, hint;
        void (V::*handler)();
        QAction **target;
    };
    const PopupItem popups[] = {
        {PopupMenu1, "pmAdd", QStringLiteral("&Ajouter un chapitre..."), QStringLiteral("Ajouter un chapitre."),
         &V::mmAddClick, &pmAdd},
        {PopupMenu1, "pmModify", QStringLiteral("&Modifier un chapitre..."), QStringLiteral("Modifier un chapitre."),
         &V::mmModifyClick, &pmModify},
        {PopupMenu1, "pmDelete", QStringLiteral("&Supprimer un chapitre"), QStringLiteral("Supprimer un chapitre."),
         &V::mmDeleteClick, &pmDelete},
        {PopupMenu2, "pmAddLine", QStringLiteral("&Ajouter une ligne..."), QStringLiteral("Ajouter une ligne."),
         &V::mmAddLineClick, &pmAddLine},
        {PopupMenu2, "pmModifyLine", QStringLiteral("&Modifier une ligne..."), QStringLiteral("Modifier une ligne."),
         &V::ListViewLinesDblClick, &pmModifyLine},
        {PopupMenu2, "pmDeleteLine", QStringLiteral("&Supprimer une ligne"), QStringLiteral("Supprimer une ligne."),
         &V::mmDeleteLineClick, &pmDeleteLine},
    };
    for (const PopupItem &item : popups)
        *item.target = menuItem(item.menu, item.name, item.caption, item.hint, item.handler);
    // The default entries are shown in bold; they run the same handlers as a double click on a
    // chapter or a line.
    PopupMenu1->setDefaultAction(pmModify);
    PopupMenu2->setDefaultAction(pmModifyLine);

    // Nothing is selected yet, so these commands start disabled. MajMenus enables them according
    // to the node and the line selected.
    for (QAction *item : {mmModify, mmDelete, mmAddLine, mmModifyLine, mmDeleteLine, pmAdd, pmModify, pmDelete,
                          pmAddLine, pmModifyLine, pmDeleteLine})
        item->setEnabled(false);
}

void TfrmViewBudget::Guarded(void (TfrmViewBudget::*handler)())
{
    // The pointer is tested when the handler is about to run, so a call that comes after the
    // window has gone does nothing.
    const QPointer<TfrmViewBudget> self(this);
    RunGuarded([self, handler] {
        if (self)
            ((*self).*handler)();
    });
}

// --- The main window's commands and buttons -----------------------------------

// While the window is open the working establishment cannot change: its
// commands are disabled, and given back on closing.
void TfrmViewBudget::BindMainWindow(bool open)
{
    if (!frmMain)
        return;
    TfrmMain &main = *frmMain;
    // The SAH commands are disabled while the window is open. On closing they come back only if
    // the working establishment manages SAH, and the question is asked only then.
    const bool sah = !open && FdmMain.GereSAH(EtabCourant);
    for (QAction *item : {main.mmEtab, main.mmChangeEtab, main.mmMigrate ? main.mmMigrate->menuAction() : nullptr})
        if (item)
            item->setEnabled(!open);
    for (TSpeedButton *button : {main.SbEtab, main.sbSelectEtab})
        if (button)
            button->setEnabled(!open);
    if (main.mmSAH)
        main.mmSAH->menuAction()->setEnabled(sah);
    if (main.sbSAH)
        main.sbSAH->setEnabled(sah);
    if (main.sbRefresh)
        main.sbRefresh->setEnabled(open);
    // On closing, the button handlers below stay in place. They hold a QPointer to the window, so
    // they do nothing once it has been destroyed, and the next window to open replaces them.
    if (!open)
        return;
    const QPointer<TfrmViewBudget> self(this);
    const auto bind = [self](TSpeedButton *button, void (TfrmViewBudget::*handler)()) {
        if (button)
            button->OnClick = [self, handler] {
                if (self)
                    self->Guarded(handler);
            };
    };
    bind(main.sbAddChapitre, &TfrmViewBudget::mmAddClick);
    bind(main.sbModifChapitre, &TfrmViewBudget::mmModifyClick);
    bind(main.sbDeleteChapitre, &TfrmViewBudget::mmDeleteClick);
    bind(main.sbAddLines, &TfrmViewBudget::mmAddLineClick);
    bind(main.sbModifLines, &TfrmViewBudget::ListViewLinesDblClick);
    bind(main.sbDeleteLines, &TfrmViewBudget::mmDeleteLineClick);
    bind(main.sbRefresh, &TfrmViewBudget::mmRefreshDataClick);
}

QList<MergedMenu> TfrmViewBudget::MergedMenus() const
{
    return {MergedMenu{mmPiecesDev, 2}};
}

// Takes over the main window's shared buttons each time this window becomes current. The print
// handler must be set again here, because FormDeactivate removes it.
void TfrmViewBudget::FormActivate()
{
    if (!frmMain)
        return;
    TfrmMain &main = *frmMain;
    main.ToolsBarBudget->show();
    main.sbPrint->setEnabled(mmPrint->isEnabled());
    const QPointer<TfrmViewBudget> self(this);
    main.sbPrint->OnClick = [self] {
        if (self)
            self->Guarded(&TfrmViewBudget::mmPrintClick);
    };
    // A list window that was current took the refresh button with it.
    main.sbRefresh->setEnabled(true);
    main.sbRefresh->OnClick = [self] {
        if (self)
            self->Guarded(&TfrmViewBudget::mmRefreshDataClick);
    };
    MajMenus();
    main.MajToolsBar(GrandsBoutons);
}

// Hides the budget tool bar and takes the print button out of use, handler included, so that it
// cannot print the budget from another window. It can run more than once without further effect on
// these buttons: FormClose and the destructor call it too.
void TfrmViewBudget::FormDeactivate()
{
    if (!frmMain)
        return;
    TfrmMain &main = *frmMain;
    main.ToolsBarBudget->hide();
    main.sbPrint->setEnabled(false);
    main.sbPrint->OnClick = nullptr;
    main.MajToolsBar(GrandsBoutons);
}

// --- Opening and closing ----------------------------------------------------------

void TfrmViewBudget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window may be shown many times, after being minimised for instance; the opening work
    // belongs to the first time alone.
    if (FShown)
        return;
    FShown = true;
    FormShow();
}

void TfrmViewBudget::FormShow()
{
    if (ModeFenetres < 40) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->showMaximized();
    } else if (frmMain) {
        FitToMainForm(this, 0, VisibleHeight(frmMain->pnToolsBar));
    }
    // The tree is built on the next turn of the event loop, once the window shows.
    const QPointer<TfrmViewBudget> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->InitTree();
    });
    // OpenCumuls does nothing unless DonneesPerimees is raised, and FillTree lowers that flag.
    // Asking for the totals here, ahead of the timer that builds the tree, gets the request in
    // before the first filling.
    Guarded(&TfrmViewBudget::OpenCumuls);
}

void TfrmViewBudget::closeEvent(QCloseEvent *event)
{
    // Starts at true so that the window can still be closed if RunGuarded comes back without an
    // answer from the check.
    bool canClose = true;
    RunGuarded([this, &canClose] { canClose = FormCloseQuery(); });
    if (!canClose) {
        event->ignore();
        return;
    }
    // FormClose runs while the window and its widgets are still whole, and only after the balance
    // check has passed; from here on the closing is not refused.
    FormClose();
    QWidget::closeEvent(event);
    // Closed by itself rather than through its frame, the window leaves an
    // empty frame behind: it goes too once the window is gone.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        QTimer::singleShot(0, sub, [sub] { sub->close(); });
}

// Applies the rule of TreeViewChanging to closing: the current chapter has to be balanced before
// it is left.
bool TfrmViewBudget::FormCloseQuery()
{
    if (IsChapitreEquilibre(Selected()))
        return true;
    BalanceRefused();
    return false;
}

void TfrmViewBudget::FormClose()
{
    // Raised first, because the destructor reads it to know that FormDeactivate has already run.
    FClosing = true;
    FormDeactivate();
    frmViewBudget = nullptr;
    BindMainWindow(false);
    if (frmMain)
        frmMain->MajMenus();
    // The module may be gone by now when the whole program closes. Otherwise the queries are
    // closed, so that the next window starts from rows read afresh.
    if (dmSaisie)
        for (SqlDataSet *query : {dmSaisie->tqSelectCurrentBudget, dmSaisie->tqSelectBudgets,
                                  dmSaisie->tqGetViewChapitres, dmSaisie->tqCalculCumulate})
            query->close();
}

// --- The tree ------------------------------------------------------------------------

TInfoChapitre *TfrmViewBudget::Chapitre(const QTreeWidgetItem *Noeud)
{
    if (!Noeud)
        return nullptr;
    // The node holds the address of its chapter object as an integer. The object belongs to
    // FChapitres, so the address is good until that list is cleared. The root and the type nodes
    // have no such data, which reads as 0 and gives null; callers use that to tell a chapter node
    // from the others.
    return reinterpret_cast<TInfoChapitre *>(Noeud->data(0, kChapitreRole).value<quintptr>());
}

// Counts the parents: 0 for the root, 1 for "Dépenses" and "Recettes", 2 for a chapter. A null
// node also answers 0, so a caller that must tell it from the root tests the pointer first.
int TfrmViewBudget::Niveau(const QTreeWidgetItem *Noeud)
{
    int niveau = 0;
    for (const QTreeWidgetItem *p = Noeud ? Noeud->parent() : nullptr; p; p = p->parent())
        ++niveau;
    return niveau;
}

QTreeWidgetItem *TfrmViewBudget::Selected() const
{
    return TreeView->currentItem();
}

void TfrmViewBudget::InitTree()
{
    try {
        const Raised updating(MajEnCours);
        TreeView->clear();
        NoeudDepenses = NoeudRecettes = nullptr;
        ChapitreCourant = nullptr;
        // The chapter objects go after the nodes that point at them, so that no node is left
        // holding a dead address.
        FChapitres.clear();
        auto *root = new QTreeWidgetItem(TreeView, {QStringLiteral("Chapitres saisis")});
        SetItemPicture(root, ImageList1, 0);
        // Selected now, so that the tree's first filling does not open it a second time.
        TreeView->setCurrentItem(root);
        // Opened by hand because MajEnCours is raised: TreeViewChange has set the title and the
        // list for the root but has left the opening out.
        OpenNode(root);
    } catch (const std::exception &) {
        MsgError(kErreurCreation);
    }
}

// Loads what the node needs and returns it, or null when there was no node or when the tree was
// rebuilt under it. A caller that goes on working with the node must use the returned value.
QTreeWidgetItem *TfrmViewBudget::OpenNode(QTreeWidgetItem *Noeud)
{
    if (!Noeud)
        return nullptr;
    const int niveau = Niveau(Noeud);
    epInfoChapitre->setVisible(niveau > 1);
    // Filling the lines lets queued work run: no double click meanwhile.
    QScopedValueRollback<bool> detache(FDblClickDetache, FDblClickDetache || NiveauPrecedent == 1);
    if (niveau == 0) {
        // The type nodes are created once for the life of the tree; FillTree replaces their
        // children and keeps the nodes themselves.
        if (!NoeudDepenses) {
            NoeudDepenses = new QTreeWidgetItem(Noeud, {QStringLiteral("Dépenses")});
            SetItemPicture(NoeudDepenses, ImageList1, 1);
            NoeudRecettes = new QTreeWidgetItem(Noeud, {QStringLiteral("Recettes")});
            SetItemPicture(NoeudRecettes, ImageList1, 2);
        }
        OpenChapitres();
    } else if (niveau == 1) {
        // The chapter lists are filled together with the tree, so a type node reads again only
        // when the data is marked stale, whereas the root reads again each time it is opened.
        if (DonneesPerimees)
            OpenChapitres();
    } else {
        ChapitreCourant = Chapitre(Noeud);
        // The lines must be read before FillLines copies them into the list.
        FiltreLignes(Noeud, DonneesPerimees);
        AfficheInfoChapitre(Noeud);
        ListViewLines->setProperty(kSmallImagesProperty, QVariant::fromValue<QObject *>(IconesLignes ? ImageList2 : nullptr));
        // FillTree raises this number at each rebuild. If it was 4 here and is 5 after FillLines,
        // the node has been deleted meanwhile, and the function leaves without touching it.
        const int generation = FGenerationArbre;
        FillLines();
        // The tree was rebuilt meanwhile: the node and its chapter are gone.
        if (generation != FGenerationArbre)
            return nullptr;
        // From now on a double click on this chapter's node opens its dialog; TreeViewDblClick
        // ignores a chapter whose lines have not been shown yet.
        if (TInfoChapitre *chapitre = Chapitre(Noeud))
            chapitre->LignesAffichees = true;
        // Reads the same chapter in the running year, not the fiscal year of the window, for the
        // sums that GetMontantEnCours gives.
        dmSaisie->OpenBudgetEnCours(EtabCourant, Noeud->text(0), AnneeEnCours);
    }
    // Set at the very end: TreeViewChange and the double click lock above both need the level of
    // the node that was open before this one.
    NiveauPrecedent = niveau;
    MajMenus();
    return Noeud;
}

void TfrmViewBudget::OpenChapitres()
{
    const QPointer<TfrmViewBudget> self(this);
    // The rows may arrive after the window has been closed, hence the QPointer; when the window is
    // still there, FillTree takes over.
    OpenDeferred(dmSaisie->tqGetViewChapitres, {EtabCourant, AnneeExercice}, {}, {}, false, false, [self] {
        if (self)
            self->Guarded(&TfrmViewBudget::FillTree);
    });
}

void TfrmViewBudget::RelitBudget()
{
    // The tree is not built yet: its first filling reads what is stored.
    if (!NoeudDepenses)
        return;
    QTreeWidgetItem *noeud = Selected();
    const TInfoChapitre *chapitre = Chapitre(noeud);
    // The choice is kept as code and type, since FillTree deletes the nodes and the chapter
    // objects. A chapter keeps both texts, a type node keeps only "D" or "R", and the root keeps
    // neither, which sends FillTree back to the root.
    ChapitreAReselectionner = chapitre ? chapitre->Chapitre : QString();
    TypeAReselectionner = chapitre ? chapitre->TypeChapitre
                          : noeud == NoeudDepenses ? QStringLiteral("D")
                          : noeud == NoeudRecettes ? QStringLiteral("R")
                                                   : QString();
    // Has to be raised before the calls below: OpenCumuls returns at once without it.
    DonneesPerimees = true;
    OpenChapitres();
    OpenCumuls();
}

void TfrmViewBudget::FillLines()
{
    // Raises MajEnCours for the time of the filling, so that the selection changes it causes do
    // not recompute the menus row by row.
    const Raised updating(MajEnCours);
    // The six fields stand in the order of the six columns created in CreateLists; a change to one
    // list needs the same change in the other.
    QueryToListViewEx(*dmSaisie->tqSelectBudgets, ListViewLines, false, LibelleCompteUnique, {1, 3}, nullptr, {},
                      {QStringLiteral("COMPTE_ID"), QStringLiteral("LIBELLE"), QStringLiteral("GESTION_ID"),
                       QStringLiteral("LIBELLE1"), QStringLiteral("MONTANT"), QStringLiteral("GENERATION_AUTO")});
    for (int i = 0; i < ListViewLines->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ListViewLines->topLevelItem(i);
        // The header's alignment does not carry over to the rows, so each item gets its own.
        item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(5, Qt::AlignCenter);
    }
}

// Rebuilds the chapter nodes and the three chapter lists from the rows just read, then goes back
// to the node that was current before. The rebuilding runs with MajEnCours raised; the reselection
// comes after that block, so that it opens its node in the normal way.
void TfrmViewBudget::FillTree()
{
    SqlDataSet &view = *dmSaisie->tqGetViewChapitres;
    {
        // The chapter nodes go: the selection moves without opening anything.
        const Raised updating(MajEnCours);
        TreeView->setUpdatesEnabled(false);
        // Runs even if a row fails, so the tree does not stay frozen. It also lowers
        // DonneesPerimees before the reselection below; otherwise selecting a type node would find
        // the data stale, read the chapters again and come back here.
        const auto resume = qScopeGuard([this] {
            TreeView->setUpdatesEnabled(true);
            TreeView->expandAll();
            DonneesPerimees = false;
        });
        // Tells an OpenNode still at work that its node is about to be deleted.
        ++FGenerationArbre;
        // The nodes are deleted before FChapitres is cleared, since they hold the addresses of its
        // objects.
        for (QTreeWidgetItem *type : {NoeudDepenses, NoeudRecettes})
            if (type)
                qDeleteAll(type->takeChildren());
        ChapitreCourant = nullptr;
        FChapitres.clear();
        for (QTreeWidget *list : {ListViewChapitreDepense, ListViewChapitreRecette, ListViewInput})
            list->clear();
        // When the query is not open, the tree is left with its two type nodes and no chapter.
        if (view.isOpen() && NoeudDepenses)
            for (int row = 0; row < view.recordCount(); ++row)
                AddChapitreRow(row);
    }
    // A remembered chapter comes first, then a remembered type. A chapter that no longer exists
    // finds no node and falls back to the root.
    QTreeWidgetItem *target = nullptr;
    if (!ChapitreAReselectionner.isEmpty())
        target = FindChapitreNode(ChapitreAReselectionner, TypeAReselectionner);
    else if (!TypeAReselectionner.isEmpty())
        target = TypeAReselectionner == QStringLiteral("D") ? NoeudDepenses : NoeudRecettes;
    // Emptied before the selection moves, so that a later filling does not return to an old
    // choice.
    ChapitreAReselectionner.clear();
    TypeAReselectionner.clear();
    if (!target)
        target = TreeView->topLevelItem(0);
    // If the target is already current no change is signalled and nothing opens. That is what
    // stops the root from reading the chapters over and over, as each filling ends by selecting it
    // again.
    if (target)
        TreeView->setCurrentItem(target);
    emit ArbreRempli();
}

void TfrmViewBudget::AddChapitreRow(int row)
{
    const SqlDataSet &view = *dmSaisie->tqGetViewChapitres;
    const auto text = [&](int column) { return view.valueAt(row, column).toString(); };
    const auto amount = [&](int column) { return Montant::fromSqlValue(view.valueAt(row, column)); };
    // The columns are read by position, in the order of the view: code, label, amount, expenses,
    // receipts, allocated, service, type, still to allocate. A change to the procedure's column
    // order has to be followed here.
    const QString type = text(7);
    const bool depense = type == QStringLiteral("D");
    auto chapitre = std::make_unique<TInfoChapitre>(text(0).trimmed(), text(1), EtabCourant, text(6), type);
    chapitre->Total = amount(2);
    // The total of the lines entered comes from the expense column for type "D" and from the
    // receipt column for any other type.
    chapitre->Saisi = amount(depense ? 3 : 4);
    chapitre->Affecte = amount(5);
    chapitre->ResteAAffecter = amount(8);

    auto *node = new QTreeWidgetItem(depense ? NoeudDepenses : NoeudRecettes, {chapitre->Chapitre});
    SetItemPicture(node, ImageList1, depense ? 3 : 4);
    // The address stays good after the object is moved into FChapitres below, because moving a
    // unique_ptr does not move what it points to.
    node->setData(0, kChapitreRole, QVariant::fromValue(reinterpret_cast<quintptr>(chapitre.get())));

    // The lists show each chapter's amount, the credits its type opens or
    // the receipts it plans, so that their rows add up to the section totals;
    // the total of its lines, which may still fall short of it (an amount the
    // boarding service left to assign by hand), shows on the chapter itself.
    const QString montant = TexteMontant(chapitre->Total);
    const QString zero = TexteMontant(Montant());
    const QStringList columns{chapitre->Chapitre, text(1), depense ? montant : zero, depense ? zero : montant};
    // The chapter goes into the list of its type and into the list of all chapters. An expense of
    // 500 shows 500 under the credits and zero under the receipts; a receipt shows the reverse.
    for (QTreeWidget *list : {depense ? ListViewChapitreDepense : ListViewChapitreRecette, ListViewInput}) {
        auto *item = new QTreeWidgetItem(list, columns);
        SetItemPicture(item, ImageList1, depense ? 3 : 4);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    }
    FChapitres.push_back(std::move(chapitre));
}

QTreeWidgetItem *TfrmViewBudget::FindChapitreNode(const QString &Chapitre, const QString &TypeChapitre) const
{
    // The branch is chosen by type because one code can stand under both; any type other than "D"
    // is looked for under the receipts.
    QTreeWidgetItem *parent = TypeChapitre == QStringLiteral("D") ? NoeudDepenses : NoeudRecettes;
    if (!parent)
        return nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *node = parent->child(i);
        const TInfoChapitre *info = this->Chapitre(node);
        // The chapter is matched on the trimmed code, as AddChapitreRow trims it before naming the
        // node.
        if (node->text(0) == Chapitre.trimmed() && info && info->TypeChapitre == TypeChapitre)
            return node;
    }
    return nullptr;
}

// Answers the selection model before the current node changes. While the window fills itself the
// move passes without a check, since nodes are then being removed and the selection has to follow.
bool TfrmViewBudget::TreeViewChanging()
{
    if (MajEnCours > 0 || IsChapitreEquilibre(Selected()))
        return true;
    BalanceRefused();
    return false;
}

QString TfrmViewBudget::Titre(QTreeWidgetItem *Noeud) const
{
    const QString blanc = QStringLiteral(" ");
    switch (Niveau(Noeud)) {
    case 0: return QStringLiteral("%1Information sur les %2").arg(blanc, Noeud->text(0));
    case 1: return QStringLiteral("%1Information sur les Chapitres de %2").arg(blanc, Noeud->text(0));
    default: {
        const TInfoChapitre *chapitre = Chapitre(Noeud);
        const QString libelle = chapitre ? chapitre->Libelle.trimmed() : QString();
        // The three texts are put in by a single call, so a percent sign with a digit inside a
        // label is not taken for a placeholder. A chapter with a blank label gets a replacement
        // text.
        return QStringLiteral("%1Lignes budgétaires du Chapitre %2 - %3")
            .arg(blanc, Noeud->text(0), libelle.isEmpty() ? QStringLiteral("(Pas de libellé)") : libelle);
    }
    }
}

void TfrmViewBudget::TreeViewChange(QTreeWidgetItem *Noeud)
{
    // Called even without a node, so that the title's picture does not keep showing the previous
    // one.
    DrawNodeImage(Noeud);
    if (!Noeud) {
        pnViewTitleText->clear();
        return;
    }
    const int niveau = Niveau(Noeud);
    pnViewTitleText->setText(Titre(Noeud));
    // The two type nodes have different lists, so level 1 always chooses again: going from
    // "Dépenses" to "Recettes" is 1 to 1 yet changes the list. Going from one chapter to another
    // stays on the lines and needs no change.
    if (niveau == 1 || niveau != NiveauPrecedent)
        AfficheListe(niveau);
    // While MajEnCours is raised the title and the list follow the selection but nothing is read;
    // whoever raised it sees to the opening.
    if (MajEnCours == 0)
        OpenNode(Noeud);
}

void TfrmViewBudget::DrawNodeImage(QTreeWidgetItem *Noeud)
{
    const int index = Noeud ? Noeud->data(0, kImageIndexRole).toInt() : 0;
    imgNode->setPixmap(ImageList1->Picture(index));
}

// The level alone does not separate the two type nodes, so the current node decides between their
// lists. Levels from 2 on show the budget lines.
void TfrmViewBudget::AfficheListe(int Niveau)
{
    QTreeWidget *shown = ListViewLines;
    if (Niveau == 0)
        shown = ListViewInput;
    else if (Niveau == 1)
        shown = Selected() == NoeudDepenses ? ListViewChapitreDepense : ListViewChapitreRecette;
    for (QTreeWidget *list : {ListViewInput, ListViewChapitreDepense, ListViewChapitreRecette, ListViewLines})
        list->setVisible(list == shown);
}

// Reads the lines of one chapter. Rouvrir counts only when there is no node, where it closes the
// query; with a node the lines are read again in any case.
void TfrmViewBudget::FiltreLignes(QTreeWidgetItem *Noeud, bool Rouvrir)
{
    SqlDataSet &lignes = *dmSaisie->tqSelectBudgets;
    if (!Noeud) {
        // No chapter: the next one opened reads its lines afresh.
        if (Rouvrir)
            lignes.close();
        return;
    }
    // The chapter's own lines, read each time it opens: a few dozen rows however large the year.
    const TInfoChapitre *chapitre = Chapitre(Noeud);
    const QString code = Noeud->text(0).trimmed();
    const QString type = chapitre ? chapitre->TypeChapitre.trimmed() : QString();
    // Closed first, so that the parameters and the filter text change while no rows of the
    // previous chapter are held.
    lignes.close();
    lignes.setParam(QStringLiteral("AEtab"), EtabCourant);
    lignes.setParam(QStringLiteral("AYear"), AnneeExercice);
    lignes.setParam(QStringLiteral("ACFA"), QString(TypeSACDEtabCourant));
    lignes.setParam(QStringLiteral("AChapitre"), code);
    lignes.setParam(QStringLiteral("AType"), type.left(1));
    lignes.setFiltered(false);
    // Chapter "60" of type "D" gives "60|D", which tqSelectBudgetsFilterRecord splits at the bar
    // again. The filter is off while the text changes.
    FiltreLignesChapitre = code + QLatin1Char('|') + type;
    lignes.setFiltered(true);
    // Opened directly rather than through the deferred opener, because OpenNode copies the rows
    // into the list right after this call.
    lignes.open();
}

// --- Amounts -----------------------------------------------------------------------------

void TfrmViewBudget::OpenCumuls()
{
    // The totals are read only while the data is marked stale, so a caller that wants fresh ones
    // raises DonneesPerimees first.
    if (!DonneesPerimees)
        return;
    const QPointer<TfrmViewBudget> self(this);
    OpenDeferred(dmSaisie->tqCalculCumulate, {EtabCourant, AnneeExercice}, {}, {}, false, false, [self] {
        if (self)
            self->Guarded(&TfrmViewBudget::AfficheCumuls);
    });
}

QString TfrmViewBudget::TexteMontant(const Montant &value)
{
    return TexteFormatMontant(value).trimmed();
}

void TfrmViewBudget::AfficheCumuls()
{
    const SqlDataSet &cumuls = *dmSaisie->tqCalculCumulate;
    // Without a row the last known totals stay. The four positions are the first section's
    // expenses and receipts, then the second's.
    if (cumuls.isOpen() && !cumuls.isEmpty()) {
        TotalFSD = Montant::fromSqlValue(cumuls.value(0));
        TotalFSR = Montant::fromSqlValue(cumuls.value(1));
        TotalSSD = Montant::fromSqlValue(cumuls.value(2));
        TotalSSR = Montant::fromSqlValue(cumuls.value(3));
    }
    stfsd->setText(TexteMontant(TotalFSD));
    stfsr->setText(TexteMontant(TotalFSR));
    // A balance is receipts less expenses: 1000 received against 1200 spent shows -200.
    stfsSold->setText(TexteMontant(TotalFSR - TotalFSD));
    stssd->setText(TexteMontant(TotalSSD));
    stssr->setText(TexteMontant(TotalSSR));
    stssSold->setText(TexteMontant(TotalSSR - TotalSSD));
}

void TfrmViewBudget::AfficheInfoChapitre(QTreeWidgetItem *Noeud)
{
    const TInfoChapitre *chapitre = Chapitre(Noeud);
    stMontantTotal->setText(TexteMontant(chapitre ? chapitre->Total : Montant()));
    stMontantAffecte->setText(TexteMontant(chapitre ? chapitre->Affecte : Montant()));
    // What is left to enter is the chapter's amount less the total of its lines: 5000 with 3200
    // entered leaves 1800. Without a chapter the three labels show zero.
    stMontantReste->setText(TexteMontant(chapitre ? chapitre->Total - chapitre->Saisi : Montant()));
}

// --- Commands ---------------------------------------------------------------------------

int TfrmViewBudget::CountLignesGenerees(QTreeWidgetItem *Noeud) const
{
    if (!Chapitre(Noeud))
        return 0;
    int count = 0;
    // Counts the rows on display rather than those of the node, so the answer fits the node only
    // while its own lines are in the list, as they are after OpenNode.
    for (int i = 0; i < ListViewLines->topLevelItemCount(); ++i)
        if (IsGenerated(ListViewLines->topLevelItem(i)))
            ++count;
    return count;
}

// Works out the state of each command once, from the node and the line selected, and copies it to
// the popup entries and the toolbar buttons. It needs the lines list already filled, hence its
// place at the end of OpenNode.
void TfrmViewBudget::MajMenus()
{
    QTreeWidgetItem *noeud = Selected();
    const bool chapitre = Chapitre(noeud) != nullptr;
    const QTreeWidgetItem *ligne = SelectedLine();
    mmAdd->setEnabled(true);
    // A single generated line is enough to bar the deletion of its chapter.
    mmDelete->setEnabled(chapitre && CountLignesGenerees(noeud) == 0);
    mmModify->setEnabled(chapitre);
    mmAddLine->setEnabled(chapitre);
    // A generated line can be neither modified nor deleted by hand; the command also needs a
    // chapter as the current node.
    const bool ligneModifiable = ligne && !IsGenerated(ligne) && chapitre;
    mmModifyLine->setEnabled(ligneModifiable);
    mmDeleteLine->setEnabled(ligneModifiable);
    const std::pair<QAction *, QAction *> twins[] = {{pmAdd, mmAdd},           {pmModify, mmModify},
                                                     {pmDelete, mmDelete},     {pmAddLine, mmAddLine},
                                                     {pmModifyLine, mmModifyLine}, {pmDeleteLine, mmDeleteLine}};
    for (const auto &[copy, item] : twins)
        copy->setEnabled(item->isEnabled());
    if (!frmMain)
        return;
    TfrmMain &main = *frmMain;
    const std::pair<TSpeedButton *, QAction *> buttons[] = {
        {main.sbAddChapitre, mmAdd},  {main.sbModifChapitre, mmModify},   {main.sbDeleteChapitre, mmDelete},
        {main.sbAddLines, mmAddLine}, {main.sbModifLines, mmModifyLine}, {main.sbDeleteLines, mmDeleteLine}};
    for (const auto &[button, item] : buttons)
        if (button)
            button->setEnabled(item->isEnabled());
}

void TfrmViewBudget::mmAddClick()
{
    // An unbalanced chapter blocks the addition of another one just as it blocks a change of node.
    if (IsChapitreEquilibre(Selected()))
        EditChapitre(0, QString(), Montant(), Montant(), Montant(), Montant(), QString());
    else
        BalanceRefused();
}

void TfrmViewBudget::mmModifyClick()
{
    ModifyChapitre(Selected(), true);
}

void TfrmViewBudget::mmAddLineClick()
{
    EditLigne(0);
}

void TfrmViewBudget::ListViewLinesDblClick()
{
    const QTreeWidgetItem *ligne = SelectedLine();
    // Menu, toolbar, Enter and double click all come here, and the last two do not look at whether
    // the menu entry is enabled, so generated lines are turned away here as well.
    if (ligne && IsGenerated(ligne))
        return;
    EditLigne(1);
}

void TfrmViewBudget::Imprime()
{
    QTreeWidgetItem *noeud = Selected();
    if (!noeud) {
        MsgInfo(QStringLiteral("Aucun chapitre à imprimer..."));
        return;
    }
    const TInfoChapitre *chapitre = Chapitre(noeud);
    // The starting choice follows the node: 0 for the root, 2 for expenses, 3 for receipts, 1 for
    // a chapter.
    int selection = 1;
    if (Niveau(noeud) == 0)
        selection = 0;
    else if (Niveau(noeud) == 1)
        selection = noeud->text(0).toUpper() == QStringLiteral("RECETTES") ? 3 : 2;
    int niveau = 0;
    const QString type = chapitre ? chapitre->TypeChapitre : QString();
    if (!ShowPreviewBudget(type, chapitre ? chapitre->Chapitre : QString(), chapitre ? chapitre->Libelle : QString(),
                           niveau, selection))
        return;
    // The value 4 is not among the starting choices above, so it can come only from the preview
    // dialog. It prints the balance and needs none of the settings below.
    if (selection == 4) {
        dmPrintBudget->ImprimeEquilibre(Report::Screen, this);
        return;
    }
    // The print module keeps these settings as its own state, so they must all be written before
    // PrepareBudget and ImprimeBudget read them.
    dmPrintBudget->Selection = selection;
    dmPrintBudget->AvecGestions = niveau == 1;
    dmPrintBudget->Chapitre = chapitre ? chapitre->Chapitre : QString();
    dmPrintBudget->TypeChapitre = type;
    dmPrintBudget->PrepareBudget(false);
    dmPrintBudget->ImprimeBudget(QStringLiteral("Budget-Visualisation"), Report::Screen, this);
}

// Reads both queries again with the parameters they already have. The tree and the lists keep what
// they show until they are filled again.
void TfrmViewBudget::RefreshData()
{
    for (SqlDataSet *query : {dmSaisie->tqGetViewChapitres, dmSaisie->tqSelectBudgets}) {
        // A query never opened has no parameters yet: the window opens it when it needs it.
        if (!query->isOpen())
            continue;
        query->close();
        query->open();
    }
}

// --- Mouse, keys and drops ------------------------------------------------------------------

void TfrmViewBudget::TreeViewDblClick()
{
    // OpenNode raises this flag while it opens a node reached from a type node, so that a double
    // click processed during the filling does not bring up a dialog.
    if (FDblClickDetache)
        return;
    QTreeWidgetItem *noeud = Selected();
    if (!noeud) {
        mmAddClick();
        return;
    }
    const TInfoChapitre *chapitre = Chapitre(noeud);
    // The root and the type nodes have no chapter, so a double click on them does nothing here.
    if (chapitre && chapitre->LignesAffichees)
        mmModifyClick();
}

// The menu entry's state already takes generated lines into account, so a key can delete nothing
// that the menu would refuse.
bool TfrmViewBudget::CanDeleteByKey() const
{
    return Chapitre(Selected()) && mmDelete->isEnabled();
}

void TfrmViewBudget::TreeViewKey(int key)
{
    if (key == Qt::Key_Delete && CanDeleteByKey())
        mmDeleteClick();
    else if (key == Qt::Key_Insert)
        mmAddClick();
}

void TfrmViewBudget::TypeListDblClick(QTreeWidget *list)
{
    const QList<QTreeWidgetItem *> items = list->selectedItems();
    if (items.isEmpty()) {
        mmAddClick();
        return;
    }
    // The picture number is what tells the type of the row: the list of all chapters holds both
    // types, and the same code may appear under each.
    const int image = items.first()->data(0, kImageIndexRole).toInt();
    if (image == 3 || image == 4)
        if (QTreeWidgetItem *node = FindChapitreNode(items.first()->text(0), image == 3 ? QStringLiteral("D")
                                                                                         : QStringLiteral("R")))
            TreeView->setCurrentItem(node);
}

void TfrmViewBudget::TypeListKey(QTreeWidget *list, int key)
{
    if (key != Qt::Key_Delete || list->selectedItems().isEmpty())
        return;
    // Moves to the chapter first, since deletion acts on the current node and its lines must be
    // loaded for the check. If the move fails, the tree stays on the type node, which has no
    // chapter, and CanDeleteByKey stops the deletion.
    TypeListDblClick(list);
    if (CanDeleteByKey())
        mmDeleteClick();
}

void TfrmViewBudget::LinesKey(int key)
{
    if (key == Qt::Key_Delete)
        mmDeleteLineClick();
    else if (key == Qt::Key_Insert)
        mmAddLineClick();
}

// Starts a new chapter as mmAddClick does, with the code and type of the dropped row already
// given.
void TfrmViewBudget::TreeViewDragDrop(const QString &code, const QString &type)
{
    EditChapitre(0, code, Montant(), Montant(), Montant(), Montant(), type);
}

// Receives the events of the tree, the lists and the strips. True means the event ends here; false
// lets the widget handle it as usual.
bool TfrmViewBudget::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize) {
        // These children are placed by hand, so they have to follow their parent's size. The
        // title's picture, 16 wide, ends 4 short of the right edge; in a strip 25 high it stands
        // at (25 - 16) / 2 = 4 from the top.
        if (watched == pnViewTitle)
            imgNode->move(pnViewTitle->width() - 20, (pnViewTitle->height() - 16) / 2);
        else if (watched == epInfoChapitre)
            pnInfoChapitre->resize(epInfoChapitre->width() - 20, epInfoChapitre->height() - 14);
        else if (watched == epCumulate)
            pnInfoCumul->resize(epCumulate->width() - 20, epCumulate->height() - 14);
        else if (watched == pnInfoChapitre || watched == pnInfoCumul)
            for (QFrame *line : static_cast<QWidget *>(watched)->findChildren<QFrame *>(Qt::FindDirectChildrenOnly))
                if (line->frameShape() == QFrame::HLine)
                    line->resize(static_cast<QWidget *>(watched)->width() - 15, line->height());
        return false;
    }
    QTreeWidget *lists[] = {ListViewInput, ListViewChapitreDepense, ListViewChapitreRecette, ListViewLines};
    if (type == QEvent::MouseButtonDblClick) {
        if (watched == TreeView->viewport())
            Guarded(&TfrmViewBudget::TreeViewDblClick);
        else if (watched == ListViewLines->viewport())
            Guarded(&TfrmViewBudget::ListViewLinesDblClick);
        else
            for (QTreeWidget *list : lists)
                if (watched == list->viewport())
                    RunGuarded([this, list] { TypeListDblClick(list); });
        // The event still goes on to the list or the tree for its ordinary handling.
        return false;
    }
    if (watched == TreeView->viewport() && (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)) {
        auto *drop = static_cast<QDropEvent *>(event);
        // Both conditions are needed: the drag starts from a grid of this program and carries the
        // chapter format. Anything else is refused, and true keeps the tree from handling the drag
        // itself.
        const bool fromGrid = qobject_cast<TMavoDBGrid *>(drop->source())
                              && drop->mimeData()->hasFormat(QLatin1String(kChapitreMimeType));
        if (!fromGrid) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        if (type == QEvent::Drop) {
            // The data is the code, a tab and the type. A missing type comes out as an empty text
            // instead of an index error.
            const QStringList parts = QString::fromUtf8(drop->mimeData()->data(QLatin1String(kChapitreMimeType)))
                                          .split(u'\t');
            const QString code = parts.value(0), chapterType = parts.value(1);
            RunGuarded([this, code, chapterType] { TreeViewDragDrop(code, chapterType); });
        }
        return true;
    }
    if (type != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool handled = enter || key == Qt::Key_Delete || key == Qt::Key_Insert;
    // Other keys, such as the arrows and letters, keep their usual effect in the tree and the
    // lists.
    if (!handled)
        return QWidget::eventFilter(watched, event);
    if (watched == TreeView) {
        RunGuarded([this, enter, key] { enter ? TreeViewDblClick() : TreeViewKey(key); });
        return true;
    }
    if (watched == ListViewLines) {
        RunGuarded([this, enter, key] { enter ? ListViewLinesDblClick() : LinesKey(key); });
        return true;
    }
    if (watched == ListViewChapitreDepense || watched == ListViewChapitreRecette) {
        auto *list = static_cast<QTreeWidget *>(watched);
        RunGuarded([this, list, enter, key] { enter ? TypeListDblClick(list) : TypeListKey(list, key); });
        return true;
    }
    // The all-chapters list swallows Enter: its items are never a type node's word.
    return watched == ListViewInput && enter;
}

// Makes the window available to the command registry, which calls the function when the window is
// wanted. The function keeps the module's address, so the module must live as long as the registry
// can open this window.
void RegisterViewBudgetWindow(TdmMain &dm)
{
    TdmMain *module = &dm;
    CommandRegistry::RegisterWindow(TFenetre::SaisieBudget, [module] { return new TfrmViewBudget(*module); });
}
