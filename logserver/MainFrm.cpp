/*
 * Shows the log in a window kept behind the tray icon, and owns the store that clients write to.
 * The store and the model exist from the constructor on, while BuildWindow makes the widgets once,
 * possibly later, so the update methods check IsBuilt first. Changes in the model start a timer
 * that refreshes menus, status bar and tray icon together. Three flags steer the end: FHideOnClose
 * turns a close into hiding, FClosing stops the menu updates, and FEnded tells the destructor that
 * saving is settled.
 */
#include "MainFrm.h"

#include "CustomAboutBox.h"
#include "LogIcons.h"
#include "LogListModel.h"
#include "LogServerSettings.h"
#include "MessageVek.h"
#include "Properties.h"
#include "TrayIcon.h"
#include "TypeDefs.h"
#include "VekError.h"
#include "WindowsPath.h"
#include "WindowFit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("Log");

QString printLine(const QStringList &cells)
{
    // The widths add up to 140, and the four joining spaces make a line of 144 characters. Longer
    // text is not cut: a message of 60 characters pushes the columns after it 10 places to the
    // right.
    static const int widths[] = {20, 50, 20, 20, 30};
    QStringList padded;
    for (int column = 0; column < 5; ++column)
        padded.append(cells.value(column).leftJustified(widths[column]));
    return padded.join(QLatin1Char(' '));
}

QAction *action(QObject *owner, const char *name, const QString &text, const QKeySequence &shortcut = {})
{
    auto *created = new QAction(text, owner);
    // The object name is the key by which TMainForm::Action finds the action again, so the owner
    // must be the form itself.
    created->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty())
        created->setShortcut(shortcut);
    return created;
}

} // namespace

TMainForm::TMainForm(QWidget *parent, Building building)
    : QMainWindow(parent), FModel(new LogListModel(this)),
      FCloseCodeWord(LogServerSettings::CloseCodeWord()), FRefreshTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(kCaption);

    // Many messages may arrive between two paints: menus, status bar and
    // tray icon follow once per turn of the event loop.
    FRefreshTimer->setSingleShot(true);
    FRefreshTimer->setInterval(0);
    connect(FRefreshTimer, &QTimer::timeout, this, [this] {
        UpdateMenus();
        UpdateStatusBar();
    });
    // These two signals share a signature, so one list can hold them. modelReset has other
    // arguments and is connected apart; it is the one that ends a bulk update.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(FModel, signal, this, &TMainForm::refreshLater);
    connect(FModel, &QAbstractItemModel::modelReset, this, &TMainForm::refreshLater);
    connect(FModel, &LogListModel::showRequested, this, &TMainForm::ShowLog);

    // This first call gives the form its store, before any widget exists, and the other methods
    // rely on FStore being set. With no store to replace yet, the saving step is skipped.
    OpenLog(QString());
    if (building == Building::Now)
        BuildWindow();
}

void TMainForm::BuildWindow()
{
    // lvLog marks that building has begun, so a second call returns even while the first is still
    // at work. FBuilt is set only when the parts below exist.
    if (lvLog)
        return;
    setWindowIcon(LogApplicationIcon());
    resize(760, 420);

    lvLog = new QTreeView(this);
    lvLog->setObjectName(QStringLiteral("lvLog"));
    lvLog->setModel(FModel);
    lvLog->setRootIsDecorated(false);
    lvLog->setUniformRowHeights(true);
    lvLog->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvLog->setAllColumnsShowFocus(true);
    const int widths[] = {100, 150, 100, 100, 250};
    for (int column = 0; column < LogListModel::ColumnCount; ++column)
        lvLog->header()->resizeSection(column, widths[column]);
    FitSectionsToTitles(lvLog->header());
    // Every type and every time read whole, whatever arrives later.
    for (int type = 0; type < kLogTypeCount; ++type)
        WidenSection(lvLog->header(), LogListModel::ColType, CellWidth(lvLog, LogTypeName(type), LogTypeIcon(type)));
    // The sample has two digits in its day, month, hour, minute and second, so the column is
    // measured on a full-length time.
    WidenSection(lvLog->header(), LogListModel::ColTime,
                 CellWidth(lvLog, FormatLogTime(QDateTime(QDate(2000, 12, 28), QTime(23, 58, 58))), QIcon()));
    // The window holds its five columns side by side (the list's frame and a
    // scroll bar beside them).
    resize(std::max(width(), SectionsLength(lvLog->header()) + 2 * lvLog->frameWidth()
                                 + lvLog->verticalScrollBar()->sizeHint().width() + 8),
           height());
    // setModel made this selection model, so the connection has to come after it.
    connect(lvLog->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TMainForm::refreshLater);

    // The actions come first: the menus, the tool bar, the status bar and the tray menu look them
    // up by name.
    buildActions();
    buildMenus();
    buildToolBar();
    buildTypeChoice();
    buildStatusBar();
    buildTray();
    buildAboutBox();

    // The two updates below return at once until the form counts as built, and they use the list,
    // the panels and the tray made above.
    FBuilt = true;
    UpdateMenus();
    UpdateStatusBar();
    FProperties = new TfrmProperty(*this);
    // The closing word must be caught whichever widget of the form has the focus, hence a filter
    // on the whole application.
    qApp->installEventFilter(this);

    // From here on, closing the window only puts it away, until CloseServer lifts the flag.
    FHideOnClose = true;
    UpdateTrayIcon();
    // Building leaves the window hidden; ShowLog and HideLog build first and then choose its
    // state.
    hide();
}

