// Ostrel's start-up, database list, version gate, operation buttons, single-use
// test, work folder and help, against the test's own database and files.
#include "OstrelFixture.h"

#include "HelpWindow.h"
#include "VekError.h"
#include "VisuHistoriqueOp.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <sys/stat.h>

namespace {

// Start-up failures of different kinds show this same text; what tells them apart is the entry in
// the log.
const QString kInitialisation = QStringLiteral(
    "Une erreur s'est produite à l'initialisation du module. Consulter le journal de l'application pour en savoir plus.");
const QString kVersionInconnue = QStringLiteral("La version minimale requise pour cette base est inconnue ou incorrecte.");

// Registered while the program's statics are set up, before the tests run. GoogleTest owns the
// environment from then on.
const auto *const historyCleanup = testing::AddGlobalTestEnvironment(new HistoryCleanup);

// Gives a copy of a section's lines with one key replaced, added or removed. The list is taken by
// value, so the caller's lines stay as they were.
QStringList withLine(QStringList lines, const QString &key, const QString &value)
{
    // The pattern keeps the lines that do not begin with the key and its equals sign. With VER,
    // "VER=1.1" goes and "DESC=..." stays. The key is put into the pattern unescaped, so it must
    // be plain letters.
    lines = lines.filter(QRegularExpression(QStringLiteral("^(?!%1=)").arg(key)));
    // Null and empty differ here: QString() leaves the key out, while QString("") writes it with
    // nothing after the equals sign. The PROC cases need both.
    if (!value.isNull())
        lines << key + u'=' + value;
    return lines;
}

} // namespace

using OstrelMain = OstrelFixture;

// Each case breaks one thing in a good installation, then expects the same outcome: one dialog, an
// empty disabled list, five disabled buttons and a log entry of its own.
TEST_F(OstrelMain, StartUpFailuresLeaveTheListAndTheOperationsDisabled)
{
    struct Case
    {
        const char *name;
        // Run after SetUp has made a good installation and before start() reads it.
        std::function<void()> prepare;
        QString logType;
        QString logged;   // the text, or its beginning when it ends with "..."
        QString server = {};   // the server the caption names, when it is reached that far
    };
    // An absent PROC and an empty one are logged with the same text, the value being shown as
    // empty in both. With the server empty, the caption shows a dash in its place.
    const Case cases[] = {
        {"registry pair missing", [] { removeRegistry(QStringLiteral("INI_LOC")); },
         QStringLiteral("Avertissement"), QStringLiteral("Ostrel : Installation incomplète : absence des clés de registre")},
        {"list file missing", [] { setRegistry(QStringLiteral("INI_LOC"), QStringLiteral("C:\\RozIroda\\Absent.ini")); },
         QStringLiteral("Avertissement"), QStringLiteral("Ostrel : Installation incomplète : absence du fichier INI")},
        {"PROC not a number",
         [this] { writeList({{QStringLiteral("KWEN"), withLine(baseLines(), QStringLiteral("PROC"), QStringLiteral("x"))}}); },
         QStringLiteral("Avertissement"),
         QStringLiteral("Initialisation du module : La clé PROC de la section « KWEN » vaut « x » : ce n'est pas un nombre entier.")},
        {"PROC empty",
         [this] { writeList({{QStringLiteral("KWEN"), withLine(baseLines(), QStringLiteral("PROC"), QString(""))}}); },
         QStringLiteral("Avertissement"),
         QStringLiteral("Initialisation du module : La clé PROC de la section « KWEN » vaut «  » : ce n'est pas un nombre entier.")},
        {"PROC absent",
         [this] { writeList({{QStringLiteral("KWEN"), withLine(baseLines(), QStringLiteral("PROC"), QString())}}); },
         QStringLiteral("Avertissement"),
         QStringLiteral("Initialisation du module : La clé PROC de la section « KWEN » vaut «  » : ce n'est pas un nombre entier.")},
        {"server empty", [] { setRegistry(QStringLiteral("SRV_LOC"), QString()); },
         QStringLiteral("Avertissement"), QStringLiteral("Initialisation du module : ..."), QStringLiteral("-")},
        {"no parameter file: no password",
         [this] { QFile::remove(env->path(QStringLiteral("RozIroda/QOB_Inst/Param/Qob_Inst.ini"))); },
         QStringLiteral("Erreur"), QStringLiteral("Ostrel : Erreur lors du calcul du mot de passe.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp once for the whole test, but each case damages the registry or
        // the files. This TearDown pairs with the previous SetUp, and the last SetUp pairs with
        // the framework's own TearDown.
        TearDown();
        SetUp();
        c.prepare();
        start();
        EXPECT_EQ(dialogs, QStringList{kInitialisation});
        EXPECT_FALSE(form->cbBDD->isEnabled());
        EXPECT_EQ(form->cbBDD->count(), 0);
        EXPECT_EQ(buttons(), QList<bool>(5, false));
        const QStringList entries = messages(c.logType);
        // An expected text ending in three dots is cut by those three characters and compared as a
        // beginning: "Initialisation du module : ..." accepts any entry starting with
        // "Initialisation du module : ". Other texts must match whole.
        const bool prefix = c.logged.endsWith(QStringLiteral("..."));
        const QString expected = prefix ? c.logged.chopped(3) : c.logged;
        // Other entries of the same type may be in the log, so it is enough that one matches.
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const QString &entry) {
            return prefix ? entry.startsWith(expected) : entry == expected;
        })) << entries.join(u'|').toStdString();
        if (!c.server.isEmpty()) {
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Ostrel v.1.1 : ") + c.server);
        }
    }
}

