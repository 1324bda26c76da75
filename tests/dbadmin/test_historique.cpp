// The operation history: its database made when missing, the purge of old
// backups and of their images, the list window and the detail of an
// operation, on a history database of the test's own.
#include "OstrelFixture.h"

#include "DetailOperation.h"
#include "FormatSettings.h"
#include "MavoDBGrid.h"
#include "NombreEdit.h"
#include "SqlDataSet.h"
#include "UBoutonsVek.h"
#include "UdmHistoriqueOp.h"
#include "VisuHistoriqueOp.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

using Ostrel::TdmHistoriqueOp;

namespace {

// The variable exists so that the registration runs during static initialisation, before the tests
// start. GoogleTest takes ownership of the object, so nothing here deletes it.
const auto *const historyCleanup = testing::AddGlobalTestEnvironment(new HistoryCleanup);

// Reads the first column of the first row. A failed query or an empty result gives a text with the
// server's error instead of an invalid value, so a failed string comparison shows the cause.
QVariant scalar(const QString &sql)
{
    QSqlQuery query(sideConnection());
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("(échec : %1)").arg(query.lastError().text());
    return query.value(0);
}

// The assertion needs a function returning void, and on failure it leaves only this function: the
// calling test goes on, marked as failed.
void exec(const QString &sql)
{
    QSqlQuery query(sideConnection());
    ASSERT_TRUE(query.exec(sql)) << query.lastError().text().toStdString() << " : " << sql.toStdString();
}

} // namespace

// Each test starts with the program running and a database chosen. The fixture reaches the history
// in two ways: directly, through acquire and release on the shared instance, and through the
// program's window, opened by its button. It counts its own acquisitions in held so that TearDown
// can give them all back.
class Historique : public OstrelFixture
{
protected:
    void SetUp() override
    {
        OstrelFixture::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function only, so it has
        // to be tested again here before the program is started.
        if (HasFatalFailure() || IsSkipped())
            return;
        start();
        choose(QStringLiteral("Préparation budgétaire 2011"));
        ASSERT_TRUE(dialogs.isEmpty()) << dialogs.join(u'|').toStdString();
    }

    void TearDown() override
    {
        // Windows go first, then the fixture's hold on the history, then the base fixture. A
        // window destroyed in the meantime leaves its QPointer null, and deleting null does
        // nothing.
        for (const QPointer<QWidget> &window : openWindows())
            delete window.data();
        // Ends because release clears history when the count reaches zero.
        while (history)
            release();
        OstrelFixture::TearDown();
    }

    static QString table() { return QStringLiteral("`%1`.operations").arg(historyName()); }

    // Each call must be matched by one release, even when it returns the instance already held.
    void acquire() { history = TdmHistoriqueOp::AcquiertHistorique(); ++held; }
    void release()
    {
        // The pointer is kept until the last hold is given back: after two acquisitions, the first
        // release leaves history usable and the second sets it to null.
        TdmHistoriqueOp::LibereHistorique(history);
        if (--held == 0)
            history = nullptr;
    }

    // A fresh, empty history.
    void emptyHistory()
    {
        // The drop comes first because it is the acquisition that makes the missing database.
        // Holds taken earlier should be released before calling this, as the purge test does.
        exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(historyName()));
        acquire();
    }

    // `count` backups of the base, a second apart from 2011-03-01 10:00:00.
    void addBackups(const QString &base, int count, const QString &image = QStringLiteral("/nulle/part.mbk"),
                    int firstSecond = 0)
    {
        // The size doubles as a mark to find a row again. With firstSecond 0 the first backup has
        // size 1000 and time 10:00:00; thirty more with firstSecond 1 have sizes 1001 to 1030 and
        // times 10:00:01 to 10:00:30.
        for (int i = 0; i < count; ++i)
            history->AjouteOperation(base, u'B', 1000 + firstSecond + i, QStringLiteral("Sauvegarde %1").arg(i), false, image,
                                     QDateTime(QDate(2011, 3, 1), QTime(10, 0)).addSecs(firstSecond + i));
    }

    // The default condition, 1, is true for each row, so a call without argument counts the whole
    // table.
    int rows(const QString &where = QStringLiteral("1")) const
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table(), where)).toInt();
    }

    static QList<QPointer<QWidget>> openWindows()
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<Ostrel::TfrmVisuHistoriqueOp *>(top))
                windows.append(top);
        return windows;
    }

    Ostrel::TfrmVisuHistoriqueOp *openHistory()
    {
        // The click goes through the program's own path, which may refuse to open the window; the
        // result is then null and callers must test it. The cast is sound because openWindows
        // keeps only windows of this type.
        form->sbHisto->click();
        const QList<QPointer<QWidget>> windows = openWindows();
        return windows.isEmpty() ? nullptr : static_cast<Ostrel::TfrmVisuHistoriqueOp *>(windows.first().data());
    }

    // The texts of a column of the history window's grid, top to bottom.
    static QStringList column(Ostrel::TfrmVisuHistoriqueOp *window, int c)
    {
        QStringList texts;
        // Reads the model, not the painted cells, so c is a model column and hidden columns count
        // in it.
        const QAbstractItemModel *model = window->DBGrid_VisuListe->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, c).data().toString();
        return texts;
    }

    TdmHistoriqueOp *history = nullptr;
    int held = 0;
};