TMainForm::~TMainForm()
{
    // Taken off before anything is torn down, so no key event reaches eventFilter on a form half
    // gone.
    qApp->removeEventFilter(this);
    // UpdateMenus must do nothing if letting the store go still causes an update.
    FClosing = true;
    // Ended otherwise than through the window or the last client (the session
    // closing, for instance): the store still writes itself when asked to.
    releaseStore(FEnded);
}

QString TMainForm::FileFilter()
{
    return QStringLiteral("Fichiers Vornax - Log (*.log);;Fichiers textes (*.txt);;Tous les fichiers (*)");
}

QString TMainForm::InitialFolder()
{
    return WindowsPath::resolve(QStringLiteral("c:\\"));
}

void TMainForm::buildActions()
{
    // A null slot means the loop makes no connection. It suits commands that need an argument or
    // another receiver, such as mmFiltre, which opens a given page.
    struct Entry { const char *name; const char *text; QKeySequence shortcut; const char *hint; void (TMainForm::*slot)(); };
    const Entry entries[] = {
        {"mmViderLog", "&Vider le log", {}, "Vider le log", &TMainForm::ClearLog},
        {"mmOuvrir", "&Ouvrir...", {}, "Ouvrir un fichier", &TMainForm::openFromDialog},
        {"mmEnregistrer", "&Enregistrer", QKeySequence(Qt::CTRL | Qt::Key_S), "Enregistrer le log", nullptr},
        {"mmEnregistrerSous", "Enregistrer &sous...", {}, nullptr, &TMainForm::saveAsFromDialog},
        {"mmConfigImpression", "&Configuration de l'impression...", {}, nullptr, &TMainForm::pageSetup},
        {"mmImprimer", "&Imprimer...", {}, "Imprimer", &TMainForm::printFromDialog},
        {"mmProprietes", "&Propriétés...", {}, "Propriétés", nullptr},
        {"mmFermer", "&Fermer", {}, nullptr, &TMainForm::CloseServer},
        {"mmCopier", "&Copier", QKeySequence(Qt::CTRL | Qt::Key_C), "Copier les messages sélectionnés", &TMainForm::CopySelected},
        {"mmSupprimer", "&Supprimer", QKeySequence(Qt::Key_Delete), nullptr, &TMainForm::DeleteSelected},
        {"mmSelectionnerTout", "&Sélectionner tout", QKeySequence(Qt::CTRL | Qt::Key_A), nullptr, nullptr},
        {"mmActualiser", "Act&ualiser", QKeySequence(Qt::Key_F5), nullptr, nullptr},
        {"mmFiltre", "Sélectionner un &filtre...", {}, "Filtrer les messages", nullptr},
        {"mmBarreOutils", "&Afficher la barre d'outils", {}, nullptr, nullptr},
        {"mmBarreEtat", "A&fficher la barre d'état", {}, nullptr, nullptr},
        {"mmIndex", "&Index...", {}, nullptr, nullptr},
        {"mmAPropos", "&A propos de...", {}, nullptr, nullptr},
    };
    for (const Entry &entry : entries) {
        QAction *created = action(this, entry.name, QString::fromUtf8(entry.text), entry.shortcut);
        if (entry.hint)
            created->setStatusTip(QString::fromUtf8(entry.hint));
        if (entry.slot)
            connect(created, &QAction::triggered, this, entry.slot);
        // The list would take Ctrl+C, Ctrl+A and Del for itself otherwise.
        created->setShortcutContext(Qt::WindowShortcut);
        // Added to the window itself, an action keeps its shortcut active whether or not a menu
        // shows it.
        addAction(created);
    }
    connect(Action(QStringLiteral("mmEnregistrer")), &QAction::triggered, this, [this] {
        // reportFailure keeps the error from going further, so the tray icon is refreshed whether
        // or not the save worked.
        reportFailure([this] { FStore->Save(); });
        UpdateTrayIcon();
    });
    connect(Action(QStringLiteral("mmProprietes")), &QAction::triggered, this,
            [this] { ShowProperties(TfrmProperty::pgGeneral); });
    connect(Action(QStringLiteral("mmFiltre")), &QAction::triggered, this,
            [this] { ShowProperties(TfrmProperty::pgFilter); });
    // The list is the receiver here, which is why BuildWindow makes lvLog before the actions.
    connect(Action(QStringLiteral("mmSelectionnerTout")), &QAction::triggered, lvLog, &QTreeView::selectAll);
    connect(Action(QStringLiteral("mmActualiser")), &QAction::triggered, this,
            [] { MessageDlgVek(QStringLiteral("Fonction non implémentée."), mkInformation, mbOK); });
    connect(Action(QStringLiteral("mmAPropos")), &QAction::triggered, this, [this] { FAboutBox->Execute(this); });
    Action(QStringLiteral("mmBarreOutils"))->setCheckable(true);
    Action(QStringLiteral("mmBarreEtat"))->setCheckable(true);
    // buildStatusBar connects this action later, so here the check mark is only matched to a bar
    // that starts out visible.
    Action(QStringLiteral("mmBarreEtat"))->setChecked(true);
}

