/*
 * Lays out a list window and turns user input into calls of its virtual operations. The
 * constructor builds the strip, the grid, the total and the actions, all of which start hidden;
 * SetFormMode then shows the actions and SetVisuOptions the search fields. Menu, toolbar,
 * shortcut, double click and Enter run the operations through ExecuteProtege. SetDataSet ties the
 * grid to its data, and FormResize refits the columns and the total whenever rows are shown or the
 * window changes size. AfficheVisuAvec performs these steps in order for a new window.
 */
#include "ModeleVisu.h"

#include "AlignLayout.h"
#include "DataSetGridLink.h"
#include "ExecutionProtegee.h"
#include "ExpandButton.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "MavoDBGrid.h"
#include "MessageVek.h"
#include "NombreEdit.h"
#include "SearchStrip.h"
#include "ServerLog.h"
#include "UpperCaseEdit.h"
#include "VekError.h"
#include "WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QToolBar>

namespace Ostrel {

namespace {

constexpr int kLargeurControle = 150;
constexpr int kHauteurSelection = 96;
constexpr int kMinimumLeft = 145;
// Shared by CreeActions and eventFilter, so that the shortcut put back after editing is the one
// first given.
const QKeySequence kSupprimer(Qt::Key_Delete);

} // namespace

TfrmModeleVisu::TfrmModeleVisu(QWidget *parent) : QMainWindow(parent)
{
    // A closed window frees itself, so a pointer to it must not be used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 480);
    auto *client = new QWidget(this);
    auto *layout = new AlignLayout(client);
    setCentralWidget(client);
    CreeSelection(client);

    pnBas = new QWidget(client);
    pnBas->setObjectName(QStringLiteral("pnBas"));
    AlignLayout::SetHeight(pnBas, 30);
    layout->addWidget(pnBas, TAlign::alBottom);
    lbTotal = new QLabel(QStringLiteral("Total "), pnBas);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    lbTotal->hide();
    nbcTotal = new TNombreCurrency(pnBas);
    nbcTotal->setObjectName(QStringLiteral("nbcTotal"));
    nbcTotal->setReadOnly(true);
    nbcTotal->setGeometry(0, 4, 120, 22);
    nbcTotal->hide();

    DBGrid_VisuListe = new TMavoDBGrid(client);
    DBGrid_VisuListe->setObjectName(QStringLiteral("DBGrid_VisuListe"));
    DBGrid_VisuListe->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid_VisuListe->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid_VisuListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid_VisuListe->verticalHeader()->hide();
    DBGrid_VisuListe->setContextMenuPolicy(Qt::CustomContextMenu);
    // eventFilter serves three widgets: the grid for Enter, edAtteindre for its focus, and the
    // line edit of cbSearch for capitals.
    DBGrid_VisuListe->installEventFilter(this);
    layout->addWidget(DBGrid_VisuListe, TAlign::alClient);

    CreeActions();
    connect(DBGrid_VisuListe, &QAbstractItemView::doubleClicked, this,
            [this] { ExecuteProtege([this] { ModifyOrView(); }); });
    connect(DBGrid_VisuListe, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmVisu->popup(DBGrid_VisuListe->viewport()->mapToGlobal(pos)); });
    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this] {
        ShowHelpTopic(NearestHelpContext(QApplication::focusWidget() ? QApplication::focusWidget() : this));
    });
}

TfrmModeleVisu::~TfrmModeleVisu()
{
    // The child widgets are destroyed after this body, when the derived part of the window is
    // already gone. Without the disconnection, a rowsShown emitted during that time would call
    // FormResize on it.
    if (FLink)
        FLink->disconnect(this);
}

void TfrmModeleVisu::CreeSelection(QWidget *client)
{
    pnSelection = new TExpandPanel(client);
    pnSelection->setObjectName(QStringLiteral("pnSelection"));
    pnSelection->SetAlign(TAlign::alTop);
    pnSelection->SetCanClose(false);

    lbSelection = new QLabel(QStringLiteral("Sélectionner"), pnSelection);
    cbSelection = new QComboBox(pnSelection);
    cbSelection->setObjectName(QStringLiteral("cbSelection"));
    lbTri = new QLabel(QStringLiteral("Trier par"), pnSelection);
    cbTri = new QComboBox(pnSelection);
    cbTri->setObjectName(QStringLiteral("cbTri"));
    lbAtteindre = new QLabel(QStringLiteral("Atteindre"), pnSelection);
    edAtteindre = new QLineEdit(pnSelection);
    edAtteindre->setObjectName(QStringLiteral("edAtteindre"));
    SetUpperCase(edAtteindre);
    edAtteindre->installEventFilter(this);

    cbSearch = new QComboBox(pnSelection);
    cbSearch->setObjectName(QStringLiteral("cbSearch"));
    cbSearch->setEditable(true);
    cbSearch->lineEdit()->installEventFilter(this);
    cbSearch->hide();
    mmRecherche = new QPlainTextEdit(pnSelection);
    mmRecherche->setObjectName(QStringLiteral("mmRecherche"));
    mmRecherche->setReadOnly(true);
    mmRecherche->hide();
    // The first entry (index 0) and no entry (-1) need no search text; from the second entry on,
    // the search field appears.
    connect(cbSelection, &QComboBox::currentIndexChanged, this,
            [this](int index) { cbSearch->setVisible(index > 0); });
    // The shown rows stack from the top of the strip.
    LaySearchStrip(pnSelection,
                   {{lbSelection, cbSelection, {cbSearch, mmRecherche}}, {lbTri, cbTri}, {lbAtteindre, edAtteindre}},
                   kLargeurControle, kHauteurSelection);
}