TEST_F(OstrelMain, ListFollowsTheSortKeysAndTheSections)
{
    // The file is written as compta.mbk in Init, while the list names COMPTA.mbk under folders in
    // another case. The button enabled further down shows that the file is found all the same.
    env->writeFile(QStringLiteral("RozIroda/Ostrel/Init/compta.mbk"), "image");
    // The sections are written in an order that differs from the sorted one, so a list left
    // unsorted would fail.
    writeList({
        {QStringLiteral("UN"), {QStringLiteral("BASE=absente_un"), QStringLiteral("DESC=Tri un"), QStringLiteral("PROC=1"),
                                QStringLiteral("VER=1.1"), QStringLiteral("TRI=1"),
                                QStringLiteral("INIT=C:\\RozIroda\\Ostrel\\Init\\manquante.mbk")}},
        {QStringLiteral("DEUX"), {QStringLiteral("BASE=absente_deux"), QStringLiteral("DESC=Tri deux"), QStringLiteral("PROC=0"),
                                  QStringLiteral("VER=1.1"), QStringLiteral("TRI=2")}},
        {QStringLiteral("Compta"), {QStringLiteral("BASE=absente_dix"), QStringLiteral("PROC=3"), QStringLiteral("VER=1.1"),
                                    QStringLiteral("TRI= 10 "),
                                    QStringLiteral("INIT=c:\\roziroda\\OSTREL\\init\\COMPTA.mbk")}},
    });
    start();
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(u'|').toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Ostrel v.1.1 : ") + TestDatabase::shared().host());
    // Greatest key first, compared as text: "2", "10", "1"; no DESC: the section's name.
    EXPECT_EQ(listTexts(), (QStringList{"Tri deux", "Compta", "Tri un"}));
    // Filling the list must not choose an entry, since the choice is what sets the current
    // database and its buttons.
    EXPECT_EQ(form->cbBDD->currentIndex(), -1);
    EXPECT_EQ(buttons(), QList<bool>(5, false)) << "nothing chosen yet";

    choose(QStringLiteral("Tri un"));
    // An INIT naming a missing file ends up empty, the same as no INIT, so the button has a single
    // condition to follow.
    EXPECT_TRUE(dm->BaseCourante->Init.isEmpty()) << "its initial image is missing";
    EXPECT_FALSE(form->sbInit->isEnabled());
    EXPECT_EQ(dm->BaseCourante->Proc, 1);
    choose(QStringLiteral("Compta"));
    // The blanks around the key in "TRI= 10 " are gone. Had the leading one stayed, a comparison
    // as text would have put this section last.
    EXPECT_EQ(dm->BaseCourante->Tri, QStringLiteral("10"));
    // The path keeps the spelling of the list, although the file was found under another case.
    EXPECT_EQ(dm->BaseCourante->Init, QStringLiteral("c:\\roziroda\\OSTREL\\init\\COMPTA.mbk"));
    EXPECT_TRUE(form->sbInit->isEnabled());
    choose(QStringLiteral("Tri deux"));
    EXPECT_FALSE(form->sbInit->isEnabled()) << "no INIT at all";
    EXPECT_TRUE(dialogs.isEmpty());
}

