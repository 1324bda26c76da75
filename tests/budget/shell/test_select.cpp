// The selection-window base on a small list of management codes: the seven
// operations, the deferred reopening and the row it lands on, the main
// window's list buttons and merged menu, and the deferred opener's failures.

#include "MainWindowFixture.h"
#include "MavoDBGrid.h"
#include "Select.h"
#include "SpeedButton.h"
#include "SqlDataSet.h"
#include "SqlTable.h"
#include "ThreadOpenDataSet.h"

#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QImage>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

namespace {

// SetUp deletes and refills the rows of this establishment, and the list's query filters on it, so
// rows under another establishment never enter the row counts the tests compare.
const QString kEtab = QStringLiteral("0200001A");

// A list window as the family's list windows are built on the base: it
// records each operation and writes its rows through plain statements.
class TfrmListeCodes : public TfrmSelect
{
public:
    // The constructor attaches the dataset before asking for the opening, since the opening needs
    // the connection. Reopen only schedules the work: when the constructor returns, tqCodes is
    // still closed, and a caller must let the event loop run (see waitOpen) before it reads a row.
    explicit TfrmListeCodes(TdmMain &dm, QWidget *parent = nullptr) : TfrmSelect(parent), FdmMain(dm)
    {
        setWindowTitle(QStringLiteral("Codes de gestion"));
        tqCodes = new SqlDataSet(QStringLiteral("select GESTION_ID, LIBELLE from CODE_GESTIONS "
                                                "where ETABLISSEMENT_ID = :AEtab order by GESTION_ID"),
                                 this);
        // GESTION_ID is enough as the key because the where clause holds the list to one
        // establishment. A query across establishments, such as the one in
        // DeferredOpenerRelocates, needs both fields, since the same code can exist under two of
        // them.
        tqCodes->setKeyFields({QStringLiteral("GESTION_ID")});
        FdmMain.AttachDataSets(this);
        SetDataSet(tqCodes);
        // This is the one place that gives :AEtab its value. RefreshData later calls Reopen
        // without a value and still gets this establishment's rows, so the value passed here stays
        // in force for the later openings.
        Reopen(tqCodes, {kEtab});
    }

    // Inserts newCode, then reopens on that key, so the added row becomes the current one wherever
    // the sort puts it. Delete, if it comes next, therefore removes the row just added.
    void Add() override
    {
        calls << QStringLiteral("Add");
        exec(QStringLiteral("insert into CODE_GESTIONS (GESTION_ID, ETABLISSEMENT_ID, LIBELLE) values (:G, :E, :L)"),
             {{QStringLiteral("G"), newCode}, {QStringLiteral("E"), kEtab}, {QStringLiteral("L"), QStringLiteral("NOUVEAU")}});
        ReopenAtKey(tqCodes, QStringLiteral("GESTION_ID"), {newCode});
    }
    // The code to delete is read from the current row while the dataset is still open. The
    // reopening goes to the first row because the row that was current no longer exists to be
    // found again.
    void Delete() override
    {
        calls << QStringLiteral("Delete");
        exec(QStringLiteral("delete from CODE_GESTIONS where ETABLISSEMENT_ID = :E and GESTION_ID = :G"),
             {{QStringLiteral("E"), kEtab}, {QStringLiteral("G"), tqCodes->value(QStringLiteral("GESTION_ID"))}});
        ReopenAtFirstRow(tqCodes);
    }
    // Writes a fixed label to the current row, leaving its key untouched. That is why the
    // reopening can keep the row: the same GESTION_ID is still there afterwards, at the same place
    // in the order.
    void Modify() override
    {
        calls << QStringLiteral("Modify");
        exec(QStringLiteral("update CODE_GESTIONS set LIBELLE = :L where ETABLISSEMENT_ID = :E and GESTION_ID = :G"),
             {{QStringLiteral("L"), QStringLiteral("MODIFIE")}, {QStringLiteral("E"), kEtab},
              {QStringLiteral("G"), tqCodes->value(QStringLiteral("GESTION_ID"))}});
        ReopenKeepingRow(tqCodes);
    }
    void View() override { calls << QStringLiteral("View"); }
    // No test expects this name in calls: the print item, its popup twin and the print button all
    // arrive at Preview. If "Print" turns up in a comparison, the base has been wired differently.
    void Print() override { calls << QStringLiteral("Print"); }
    void Preview() override { calls << QStringLiteral("Preview"); }
    void RefreshData() override
    {
        calls << QStringLiteral("RefreshData");
        Reopen(tqCodes);
    }

