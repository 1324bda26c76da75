// Folder dialog, browse button and shell execution on the offscreen platform:
// the real dialogs are shown and answered from inside their own loops.
#include "ButtonSpecial.h"
#include "FoldrDlg.h"
#include "TestEnvironment.h"
#include "UShellExecute.h"
#include "WidgetDriving.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Puts up Qt file dialogs and plays the user from code that runs while they are open, since the
// call that opens one does not return until it closes. FolderForm hooks its answer to the
// component's OnShow, while answerNextFileDialog polls for a modal file dialog. The answers copy
// what they see into locals of the test, and most checks follow once the dialog is gone. The shell
// execution tests need no window: ShellEvents stores what the callbacks receive, and a script or a
// URL handler shows what was really launched.
QPushButton *okButton(QFileDialog *dialog)
{
    // "buttonBox" is the object name inside Qt's own widget dialog. A native platform dialog has
    // no such child, and the result is then null.
    auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    return box ? box->button(QDialogButtonBox::Open) : nullptr;
}

// Rejecting ends the dialog's modal loop with a negative result, so the Execute or click that
// opened it can return.
void cancel(QFileDialog *dialog) { static_cast<QDialog *>(dialog)->reject(); }

// Runs `answer` on the next modal file dialog once its loop runs; a dialog
// that is still open when the answer is done is cancelled, so no test waits.
void answerNextFileDialog(const std::function<void(QFileDialog *)> &answer)
{
    // The dialog does not exist yet when this is called, so a timer looks for it. The lambda keeps
    // its own copy of the answer because it runs after this function has returned.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // A tick that comes before the dialog is up finds nothing, and the timer simply goes on.
        if (!dialog)
            return;
        // Stopped before the answer runs: an answer that lets events through would otherwise be
        // started a second time on the same dialog.
        timer->stop();
        // The timer is still emitting the signal that called this lambda, so its deletion is left
        // to the event loop.
        timer->deleteLater();
        answer(dialog);
        if (dialog->isVisible())
            cancel(dialog);
    });
    timer->start(5);
}