// TrieListe works on plain elements, so this needs neither the fixture nor a database.
TEST(OstrelList, EqualKeysComeOutInTheSelectionSortsOrder)
{
    struct Case
    {
        QStringList keys;
        QStringList sorted;   // the items, named by their first position
    };
    // In 1, 1, 2 the greatest is at position 2 and changes places with position 0, giving 2, 1, 0.
    // A stable sort would give 2, 0, 1, so it cannot stand in for this one. For 1, 2, 1 the swap
    // of the first two gives 1, 0, 2.
    const Case cases[] = {
        {{"2", "10", "1"}, {"0", "1", "2"}},
        {{"1", "10", "2"}, {"2", "1", "0"}},
        // The greatest comes forward by a swap: equal keys behind it change places.
        {{"1", "1", "2"}, {"2", "1", "0"}},
        {{"1", "2", "1"}, {"1", "0", "2"}},
        {{"B", "a", "é"}, {"2", "1", "0"}},   // bytes: é (0xE9) > a > B
        {{}, {}},
    };
    for (const Case &c : cases) {
        std::vector<Ostrel::ElementListe> elements;
        for (int i = 0; i < c.keys.size(); ++i) {
            auto base = std::make_unique<Ostrel::TListBase>();
            base->Tri = c.keys.at(i);
            // The text carries the original position, which lets equal keys be told apart after
            // the sort. The element takes ownership of its base.
            elements.push_back({QString::number(i), std::move(base)});
        }
        Ostrel::TrieListe(elements);
        QStringList order;
        for (const Ostrel::ElementListe &element : elements)
            order << element.Texte;
        EXPECT_EQ(order, c.sorted) << c.keys.join(u',').toStdString();
    }
}

TEST_F(OstrelMain, SrvSwitchOrANetworkDriveReadsTheNetworkPair)
{
    // The local pair names a file that does not exist. A filled list can then come only from the
    // network pair.
    setRegistry(QStringLiteral("INI_LOC"), QStringLiteral("C:\\RozIroda\\Absent.ini"));
    setRegistry(QStringLiteral("SRV_RES"), TestDatabase::shared().host());
    setRegistry(QStringLiteral("INI_RES"), QStringLiteral("C:\\RozIroda\\Reseau\\Bases.ini"));
    writeList({{QStringLiteral("KWEN"), baseLines()}}, QStringLiteral("RozIroda/Reseau/Bases.ini"));
    start({QStringLiteral("-srv"), QStringLiteral("autre")});
    EXPECT_FALSE(Ostrel::InstallationLocale);
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(u'|').toStdString();
    EXPECT_EQ(listTexts(), QStringList{QStringLiteral("Préparation budgétaire 2011")});

    // Started from a network drive, the program serves a network installation too.
    form.reset();
    dm.reset();
    Ostrel::SupprimeDossierTemp();
    // The simulated drive P: has a network name and the folder this program runs from. There is no
    // -srv on the next start, so the drive alone must bring the network pair into use.
    env->writeFile(QStringLiteral("drives.ini"),
                   "[C]\r\nType=3\r\n[P]\r\nType=4\r\nUNC=\\\\srv\\apps\r\nDossier="
                       + QCoreApplication::applicationDirPath().toUtf8() + "\r\n");
    start();
    EXPECT_FALSE(Ostrel::InstallationLocale);
    EXPECT_EQ(listTexts(), QStringList{QStringLiteral("Préparation budgétaire 2011")});
    // Without the drive file the program counts as local again. The local pair still names the
    // missing file, hence the empty list at the end.
    QFile::remove(env->path(QStringLiteral("drives.ini")));
    form.reset();
    dm.reset();
    Ostrel::SupprimeDossierTemp();
    start();
    EXPECT_TRUE(Ostrel::InstallationLocale);
    EXPECT_EQ(form->cbBDD->count(), 0) << "the local pair names no list";
}