QAction *TfrmModeleVisu::action(const QString &caption, const QKeySequence &shortcut,
                                const std::function<void()> &handler)
{
    auto *item = new QAction(caption, this);
    item->setShortcut(shortcut);
    item->setVisible(false);
    // The handler is copied into the connection: the reference received is to a temporary that is
    // gone by the time the action fires. The handlers call virtual methods, so the override of the
    // derived window runs.
    connect(item, &QAction::triggered, this, [handler] { ExecuteProtege(handler); });
    return item;
}

void TfrmModeleVisu::CreeActions()
{
    actAjouter = action(QStringLiteral("&Ajouter..."), QKeySequence(Qt::Key_Insert), [this] { Add(); });
    actModifier = action(QStringLiteral("&Modifier..."), {}, [this] { Modify(); });
    actSupprimer = action(QStringLiteral("&Supprimer"), kSupprimer, [this] { Delete(); });
    actVisualiser = action(QStringLiteral("Visualiser..."), {}, [this] { View(); });
    actImprimer = action(QStringLiteral("Im&primer..."), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { Print(); });
    actActualiser = action(QStringLiteral("A&ctualiser"), QKeySequence(Qt::Key_F5), [this] {
        WaitCursor hourglass;
        RefreshData();
    });
    // A null entry stands for a separator. The three of them become actSep1 to actSep3 below, so
    // adding or moving one here shifts those indexes.
    const QList<QAction *> items{actAjouter, actModifier, actSupprimer, nullptr, actVisualiser, nullptr,
                                 actImprimer, nullptr, actActualiser};

    tbVisu = addToolBar(QStringLiteral("Liste"));
    tbVisu->setObjectName(QStringLiteral("tbVisu"));
    tbVisu->hide();
    mmSelection = menuBar()->addMenu(QStringLiteral("Selection"));
    mmSelection->setObjectName(QStringLiteral("mmSelection"));
    mmSelection->setEnabled(false);
    pmVisu = new QMenu(this);
    pmVisu->setObjectName(QStringLiteral("pmVisu"));
    QList<QAction *> separators;
    for (QAction *item : items) {
        if (!item) {
            // Only the separators of the menu bar's menu are kept; pmVisu and tbVisu get their
            // own.
            separators << mmSelection->addSeparator();
            pmVisu->addSeparator();
            tbVisu->addSeparator();
            continue;
        }
        mmSelection->addAction(item);
        pmVisu->addAction(item);
        tbVisu->addAction(item);
        addAction(item);   // its shortcut works wherever the focus is in the window
    }
    actSep1 = separators.at(0);
    actSep2 = separators.at(1);
    actSep3 = separators.at(2);
    for (QAction *separator : separators)
        separator->setVisible(false);
}

void TfrmModeleVisu::SetFormMode(TFormMode value)
{
    FFormMode = value;
    if (value == fmNone) {
        close();
        return;
    }
    // For fmModifyOnly, readWrite is false and modify true: "Modifier" and the first separator
    // show, "Ajouter" and "Supprimer" stay hidden.
    const bool readWrite = value == fmReadWrite;
    const bool modify = readWrite || value == fmModifyOnly;
    actAjouter->setVisible(readWrite);
    actSupprimer->setVisible(readWrite);
    actModifier->setVisible(modify);
    actSep1->setVisible(modify);
    for (QAction *always : {actVisualiser, actImprimer, actActualiser, actSep2, actSep3})
        always->setVisible(true);
    // Hiding is not enough here: a disabled action also ignores its shortcut, so Inser and Suppr
    // do nothing in a read-only list.
    if (value == fmReadOnly)
        for (QAction *change : {actAjouter, actModifier, actSupprimer})
            change->setEnabled(false);
}

void TfrmModeleVisu::SetVisuOptions(TVisuOptions value)
{
    if (value == FVisuOptions)
        return;
    FVisuOptions = value;
    // Each label goes with its field. For example voTrier | voAtteindre (0x6) shows the sort and
    // reach rows and hides the selection row.
    lbSelection->setVisible(value.testFlag(voSelectionner));
    cbSelection->setVisible(value.testFlag(voSelectionner));
    lbTri->setVisible(value.testFlag(voTrier));
    cbTri->setVisible(value.testFlag(voTrier));
    lbAtteindre->setVisible(value.testFlag(voAtteindre));
    edAtteindre->setVisible(value.testFlag(voAtteindre));
}