QAction *TMainForm::Action(const QString &objectName) const
{
    // Only direct children are searched, so the actions that the tray menu makes for itself are
    // not found here. An unknown name gives null and the callers rely on a hit: a name changed in
    // the table must change at each use.
    return findChild<QAction *>(objectName, Qt::FindDirectChildrenOnly);
}

void TMainForm::buildMenus()
{
    const auto fill = [this](QMenu *menu, const QStringList &names) {
        for (const QString &name : names) {
            // An empty string in a list stands for a separator. The actions themselves are shared
            // with the tool bar and the tray menu, so disabling one disables it in each place that
            // shows it.
            if (name.isEmpty())
                menu->addSeparator();
            else
                menu->addAction(Action(name));
        }
    };
    fill(menuBar()->addMenu(QStringLiteral("&Fichier")),
         {QStringLiteral("mmViderLog"), {}, QStringLiteral("mmOuvrir"), QStringLiteral("mmEnregistrer"),
          QStringLiteral("mmEnregistrerSous"), {}, QStringLiteral("mmConfigImpression"),
          QStringLiteral("mmImprimer"), {}, QStringLiteral("mmProprietes"), {}, QStringLiteral("mmFermer")});
    fill(menuBar()->addMenu(QStringLiteral("&Edition")),
         {QStringLiteral("mmCopier"), QStringLiteral("mmSupprimer"), {}, QStringLiteral("mmSelectionnerTout"), {},
          QStringLiteral("mmActualiser"), QStringLiteral("mmFiltre")});
    fill(menuBar()->addMenu(QStringLiteral("A&ffichage")),
         {QStringLiteral("mmBarreOutils"), QStringLiteral("mmBarreEtat")});
    fill(menuBar()->addMenu(QStringLiteral("&Aide")), {QStringLiteral("mmIndex"), {}, QStringLiteral("mmAPropos")});
}