TEST_F(Historique, DatabaseIsMadeWhenMissingAndKeptOnceMade)
{
    // The test needs the database to be absent, whatever ran before, so that the acquisition has
    // to make it.
    exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(historyName()));
    acquire();
    // The columns are folded into one string, in table order, so that a single value checks names,
    // types, nullability and order together.
    const QString columns = QStringLiteral(
        "SELECT GROUP_CONCAT(CONCAT(COLUMN_NAME, ' ', COLUMN_TYPE, ' ', IS_NULLABLE) ORDER BY ORDINAL_POSITION) "
        "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '%1' AND TABLE_NAME = 'operations'").arg(historyName());
    EXPECT_EQ(scalar(columns).toString(),
              QStringLiteral("OPERATION_ID int(11) NO,BASE varchar(64) NO,VERSION varchar(10) YES,OPERATION char(1) NO,"
                             "DATE datetime NO,MACHINE varchar(64) NO,UTILISATEUR varchar(50) NO,"
                             "IMAGE varchar(1024) NO,EMPDEFAUT char(1) NO,COMMENT varchar(40) YES,TAILLE bigint(20) NO"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(ENGINE, ' ', TABLE_COLLATION) FROM information_schema.TABLES "
                                    "WHERE TABLE_SCHEMA = '%1' AND TABLE_NAME = 'operations'").arg(historyName()))
                  .toString(),
              QStringLiteral("MyISAM latin1_general_cs"));

    // One shared instance, counted by its users.
    TdmHistoriqueOp *first = history;
    // A second hold on the same instance; the two releases further down match the two
    // acquisitions.
    acquire();
    EXPECT_EQ(history, first);
    // A long host name, a long path and a big image fit whole.
    const QString image = QStringLiteral("/srv/sauvegardes/") + QString(900, u'x') + QStringLiteral("/KWEN_20110301_100000.mbk");
    // The size doesn't fit in 32 bits and the path is 942 characters long, under the column's
    // 1024: a narrower column would cut or refuse them.
    history->AjouteOperation(QStringLiteral("ejrw8668"), u'B', 5'000'000'000LL, QStringLiteral("Avant le conseil"), true,
                             image, QDateTime(QDate(2011, 3, 1), QTime(10, 0)));
    // The path is compared on the server, so the leading 1 means that it was stored whole. The O
    // comes from the true passed above.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CONCAT(IMAGE = '%2', ' ', TAILLE, ' ', MACHINE, ' ', EMPDEFAUT, ' ', DATE) FROM %1")
                         .arg(table(), image))
                  .toString(),
              QStringLiteral("1 5000000000 %1 O 2011-03-01 10:00:00").arg(TdmHistoriqueOp::NomMachine()));
    release();
    release();
    EXPECT_FALSE(history);
    // The next user finds the database and keeps it.
    acquire();
    // The row added before the releases is still there: acquiring again must not make the table
    // afresh.
    EXPECT_EQ(rows(), 1);
}