TEST(FolderDialog, OptionsExcludeEachOther)
{
    // The outcome depends on the options already set, so a case holds the earlier set, the set
    // written over it and the set read back.
    struct Case
    {
        const char *name;
        TFolderDialogOptions before;
        TFolderDialogOptions written;
        TFolderDialogOptions after;
    };
    const TFolderDialogOptions none;
    // The option that is new against the earlier set wins. With bfParentCenter set, writing both
    // centrings leaves bfScreenCenter; from an empty set both are new and both stay. In the same
    // way bfShowPathInStatusArea written alone brings bfStatusText with it from an empty set, but
    // when the status line was on, that same value means it was just switched off, and the path
    // option goes too.
    const Case cases[] = {
        {"screen centring replaces parent centring", bfParentCenter, bfParentCenter | bfScreenCenter,
         bfScreenCenter},
        {"parent centring replaces screen centring", bfScreenCenter, bfScreenCenter | bfParentCenter,
         bfParentCenter},
        {"both given at once stay", none, bfScreenCenter | bfParentCenter, bfScreenCenter | bfParentCenter},
        {"computer browsing drops the folder options", bfFileSysDirsOnly | bfFileSysAncestors | bfBrowseForPrinter,
         bfFileSysDirsOnly | bfFileSysAncestors | bfBrowseForPrinter | bfBrowseForComputer, bfBrowseForComputer},
        {"printer browsing drops the folder options",
         bfFileSysDirsOnly | bfDontGoBelowDomain | bfFileSysAncestors | bfBrowseForComputer,
         bfFileSysDirsOnly | bfDontGoBelowDomain | bfFileSysAncestors | bfBrowseForComputer | bfBrowseForPrinter,
         bfBrowseForPrinter},
        {"the path in the status line needs the status line", none, bfShowPathInStatusArea,
         bfShowPathInStatusArea | bfStatusText},
        {"no status line, no path in it", bfStatusText | bfShowPathInStatusArea, bfShowPathInStatusArea, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFolderDialog dialog;
        // Two writes on one dialog: the first only prepares the state that the second is compared
        // with.
        dialog.SetOptions(c.before);
        dialog.SetOptions(c.written);
        EXPECT_EQ(dialog.Options(), c.after);
    }
    TFolderDialog dialog;
    EXPECT_EQ(dialog.Options(), TFolderDialog::DefaultOptions);
    // Computer browsing also moves the root folder to the network, which is seen through
    // RootFolder and not through the options.
    dialog.SetOptions(dialog.Options() | bfBrowseForComputer);
    EXPECT_EQ(dialog.RootFolder(), sfoNetwork);
}

// Placement is called with plain rectangles, so the arithmetic is checked without any window or
// real screen.
TEST(FolderDialog, Placement)
{
    const QRect owner(100, 50, 800, 600);
    const QPoint client(104, 80);
    const QRect screen(0, 0, 1920, 1080);
    const QSize dialog(400, 300);
    const QPoint leftTop(10, 20);
    // Centred on the owner: x = 100 + (800 - 400) / 2 = 300 and y = 50 + (600 - 300) / 2 = 200.
    EXPECT_EQ(TFolderDialog::Placement(bfParentCenter, owner, client, screen, dialog, leftTop), QPoint(300, 200));
    // On the screen x is (1920 - 400) / 2 = 760, but y is (1080 - 300) / 3 = 260: the dialog sits
    // a third of the way down the free height, not half.
    EXPECT_EQ(TFolderDialog::Placement(bfScreenCenter, owner, client, screen, dialog, leftTop), QPoint(760, 260));
    // With both centrings set, the owner wins over the screen.
    EXPECT_EQ(TFolderDialog::Placement(bfParentCenter | bfScreenCenter, owner, client, screen, dialog, leftTop),
              QPoint(300, 200));
    // Without centring the given corner counts from the owner's client origin: 104 + 10 = 114 and
    // 80 + 20 = 100.
    EXPECT_EQ(TFolderDialog::Placement({}, owner, client, screen, dialog, leftTop), QPoint(114, 100));
    // Parent centring with no owner rectangle falls back to the screen position.
    EXPECT_EQ(TFolderDialog::Placement(bfParentCenter, QRect(), QPoint(), screen, dialog, leftTop), QPoint(760, 260));
}

// Members are built in this order: the window must exist before the dialog that takes it as
// parent, and env before the two paths made from it. The dialog belongs to the window, which is
// destroyed before env.
struct FolderForm
{
    TestEnvironment env;
    QWidget window;
    TFolderDialog *dialog = new TFolderDialog(&window);
    QString folder = env.path("Transferts");
    QString sub = env.path("Transferts/0350001A");

    FolderForm()
    {
        // Creating the inner folder creates the outer one on the way.
        QDir().mkpath(sub);
        window.resize(600, 400);
        ShowActive(&window);
    }
    // Runs `answer` once the dialog is shown; the dialog is cancelled afterwards if still open.
    bool execute(const std::function<void(QFileDialog *)> &answer)
    {
        // Connected before Execute, which stays in the dialog's loop until it is closed. The
        // component is the context object, so the connection ends with it.
        QObject::connect(dialog, &TFolderDialog::OnShow, dialog, [this, answer] {
            QFileDialog *open = dialog->Dialog();
            answer(open);
            if (dialog && dialog->Dialog() && dialog->Dialog()->isVisible())
                cancel(dialog->Dialog());
        });
        return dialog->Execute();
    }
};

// Cancelling does not keep the starting folder: Directory() gives it while the dialog is open and
// is empty afterwards, so a caller has to set it again before the next Execute.
TEST(FolderDialog, OpensOnItsFolderAndCancelEmptiesIt)
{
    FolderForm form;
    form.dialog->SetDirectory(form.folder);
    form.dialog->SetTitle("Choisir le dossier de transfert");
    QString shownDirectory, shownTitle;
    const bool chosen = form.execute([&](QFileDialog *open) {
        shownDirectory = form.dialog->Directory();
        shownTitle = open->windowTitle();
        cancel(open);
    });
    EXPECT_FALSE(chosen);
    EXPECT_EQ(shownDirectory, form.folder);
    EXPECT_EQ(shownTitle, "Choisir le dossier de transfert");
    EXPECT_EQ(form.dialog->Directory(), QString());
    // Dialog() points to a dialog only while one is open.
    EXPECT_EQ(form.dialog->Dialog(), nullptr);
}

TEST(FolderDialog, OkChoosesTheSelectedFolder)
{
    FolderForm form;
    form.dialog->SetDirectory(form.folder);
    form.dialog->SetText("Sélectionnez le répertoire de destination");
    int changes = 0, closes = 0;
    QObject::connect(form.dialog, &TFolderDialog::OnChange, [&] { ++changes; });
    QObject::connect(form.dialog, &TFolderDialog::OnClose, [&] { ++closes; });
    QString status;
    bool instructionShown = false;
    const bool chosen = form.execute([&](QFileDialog *open) {
        // Setting the directory on the open component moves the dialog that is showing, so OK
        // takes the inner folder and not the one it opened on.
        form.dialog->SetDirectory(form.sub);
        // The dialog's labels are searched by content: the instruction by its text, the status
        // line by its tool tip, which holds the full path.
        for (QLabel *label : open->findChildren<QLabel *>()) {
            instructionShown |= label->text() == "Sélectionnez le répertoire de destination";
            if (label->toolTip() == form.sub)
                status = label->toolTip();
        }
        okButton(open)->click();
    });
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(instructionShown);
    EXPECT_EQ(status, form.sub);
    EXPECT_EQ(form.dialog->Directory(), form.sub);
    // Moving about may report more than one change, so only a minimum is required, while the
    // closing must be reported exactly once.
    EXPECT_GE(changes, 1);
    EXPECT_EQ(closes, 1);
}

TEST(FolderDialog, AFolderWithoutAPathCannotBeChosen)
{
    FolderForm form;
    form.dialog->SetDirectory(form.folder);
    auto *keep = new QCheckBox("Conserver", &form.window);
    form.dialog->SetCustomButton(keep);
    int changes = 0;
    QObject::connect(form.dialog, &TFolderDialog::OnChange, [&] { ++changes; });
    // These start at the opposite of what is expected, and the selected folder at "?", so an
    // answer that never ran or stopped early fails the checks below.
    bool okEnabled = true, copyEnabled = true, stillOpen = false;
    QString selected = "?";
    form.execute([&](QFileDialog *open) {
        // Up from the root: the computer's view, which is no folder of its own.
        form.dialog->SetDirectory(QDir::rootPath());
        auto *up = open->findChild<QAbstractButton *>(QStringLiteral("toParentButton"));
        // Inside the lambda a failed ASSERT leaves only the lambda; the test body goes on to its
        // own checks.
        ASSERT_NE(up, nullptr);
        up->click();
        okEnabled = okButton(open)->isEnabled();
        auto *copy = open->findChild<QCheckBox *>();
        copyEnabled = copy && copy->isEnabled();
        selected = form.dialog->Directory();
        // The moves above have counted changes of their own; from here on only the accept can add
        // one.
        changes = 0;
        // Accepting directly goes round the disabled button, so the dialog itself has to refuse.
        // The cast is needed because QFileDialog makes accept() protected, and the virtual call
        // still reaches its override.
        static_cast<QDialog *>(open)->accept();
        stillOpen = open->isVisible();
    });
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(copyEnabled);
    EXPECT_EQ(selected, QString());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(changes, 0);
}

// The dialog shows a copy of the form's check box. The form's own box gets its click after the
// dialog, with the copy's state, and stays checked only when OK was chosen.
TEST(FolderDialog, CopiedCheckBoxGoesBackToTheFormOnOkOnly)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Annuler");
        FolderForm form;
        form.dialog->SetDirectory(form.folder);
        auto *keep = new QCheckBox("Conserver", &form.window);
        form.dialog->SetCustomButton(keep);
        QList<bool> formClicks;
        QObject::connect(keep, &QCheckBox::clicked, [&](bool checked) { formClicks.append(checked); });
        form.execute([&](QFileDialog *open) {
            auto *copy = open->findChild<QCheckBox *>();
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->text(), "Conserver");
            EXPECT_TRUE(copy->isEnabled());
            copy->click();
            // While the dialog is open, a click on the copy must not reach the form's box.
            EXPECT_FALSE(keep->isChecked());
            if (ok)
                okButton(open)->click();
        });
        // One click with true is reported in both rounds, the cancelled one too; only the state
        // left in the box differs.
        EXPECT_EQ(formClicks, QList<bool>{true});
        EXPECT_EQ(keep->isChecked(), ok);
    }
}