void TMainForm::buildToolBar()
{
    FToolBar = addToolBar(QStringLiteral("Barre d'outils"));
    FToolBar->setObjectName(QStringLiteral("tbOutils"));
    FToolBar->setMovable(false);
    // The bar's own toggle would appear in the window's context menu and could hide the bar behind
    // the back of mmBarreOutils, whose check mark would then be wrong.
    FToolBar->toggleViewAction()->setVisible(false);
    const struct { const char *action; QStyle::StandardPixmap icon; } buttons[] = {
        {"mmOuvrir", QStyle::SP_DialogOpenButton}, {"mmEnregistrer", QStyle::SP_DialogSaveButton},
        {"mmImprimer", QStyle::SP_FileIcon}, {"mmCopier", QStyle::SP_FileDialogDetailedView},
        {"mmFiltre", QStyle::SP_FileDialogContentsView}, {"mmViderLog", QStyle::SP_TrashIcon},
        {"mmProprietes", QStyle::SP_FileDialogInfoView},
    };
    for (const auto &button : buttons) {
        QAction *shared = Action(QLatin1String(button.action));
        shared->setIcon(style()->standardIcon(button.icon));
        // The hint from buildActions becomes the tool tip, so an action added to this list needs a
        // hint there.
        shared->setToolTip(shared->statusTip());
        FToolBar->addAction(shared);
    }
    QAction *toggle = Action(QStringLiteral("mmBarreOutils"));
    connect(toggle, &QAction::toggled, FToolBar, &QToolBar::setVisible);
    // Toggled once, as the window is built: the tool bar starts hidden.
    toggle->setChecked(true);
    // The action starts unchecked, so setChecked(false) alone would emit nothing and leave the bar
    // visible.
    toggle->setChecked(false);
}

void TMainForm::buildTypeChoice()
{
    icbType = new QComboBox(this);
    icbType->setObjectName(QStringLiteral("icbType"));
    // The positions matter to ChooseType: 0 is every type, 1 to kLogTypeCount are single types in
    // number order, and the last item opens the filter page.
    icbType->addItem(QStringLiteral("Tous"));
    for (int type = 0; type < kLogTypeCount; ++type)
        icbType->addItem(LogTypeIcon(type), LogTypeName(type));
    icbType->addItem(QStringLiteral("Sélection utilisateur"));
    icbType->setCurrentIndex(0);
    // activated fires only on a choice by the user, so OpenLog can go back to item 0 without
    // setting a filter. It also fires when the same item is chosen again, which lets the filter
    // page be reopened.
    connect(icbType, &QComboBox::activated, this, &TMainForm::ChooseType);

    auto *central = new QWidget(this);
    auto *choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("Type de messages :"), central));
    choice->addWidget(icbType);
    choice->addStretch();
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addLayout(choice);
    layout->addWidget(lvLog, 1);
    setCentralWidget(central);
}

void TMainForm::buildStatusBar()
{
    // Panels added as normal widgets: a menu hint hides them while it shows,
    // and they come back when it clears.
    FObjectsPanel = new QLabel(this);
    FObjectsPanel->setObjectName(QStringLiteral("stObjets"));
    FObjectsPanel->setFixedWidth(200);
    FUsersPanel = new QLabel(this);
    FUsersPanel->setObjectName(QStringLiteral("stUtilisateurs"));
    statusBar()->addWidget(FObjectsPanel);
    statusBar()->addWidget(FUsersPanel, 1);
    connect(Action(QStringLiteral("mmBarreEtat")), &QAction::toggled, statusBar(), &QStatusBar::setVisible);
}

QLabel *TMainForm::StatusPanel(int panel) const
{
    // Any number but 0 gives the users panel.
    return panel == 0 ? FObjectsPanel : FUsersPanel;
}

void TMainForm::buildTray()
{
    FTrayMenu = new QMenu(this);
    FTrayMenu->setObjectName(QStringLiteral("pmTray"));
    QAction *clear = FTrayMenu->addAction(QStringLiteral("&Vide le log"), this, &TMainForm::ClearLog);
    clear->setObjectName(QStringLiteral("pmViderLog"));
    QAction *open = FTrayMenu->addAction(QStringLiteral("&Ouvrir"), this, &TMainForm::ShowLog);
    open->setObjectName(QStringLiteral("pmOuvrir"));
    FTrayMenu->setDefaultAction(open);
    FTrayMenu->addAction(Action(QStringLiteral("mmProprietes")));
    FTrayMenu->addAction(Action(QStringLiteral("mmFermer")));
    FTrayMenu->addAction(QStringLiteral("&A propos de Vornax - LOG"), this, [this] { FAboutBox->Execute(this); });

    FTray = new TTrayIcon(this);
    FTray->SetRightMenu(FTrayMenu);
    connect(FTray, &TTrayIcon::OnMouseLBtnDblClk, this, &TMainForm::ShowLog);
}

