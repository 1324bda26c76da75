// The installation parameters dialogs through their real windows: the codes,
// the groups and their drives, the server's Linux paths, moving the parameter
// file, and changing the administration password on a bare MariaDB server of
// this test's own.
#include "BareServer.h"
#include "InstallerFixture.h"
#include "ModalWindows.h"
#include "QtPrinters.h"

#include "CParamGroupe.h"
#include "FormParamGroupe.h"
#include "FormParamInstall.h"
#include "FormParamLinux.h"
#include "FormSelectUnite.h"
#include "FrameCodeEts.h"
#include "MessageVek.h"
#include "ParamInstallFile.h"
#include "TypeInstall.h"
#include "UBoutonsVek.h"
#include "UCompteMySQL.h"
#include "UParamInstall.h"
#include "WindowsPath.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the parameter dialogs on drives the tests declare, then compares what the windows show,
// what stays in memory and what reaches the disk. ServerFile builds one known starting state and
// Dialog opens the main window on it without a loop, so the test body can press its buttons.
// Message boxes go to a responder that records their text in boxes and returns answer. A
// ModalWindows object must exist before the click that opens a modal window, since that click
// returns once the window has closed. Password tests also need BareServerWithAdmin, which points
// VEK_DB_PORT at the bare server before an account is created.
QString str(const char *text) { return QString::fromUtf8(text); }

