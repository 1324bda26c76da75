// Finding the parameter file through the real windows on the offscreen
// platform: the establishment code entry, the local disk and the network
// server choices, and adding a server that has no file yet.
#include "FormSelectDriveParam.h"
#include "FormSelectUnite.h"
#include "FrameCodeEts.h"

#include "InstallerFixture.h"
#include "ModalWindows.h"
#include "MessageVek.h"
#include "TypeInstall.h"
#include "UBoutonsVek.h"
#include "VekError.h"
#include "WindowsPath.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Decodes as UTF-8 because the expected French texts hold accents and a no-break space.
QString str(const char *text) { return QString::fromUtf8(text); }

// The dialogs depend on state shared by the whole process: the message box responder,
// ProgrammeCourant and TypeInstall. A test sets what it needs and the destructor puts all three
// back, so tests can run in any order.
class ParamDialogsTest : public InstallerFixture
{
protected:
    // Also runs when an ASSERT has ended the test early. The responder from AnswerBoxes holds this
    // object's address and writes to boxes, so it has to be withdrawn before the members are
    // destroyed.
    ~ParamDialogsTest() override
    {
        SetMessageDlgResponder({});
        TFormSelectDriveParam::ProgrammeCourant.clear();
        TypeInstall = tiServeur;
    }
    // Boxes are answered by `answer` and kept.
    void AnswerBoxes(std::function<int(const MessageDlgShown &)> answer = {})
    {
        // The answer function is captured by value because the responder outlives this call. An
        // empty function means every box is answered with OK.
        SetMessageDlgResponder([this, answer](const MessageDlgShown &box) {
            boxes << box;
            return answer ? answer(box) : int(mrOk);
        });
    }
    // Gives the real path behind a drive's parameter file, for reading or removing it directly.
    QString Param(const char *drive) const { return WindowsPath::resolve(CheminParam(str(drive))); }

    // In the order shown. The list keeps growing, so a test with two phases must clear it before
    // counting again.
    QList<MessageDlgShown> boxes;
};

TEST_F(ParamDialogsTest, CodeEntryShowsInvalidCodesAndEnablesOKOnAValidOne)
{
    TFormCreateEts form;
    form.show();
    QLineEdit *edit = form.FrameCodeEts->MaskEditCodeEts;
    // The two flags are separate because an unfinished code sets neither: no error is shown yet,
    // but OK stays disabled.
    struct Case { const char *typed; bool invalidShown; bool okEnabled; };
    // "1234567" lacks its letter and counts as unfinished, while "1234567X" is complete with a
    // wrong letter and shows the error. A lower-case letter is accepted.
    for (const Case &c : {Case{"1234567X", true, false}, Case{"1234567W", false, true}, Case{"1234567", false, false},
                          Case{"1234567w", false, true}, Case{"0000000a", false, true}, Case{"12a", false, false}}) {
        // One form serves all the cases, so without this the keys would be added to the previous
        // code.
        edit->clear();
        QTest::keyClicks(edit, str(c.typed));
        // isHidden reads the label's own flag, so the result does not depend on whether its
        // parents are visible.
        EXPECT_EQ(!form.FrameCodeEts->LabelCodeNonValide->isHidden(), c.invalidShown) << c.typed;
        EXPECT_EQ(form.BtOK->isEnabled(), c.okEnabled) << c.typed;
    }

    {
        // Returning false closes the entry as cancelled. The five digits already typed must not
        // leak into the result, which is empty.
        ModalWindows partial([](QDialog *dialog) {
            QTest::keyClicks(static_cast<TFormCreateEts *>(dialog)->FrameCodeEts->MaskEditCodeEts, str("12345"));
            return false; // cancelled
        });
        EXPECT_EQ(SaisieCodeEtablissement(), QString());
    }
    ModalWindows typed([](QDialog *dialog) {
        auto *create = static_cast<TFormCreateEts *>(dialog);
        // Typed with a small u on purpose: the code returned below has a capital U, so callers
        // receive it in one form.
        QTest::keyClicks(create->FrameCodeEts->MaskEditCodeEts, str("0750001u"));
        create->BtOK->click();
        return true;
    });
    EXPECT_EQ(SaisieCodeEtablissement(), str("0750001U"));
}

TEST_F(ParamDialogsTest, EstablishmentChoiceNeedsASelection)
{
    TFormSelectEts form;
    form.ListBoxEts->addItems({str("0750001U"), str("1234567W")});
    form.show();
    // Filling the list selects nothing, so OK has to wait for a row to be chosen.
    EXPECT_FALSE(form.BtOK->isEnabled());
    form.ListBoxEts->setCurrentRow(1);
    EXPECT_TRUE(form.BtOK->isEnabled());
}