TEST(FolderDialog, DestroyedWhileOpenClosesTheDialog)
{
    FolderForm form;
    // A QPointer turns null when its object is destroyed, so both deletions can be checked
    // afterwards.
    QPointer<TFolderDialog> component(form.dialog);
    QPointer<QFileDialog> shown;
    const bool chosen = form.execute([&](QFileDialog *open) {
        shown = open;
        delete form.dialog;
    });
    EXPECT_FALSE(chosen);
    EXPECT_TRUE(component.isNull());
    EXPECT_TRUE(shown.isNull());
}

// A special folder with no place in this file system gives an empty path, while the computer
// itself maps to the root directory. RootPath() follows the same mapping.
TEST(FolderDialog, SpecialFoldersOfThisSystem)
{
    EXPECT_EQ(TFolderDialog::SpecialFolderPath(sfoDesktopExpanded), QString());
    EXPECT_EQ(TFolderDialog::SpecialFolderPath(sfoRecycleBin), QString());
    EXPECT_EQ(TFolderDialog::SpecialFolderPath(sfoMyComputer), QDir::rootPath());
    TFolderDialog dialog;
    dialog.SetRootFolder(sfoMyComputer);
    EXPECT_EQ(dialog.RootPath(), QDir::rootPath());
    dialog.SetRootFolder(sfoDesktopExpanded);
    EXPECT_EQ(dialog.RootPath(), QString());
}