TEST_F(OstrelMain, VersionGateAndButtonsByStateOfTheDatabase)
{
    struct Gate
    {
        QString ver;      // null: no VER key
        QString message;  // empty: passes
    };
    // The program is version 1.1, so 1.0 and 1.1 pass and 1.2 and 2.0 are refused by name. "1.10"
    // is not compared at all: like "1" and "1.1.0", it is treated as unreadable, and a missing key
    // gets the same message.
    const Gate gates[] = {
        {QStringLiteral("1.1"), {}},
        {QStringLiteral("1.0"), {}},
        {QStringLiteral("1.2"),
         QStringLiteral("La version minimale requise pour administrer cette base est 1.2\r\n\r\nVersion actuelle : 1.1")},
        {QStringLiteral("2.0"),
         QStringLiteral("La version minimale requise pour administrer cette base est 2.0\r\n\r\nVersion actuelle : 1.1")},
        {QStringLiteral("1.10"), kVersionInconnue},
        {QStringLiteral("1"), kVersionInconnue},
        {QStringLiteral("1.1.0"), kVersionInconnue},
        {QString(), kVersionInconnue},
    };
    QList<SectionListe> sections;
    // Dropping DESC makes the list show the section's name, so each gate can be chosen by its
    // version: "V1.2", or "Vaucune" when there is no VER.
    for (const Gate &gate : gates)
        sections.append({QStringLiteral("V") + (gate.ver.isNull() ? QStringLiteral("aucune") : gate.ver),
                         withLine(withLine(baseLines(), QStringLiteral("VER"), gate.ver), QStringLiteral("DESC"),
                                  QString())});
    writeList(sections);
    start();
    ASSERT_TRUE(dialogs.isEmpty()) << dialogs.join(u'|').toStdString();
    for (const Gate &gate : gates) {
        SCOPED_TRACE(gate.ver.isNull() ? "no VER" : gate.ver.toStdString());
        // The dialogs add up from one choice to the next, so they are emptied to count the
        // messages of this gate alone.
        dialogs.clear();
        choose(QStringLiteral("V") + (gate.ver.isNull() ? QStringLiteral("aucune") : gate.ver));
        if (gate.message.isEmpty()) {
            EXPECT_TRUE(dialogs.isEmpty());
            // The database exists, so its initialisation, the fourth button, stays disabled even
            // when the version passes.
            EXPECT_EQ(buttons(), (QList<bool>{true, true, true, false, true}));
        } else {
            EXPECT_EQ(dialogs, QStringList{gate.message});
            // A refused version closes the history and the restore as well, though an absent
            // database leaves those open.
            EXPECT_EQ(buttons(), QList<bool>(5, false));
        }
    }
}

TEST_F(OstrelMain, ButtonsFollowWhetherTheDatabaseExistsAndHasAnInitialImage)
{
    // The image has to be there before start(), or INIT would be emptied and the third case would
    // lose its initialisation button.
    env->writeFile(QStringLiteral("RozIroda/Ostrel/Init/kwen.mbk"), "image");
    const QString init = QStringLiteral("C:\\RozIroda\\Ostrel\\Init\\kwen.mbk");
    const QString name = TestDatabase::shared().name();
    struct Case
    {
        QString desc, base, init;
        QList<bool> buttons;   // Sauvegarde, Restauration, Historique, Initialisation, Suppression
    };
    // Backup and deletion need the database to exist. Initialisation needs it absent and an image
    // present. Restore and history are open in all four. The name in capitals shows that existence
    // is tested whatever the case.
    const Case cases[] = {
        {QStringLiteral("existe, image"), name.toUpper(), init, {true, true, true, false, true}},
        {QStringLiteral("existe, sans image"), name, QString(), {true, true, true, false, true}},
        {QStringLiteral("absente, image"), QStringLiteral("absente_kwen"), init, {false, true, true, true, false}},
        {QStringLiteral("absente, sans image"), QStringLiteral("absente_kwen"), QString(), {false, true, true, false, false}},
    };
    QList<SectionListe> sections;
    for (const Case &c : cases) {
        QStringList lines = withLine(withLine(baseLines(), QStringLiteral("DESC"), c.desc), QStringLiteral("BASE"), c.base);
        // A null INIT leaves the key out of the section altogether.
        if (!c.init.isNull())
            lines << QStringLiteral("INIT=") + c.init;
        sections.append({c.desc, lines});
    }
    writeList(sections);
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc.toStdString());
        choose(c.desc);
        EXPECT_EQ(buttons(), c.buttons);
    }
    // The buttons follow what an operation finds afterwards.
    dm->BaseCourante->Existe = true;
    // The last case chosen was an absent database without an image. Changing Existe by hand and
    // updating is enough to give the buttons of an existing one: MajBoutons goes by the current
    // state.
    form->MajBoutons(true);
    EXPECT_EQ(buttons(), (QList<bool>{true, true, true, false, true}));
    // False disables the five buttons whatever the state of the database.
    form->MajBoutons(false);
    EXPECT_EQ(buttons(), QList<bool>(5, false));
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(u'|').toStdString();
}