TEST_F(ParamDialogsTest, OneFixedDiskWithoutFileGetsANewFileWithoutAQuestion)
{
    ModalWindows none;
    // Throughout these tests 3 goes with local disks and 4 with network drives.
    EXPECT_EQ(ChoixUniteParam(3), str("C:"));
    EXPECT_EQ(none.shown(), 0);
    // Compared as whole bytes: CRLF line ends, a blank line between sections, and the empty
    // sections still written.
    EXPECT_EQ(Read(Param("C:")), QByteArray("[General]\r\nHostPlateforme=WINDOWS\r\n\r\n[Etablissements]\r\n\r\n"
                                            "[Unites]\r\n\r\n[Groupes]\r\n"));
    // The choice is also stored, so it can be read back without another search.
    EXPECT_EQ(TRegParamDrive(3).Lit(), str("C:"));

    // The file found the next time is the same one, kept as it is.
    WriteWindows(CheminParam(str("C:")), "[General]\r\nSourceMDP=1234567W\r\n");
    EXPECT_EQ(ChoixDisqueLocal(), str("C:"));
    // This content has no HostPlateforme line. Had the search saved the file again, the bytes
    // would differ.
    EXPECT_EQ(Read(Param("C:")), QByteArray("[General]\r\nSourceMDP=1234567W\r\n"));
}

TEST_F(ParamDialogsTest, LocalFilesOnSeveralDisks)
{
    Drives({{'C', 3}, {'D', 3}, {'F', 4, "\\\\srv\\apps"}});
    WriteWindows(CheminParam(str("C:")), "[General]\r\nHostIBServer=srv\r\n");
    WriteWindows(CheminParam(str("D:")), "[General]\r\nHostPlateforme=WINDOWS\r\n");
    ModalWindows none;
    EXPECT_EQ(ChoixDisqueLocal(), str("D:")); // a file naming a server is not a local one
    EXPECT_EQ(TRegParamDrive(3).Lit(), str("D:"));

    // Without a server name C: now qualifies as well as D:, and the search throws instead of
    // picking one or asking.
    WriteWindows(CheminParam(str("C:")), "[General]\r\nHostPlateforme=WINDOWS\r\n");
    try {
        ChoixDisqueLocal();
        // Without this line the test would pass if nothing were thrown.
        ADD_FAILURE() << "two local files must be refused";
    } catch (const VekError &error) {
        EXPECT_EQ(error.message(), str("Plusieurs fichiers de paramètres valides ont été trouvés sur ce poste"));
    }
    EXPECT_EQ(none.shown(), 0);
}

TEST_F(ParamDialogsTest, SeveralDisksWithoutFileAskForOne)
{
    Drives({{'C', 3}, {'D', 3}});
    QString offered;
    {
        ModalWindows chooseD([&offered](QDialog *dialog) {
            auto *form = static_cast<TFormSelectUnite *>(dialog);
            // Noted before the handler changes anything, as title, preselected disk and number of
            // disks. "C:|2" below means the first disk is proposed out of two.
            offered = dialog->windowTitle() + u'|' + form->ComboBoxDrive->currentText() + u'|'
                + QString::number(form->ComboBoxDrive->count());
            form->ComboBoxDrive->setCurrentText(str("D:"));
            form->BtOK->click();
            return true;
        });
        EXPECT_EQ(ChoixDisqueLocal(), str("D:"));
    }
    EXPECT_EQ(offered, str("Sélection d'un disque local|C:|2"));
    EXPECT_TRUE(Read(Param("D:")).contains("HostPlateforme=WINDOWS\r\n"));

    // The first choice created this file. Left in place, it would be found again and no window
    // would open.
    QFile::remove(Param("D:"));
    ModalWindows cancel;
    // Cancelling the disk choice throws, whereas a cancelled code entry returns an empty string.
    EXPECT_THROW(ChoixDisqueLocal(), VekError);
    EXPECT_EQ(cancel.shown(), 1);
}