// env comes first because the log file is written into it during member initialisation. The edit
// and the button are children of the window, which deletes them.
struct BrowseForm
{
    TestEnvironment env;
    QWidget window;
    QLineEdit *edit = new QLineEdit(&window);
    TButtonOpenDialog *button = new TButtonOpenDialog(&window);
    QString logFile = env.writeFile("Logs/Eventra.log", "journal");

    BrowseForm()
    {
        button->SetControl(edit);
        button->Options().Filter = "Fichiers log (*.log)|*.log|Tous les fichiers (*.*)|*.*";
        // The index counts from 1, so 2 selects the second pair, "Tous les fichiers".
        button->Options().FilterIndex = 2;
        button->Options().InitialDir = env.path("Logs");
        button->Options().Title = "Fichier de sauvegarde";
        ShowActive(&window);
    }
    void click()
    {
        button->click();
        // Turns the event loop so that whatever the click has queued is done before the caller
        // looks at the result.
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }
};

TEST(ButtonOpenDialog, ChosenFileGoesIntoTheEditAfterTheFormsClickHandler)
{
    BrowseForm form;
    EXPECT_EQ(form.button->text(), "&Parcourir");
    QStringList order;
    // This handler is connected after the button was built and must still run before the dialog
    // opens, so that a form can adjust the options in its click.
    QObject::connect(form.button, &QPushButton::clicked, [&] { order.append("form"); });
    // Installed before the click, which does not come back while the dialog is open.
    answerNextFileDialog([&](QFileDialog *open) {
        order.append("dialog");
        EXPECT_EQ(open->windowTitle(), "Fichier de sauvegarde");
        EXPECT_EQ(open->nameFilters(), QStringList({"Fichiers log (*.log)", "Tous les fichiers (*.*)"}));
        EXPECT_EQ(open->selectedNameFilter(), "Tous les fichiers (*.*)");
        // Both sides are made canonical, so a temporary folder reached through a symbolic link
        // still compares equal.
        EXPECT_EQ(QDir(open->directory()).canonicalPath(), QDir(form.env.path("Logs")).canonicalPath());
        open->selectFile(form.logFile);
        static_cast<QDialog *>(open)->accept();
    });
    form.click();
    EXPECT_EQ(order, QStringList({"form", "dialog"}));
    EXPECT_EQ(form.edit->text(), form.logFile);
}