TEST_F(OstrelMain, SingleUseCountsOtherConnectionsOnTheDatabaseWhateverTheCase)
{
    start();
    choose(QStringLiteral("Préparation budgétaire 2011"));
    ASSERT_TRUE(dm->BaseCourante);
    // The program is connected to the server itself, so its own connection must not make it look
    // as if someone else were there.
    EXPECT_TRUE(dm->JeSuisSeul()) << "the program's own connection works on information_schema";

    TestDatabase &db = TestDatabase::shared();
    {
        // The connection is held in a block of its own so that the object is gone before the next
        // check.
        QSqlDatabase other = db.connect(db.adminUser(), db.adminPassword(), QStringLiteral("mysql"));
        ASSERT_TRUE(other.isOpen());
        EXPECT_TRUE(dm->JeSuisSeul()) << "a connection on another database";
    }
    // The database is named in capitals to show that the count compares names without regard to
    // case.
    QSqlDatabase user = db.connect(db.appUser(), db.appPassword(), db.name().toUpper());
    ASSERT_TRUE(user.isOpen()) << user.lastError().text().toStdString();
    EXPECT_FALSE(dm->JeSuisSeul()) << "a connection on the database, named in capitals";
    user.close();
    // The server lets a closed connection go a moment later.
    EXPECT_TRUE(QTest::qWaitFor([this] { return dm->JeSuisSeul(); }, 5000));
}

TEST_F(OstrelMain, WorkFolderIsFreshPrivateAndGoesWhole)
{
    start();
    ASSERT_FALSE(DossierTemp.isEmpty());
    // DossierTemp ends with a separator, which is why names are simply appended to it below. It is
    // cleaned here so that QFileInfo sees the folder itself.
    const QFileInfo folder(QDir::cleanPath(DossierTemp));
    EXPECT_EQ(folder.absolutePath(), env->path(QStringLiteral("tmp")));
    // The name is a tilde and two numbers joined by an underscore, as in ~1_1.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^~\\d+_\\d+$")).match(QDir(DossierTemp).dirName()).hasMatch())
        << DossierTemp.toStdString();
    struct stat info {};
    // lstat looks at the entry itself, so a link would not pass for the folder. The mask also
    // covers the special bits: the mode must be exactly 0700, open to the owner alone.
    ASSERT_EQ(::lstat(QFile::encodeName(QDir::cleanPath(DossierTemp)).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // Whatever stands at the name already is refused: a folder, a link.
    const QString existing = env->path(QStringLiteral("tmp/~1_1"));
    // The name has the right form but the folder is already there. It must be refused, not reused,
    // because its contents and rights were set by someone else.
    QDir().mkpath(existing);
    EXPECT_THROW(Ostrel::CreeDossierPrive(existing), FileError);
    const QString link = env->path(QStringLiteral("tmp/~2_2"));
    // The target of this link does not exist. The last check makes sure that the refusal did not
    // create it through the link.
    ASSERT_TRUE(QFile::link(env->path(QStringLiteral("ailleurs")), link));
    EXPECT_THROW(Ostrel::CreeDossierPrive(link), FileError);
    EXPECT_FALSE(QFileInfo::exists(env->path(QStringLiteral("ailleurs"))));

    // At the end it goes with all it holds; a link in it goes, not its target.
    const QString kept = env->writeFile(QStringLiteral("garde/fichier.txt"), "gardé");
    QDir().mkpath(DossierTemp + QStringLiteral("sous-dossier"));
    // writeFile is given a path relative to the test's root, so the absolute work path is turned
    // into one first.
    env->writeFile(QDir(env->root()).relativeFilePath(DossierTemp + QStringLiteral("sous-dossier/vidage.tmp")), "x");
    env->writeFile(QDir(env->root()).relativeFilePath(DossierTemp + QStringLiteral("image.sql")), "x");
    ASSERT_TRUE(QFile::link(QFileInfo(kept).absolutePath(), DossierTemp + QStringLiteral("lien")));
    // The removal empties DossierTemp, so the path is kept to check that the folder has gone.
    const QString made = DossierTemp;
    Ostrel::SupprimeDossierTemp();
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_TRUE(DossierTemp.isEmpty());
    // Had the removal followed the link, this file would have been deleted with the rest.
    EXPECT_TRUE(QFileInfo::exists(kept));
}

TEST_F(OstrelMain, OperationsNotYetGivenSaySoAndGivenOnesRun)
{
    start();
    choose(QStringLiteral("Préparation budgétaire 2011"));
    form->sbSauvegarde->click();
    // No operation has been registered for this button, so the click gives the message and nothing
    // else.
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("Sauvegarde n'est pas disponible dans cette version du programme.")});
    int runs = 0;
    // The operation receives the main window and does what a real deletion would: it marks the
    // database as absent and has the buttons updated, which disables its own.
    Ostrel::TMainForm::EnregistreOperation(Ostrel::TMainForm::Operation::Suppression, [&runs](Ostrel::TMainForm &main) {
        ++runs;
        main.BaseCourante()->Existe = false;
        main.MajBoutons(true);
    });
    form->sbSupp->click();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(form->sbSupp->isEnabled());
    // The registration is not tied to this window and the lambda refers to a local counter. It is
    // replaced by an empty function before that counter goes.
    Ostrel::TMainForm::EnregistreOperation(Ostrel::TMainForm::Operation::Suppression, {});
}