void TMainForm::buildAboutBox()
{
    FAboutBox = new TAboutBox(this);
    FAboutBox->ApplicationName = QStringLiteral("LOG");
    FAboutBox->Version = QStringLiteral("1.2");
    FAboutBox->Commentaire = {QStringLiteral("LOG. Application COM."), QStringLiteral("Traceur de messages en technologie"),
                              QStringLiteral("Serveur OLE Automation."),
                              QStringLiteral("Composants de la famille Vek, sur Qt.")};
    FAboutBox->Copyright = QStringLiteral("Famille Vek - préparation budgétaire des EPLE.");
    FAboutBox->Secret = {QStringLiteral("Chaque message compte."), QStringLiteral("Merci aux gestionnaires.")};
    FAboutBox->Image = LogApplicationIcon().pixmap(32, 32);
    FAboutBox->ShortCut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10);
}

void TMainForm::refreshLater()
{
    // Starting a running timer only restarts it, so 500 insertions in one turn lead to one
    // refresh. FUpdating holds it back during ClearLog and DeleteSelected, which refresh by
    // themselves at their end.
    if (!FUpdating)
        FRefreshTimer->start();
}

void TMainForm::ShowLog()
{
    // A request to show the window may come before the delayed build, so the widgets are made here
    // at need.
    BuildWindow();
    if (isMinimized())
        showNormal();
    else
        show();
    // A window already visible may lie behind others, and show alone would leave it there.
    raise();
    activateWindow();
}

void TMainForm::HideLog()
{
    BuildWindow();
    // Hidden with no tray icon, the window would leave the user nothing to click.
    if (TTrayIcon::IsAvailable())
        hide();
    else
        showMinimized();
}

void TMainForm::UpdateMenus()
{
    if (FClosing || !IsBuilt())
        return;
    const bool selected = lvLog->selectionModel()->hasSelection();
    const bool rows = FModel->rowCount() > 0;
    Action(QStringLiteral("mmSupprimer"))->setEnabled(selected);
    Action(QStringLiteral("mmCopier"))->setEnabled(selected);
    // The store is asked here, not the list: when a filter lets no row through, the log can still
    // be emptied, while printing and selecting all are off.
    Action(QStringLiteral("mmViderLog"))->setEnabled(FStore && FStore->Count() > 0);
    Action(QStringLiteral("mmSelectionnerTout"))->setEnabled(rows);
    Action(QStringLiteral("mmImprimer"))->setEnabled(rows);
    // The tray icon follows from here, so the refresh timer needs no third call.
    UpdateTrayIcon();
}

void TMainForm::UpdateStatusBar()
{
    if (!IsBuilt())
        return;
    FObjectsPanel->setText(QStringLiteral("%1 objets").arg(FModel->rowCount()));
    FUsersPanel->setText(QStringLiteral("%1 utilisateur(s) connecté(s)").arg(FUserCount));
}

void TMainForm::UpdateTrayIcon()
{
    if (!IsBuilt())
        return;
    const int messages = FStore ? FStore->Count() : 0;
    const int errors = FStore ? FStore->TypeCount(ltError) : 0;
    if (messages > 0) {
        // With 12 messages, 2 of them errors, and 3 users, the tip ends in "12 message(s) / 2
        // error(s) - 3 user(s) connected".
        FTray->SetTip(QStringLiteral("Log - ") + QStringLiteral(" %1 message(s) / %2 error(s) - %3 user(s) connected")
                                                     .arg(messages).arg(errors).arg(FUserCount));
        // A single error is enough for the error icon, and it stays until the store counts none.
        FTray->SetIcon(errors > 0 ? LogErrorIcon() : windowIcon());
    } else {
        FTray->SetTip(QStringLiteral("Log - ") + QStringLiteral(" No messages  - %1 user(s) connected").arg(FUserCount));
        FTray->SetIcon(LogNoMessageIcon());
    }
    // Without a notification area there is nothing to show the icon in; the
    // minimised window stands in for it (HideLog).
    if (TTrayIcon::IsAvailable())
        FTray->SetVisible(true);
}