TEST_F(Historique, DatabaseThatCannotBeMadeIsLoggedAndTheWindowDoesNotOpen)
{
    // The one database the server never lets anyone drop.
    qputenv("VEK_HISTORY_DATABASE", "information_schema");
    // The variable is set after SetUp has started the program, so this relies on the name being
    // read when the history is opened.
    EXPECT_EQ(openHistory(), nullptr);
    // The messages name vek_svg whatever database the variable gives.
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("Une erreur est survenue lors de la création de la base vek_svg.")});
    const QStringList errors = messages(QStringLiteral("Erreur"));
    // A fatal check, because the lines below index the list up to 2.
    ASSERT_EQ(errors.size(), 3) << errors.join(u'|').toStdString();
    // Only the beginning is compared, as the server's own error text follows.
    EXPECT_TRUE(errors.at(0).startsWith(QStringLiteral("Ostrel : Erreur lors de la création de vek_svg : ")));
    EXPECT_EQ(errors.at(1), QStringLiteral("ADMIN : Erreur à la création du DataModule associé à VisuHistoriqueOp"));
    EXPECT_EQ(errors.at(2), QStringLiteral("Impossible d'ouvrir la fenêtre de visualisation"));
}

TEST_F(Historique, PurgeKeepsThirtyBackupsAndDeletesOnlyImagesMadeHere)
{
    struct Case
    {
        const char *name;
        QString file;        // the oldest backup's image, under the root
        bool link;           // the image is a link to a real image
        bool otherMachine;
        bool deleted;
    };
    // Each case after the first changes one thing from it, so an image that stays shows that this
    // one condition is enough to keep it: the machine, the link, the file's name or its prefix.
    const Case cases[] = {
        {"made here", QStringLiteral("svg/KWEN_20110301_100000.mbk"), false, false, true},
        {"made on another computer", QStringLiteral("svg/KWEN_20110301_100000.mbk"), false, true, false},
        {"a link", QStringLiteral("svg/KWEN_20110301_100000.mbk"), true, false, false},
        {"another name", QStringLiteral("svg/notes.txt"), false, false, false},
        {"another prefix", QStringLiteral("svg/ZELK_20110301_100000.mbk"), false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The holds of the previous case are given back so that emptyHistory acquires afresh and
        // gets a newly made database.
        while (history)
            release();
        emptyHistory();
        // The link's target has a valid image name of its own and must survive in all the cases,
        // even if the link were followed.
        const QString target = env->writeFile(QStringLiteral("svg/cible/KWEN_20110101_000000.mbk"), "image");
        QString image = env->path(c.file);
        // The first three cases use the same path and the second leaves its file there;
        // QFile::link doesn't replace an existing file, so the third would fail without this.
        QFile::remove(image);
        if (c.link)
            ASSERT_TRUE(QFile::link(target, image));
        else
            env->writeFile(c.file, "image");
        // The order matters: the UPDATE below has no condition and changes all the rows present,
        // so the oldest backup must be alone at that point. The thirty added later keep this
        // computer's name.
        addBackups(QStringLiteral("ejrw8668"), 1, image);
        if (c.otherMachine)
            exec(QStringLiteral("UPDATE %1 SET MACHINE = 'AUTRE-POSTE'").arg(table()));
        // One more than the purge keeps, so exactly one backup, the oldest, has to go.
        addBackups(QStringLiteral("ejrw8668"), 30, QStringLiteral("/nulle/part.mbk"), 1);
        // This restore names the same image as the oldest backup. It neither counts among the
        // thirty nor keeps the image from being deleted in the first case.
        history->AjouteOperation(QStringLiteral("ejrw8668"), u'R', 1, QString(), false, image, QDateTime::currentDateTime());

        history->Epuration(QStringLiteral("ejrw8668"), QStringLiteral("KWEN"));
        EXPECT_EQ(rows(QStringLiteral("OPERATION = 'B'")), 30);
        EXPECT_EQ(rows(QStringLiteral("OPERATION = 'B' AND TAILLE = 1000")), 0) << "the oldest backup's row goes";
        EXPECT_EQ(rows(QStringLiteral("OPERATION = 'R'")), 1) << "restores are never purged";
        // QFileInfo::exists follows links, so the second test is needed to see a link whose target
        // is gone.
        EXPECT_EQ(QFileInfo::exists(image) || QFileInfo(image).isSymLink(), !c.deleted);
        EXPECT_TRUE(QFileInfo::exists(target));
    }
    // Keeping an image back is a normal outcome and logs no warning in any of the cases.
    EXPECT_TRUE(messages(QStringLiteral("Avertissement")).isEmpty());
}

TEST_F(Historique, NameInAnotherCaseIsListedButNotPurged)
{
    emptyHistory();
    // With 31 rows, one would be purged if the names matched. The test rests on the database's
    // name having lower-case letters, otherwise both spellings would be the same.
    addBackups(TestDatabase::shared().name().toUpper(), 31);
    history->Epuration(TestDatabase::shared().name(), QStringLiteral("KWEN"));
    EXPECT_EQ(rows(), 31) << "the purge compares names with their case";
    history->OuvreListe(TdmHistoriqueOp::ToutesOperations, false);
    EXPECT_EQ(history->qrGrilleVisu->recordCount(), 31) << "the list compares them upper-cased";
}

TEST_F(Historique, WindowListsSortsKeepsTheRowAndShowsTheDetail)
{
    emptyHistory();
    const QString base = TestDatabase::shared().name();
    const QDateTime when(QDate(2011, 3, 1), QTime(10, 0));
    // In a fresh table the operations are numbered from 1 in the order they are added; the
    // expected numbers below depend on that order.
    history->AjouteOperation(base, u'B', 1536, QStringLiteral("Budget voté"), false, QStringLiteral("/svg/KWEN_1.mbk"), when);
    history->AjouteOperation(base, u'R', 0, QStringLiteral("Après incident"), false, QStringLiteral("/svg/KWEN_1.mbk"),
                             when.addDays(1));
    history->AjouteOperation(base, u'B', 2560, QStringLiteral("Avant le conseil"), false,
                             QStringLiteral("/svg/KWEN_2.mbk"), when.addDays(2));
    // Takes number 4 but belongs to another database, so it must not appear in the window.
    history->AjouteOperation(QStringLiteral("autre"), u'B', 10, QStringLiteral("Autre base"), false, QString(), when);
    Ostrel::TfrmVisuHistoriqueOp *window = openHistory();
    ASSERT_TRUE(window) << dialogs.join(u'|').toStdString();

    // Newest first; the kind spelled out; only four columns shown.
    EXPECT_EQ(column(window, 0), (QStringList{"3", "2", "1"}));
    EXPECT_EQ(column(window, 1), (QStringList{"Sauvegarde", "Restauration", "Sauvegarde"}));
    EXPECT_EQ(column(window, 3), (QStringList{"Avant le conseil", "Après incident", "Budget voté"}));
    // The remaining columns are in the model but hidden, so the titles are gathered from visible
    // sections only. The blanks around them are part of the titles.
    const QHeaderView *header = window->DBGrid_VisuListe->horizontalHeader();
    QStringList titles;
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c))
            titles << header->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"     Numéro", "        Type        ", "     Date", "Description"}));

    // The third choice keeps the restores only, and the first brings back all operations. The
    // second sort order is by description, hence "Après", "Avant", "Budget".
    window->cbSelection->setCurrentIndex(2);
    EXPECT_EQ(column(window, 3), QStringList{"Après incident"});
    window->cbSelection->setCurrentIndex(0);
    window->cbTri->setCurrentIndex(1);
    EXPECT_EQ(column(window, 3), (QStringList{"Après incident", "Avant le conseil", "Budget voté"}));

    // "Actualiser" stays on the current row while it exists, else the first.
    window->DBGrid_VisuListe->setCurrentIndex(window->DBGrid_VisuListe->model()->index(2, 0));
    // Row 2 in description order is "Budget voté", the first operation added.
    ASSERT_EQ(window->Historique()->OperationCourante(), 1);
    history->AjouteOperation(base, u'B', 1, QStringLiteral("A la fin"), false, QString(), when.addDays(3));
    window->actActualiser->trigger();
    EXPECT_EQ(window->Historique()->OperationCourante(), 1);
    // "A la fin" sorts before the others and pushes the row from 2 to 3: the window follows the
    // operation's number, not its position.
    EXPECT_EQ(window->DBGrid_VisuListe->currentIndex().row(), 3);
    // The row is deleted straight in the table, without the window knowing, so the refresh can't
    // find the current operation again.
    exec(QStringLiteral("DELETE FROM %1 WHERE OPERATION_ID = 1").arg(table()));
    window->actActualiser->trigger();
    EXPECT_EQ(window->Historique()->OperationCourante(), 5) << "A la fin, the first by description";

    // Enter on a row opens its detail, dated in the system's short format.
    FormatSettings::current().setShortDateFormatFrom(QStringLiteral("dd/MM/yyyy"));
    // Back to newest first, the list is 5, 3, 2, since 1 was deleted and 4 belongs to another
    // database; row 1 is therefore operation 3.
    window->cbTri->setCurrentIndex(0);
    window->DBGrid_VisuListe->setCurrentIndex(window->DBGrid_VisuListe->model()->index(1, 0));
    ASSERT_EQ(window->Historique()->OperationCourante(), 3);
    QStringList detail;
    // The timer is set before the key because the detail runs a modal loop inside keyClick, which
    // returns only once the window is closed. It fires within that loop, reads the fields and
    // closes the window.
    QTimer::singleShot(0, [&detail] {
        auto *shown = qobject_cast<Ostrel::TfrmDetailOperation *>(QApplication::activeModalWidget());
        if (!shown)
            return;
        detail << shown->windowTitle() << shown->edBase->text() << shown->edNumero->text() << shown->edType->text()
               << shown->edDate->text() << shown->edMachine->text() << shown->edDescription->text()
               << shown->edFichier->text() << shown->edTaille->text();
        shown->btFermer->click();
    });
    window->DBGrid_VisuListe->setFocus();
    QTest::keyClick(window->DBGrid_VisuListe, Qt::Key_Return);
    // The last field is the size in kilobytes: 2560 bytes are 2.5, shown as 2 because a half goes
    // to the even number.
    EXPECT_EQ(detail, (QStringList{"Visualisation d'une opération ", base, "3", "SAUVEGARDE", "03/03/2011 10:00:00",
                                   TdmHistoriqueOp::NomMachine(), "Avant le conseil", "/svg/KWEN_2.mbk", "2"}));
}