TEST(ButtonOpenDialog, CancelOrAControlThatIsNoEditLeavesTheTextAlone)
{
    BrowseForm form;
    form.edit->setText("inchangé");
    answerNextFileDialog([](QFileDialog *open) { cancel(open); });
    form.click();
    EXPECT_EQ(form.edit->text(), "inchangé");

    auto *label = new QLabel("étiquette", &form.window);
    // With a label as control the file is chosen and accepted as usual, but there is no edit to
    // receive it.
    form.button->SetControl(label);
    answerNextFileDialog([&](QFileDialog *open) {
        open->selectFile(form.logFile);
        static_cast<QDialog *>(open)->accept();
    });
    form.click();
    EXPECT_EQ(label->text(), "étiquette");
}

TEST(ButtonOpenDialog, FilterPairsBecomeQtFilters)
{
    TButtonOption options;
    // The text is read as pairs of label and pattern. Semicolons become the spaces Qt expects,
    // "Texte" with "*.txt" becomes "Texte (*.txt)", and the last label, having no pattern, is
    // dropped.
    options.Filter = "Bases (*.dbf;*.DBF)|*.dbf;*.DBF|Texte|*.txt|incomplet";
    EXPECT_EQ(options.NameFilters(), QStringList({"Bases (*.dbf *.DBF)", "Texte (*.txt)"}));
    options.Filter.clear();
    EXPECT_TRUE(options.NameFilters().isEmpty());
}

TEST(ButtonOpenDialog, InitialFolderInTheFamilysWindowsFormLiesUnderTheRoot)
{
    TestEnvironment env;
    QDir().mkpath(env.path("Logs"));
    TButtonOption options;
    options.InitialDir = "c:\\";
    EXPECT_EQ(options.LocalInitialDir(), QDir::cleanPath(env.root()));
    // The drive stands for the environment's root, and "LOGS" finds the existing "Logs" despite
    // its case, which is why the folder is created first.
    options.InitialDir = "C:\\LOGS";
    EXPECT_EQ(options.LocalInitialDir(), QDir::cleanPath(env.root()) + "/Logs");
    // A path that is already local comes back unchanged.
    options.InitialDir = env.path("Logs");
    EXPECT_EQ(options.LocalInitialDir(), env.path("Logs"));
}