TEST_F(ParamDialogsTest, OneServerWithOneFileAnswersWithoutAWindow)
{
    // F: and K: get a file below and L: gets none, so each of the three servers takes a different
    // path through the search.
    Drives({{'C', 3}, {'F', 4, "\\\\srv\\apps"}, {'K', 4, "\\\\novell\\sys"}, {'L', 4, "\\\\vide\\x"}});
    WriteWindows(CheminParam(str("F:")), "[General]\r\nHostIBServer=srv\r\nHostPlateforme=LINUX\r\n");
    WriteWindows(CheminParam(str("K:")), "[General]\r\nHostIBServer=novell\r\nHostPlateforme=NOVELL\r\n");

    TypeInstall = tiServeur;
    {
        TFormSelectDriveParam form; // run under another program than the installer
        // The NOVELL server is not offered, and since it has a file it is not among the servers
        // without one either. Only SRV remains.
        ASSERT_EQ(form.ListBoxServer->count(), 1);
        EXPECT_EQ(form.ListBoxServer->item(0)->text(), str("SRV (LINUX)"));
        EXPECT_EQ(form.ServeursSansFichier(), QStringList{str("VIDE")});
        EXPECT_FALSE(form.PeutAjouter());
        EXPECT_TRUE(form.BitBtnAddServer->isHidden());
    }
    {
        ModalWindows none;
        // With one server listed and no right to add another there is nothing to choose, so F:
        // comes back at once.
        EXPECT_EQ(ChoixUniteParam(4), str("F:"));
        EXPECT_EQ(none.shown(), 0);
    }

    // The installer itself may add the server without file: the list shows.
    TFormSelectDriveParam::ProgrammeCourant = str("C:\\Outils\\PINDLE.EXE");
    ModalWindows list([](QDialog *dialog) {
        auto *form = static_cast<TFormSelectDriveParam *>(dialog);
        EXPECT_FALSE(form->BitBtnAddServer->isHidden());
        form->ListBoxServer->setCurrentRow(0);
        form->BtOK->click();
        return true;
    });
    EXPECT_EQ(ChoixUniteReseau(), str("F:"));
    EXPECT_EQ(list.shown(), 1);
}

TEST_F(ParamDialogsTest, OnlyTheInstallerAddsAServer)
{
    struct Case { const char *program; bool installer; };
    // Only the last part of the path counts, after either kind of slash. Case is ignored and
    // ".exe" is optional, but the rest must match entirely, so "Pindle.exe.bak" is refused.
    for (const Case &c : {Case{"PINDLE.EXE", true}, Case{"/opt/vek/Pindle", true}, Case{"C:\\Outils\\pindle.exe", true},
                          Case{"Pindle.exe.bak", false}, Case{"Quillmar", false}, Case{"", false}})
        EXPECT_EQ(EstProgrammeInstalleur(str(c.program)), c.installer) << c.program;

    Drives({{'C', 3}, {'L', 4, "\\\\vide\\x"}});
    AnswerBoxes();
    // The only server has no file and this program may not add one, so the result is empty and a
    // box says why.
    EXPECT_EQ(ChoixUniteReseau(), QString());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, str("Aucun fichier de paramètres valide n'a été trouvé sur le réseau"));

    // As the installer: the server is asked at once, confirmed on the second try,
    // and its only drive takes the new file.
    boxes.clear();
    TFormSelectDriveParam::ProgrammeCourant = str("/opt/vek/Pindle");
    int answers = 0;
    // No to the first confirmation and Yes to the second, which makes the host window open twice.
    AnswerBoxes([&answers](const MessageDlgShown &) { return ++answers == 1 ? int(mrNo) : int(mrYes); });
    QStringList hosts;
    ModalWindows host([&hosts](QDialog *dialog) {
        auto *form = static_cast<TFormSelectHost *>(dialog);
        // Recorded before the handler selects a host, so the flag shows how the window opened. OK
        // is off the first time and already on the second, after the refused confirmation.
        hosts << dialog->windowTitle() + u'|' + form->ComboBoxDrive->itemText(0) + u'|'
            + (form->BtOK->isEnabled() ? u'1' : u'0');
        form->ComboBoxDrive->setCurrentIndex(0);
        form->BtOK->click();
        return true;
    });
    EXPECT_EQ(ChoixUniteReseau(), str("L:"));
    EXPECT_EQ(hosts, (QStringList{str("Serveur MySQL|VIDE|0"), str("Serveur MySQL|VIDE|1")}));
    ASSERT_EQ(boxes.size(), 2);
    // The question mark follows a no-break space; a plain space would not match.
    EXPECT_EQ(boxes[0].text, str("Confirmez-vous que votre serveur MySQL\r\nest installé sur la machine VIDE\r\n"
                                 "et qu'il s'agit d'un serveur LINUX\u00A0?"));
    EXPECT_EQ(boxes[0].kind, int(mkConfirmation));
    EXPECT_TRUE(Read(Param("L:")).startsWith("[General]\r\nHostIBServer=VIDE\r\nHostIBPath=/usr/interbase\r\n"
                                             "HostPlateforme=LINUX\r\n"));
}

TEST_F(ParamDialogsTest, NoNetworkDriveSaysSo)
{
    AnswerBoxes();
    // The result is empty here as it is when no valid file is found, so only the box text tells
    // the two cases apart.
    EXPECT_EQ(ChoixUniteReseau(), QString());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, str("Votre poste n'a accès à aucune unité réseau !"));
    EXPECT_EQ(boxes[0].kind, int(mkInformation));
}

} // namespace