void TMainForm::SetUserCount(int count)
{
    if (count == FUserCount)
        return;
    // The count is kept even before the widgets exist; BuildWindow shows it once they do.
    FUserCount = count;
    UpdateStatusBar();
    UpdateTrayIcon();
}

void TMainForm::ClearLog()
{
    // Without the flag, the rows going would also start the timer for a refresh that is made at
    // once below.
    FUpdating = true;
    FStore->Clear();
    UpdateMenus();
    UpdateStatusBar();
    FUpdating = false;
    UpdateTrayIcon();
}

void TMainForm::replaceStore(std::unique_ptr<TLogList> store)
{
    // The rows go before the messages they show.
    FModel->ClearRows();
    // OpenLog has already written the old store if it asked for it, so it goes as saved.
    releaseStore(true);
    FStore = std::move(store);
}

void TMainForm::releaseStore(bool alreadySaved)
{
    if (!FStore)
        return;
    // A store written just before must not be written again as it goes.
    if (alreadySaved)
        FStore->SetSaveOnQuit(false);
    FStore.reset();
}

void TMainForm::OpenLog(const QString &fileName)
{
    // The store being replaced is written first when it asks for it; if that
    // fails nothing is replaced, so nothing is lost.
    if (FStore && FStore->SaveOnQuit())
        FStore->Save();
    // Loading fills a store already in place: when reading fails, the old log has gone and the
    // window keeps the new store.
    replaceStore(std::make_unique<TLogList>(FModel));
    if (icbType)
        icbType->setCurrentIndex(0);
    try {
        FStore->LoadFromLogFile(fileName);
    } catch (const FileError &) {
        // The tray icon must match the new store before the error travels on, to TLogApp::guarded
        // for a client or to reportFailure for the user.
        UpdateTrayIcon();
        throw;
    }
    UpdateTrayIcon();
}

void TMainForm::SaveLog(const QString &fileName)
{
    // A failure leaves from here to the caller, with the tray icon as it was.
    FStore->SaveToLogFile(fileName);
    UpdateTrayIcon();
}

void TMainForm::reportFailure(const std::function<void()> &command)
{
    // Only commands of the user run through here. A client's call gets its error from
    // TLogApp::guarded instead, with no message box to hold up the server.
    try {
        command();
    } catch (const VekError &error) {
        MessageDlgVek(error.message(), mkError, mbOK);
    }
}

void TMainForm::openFromDialog()
{
    // Cancelling gives an empty name, which must not reach OpenLog: it would put a new store in
    // place of the log.
    const QString fileName = QFileDialog::getOpenFileName(this, QStringLiteral("Ouvrir un fichier"), InitialFolder(), FileFilter());
    if (!fileName.isEmpty())
        reportFailure([&] { OpenLog(fileName); });
}

void TMainForm::saveAsFromDialog()
{
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Enregistrer le log"), InitialFolder(), FileFilter());
    if (!fileName.isEmpty())
        reportFailure([&] { SaveLog(fileName); });
}