TEST(ShellExecute, ParametersApplyOnlyToPrograms)
{
    TestEnvironment env;
    const QString script = env.writeFile("outil", "#!/bin/sh\n");
    // The execute permission is what makes this file a program, as its name has no extension.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    struct Case
    {
        QString fileName;
        bool keeps;
    };
    // An extension that merely begins with "exe" counts, as "prog.exe1" shows, but "ex" does not,
    // and case is ignored. A name without extension counts only when it is an executable file.
    const Case cases[] = {
        {"notes.txt", false}, {"outil.exe", true}, {"OUTIL.EXE", true}, {"lot.bat", true},
        {"prog.com", true},   {"prog.exe1", true}, {"prog.ex", false},  {"document", false},
        {script, true},       {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        TShellExecute shell;
        shell.SetFileName(c.fileName);
        shell.SetParameter("/s fichier");
        EXPECT_EQ(shell.Parameter(), c.keeps ? "/s fichier" : "");
    }
    TShellExecute shell;
    shell.SetFileName("outil.exe");
    shell.SetParameter("/s");
    // Changing to a document afterwards also clears a parameter that had been accepted for the
    // program.
    shell.SetFileName("lisezmoi.txt");
    EXPECT_EQ(shell.Parameter(), QString());
    EXPECT_EQ(shell.ShellOperation(), soNone);
    EXPECT_EQ(shell.ShellShowCmd(), SW_SHOW);
}

// The callbacks hold this object's address, so it must stay in place as long as the shell object
// can still call them.
struct ShellEvents
{
    int before = 0;
    QList<int> errors, afters;
    explicit ShellEvents(TShellExecute &shell)
    {
        shell.OnBeforeExecute = [this](QObject *) { ++before; };
        shell.OnError = [this](QObject *, int &err) { errors.append(err); };
        shell.OnAfterExecute = [this](QObject *, int &err) { afters.append(err); };
    }
};

TEST(ShellExecute, FailuresAnswerInTheShellsTerms)
{
    TestEnvironment env;
    const QString script = env.writeFile("outil", "#!/bin/sh\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    struct Case
    {
        const char *name;
        QString fileName;
        QString directory;
        TShellOperation operation;
        int result;
    };
    // A missing folder is told apart from a missing file, and a missing working folder is reported
    // as a path error too.
    const Case cases[] = {
        {"no file name", "", "", soOpen, TShellExecute::FileNotFound},
        {"missing file", env.path("absent.pdf"), "", soOpen, TShellExecute::FileNotFound},
        {"missing folder of the file", env.path("absent/notice.pdf"), "", soOpen, TShellExecute::PathNotFound},
        {"missing working folder", "notice.pdf", env.path("absent"), soOpen, TShellExecute::PathNotFound},
        {"printing a program", script, "", soPrint, TShellExecute::NoAssociation},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TShellExecute shell;
        ShellEvents events(shell);
        shell.SetFileName(c.fileName);
        shell.SetDirectory(c.directory);
        shell.SetShellOperation(c.operation);
        EXPECT_EQ(shell.Execute(), c.result);
        // OnBeforeExecute is called even when nothing can be started; after a failure OnError
        // follows and OnAfterExecute does not.
        EXPECT_EQ(events.before, 1);
        EXPECT_EQ(events.errors, QList<int>{c.result});
        EXPECT_TRUE(events.afters.isEmpty());
    }
    // The handler may change the result returned.
    TShellExecute shell;
    shell.SetFileName(env.path("absent.pdf"));
    // The code is passed by reference, so the 0 written here replaces the error as the result of
    // Execute.
    shell.OnError = [](QObject *, int &err) { err = 0; };
    EXPECT_EQ(shell.Execute(), 0);
}

TEST(ShellExecute, StartsAProgramWithItsArgumentsInItsFolderWithoutAShell)
{
    TestEnvironment env;
    const QString work = env.path("travail");
    QDir().mkpath(work);
    const QString out = env.path("sortie.txt");
    // The script writes its working folder, then each argument in brackets, to a ".part" file and
    // renames it at the end. Once the final name exists, the content is complete.
    const QString script = env.writeFile(
        "outil", QStringLiteral("#!/bin/sh\npwd > '%1.part'\nfor a in \"$@\"; do echo \"[$a]\" >> '%1.part'; done\n"
                                "mv '%1.part' '%1'\n")
                     .arg(out)
                     .toLocal8Bit());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TShellExecute shell;
    ShellEvents events(shell);
    shell.SetShellOperation(soOpen);
    shell.SetDirectory(work);
    shell.SetFileName(script);
    // Quotes group words and spaces separate them, which makes three arguments. The semicolon,
    // $IFS and the backquotes must arrive as plain characters, since no shell reads the line.
    shell.SetParameter(R"("deux mots" ;touch$IFS/tmp/pwned `id`)");
    const int result = shell.Execute();
    // As with the Windows call, a result above 32 means success.
    EXPECT_GT(result, 32);
    EXPECT_EQ(events.afters, QList<int>{result});
    EXPECT_TRUE(events.errors.isEmpty());
    // Execute does not wait for the program to finish, so the test polls for its output.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 20000));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(file.readAll()),
              QDir(work).canonicalPath() + "\n[deux mots]\n[;touch$IFS/tmp/pwned]\n[`id`]\n");
}

// QDesktopServices calls the handler by the slot's name, which needs the meta-object made from
// Q_OBJECT and the moc include at the end.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

TEST(ShellExecute, OpensADocumentThroughTheDesktop)
{
    TestEnvironment env;
    const QString notice = env.writeFile("Aide/Notice budget.pdf", "%PDF-1.4\n");
    UrlRecorder recorder;
    // The handler catches file URLs, so no viewer is started on the test machine.
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    TShellExecute shell;
    ShellEvents events(shell);
    shell.SetShellOperation(soOpen);
    shell.SetDirectory(env.path("Aide"));
    shell.SetFileName("Notice budget.pdf");
    const int result = shell.Execute();
    // Removed before the checks and before the recorder goes out of scope, because the
    // registration is global.
    QDesktopServices::unsetUrlHandler("file");
    EXPECT_GT(result, 32);
    // The bare file name was resolved against the working folder, and the space in it has
    // survived.
    EXPECT_EQ(recorder.opened, QList<QUrl>{QUrl::fromLocalFile(notice)});
    EXPECT_EQ(events.afters, QList<int>{result});
}

} // namespace

#include "test_shell_controls.moc"