TEST_F(OstrelMain, HistoryButtonOpensTheHistoryOfTheChosenDatabase)
{
    // Hidden windows are counted too, so one that was hidden without being deleted would show up.
    // The guarded pointers become null when their window is deleted.
    const auto historyWindows = [] {
        QList<QPointer<Ostrel::TfrmVisuHistoriqueOp>> windows;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<Ostrel::TfrmVisuHistoriqueOp *>(top))
                windows.append(window);
        return windows;
    };
    start();
    choose(QStringLiteral("Préparation budgétaire 2011"));
    form->sbHisto->click();
    ASSERT_EQ(historyWindows().size(), 1) << dialogs.join(u'|').toStdString();
    const QPointer<Ostrel::TfrmVisuHistoriqueOp> history = historyWindows().first();
    EXPECT_EQ(history->windowTitle(), QStringLiteral("Ostrel : Historique des opérations (Préparation budgétaire 2011)"));
    EXPECT_TRUE(history->isVisible());
    // The window state is a set of flags, so the maximized bit is tested by itself.
    EXPECT_TRUE(history->windowState() & Qt::WindowMaximized);
    // One history window at a time: the new one replaces it.
    form->sbHisto->click();
    // Null means that the first window was really deleted, not merely hidden behind the second.
    EXPECT_FALSE(history);
    const QList<QPointer<Ostrel::TfrmVisuHistoriqueOp>> windows = historyWindows();
    ASSERT_EQ(windows.size(), 1);
    // Deleted here so that it is not left among the top-level windows when the next test counts
    // them.
    delete windows.first().data();
}