QList<int> TMainForm::selectedRows() const
{
    QList<int> rows;
    if (!IsBuilt())
        return rows;
    for (const QModelIndex &index : lvLog->selectionModel()->selectedRows())
        rows.append(index.row());
    // The selection may come in another order than the list: rows 7 and 2 become 2 and 7, so
    // copies and prints read from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TMainForm::DeleteSelected()
{
    // The messages are gathered before the first one goes, because row numbers shift: once row 2
    // is deleted, the old row 3 answers to 2.
    QList<TLogMessage *> messages;
    for (int row : selectedRows())
        messages.append(FModel->MessageAt(row));
    FUpdating = true;
    FStore->DeleteMessages(messages);
    FUpdating = false;
    UpdateMenus();
    UpdateStatusBar();
}

void TMainForm::CopySelected()
{
    QString text;
    // The rows come straight from the current selection, so MessageAt has a message for each.
    for (int row : selectedRows())
        text += LogMessageToLine(*FModel->MessageAt(row)) + QLatin1Char('\n');
    QGuiApplication::clipboard()->setText(text);
}

void TMainForm::ChooseType(int item)
{
    // The filter is a mask with one bit per type, numbered one below its item: item 3 is type 2,
    // and 1 << 2 gives 4.
    if (item == 0)
        FStore->SetTypeFilter(kAllLogTypes);
    else if (item >= 1 && item <= kLogTypeCount)
        FStore->SetTypeFilter(1 << (item - 1));
    else
        ShowProperties(TfrmProperty::pgFilter);
    // With the focus back on the list, the arrow keys move among the messages and no longer change
    // the type.
    lvLog->setFocus();
    UpdateMenus();
    UpdateStatusBar();
}

void TMainForm::ShowProperties(int page)
{
    // The cast checks nothing, so page must be one of the Page values. The refresh below follows
    // because the pages can change what the list shows.
    reportFailure([&] { FProperties->Execute(static_cast<TfrmProperty::Page>(page)); });
    UpdateMenus();
    UpdateStatusBar();
}

QStringList TMainForm::PrintLines(bool selectionOnly) const
{
    // The titles are there even for an empty log, and PrintLog relies on this first line to size
    // its font.
    QStringList lines{printLine({QStringLiteral("Type"), QStringLiteral("Message"), QStringLiteral("Date/heure"),
                                 QStringLiteral("Utilisateur/Ordinateur"), QStringLiteral("Commentaire")})};
    QList<int> rows;
    if (selectionOnly) {
        rows = selectedRows();
    } else {
        for (int row = 0; row < FModel->rowCount(); ++row)
            rows.append(row);
    }
    for (int row : rows)
        lines.append(printLine(FModel->RowTexts(row)));
    return lines;
}

void TMainForm::PrintLog(QPrinter &printer, bool selectionOnly)
{
    const QStringList lines = PrintLines(selectionOnly);
    QPainter painter;
    if (!painter.begin(&printer))
        throw FileError(QStringLiteral("L'impression n'a pas pu commencer."));
    // One monospaced line must hold the five padded columns across the page.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QRect page = painter.viewport();
    // Each character is taken as 0.62 of the pixel size wide. The title line has 146 characters,
    // as "Utilisateur/Ordinateur" outgrows its 20 by two, so a page 9000 wide gives 9000 / 90.52,
    // cut to 99. The size never goes under 6, even where the line then runs past the edge.
    font.setPixelSize(std::max(6, int(page.width() / (lines.constFirst().size() * 0.62))));
    painter.setFont(font);
    const int lineHeight = painter.fontMetrics().lineSpacing();
    // drawText takes y as the baseline, so starting at 0 would put the first line above the page.
    int y = lineHeight;
    for (const QString &line : lines) {
        // On a page 1000 high with lines of 30, the last baseline used is 990, the 33rd line; 1020
        // starts a new page.
        if (y > page.height()) {
            printer.newPage();
            y = lineHeight;
        }
        painter.drawText(0, y, line);
        y += lineHeight;
    }
    painter.end();
}

void TMainForm::printFromDialog()
{
    // The printer is made at first use and then kept, so the choices made in pageSetup still hold
    // when printing.
    if (!FPrinter)
        FPrinter = std::make_unique<QPrinter>();
    QPrintDialog dialog(FPrinter.get(), this);
    // Read before the dialog opens, as it decides whether printing the selection is offered at
    // all.
    const bool selected = lvLog->selectionModel()->hasSelection();
    dialog.setOption(QAbstractPrintDialog::PrintSelection, selected);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    if (dialog.exec() != QDialog::Accepted)
        return;
    reportFailure([&] { PrintLog(*FPrinter, selected && dialog.printRange() == QAbstractPrintDialog::Selection); });
}

void TMainForm::pageSetup()
{
    if (!FPrinter)
        FPrinter = std::make_unique<QPrinter>();
    QPageSetupDialog(FPrinter.get(), this).exec();
}

bool TMainForm::StaysOnTop() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void TMainForm::SetStaysOnTop(bool onTop)
{
    if (onTop == StaysOnTop())
        return;
    // Read before the flags change, so that a window put away stays away and only a visible one is
    // shown again.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // Changing the flags hides the window.
    if (visible)
        show();
}

void TMainForm::typedKey(const QString &text)
{
    // Only an exact match counts, and the letters pile up until Escape: for a word "ABC", typing
    // "XABC" does not match, nor does "ABCD".
    FTypedWord += text;
    if (FTypedWord == FCloseCodeWord)
        setWindowTitle(QStringLiteral("Attention - Vous pouvez fermer ce serveur..."));
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // Keys typed in dialogs belong to another window and pass through. The isWidgetType test must
    // precede the cast, because an application filter also sees objects that are not widgets, the
    // QWindow that first receives the key among them.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()
        || static_cast<QWidget *>(watched)->window() != this)
        return QMainWindow::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape) {
        // Escape starts the word afresh; returning false still lets the focused widget have the
        // key.
        FTypedWord.clear();
        setWindowTitle(QStringLiteral("Log - "));
        return false;
    }
    const QString text = key->text();
    // Unaccented capitals are swallowed, so the list does not search by them, while small letters
    // still reach it. Returning true also keeps the event from climbing to the parent widgets,
    // where this filter would see it again and add the letter twice.
    if (text.size() == 1 && text.at(0) >= QLatin1Char('A') && text.at(0) <= QLatin1Char('Z')) {
        typedKey(text);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::CloseServer()
{
    // Without clients the close goes straight on. With 2 clients and no word typed, the user gets
    // a warning and the server stays; with the word typed come a warning and then a question whose
    // default is No.
    const bool codeWordTyped = FTypedWord == FCloseCodeWord;
    if (FUserCount > 0 && !codeWordTyped) {
        MessageDlgVek(QStringLiteral("Il y a %1 utilisateur(s) connecté(s) sur ce serveur. Quitter l'application qui "
                                     "l'a appelé pour le fermer.").arg(FUserCount),
                      mkWarning, mbOK);
        return;
    }
    if (FUserCount > 0) {
        MessageDlgVek(QStringLiteral("Avertissement: il y a %1 utilisateur(s) connecté(s) sur ce serveur. Le log va "
                                     "être fermé par Windows, il se peut que des erreurs se déclenchent.").arg(FUserCount),
                      mkWarning, mbOK);
        if (MessageDlgVek(QStringLiteral("Des programmes utilisent encore ce serveur de messages : ils ne pourront plus "
                                         "y écrire. Voulez-vous vraiment le fermer ?"),
                          mkConfirmation, mbYes | mbNo, 0, mbNo) != mrYes)
            return;
    }
    // Both flags must be set before close, which runs closeEvent at once and would only hide the
    // window otherwise. If the user then keeps the server, closeEvent puts them back.
    FHideOnClose = false;
    FClosing = true;
    close();
}

bool TMainForm::saveBeforeEnd(bool onlyWhenAsked)
{
    // When onlyWhenAsked is true, SaveOnQuit alone decides, even for an empty store; when false,
    // any store with messages is written. True as an answer means the end may go on, not that a
    // file was written.
    if (onlyWhenAsked ? !FStore->SaveOnQuit() : FStore->Count() == 0)
        return true;
    try {
        FStore->Save();
        return true;
    } catch (const FileError &error) {
        // The window may be away behind the tray icon, so it comes up before the question is
        // asked.
        ShowLog();
        // No is the default and keeps the server running with its messages.
        return MessageDlgVek(error.message() + QStringLiteral("\r\nLes messages seront perdus. Voulez-vous fermer le "
                                                              "serveur sans les enregistrer ?"),
                             mkError, mbYes | mbNo, 0, mbNo) == mrYes;
    }
}

bool TMainForm::SaveBeforeAutomaticEnd()
{
    FClosing = true;
    // True also covers a user who agreed to lose the messages: FEnded then keeps the destructor
    // from trying the same save again. On a refusal FClosing falls back to false and the menus
    // live on.
    FEnded = saveBeforeEnd(true);
    FClosing = FEnded;
    return FEnded;
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // A click on the window's close button arrives with this flag set; CloseServer clears it
    // first.
    if (FHideOnClose) {
        event->ignore();
        HideLog();
        return;
    }
    // The file keeps the messages written now, whatever SaveOnQuit says.
    if (!saveBeforeEnd(false)) {
        event->ignore();
        // The server goes on as before: closing hides again, and the menus follow the store again.
        FHideOnClose = true;
        FClosing = false;
        return;
    }
    // The store stays until the program ends: calls of clients already
    // received may still reach it.
    FEnded = true;
    // The file now holds the messages and the store is empty. FEnded makes the destructor clear
    // SaveOnQuit, without which the empty store would be written over that file.
    FStore->Clear();
    event->accept();
    // main turned off quitting with the last window, so the program ends through this signal.
    emit serverClosed();
}