TEST(HistoriqueDetail, SizeInKilobytesRoundsAHalfToEven)
{
    struct Case { qint64 bytes, kilobytes; };
    // The halves show the rule: 512 bytes are 0.5 and give 0, 1536 are 1.5 and give 2, 2560 are
    // 2.5 and give 2, 3584 are 3.5 and give 4. One byte more settles it upwards, as 513 and 2561
    // show. The last is 4,882,812.5, also rounded to even, and needs 64 bits.
    const Case cases[] = {{0, 0}, {511, 0}, {512, 0}, {513, 1}, {1536, 2}, {2560, 2}, {2561, 3}, {3584, 4},
                          {5'000'000'000LL, 4'882'812}};
    for (const Case &c : cases)
        EXPECT_EQ(Ostrel::TfrmDetailOperation::Koctets(c.bytes), c.kilobytes) << c.bytes;
}

TEST_F(Historique, EmptyListOffersNothingToView)
{
    emptyHistory();
    Ostrel::TfrmVisuHistoriqueOp *window = openHistory();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->DBGrid_VisuListe->model()->rowCount(), 0);
    EXPECT_TRUE(window->actVisualiser->isVisible());
    EXPECT_FALSE(window->actVisualiser->isEnabled());
    bool opened = false;
    // Should a detail open after all, its modal loop would block the test; the timer notes it and
    // closes it so that the test fails instead of hanging.
    QTimer::singleShot(0, [&opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    QTest::keyClick(window->DBGrid_VisuListe, Qt::Key_Return);
    // An empty list has no cell to double-click, so the signal is sent by hand with an invalid
    // index, which the window must ignore.
    emit window->DBGrid_VisuListe->doubleClicked(QModelIndex());
    // When nothing modal opens, no loop is sure to have run the timer yet; it has to fire here,
    // before opened is read and goes out of scope.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    // The window offers neither add, modify, delete nor print.
    for (QAction *action : {window->actAjouter, window->actModifier, window->actSupprimer, window->actImprimer})
        EXPECT_FALSE(action->isEnabled());
    EXPECT_EQ(window->property("helpContext").toInt(), 40);
}