TEST_F(OstrelMain, HelpOpensTheProgramsPagesAndThePdfWhenItCan)
{
    start();
    form->sbAide->click();
    // The help is a window of its own, so it is looked for by object name among the top-level
    // ones. The cast below rests on that name.
    QWidget *help = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QStringLiteral("HelpWindow"))
            help = top;
    ASSERT_TRUE(help);
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Aide d'Ostrel"));
    EXPECT_TRUE(static_cast<HelpWindow *>(help)->Browser()->toPlainText().contains(QStringLiteral("Choisir une base")));
    help->close();
    // The manual's menu entry needs both a PDF reader and the manual file. The test starts with
    // neither, adds the reader, then the file, with a fresh start each time.
    EXPECT_FALSE(form->mmPDF->isEnabled()) << "no PDF reader, no manual";

    form.reset();
    dm.reset();
    Ostrel::SupprimeDossierTemp();
    // The reader is declared as Windows does it: the default value of .pdf names a class, and the
    // open command of that class names the program. The "@" stands for a key's default value.
    Registry classes(Registry::RootKey::ClassesRoot);
    ASSERT_TRUE(classes.openKey(QStringLiteral("\\.pdf"), true));
    classes.writeString(QStringLiteral("@"), QStringLiteral("LecteurPdf"));
    ASSERT_TRUE(classes.openKey(QStringLiteral("\\LecteurPdf\\shell\\open\\command"), true));
    classes.writeString(QStringLiteral("@"), QStringLiteral("lecteur \"%1\""));
    start();
    EXPECT_FALSE(form->mmPDF->isEnabled()) << "a reader, but no manual";
    form.reset();
    dm.reset();
    Ostrel::SupprimeDossierTemp();
    // Its presence is what counts here: the test checks the menu entry without opening the manual,
    // so a header line is enough.
    env->writeFile(QStringLiteral("wintmp/ostrel/aide/ostrel.pdf"), "%PDF-1.4\n");
    start();
    EXPECT_TRUE(form->mmPDF->isEnabled());
}

// The README's picture: the main window with the budget database chosen, and
// what it shows: its caption, the list, each button's caption and state.
TEST_F(OstrelMain, MainWindowWithTheBudgetDatabaseChosen)
{
    // The second section is there to fill the list in the picture. Its lower sort key puts it
    // after the budget database, and it is never chosen.
    writeList({{QStringLiteral("KWEN"), baseLines()},
               {QStringLiteral("ZELK"), {QStringLiteral("BASE=zelk2011"), QStringLiteral("DESC=Comptabilité budgétaire 2011"),
                                         QStringLiteral("PROC=0"), QStringLiteral("VER=1.1"), QStringLiteral("TRI=4")}}});
    start();
    // A fixed size keeps the picture's dimensions the same from run to run and gives the button
    // checks below a known frame.
    form->resize(620, 420);
    form->show();
    choose(QStringLiteral("Préparation budgétaire 2011"));
    // Pending layout and paint events are handled first, so that positions and picture show the
    // state after the choice.
    QApplication::processEvents();

    EXPECT_EQ(form->windowTitle(), QStringLiteral("Ostrel v.1.1 : ") + TestDatabase::shared().host());
    EXPECT_EQ(listTexts(), (QStringList{"Préparation budgétaire 2011", "Comptabilité budgétaire 2011"}));
    EXPECT_EQ(form->cbBDD->currentText(), QStringLiteral("Préparation budgétaire 2011"));
    EXPECT_TRUE(form->cbBDD->isEnabled());
    // The database exists: everything but its initialisation.
    const struct
    {
        QToolButton *bouton;
        const char *legende;
        bool actif;
    } boutons[] = {
        {form->sbSauvegarde, "Sauvegarde", true},
        {form->sbRestaure, "Restauration", true},
        {form->sbHisto, "Historique des opérations", true},
        {form->sbInit, "Initialisation de la base", false},
        {form->sbSupp, "Suppression de la base", true},
        {form->sbAide, "Aide", true},
        {form->sbQuitter, "Quitter", true},
    };
    for (const auto &b : boutons) {
        SCOPED_TRACE(b.legende);
        // Blanks around the caption are left out of the comparison.
        EXPECT_EQ(b.bouton->text().trimmed(), QString::fromUtf8(b.legende));
        EXPECT_EQ(b.bouton->isEnabled(), b.actif);
        // Shown whole inside the window's picture.
        EXPECT_TRUE(b.bouton->isVisible());
        // The button's corner is mapped to the window's coordinates, since its own position is
        // relative to its parent. The whole rectangle must fit, so a button cut at an edge fails.
        EXPECT_TRUE(form->rect().contains(QRect(b.bouton->mapTo(form.get(), QPoint(0, 0)), b.bouton->size())));
    }
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(u'|').toStdString();

    const QImage shot = form->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The picture goes under the build folder when the variable names one, otherwise under the
    // system's temporary folder.
    const QString folder = qEnvironmentVariable("VEK_BINARY_ROOT", QDir::tempPath()) + QStringLiteral("/screenshots");
    // Saving does not create missing folders, so the folder is made first.
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + QStringLiteral("/ostrel-main-window.png")));
}