    SqlDataSet *tqCodes;
    // Names of the operations in the order they ran. The tests clear it before a new series of
    // gestures, so each comparison covers that series alone and also catches an operation that ran
    // twice.
    QStringList calls;
    // The default sorts after the four codes of SetUp, so the new row comes last; a test that
    // wants it elsewhere sets another code first, as 00025 does to fall between 00020 and 00040.
    QString newCode = QStringLiteral("00150");

private:
    // Runs one statement on the main module's connection. The keys of params are the parameter
    // names without their colon, so "G" fills :G. The statement is a local object and is gone when
    // the method returns; tqCodes is not touched, which is why the callers reopen it themselves.
    void exec(const QString &sql, const QVariantMap &params)
    {
        SqlDataSet statement(sql, this);
        FdmMain.AttachDataSet(&statement);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            statement.setParam(it.key(), it.value());
        statement.execSql();
    }

    TdmMain &FdmMain;
};

class SelectTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that function only, and this
        // one goes on. Without this test the lines below would use a database or a main window
        // that may not be there.
        if (HasFatalFailure() || IsSkipped())
            return;
        admin(QStringLiteral("DELETE FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = '%1'").arg(kEtab));
        // Inserted in code order, which is also the query's order, so the row index follows from
        // the code: 00010 is row 0, 00030 is row 2. "%1" stands twice in the text, giving both the
        // code and the label, for example 00010 and "CODE 00010".
        for (const char *code : {"00010", "00020", "00030", "00040"})
            admin(QStringLiteral("INSERT INTO CODE_GESTIONS VALUES ('%1', '%2', 'CODE %1')").arg(QLatin1String(code), kEtab));
        main->showNormal();
        main->resize(900, 600);
    }

    // Opens a list window in the frame as the main window opens its list windows.
    TfrmListeCodes *openList(TFenetre fenetre = TFenetre::CodesGestion)
    {
        // Registering just before opening ties this value to a factory that builds TfrmListeCodes,
        // and that makes the static_cast below valid. Two values give two separate windows of the
        // same class, as ButtonsAndMenuFollowTheCurrentListWindow needs.
        CommandRegistry::RegisterWindow(fenetre, [this] { return new TfrmListeCodes(*dm); });
        auto *list = static_cast<TfrmListeCodes *>(main->OuvreFenetre(fenetre));
        // OuvreFenetre may give no window. The null is passed on to the caller, which checks it
        // with ASSERT_NE where the test depends on it, and there is then no dataset to wait for.
        if (list)
            waitOpen(list);
        return list;
    }

    // QTRY_VERIFY runs the event loop until the condition holds or its time is up, and the
    // deferred opening needs that loop. On failure the macro returns from the enclosing function,
    // so it has to stand in a function returning void. The extra processEvents lets events still
    // queued after the opening reach the grid.
    static void waitOpen(TfrmListeCodes *list)
    {
        QTRY_VERIFY(list->tqCodes->isOpen());
        QCoreApplication::processEvents();
    }

    // Reads the dataset's current row, not the grid's. The tests check the grid's currentIndex
    // beside it, so a grid and a dataset that drift apart show up.
    static QString currentCode(TfrmListeCodes *list)
    {
        return list->tqCodes->value(QStringLiteral("GESTION_ID")).toString();
    }
};

} // namespace

TEST_F(SelectTest, TheListOpensAfterTheWindowIsMade)
{
    // The window is built directly, outside the frame, which shows that the deferred opening
    // depends on the event loop alone and not on the main window.
    TfrmListeCodes list(*dm);
    EXPECT_FALSE(list.tqCodes->isOpen()) << "the opening waits for the event loop";
    QTRY_VERIFY(list.tqCodes->isOpen());
    EXPECT_EQ(list.tqCodes->recordCount(), 4);
    EXPECT_EQ(list.MavoDBGrid1->model()->rowCount(), 4);
    EXPECT_EQ(list.MavoDBGrid1->currentIndex().row(), 0);
}