void TfrmModeleVisu::SetDataSet(SqlDataSet *dataSet)
{
    // The old link goes first, so that two data sets never drive the grid together; on the first
    // call it is null and the delete does nothing.
    delete FLink;
    FLink = new DataSetGridLink(DBGrid_VisuListe, dataSet);
    // The free width depends on the columns the grid has, so it is worked out again once the link
    // has shown rows.
    connect(FLink, &DataSetGridLink::rowsShown, this, &TfrmModeleVisu::FormResize);
}

void TfrmModeleVisu::FormResize()
{
    // The total sits 5 pixels from the right edge and its label 5 pixels to its left, neither
    // going left of kMinimumLeft. With a panel of 640 and a total 120 wide, the total stands at
    // 515; a label 30 wide then stands at 480.
    nbcTotal->move(std::max(kMinimumLeft, pnBas->width() - nbcTotal->width() - 5), nbcTotal->y());
    lbTotal->move(std::max(kMinimumLeft, nbcTotal->x() - lbTotal->width() - 5), nbcTotal->y() + 3);

    const QAbstractItemModel *model = DBGrid_VisuListe->model();
    const int columns = model ? model->columnCount() : 0;
    // A value outside the columns, such as -1, or a hidden column leaves the widths alone. So does
    // a grid that has no model yet.
    if (ColumnToResize < 0 || ColumnToResize >= columns || DBGrid_VisuListe->isColumnHidden(ColumnToResize))
        return;
    int others = 0;
    int shown = 0;
    for (int c = 0; c < columns; ++c) {
        if (DBGrid_VisuListe->isColumnHidden(c))
            continue;
        ++shown;
        if (c != ColumnToResize)
            others += DBGrid_VisuListe->columnWidth(c);
    }
    // The column takes what the other shown columns leave, less one pixel for each shown column
    // and a fixed 29. In a grid 600 wide, with two others of 120 and 150, it gets 600 - 270 - 3 -
    // 29 = 298. It never goes below 64, even if the columns then overflow the grid.
    DBGrid_VisuListe->setColumnWidth(ColumnToResize,
                                     std::max(64, DBGrid_VisuListe->width() - others - shown - 29));
}

void TfrmModeleVisu::AideMenusVisu()
{
    for (QAction *top : menuBar()->actions())
        if (QMenu *menu = top->menu())
            for (QAction *item : menu->actions())
                if (!item->property(kHelpContextProperty).isValid())
                    item->setProperty(kHelpContextProperty, 2);
}

void TfrmModeleVisu::ModifyOrView()
{
    if (actModifier->isVisible() && actModifier->isEnabled())
        Modify();
    else if (actVisualiser->isVisible() && actVisualiser->isEnabled())
        View();
}

void TfrmModeleVisu::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FormResize();
    // Run again at each show, to catch menu items added since the window was made.
    AideMenusVisu();
}

void TfrmModeleVisu::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

bool TfrmModeleVisu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edAtteindre && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The field's own Suppr deletes characters, not a row.
        actSupprimer->setShortcut(event->type() == QEvent::FocusIn ? QKeySequence() : kSupprimer);
        // The event is only observed: the field must still handle its own change of focus.
        return false;
    }
    // The cast below is valid for key events only, so the other types have to leave here.
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == DBGrid_VisuListe && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        ExecuteProtege([this] { ModifyOrView(); });
        // Consumed, so that the grid does not handle Enter as well.
        return true;
    }
    if (watched == cbSearch->lineEdit() && SaisieMajuscules && SendLetterInCapitals(watched, *key))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

TfrmModeleVisu *AfficheVisuAvec(const char *className, const std::function<TfrmModeleVisu *()> &make,
                                const QString &caption, TFormMode mode, TVisuOptions options)
{
    // Deleting one window can take another in the list with it, if it owns it. The guarded pointer
    // is then null and its delete does nothing. The list is completed first, so that no window is
    // deleted during the scan.
    QList<QPointer<QWidget>> open;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qstrcmp(top->metaObject()->className(), className) == 0)
            open.append(top);
    for (const QPointer<QWidget> &top : open)
        delete top.data();
    TfrmModeleVisu *window = nullptr;
    try {
        window = make();
        window->AideMenusVisu();
        window->setWindowTitle(caption);
        window->SetFormMode(mode);
        window->SetVisuOptions(options);
    } catch (const VekError &e) {
        // If make itself threw, window is still null and there is nothing to free; if a later step
        // threw, the half-prepared window goes before the message is shown.
        delete window;
        Journal::Erreur(QStringLiteral("Impossible d'ouvrir la fenêtre de visualisation"));
        MessageDlgVek(e.message(), mkError, mbOK);
        return nullptr;
    }
    if (mode != fmNone)
        window->show();
    return window;
}

} // namespace Ostrel