class ParamInstallDialogsTest : public InstallerFixture
{
protected:
    // The port is saved before a test can change it; a null value means the variable was not set
    // at all, which the destructor tells apart from an empty one.
    ParamInstallDialogsTest() : m_oldPort(qgetenv("VEK_DB_PORT"))
    {
        // The responder reads answer when a box appears, so a test can still change it after its
        // dialog is open. No-break spaces become plain ones, which lets the expected texts be
        // typed normally.
        SetMessageDlgResponder([this](const MessageDlgShown &box) {
            boxes << QString(box.text).replace(QChar(0x00A0), u' ');
            return answer;
        });
    }
    ~ParamInstallDialogsTest() override
    {
        // The responder holds a pointer to this fixture and lives outside it, so it has to go
        // before the members do. TypeInstall is a global as well: a test that switches to
        // tiMonoposte would otherwise hand that kind to the next one.
        SetMessageDlgResponder({});
        TypeInstall = tiServeur;
        if (m_oldPort.isNull())
            qunsetenv("VEK_DB_PORT");
        else
            qputenv("VEK_DB_PORT", m_oldPort);
    }
    // Drives F: and G: of the server 127.0.0.1; the parameter file on F:
    // with its key, three codes, groups OUTILS, GESTION and SERVICES.
    void ServerFile()
    {
        Drives({{'C', 3}, {'F', 4, "\\\\127.0.0.1\\vek"}, {'G', 4, "\\\\127.0.0.1\\autre"}});
        param.HostIBServer = str("127.0.0.1");
        param.HostPlateforme = str("LINUX");
        param.SourceMDP = str("0750001U");
        for (const char *code : {"0750001U", "1234567W", "0000000A"})
            param.Etablissements.Add(str(code));
        // Added out of alphabetical order on purpose of the list check: it expects GESTION before
        // SERVICES, which insertion order would not give.
        for (const char *group : {"SERVICES", "OUTILS", "GESTION"})
            param.Groupes.Groupe(param.Groupes.Ajoute(QLatin1String(group)))->SetUnite(str("F:"));
        // The folder comes first because opening a QFile for writing creates the file but not its
        // parent folders.
        QDir().mkpath(Folder("F:"));
        WriteKey("F:", "une clé de test");
        // A failed ASSERT in a helper returns from the helper alone; the calling test goes on
        // unless it checks for the failure.
        ASSERT_TRUE(param.EcritFichier(CheminParam(str("F:")))) << param.Message.toStdString();
    }
    // CheminParam gives the Windows path of the drive's parameter file, WindowsPath::resolve turns
    // it into the real Linux path, and DossierDe keeps the folder of that.
    static QString Folder(const char *drive) { return DossierDe(WindowsPath::resolve(CheminParam(str(drive)))); }
    static void WriteKey(const char *drive, const QByteArray &key)
    {
        const QString file = Folder(drive) + str("/Qob_Inst.key");
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(key);
        out.close();
        // Leaves the key readable and writable by its owner alone, whatever the umask gave at
        // creation.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
    std::unique_ptr<TFormParamInstall> Dialog(int driveType = 4)
    {
        // The same param is passed for both parameter arguments, so the tests can look at it
        // directly to see what the dialog did. The returned dialog is a local of the test and is
        // destroyed before the fixture's param it points to.
        auto dialog = std::make_unique<TFormParamInstall>(nullptr, driveType, &param, &param);
        dialog->show();
        return dialog;
    }
    // The bare server with QobInst holding the password of the file's code.
    void BareServerWithAdmin()
    {
        // Port 0 stands for a server that did not start; the tests stop here rather than reach
        // another MariaDB.
        ASSERT_NE(BareServer::Get().port, 0) << "le serveur MariaDB nu n'a pas démarré";
        ASSERT_TRUE(BareServer::Get().Run("bare-reset"));
        // Must precede CreeCompteAdmin, so that the account is made on the bare server and not on
        // the one the environment named before.
        qputenv("VEK_DB_PORT", QByteArray::number(BareServer::Get().port));
        ServerFile();
        CreeCompteAdmin(param);
        // Proves the starting point: without it, a login refused later in a test could come from
        // the setup instead of the dialog.
        ASSERT_TRUE(LogsIn(str("QobInst"), param.GetMotDePasse()));
    }
    // "Modifier" answered with that code.
    static ModalWindows NewCode(const char *code)
    {
        // The code is typed key by key, so the field's own input handling takes part. Returning
        // false tells ModalWindows that the window is not the one expected here.
        return ModalWindows([code](QDialog *dialog) {
            auto *create = qobject_cast<TFormCreateEts *>(dialog);
            if (!create)
                return false;
            QTest::keyClicks(create->FrameCodeEts->MaskEditCodeEts, str(code));
            create->BtOK->click();
            return true;
        });
    }
    // Works out the password another code gives for the same parameter file, on a separate object
    // so that param keeps its own code.
    static QString PasswordFor(const QString &code, const QString &file)
    {
        TParamInstall other;
        other.FileName = file;
        other.SourceMDP = code;
        return other.GetMotDePasse();
    }

    TParamInstall param;
    QStringList boxes;
    // Result given to message boxes; a test expecting a Yes/No question sets mrYes before the
    // click.
    int answer = mrOk;

private:
    // Value of VEK_DB_PORT before the test, null when it was unset.
    QByteArray m_oldPort;
};

TEST_F(ParamInstallDialogsTest, CodesAddedOnceAndDeletedWithTheSelectionKept)
{
    ServerFile();
    auto dialog = Dialog();
    QListWidget *codes = dialog->ListeCodes;
    ASSERT_EQ(codes->count(), 3);
    QLineEdit *edit = dialog->FrameCodeEts->MaskEditCodeEts;
    // Typed with a small w while the list holds 1234567W: the duplicate must be found whatever the
    // case. The existing entry then becomes the current one instead of a second being added.
    QTest::keyClicks(edit, str("1234567w"));
    ASSERT_TRUE(dialog->BoutonAjouter->isEnabled());
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(boxes, QStringList{str("Ce code figure déjà dans la liste")});
    EXPECT_EQ(codes->count(), 3);
    ASSERT_NE(codes->currentItem(), nullptr);
    EXPECT_EQ(codes->currentItem()->text(), str("1234567W"));

    // Deleting the last of three rows must leave row 1 current, the new last one.
    codes->setCurrentRow(2);
    QTest::keyClick(codes, Qt::Key_Delete);
    ASSERT_EQ(codes->count(), 2);
    EXPECT_EQ(codes->currentRow(), 1);
    codes->setCurrentRow(0);
    // The second Delete follows without a new selection: it works because the remaining code has
    // become current. Once the list is empty, the current row is -1.
    QTest::keyClick(codes, Qt::Key_Delete);
    QTest::keyClick(codes, Qt::Key_Delete);
    EXPECT_EQ(codes->count(), 0);
    EXPECT_EQ(codes->currentRow(), -1);

    edit->clear();
    // The final letter has to agree with the digits: for 1234567, W is accepted and X leaves the
    // button disabled.
    QTest::keyClicks(edit, str("1234567X"));
    EXPECT_FALSE(dialog->BoutonAjouter->isEnabled());
    edit->clear();
    // Accepted this time because the list was emptied above; otherwise the duplicate message would
    // come back. A successful addition also clears the field.
    QTest::keyClicks(edit, str("1234567W"));
    dialog->BoutonAjouter->click();
    EXPECT_EQ(codes->count(), 1);
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(ParamInstallDialogsTest, GroupsWithoutToolsAndTheirDrivesWrittenOnOK)
{
    ServerFile();
    auto dialog = Dialog();
    EXPECT_EQ(dialog->windowTitle(), str("Paramètres d'installation sur le serveur 127.0.0.1 (LINUX)"));
    EXPECT_EQ(dialog->LabelUniteFichier->text(), str("F:"));
    EXPECT_EQ(dialog->LabelServeur->text(), str("127.0.0.1"));
    EXPECT_TRUE(dialog->BoutonLinux->isVisible());
    QStringList groups;
    for (int row = 0; row < dialog->ListeGroupes->count(); ++row)
        groups << dialog->ListeGroupes->item(row)->text();
    // OUTILS is in the parameters but not offered, so the rows are 0 for GESTION and 1 for
    // SERVICES.
    EXPECT_EQ(groups, (QStringList{str("GESTION"), str("SERVICES")}));
    // No group has been picked yet, so there is nothing a drive could be assigned to.
    EXPECT_FALSE(dialog->FrameParamGroupe->ComboBoxUnite->isEnabled());

    dialog->ListeGroupes->setCurrentRow(1);
    EXPECT_EQ(dialog->FrameParamGroupe->LabelNomGroupe->text(), str("SERVICES"));
    EXPECT_EQ(dialog->FrameParamGroupe->Unite(), str("F:"));
    EXPECT_EQ(dialog->FrameParamGroupe->LabelUNC->text(), str("\\\\127.0.0.1\\vek"));
    dialog->FrameParamGroupe->SelectionneUnite(str("G:"));
    // Leaves SERVICES right after its drive changed to G:, so the choice has to survive the frame
    // being reloaded with GESTION.
    dialog->ListeGroupes->setCurrentRow(0);
    // Nothing reaches the parameters before OK.
    EXPECT_EQ(param.Groupes.Cherche(str("SERVICES"))->GetUnite(), str("F:"));
    dialog->BoutonOK->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Read back through a fresh object, so the check bears on the file and not on memory. GESTION
    // must still be on F:, as its drive was never touched.
    TParamInstall written;
    ASSERT_TRUE(written.LitDepuisUnite(str("F:")));
    EXPECT_EQ(written.Groupes.Cherche(str("SERVICES"))->GetUnite(), str("G:"));
    EXPECT_EQ(written.Groupes.Cherche(str("GESTION"))->GetUnite(), str("F:"));
}

TEST_F(ParamInstallDialogsTest, FailedWriteOnOKIsSaidAndTheDialogStays)
{
    ServerFile();
    auto dialog = Dialog();
    // A folder in the file's place: the write cannot replace it.
    const QString file = WindowsPath::resolve(CheminParam(str("F:")));
    // The file is removed first, because mkpath cannot make a folder where a file stands.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));
    dialog->BoutonOK->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_FALSE(boxes[0].isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    // Zero is also the value of QDialog::Rejected, so the visibility check above is what shows
    // that the dialog did not close.
    EXPECT_EQ(dialog->result(), 0);
}

TEST_F(ParamInstallDialogsTest, LinuxPathsNormalised)
{
    // Backslashes become slashes, letters go to lower case, a leading slash is added and trailing
    // ones are dropped: data/Vek// gives /data/vek. The root alone keeps its slash, while an empty
    // text or plain spaces come back unchanged.
    const struct
    {
        const char *typed;
        const char *kept;
    } cases[] = {{"\\Data\\Pelrick\\", "/data/pelrick"}, {"", ""},      {"   ", "   "},
                 {"data/Vek//", "/data/vek"},            {"/", "/"},    {"/srv/apps", "/srv/apps"}};
    for (const auto &c : cases)
        EXPECT_EQ(NormaliseCheminLinux(str(c.typed)), str(c.kept)) << c.typed;

    ServerFile();
    // Stored in Windows form, so the grid has something to normalise; G: is left without a path.
    param.Unites.Lecteur(param.Unites.Ajoute(str("F:")))->CheminLocal = str("\\Data\\Pelrick\\");
    param.Unites.Ajoute(str("G:"));
    param.Unites.Ajoute(str("K:")); // no such drive: not listed
    TFormParamLinux dialog(nullptr, &param);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), str("Paramètres LINUX du serveur 127.0.0.1"));
    QStringList rows;
    for (int row = 0; row < dialog.Grille->rowCount(); ++row)
        rows << dialog.Grille->item(row, 0)->text() + u'|' + dialog.Grille->item(row, 1)->text();
    EXPECT_EQ(rows, (QStringList{str("F:|\\\\127.0.0.1\\vek"), str("G:|\\\\127.0.0.1\\autre")}));
    // Moves the current cell to the second row before the first is read, which by then must show
    // the normalised path.
    dialog.Grille->setCurrentCell(1, 2);
    EXPECT_EQ(dialog.Grille->item(0, 2)->text(), str("/data/pelrick"));
    // An emptied path is a valid answer and must be stored as empty, not turned into a slash.
    dialog.Grille->item(1, 2)->setText(str(""));
    dialog.OkClick();
    EXPECT_EQ(param.Unites.Lecteur(param.Unites.IndexOf(str("F:")))->CheminLocal, str("/data/pelrick"));
    EXPECT_EQ(param.Unites.Lecteur(param.Unites.IndexOf(str("G:")))->CheminLocal, str(""));
}

TEST_F(ParamInstallDialogsTest, GroupDriveAskedOnlyWhenThereIsAChoice)
{
    // One drive alone belongs to the group's server, K: being a share of another host, so F: is
    // taken without a question.
    Drives({{'C', 3}, {'F', 4, "\\\\127.0.0.1\\vek"}, {'K', 4, "\\\\autre\\x"}});
    param.HostIBServer = str("127.0.0.1");
    TGroupeAppli *group = param.Groupes.Groupe(param.Groupes.Ajoute(str("GESTION")));
    {
        // Counts the windows that open; its own scope ends it before the second ModalWindows is
        // set up.
        ModalWindows none;
        DemandeUniteGroupe(*group);
        EXPECT_EQ(none.shown(), 0);
    }
    EXPECT_EQ(group->GetUnite(), str("F:"));

    // Two local disks for a standalone machine: asked, "C:" offered first.
    Drives({{'C', 3}, {'D', 3}});
    TypeInstall = tiMonoposte;
    // Clears the F: chosen above, so the second call starts from a group without a drive.
    group->SetUnite(QString());
    QString question;
    ModalWindows asked([&question](QDialog *dialog) {
        auto *form = qobject_cast<TFormParamGroupe *>(dialog);
        if (!form)
            return false;
        // The text is copied out, as the form is no longer there once DemandeUniteGroupe has
        // returned.
        question = form->LabelQuestion->text();
        EXPECT_EQ(form->FrameParamGroupe->Unite(), str("C:"));
        form->FrameParamGroupe->SelectionneUnite(str("D:"));
        form->BoutonOK->click();
        return true;
    });
    DemandeUniteGroupe(*group);
    EXPECT_EQ(asked.shown(), 1);
    EXPECT_EQ(question, str("Sur quelle unité locale souhaitez-vous installer les applications du groupe \"GESTION\" ?"));
    EXPECT_EQ(group->GetUnite(), str("D:"));
}

TEST_F(ParamInstallDialogsTest, MoveRefusedWhileUninstallArchivesExist)
{
    ServerFile();
    // Two bytes do not make a readable zip: the refusal rests on the archive file being present,
    // not on its content.
    WriteWindows(str("F:\\VudUrid\\QOB_Inst\\UnInstal\\Serveur\\Compta.zip"), "PK");
    auto dialog = Dialog();
    ModalWindows none;
    dialog->BoutonDeplacer->click();
    EXPECT_EQ(boxes, QStringList{str("Cette opération n'est pas possible,\r\ndes installations faisant référence à ce "
                                     "fichier ont déjà été effectuées")});
    // The refusal comes before a new drive is asked for.
    EXPECT_EQ(none.shown(), 0);
    EXPECT_TRUE(QFile::exists(WindowsPath::resolve(CheminParam(str("F:")))));
}

TEST_F(ParamInstallDialogsTest, MoveWritesTheFileAndItsKeyThenTheRegistryThenRemovesTheOldFolder)
{
    ServerFile();
    // Taken before the move, to compare with the password worked out from G: afterwards.
    const QString password = param.GetMotDePasse();
    // A leftover that is not an archive does not block the move, and it has to disappear with the
    // old folder.
    WriteWindows(str("F:\\RozIroda\\QOB_Inst\\UnInstal\\reste.txt"), "x");
    auto dialog = Dialog();
    answer = mrYes;
    QString prompt;
    ModalWindows choose([&prompt](QDialog *dialog) {
        auto *select = qobject_cast<TFormSelectUnite *>(dialog);
        if (!select)
            return false;
        prompt = select->LabelMessage->text();
        select->ComboBoxDrive->setCurrentIndex(select->ComboBoxDrive->findText(str("G:")));
        select->BtOK->click();
        return true;
    });
    dialog->BoutonDeplacer->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(str("Attention\r\n\r\nTous les postes clients du réseau pointent actuellement sur "
                                        "l'unité F:\r\n")));
    EXPECT_EQ(prompt, str("Veuillez indiquer l'unité réseau du serveur 127.0.0.1 où le programme pourra enregistrer les "
                          "paramètres pour ce type d'installation."));
    EXPECT_EQ(Read(Folder("G:") + str("/Qob_Inst.key")), QByteArray("une clé de test"));
    TParamInstall moved;
    ASSERT_TRUE(moved.LitDepuisUnite(str("G:")));
    EXPECT_EQ(moved.SourceMDP, str("0750001U"));
    // The administration password is the same from the new place.
    EXPECT_EQ(moved.GetMotDePasse(), password);
    // The registry entry is read for the same drive type, 4, that Dialog passes by default.
    EXPECT_EQ(TRegParamDrive(4).Lit(), str("G:"));
    EXPECT_FALSE(QDir(WindowsPath::resolve(str("F:\\RozIroda\\QOB_Inst"))).exists());
    EXPECT_EQ(dialog->LabelUniteFichier->text(), str("G:"));
}