TEST_F(SelectTest, TheSevenOperationsFromMenuPopupKeysAndButtons)
{
    TfrmListeCodes *list = openList();
    ASSERT_NE(list, nullptr);
    list->View();
    list->calls.clear();
    // The menu, the popup twin and the buttons, in the family's order.
    const QList<QAction *> menu = {list->mmSelectionAdd, list->mmselectionDelete, list->mmSelectionModify,
                                   list->mmSelectionView, list->mmSelectionPrint, list->mmRefreshData};
    // Each pass leaves four rows. Add inserts 00150 and lands on it, Delete removes that same row
    // and goes to 00010, and Modify then relabels 00010. Waiting after each item matters: Delete
    // and Modify read their key from the current row, so the previous reopening must be finished.
    for (QAction *item : menu) {
        item->trigger();
        waitOpen(list);
    }
    EXPECT_EQ(list->calls, QStringList({"Add", "Delete", "Modify", "View", "Preview", "RefreshData"}));

    list->calls.clear();
    list->newCode = QStringLiteral("00160");
    for (QAction *item : {list->pmAdd, list->pmDelete, list->pmModify, list->pmView, list->pmPrint, list->pmRefreshData}) {
        item->trigger();
        waitOpen(list);
    }
    EXPECT_EQ(list->calls, QStringList({"Add", "Delete", "Modify", "View", "Preview", "RefreshData"}));
    EXPECT_EQ(list->PopupMenu1->defaultAction(), list->pmModify);
    EXPECT_EQ(list->mmSelectionPrint->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(list->mmRefreshData->shortcut(), QKeySequence(Qt::Key_F5));

    list->calls.clear();
    list->newCode = QStringLiteral("00170");
    for (TSpeedButton *button : {main->sbAdd, main->sbDelete, main->sbModify, main->sbView, main->sbPrint, main->sbRefresh}) {
        // A click on a disabled button does nothing, and the only trace would be a name missing
        // from the list below. Stopping here names the button instead.
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        button->click();
        waitOpen(list);
    }
    EXPECT_EQ(list->calls, QStringList({"Add", "Delete", "Modify", "View", "Preview", "RefreshData"}));

    list->calls.clear();
    // Return in the grid does what the popup's default item does: Modify, and nothing else.
    QTest::keyClick(list->MavoDBGrid1, Qt::Key_Return);
    waitOpen(list);
    EXPECT_EQ(list->calls, QStringList({"Modify"}));
}

TEST_F(SelectTest, ReadOnlyModeLeavesOnlyViewPrintAndRefresh)
{
    TfrmListeCodes *list = openList();
    list->SetFormMode(fmReadOnly);
    for (QAction *item : {list->mmSelectionAdd, list->mmSelectionModify, list->mmselectionDelete, list->pmAdd,
                          list->pmModify, list->pmDelete})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    EXPECT_TRUE(list->mmSelectionView->isEnabled());
    // Two ways past the disabled items: the key in the grid, and the handler called directly. Both
    // must leave calls empty, so the handler itself has to check the mode and not rely on the
    // items being greyed.
    QTest::keyClick(list->MavoDBGrid1, Qt::Key_Return);
    list->mmSelectionModifyClick();
    EXPECT_TRUE(list->calls.isEmpty());

    // Setting the mode it has changes nothing, so a descendant's own adjustment stays.
    list->SetFormMode(fmReadWrite);
    list->mmselectionDelete->setEnabled(false);
    list->SetFormMode(fmReadWrite);
    EXPECT_FALSE(list->mmselectionDelete->isEnabled());
    EXPECT_TRUE(list->mmSelectionAdd->isEnabled());
}

TEST_F(SelectTest, StaysOnItsRowAfterAModificationAndGoesFirstAfterADeletion)
{
    TfrmListeCodes *list = openList();
    // Row 2 is 00030. Moving the grid's index must move the dataset too, which the next line makes
    // sure of; otherwise the operations below would work on 00010.
    list->MavoDBGrid1->setCurrentIndex(list->MavoDBGrid1->model()->index(2, 0));
    ASSERT_EQ(currentCode(list), QStringLiteral("00030"));

    list->mmSelectionModify->trigger();
    waitOpen(list);
    EXPECT_EQ(currentCode(list), QStringLiteral("00030"));
    EXPECT_EQ(list->tqCodes->value(QStringLiteral("LIBELLE")).toString(), QStringLiteral("MODIFIE"));
    EXPECT_EQ(list->MavoDBGrid1->currentIndex().row(), 2);

    // Deletes 00030, which leaves 00010, 00020 and 00040: three rows, with the current one back at
    // the top.
    list->mmselectionDelete->trigger();
    waitOpen(list);
    EXPECT_EQ(list->tqCodes->recordCount(), 3);
    EXPECT_EQ(currentCode(list), QStringLiteral("00010"));
    EXPECT_EQ(list->MavoDBGrid1->currentIndex().row(), 0);

    // 00025 sorts between 00020 and 00040, so the new row has index 2. Neither "first row" nor
    // "last row" would give that result, so the row must have been found by its key.
    list->newCode = QStringLiteral("00025");
    list->mmSelectionAdd->trigger();
    waitOpen(list);
    EXPECT_EQ(currentCode(list), QStringLiteral("00025"));
    EXPECT_EQ(list->MavoDBGrid1->currentIndex().row(), 2);
}

TEST_F(SelectTest, ButtonsAndMenuFollowTheCurrentListWindow)
{
    TfrmListeCodes *first = openList(TFenetre::CodesGestion);
    TfrmListeCodes *second = openList(TFenetre::Chapitres);
    ASSERT_TRUE(first && second);
    // Collects the menus the user can see. Hidden actions are left out because a menu can stay in
    // the bar's list of actions while it is not shown.
    const auto titles = [this] {
        QStringList t;
        for (QAction *a : main->menuBar()->actions())
            if (a->isVisible())
                t << a->text();
        return t;
    };
    EXPECT_EQ(titles(), QStringList({"Préparation &Budgétaire", "&Utilitaires", "&Sélection", "Aff&ichage",
                                     "&Paramètres", "Fe&nêtre", "&Aide"}));
    EXPECT_FALSE(main->ToolsBarRef->isHidden());
    // The window opened last is the current one, so the click goes to second and must not reach
    // first.
    main->sbView->click();
    EXPECT_EQ(second->calls, QStringList({"View"}));
    EXPECT_TRUE(first->calls.isEmpty());

    // The frame activates sub-windows, not the forms inside them; the form's parent is the
    // QMdiSubWindow that holds it.
    main->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
    main->sbView->click();
    EXPECT_EQ(first->calls, QStringList({"View"}));

    // Closing the current window hands the buttons to the other one.
    first->parentWidget()->close();
    // Deferred deletions are not carried out by a plain processEvents at this loop level, so they
    // are sent explicitly. Without this line the closed window would still exist when the owner of
    // the buttons is checked. From here on, first must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_EQ(main->ListButtonsOwner(), second);
    main->sbView->click();
    // The first "View" comes from the click made before first was activated; only the second one
    // is new.
    EXPECT_EQ(second->calls, QStringList({"View", "View"}));

    second->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(main->ListButtonsOwner(), nullptr);
    EXPECT_TRUE(main->ToolsBarRef->isHidden());
    for (TSpeedButton *b : {main->sbAdd, main->sbModify, main->sbDelete, main->sbView, main->sbPrint, main->sbRefresh}) {
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        // Disabling is not enough: a handler left in OnClick would still lead to a window that has
        // been closed.
        EXPECT_FALSE(b->OnClick) << b->objectName().toStdString();
    }
    EXPECT_FALSE(titles().contains(QStringLiteral("&Sélection")));
}

TEST_F(SelectTest, ANarrowFrameTakesTheListBarOnASecondRow)
{
    // The frame is narrowed before the list opens, so the list bar has to find its place in a
    // panel that is already too small.
    main->resize(200, 400);
    TfrmListeCodes *list = openList();
    ASSERT_NE(list, nullptr);
    // The condition the rest depends on: if both bars fitted on one row, the heights and positions
    // below would prove nothing.
    ASSERT_LT(main->pnToolsBar->width(), main->ToolsBarStd->width() + main->ToolsBarRef->width());
    // A first row takes 2 pixels of margin and 28 of bar, which makes 30; the second starts there
    // and adds 28, which makes 58. With the list closed, the panel is back to the single row of
    // 30.
    EXPECT_EQ(main->pnToolsBar->height(), 58);
    EXPECT_EQ(main->ToolsBarRef->pos(), QPoint(0, 30));
    list->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(main->pnToolsBar->height(), 30);
}

TEST_F(SelectTest, RefreshReloadsAWindowThatIsNotCurrent)
{
    TfrmListeCodes *first = openList(TFenetre::CodesGestion);
    openList(TFenetre::Chapitres);
    // The row is added outside the list's own operations, so the count can go from 4 to 5 only if
    // the window reads its data again, although the second window is the current one.
    admin(QStringLiteral("INSERT INTO CODE_GESTIONS VALUES ('00050', '%1', 'CODE 00050')").arg(kEtab));
    first->RefreshData();
    QTRY_COMPARE(first->tqCodes->recordCount(), 5);
}

TEST_F(SelectTest, TheStretchedColumnTakesTheFreeWidth)
{
    TfrmListeCodes *list = openList();
    TMavoDBGrid *grid = list->MavoDBGrid1;
    grid->setColumnWidth(0, 80);
    list->FormResize();
    // The free width is the grid's width less the other column and 20 pixels, with a floor of 64.
    // A grid 500 wide would give 500 - 80 - 20 = 400.
    EXPECT_EQ(grid->columnWidth(1), qMax(64, grid->width() - 80 - 20));
    // The first column now takes the whole grid, so the free width comes out at -20 and the floor
    // of 64 applies.
    grid->setColumnWidth(0, grid->width());
    list->FormResize();
    EXPECT_EQ(grid->columnWidth(1), 64);

    // A hidden column does not count: the only column shown takes the free width.
    grid->setColumnHidden(0, true);
    list->FormResize();
    EXPECT_EQ(grid->columnWidth(1), grid->width() - 20);
}

// The deferred opener's failures: each shows or logs its message, leaves no
// exception, and still runs the completion handler.
TEST_F(SelectTest, DeferredOpenerFailures)
{
    struct Case {
        const char *title;
        QString sql;
        QVariantList params;
        bool openFirst;
        QString box;
    };
    // Two parameters on purpose: the second case gives a value for :AEtab alone, and the missing
    // :AMin is what makes the execution fail.
    const QString codes = QStringLiteral("select GESTION_ID from CODE_GESTIONS where ETABLISSEMENT_ID = :AEtab and GESTION_ID > :AMin");
    const Case cases[] = {
        {"sans requête", QString(), {}, false, QStringLiteral("Aucune requête")},
        {"paramètre manquant", codes, {kEtab}, false, QStringLiteral("Impossible d'exécuter %1)").arg(codes)},
        {"requête refusée", QStringLiteral("select * from TABLE_ABSENTE"), {}, false,
         QStringLiteral("Impossible d'exécuter select * from TABLE_ABSENTE)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        dialogs.clear();
        SqlDataSet query(c.sql, nullptr);
        dm->AttachDataSet(&query);
        bool done = false;
        // After the query and its parameters come the fields and values to locate, then two flags:
        // keep the current row, and locate. The last argument is the completion handler, and
        // waiting for done is what proves that it runs after a failure too.
        OpenDeferred(&query, c.params, {}, {}, false, false, [&done] { done = true; });
        QTRY_VERIFY(done);
        EXPECT_FALSE(query.isOpen());
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs[0].text, c.box);
    }

    // A table that cannot be opened is logged, not shown.
    dialogs.clear();
    SqlTable table(QStringLiteral("TABLE_ABSENTE"), nullptr);
    dm->AttachDataSet(&table);
    bool done = false;
    OpenDeferred(&table, {}, {}, {}, false, false, [&done] { done = true; });
    QTRY_VERIFY(done);
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(logged_(QStringLiteral("Erreur"), QStringLiteral("Erreur dans l'ouverture des données")));

    // A reopening that fails names the statement.
    SqlDataSet query(QStringLiteral("select GESTION_ID from CODE_GESTIONS"), nullptr);
    dm->AttachDataSet(&query);
    query.open();
    // Cutting the connection under an open query makes the reopening fail. The keep-row flag is
    // set on the next call, and the message is the one for reopening, not the one for a first
    // execution.
    dm->CloseConnection();
    // done is still true from the table's case; without this reset the wait below would end before
    // the opener had run.
    done = false;
    OpenDeferred(&query, {}, {}, {}, true, false, [&done] { done = true; });
    QTRY_VERIFY(done);
    ASSERT_FALSE(dialogs.isEmpty());
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Impossible de réouvrir select GESTION_ID from CODE_GESTIONS"));
}

TEST_F(SelectTest, DeferredOpenerRelocates)
{
    // The same code 00020 under a second establishment: GESTION_ID alone no longer identifies a
    // row, so finding this one proves that both key fields were used.
    admin(QStringLiteral("INSERT INTO CODE_GESTIONS VALUES ('00020', '0200002B', 'AUTRE')"));
    SqlDataSet query(QStringLiteral("select ETABLISSEMENT_ID, GESTION_ID from CODE_GESTIONS "
                                    "where GESTION_ID >= :AMin order by ETABLISSEMENT_ID, GESTION_ID"),
                     nullptr);
    query.setKeyFields({QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("GESTION_ID")});
    dm->AttachDataSet(&query);
    const auto run = [&](const QString &fields, const QVariantList &values, bool keep, bool locate) {
        bool done = false;
        // The opener is made suspended and starts at Resume, which leaves time to read DoLocate
        // before it runs. Keeping the row wins over locating: with both flags set, DoLocate is
        // false.
        TThreadOpenDataSet *opener =
            new TThreadOpenDataSet(true, &query, {QStringLiteral("00010")}, fields, values, keep, locate,
                                   [&done] { done = true; });
        EXPECT_EQ(opener->DoLocate, locate && !keep);
        opener->Resume();
        QTRY_VERIFY(done);
    };
    run({}, {}, false, false);
    ASSERT_TRUE(query.isOpen());
    EXPECT_EQ(query.recNo(), 0);

    // Several fields: the whole key; one field: its first value only.
    run(QStringLiteral("ETABLISSEMENT_ID; GESTION_ID"), {QStringLiteral("0200002B"), QStringLiteral("00020")}, false, true);
    EXPECT_EQ(query.value(QStringLiteral("ETABLISSEMENT_ID")).toString(), QStringLiteral("0200002B"));
    // One field with two values: the second must be ignored, neither compared with anything nor
    // taken as an error.
    run(QStringLiteral("GESTION_ID"), {QStringLiteral("00030"), QStringLiteral("ignoré")}, false, true);
    EXPECT_EQ(query.value(QStringLiteral("GESTION_ID")).toString(), QStringLiteral("00030"));

    // Keeping the row and relocating: only the row kept counts.
    query.setRecNo(1);
    const QVariant kept = query.value(QStringLiteral("GESTION_ID"));
    run(QStringLiteral("GESTION_ID"), {QStringLiteral("00040")}, true, true);
    EXPECT_EQ(query.value(QStringLiteral("GESTION_ID")), kept);
}

// The picture of the README: the main window with an establishment chosen
// and a list window open, grabbed on the offscreen platform.
TEST_F(SelectTest, ScreenshotWithAnEstablishmentChosen)
{
    admin(QStringLiteral("UPDATE CONSTANTES SET ANNEE_EXERCICE = 2011, CODE_METROPOLE = 'M'"));
    insertEtab(kEtab, row({{"STATUT_JURIDIQUE", "2"}, {"SAH", "O"}, {"CONVENTION_ETAT", "O"}}));
    // Replaces the window made in SetUp, so that the one in the picture starts after the constants
    // and the establishment have been put in place.
    main = std::make_unique<TfrmMain>(*dm);
    // Stands in for the choice dialog and answers at once; mmChangeEtabClick would otherwise open
    // a modal window and wait for a user.
    CommandRegistry::RegisterEtabChooser(
        [] { return TChoixEtab{mrOk, kEtab, QStringLiteral("LYCEE JEAN MOULIN"), u'2'}; });
    main->showNormal();
    main->resize(900, 560);
    main->mmChangeEtabClick();
    TfrmListeCodes *list = openList();
    ASSERT_NE(list, nullptr);
    list->parentWidget()->resize(520, 330);
    main->statusBar()->clearMessage();
    QCoreApplication::processEvents();

    const QImage shot = main->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Holds where one logical pixel is one image pixel, as on the offscreen platform; on a scaled
    // screen the image would be larger than the window.
    EXPECT_EQ(shot.size(), main->size());
    const QString folder = qEnvironmentVariable("VEK_BINARY_ROOT", QDir::tempPath()) + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/main-window.png");
    ASSERT_TRUE(shot.save(file));
    // Reads the file back from disk, so that a truncated or unreadable picture fails here and not
    // where it is displayed.
    EXPECT_EQ(QImage(file).size(), shot.size());
}