TEST_F(ParamInstallDialogsTest, NewCodeChangesQobInstAndTheFileAtOnce)
{
    BareServerWithAdmin();
    auto dialog = Dialog();
    const QString file = WindowsPath::resolve(CheminParam(str("F:")));
    {
        // The handler is in place only around the click, whose modal window is closed by the time
        // click returns.
        ModalWindows typed = NewCode("1234567W");
        dialog->BoutonModifier->click();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // Tries the new password on the real server, then reads the code from the file: both have
    // changed although OK was never pressed.
    EXPECT_TRUE(LogsIn(str("QobInst"), PasswordFor(str("1234567W"), param.FileName)));
    EXPECT_EQ(ParamInstallFile::readSourceMdp(file), str("1234567W"));
    EXPECT_EQ(dialog->LabelSourceMDP->text(), str("1234567W"));
    // Cancel keeps what was changed.
    dialog->BoutonAnnuler->click();
    EXPECT_EQ(ParamInstallFile::readSourceMdp(file), str("1234567W"));
}

TEST_F(ParamInstallDialogsTest, RefusedLoginLeavesTheServerAndKeepsTheNewCodeInMemory)
{
    BareServerWithAdmin();
    // Changes the account behind the program's back, so the password worked out from the file's
    // code no longer opens it.
    BareServer::Get().Sql(str("ALTER USER 'QobInst'@'%' IDENTIFIED BY 'ailleurs'; FLUSH PRIVILEGES;"));
    auto dialog = Dialog();
    {
        ModalWindows typed = NewCode("1234567W");
        dialog->BoutonModifier->click();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(LogsIn(str("QobInst"), str("ailleurs")));
    // Memory and disk differ on purpose here: param has taken 1234567W, while the file still holds
    // 0750001U because the server was not changed.
    EXPECT_EQ(param.SourceMDP, str("1234567W"));
    EXPECT_EQ(ParamInstallFile::readSourceMdp(WindowsPath::resolve(CheminParam(str("F:")))), str("0750001U"));
}

TEST_F(ParamInstallDialogsTest, FailedFileWriteSetsTheServerBack)
{
    BareServerWithAdmin();
    // Kept before the click, since GetMotDePasse follows the code that the dialog is about to
    // replace.
    const QString old = param.GetMotDePasse();
    auto dialog = Dialog();
    const QString file = WindowsPath::resolve(CheminParam(str("F:")));
    // A folder in place of the file makes the write fail, while the server itself accepts the new
    // password.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));
    {
        ModalWindows typed = NewCode("1234567W");
        dialog->BoutonModifier->click();
    }
    EXPECT_EQ(boxes.size(), 1);
    // Both logins are needed: the old password working and the new one refused show that the
    // server and the file's code still agree.
    EXPECT_TRUE(LogsIn(str("QobInst"), old));
    EXPECT_FALSE(LogsIn(str("QobInst"), PasswordFor(str("1234567W"), param.FileName)));
    EXPECT_EQ(param.SourceMDP, str("0750001U"));
    EXPECT_EQ(dialog->LabelSourceMDP->text(), str("0750001U"));
}

} // namespace
