// The protected access: challenge codes shaped as establishment codes, the
// answer checked as typed (lower case and blanks allowed), and the access
// helper started with the code only at version 1.1.0 or later.
#include "FormPassword.h"

#include "MessageVek.h"
#include "QtPrinters.h"
#include "RefusalTable.h"
#include "Registry.h"
#include "TestEnvironment.h"
#include "UBoutonsVek.h"
#include "UCryptage.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The tests share this key: a form is built with it and the expected answer is derived with it, so
// both sides must use the same bytes.
const QByteArray kCle = "clé de l'installation";

TEST(AccesProtege, ChallengeCodesAreEstablishmentCodes)
{
    // Seven digits with no leading zero, then one capital letter; the class leaves out I, O and Q.
    const QRegularExpression forme(QStringLiteral("^[1-9]\\d{6}[A-HJ-NPR-Z]$"));
    for (int i = 0; i < 2000; ++i) {
        const QString code = Ostrel::TirageCodeAcces();
        ASSERT_TRUE(forme.match(code).hasMatch()) << code.toStdString();
        // The letter is a check on the number: it must be the one LettreCleEtab gives for the
        // seven digits. The shape is asserted first, so the conversion to a number cannot meet
        // anything but digits here.
        ASSERT_EQ(code.back(), LettreCleEtab(code.left(7).toInt())) << code.toStdString();
        // The pattern alone would let 9999999 through; with this bound the numbers run from
        // 1000000 to 9999998.
        ASSERT_LE(code.left(7).toInt(), 9999998);
    }
}

class FormulaireAcces : public testing::Test
{
protected:
    void SetUp() override
    {
        // Message boxes are answered OK without being displayed and their texts kept in order, so
        // a test can count refusals. The responder captures this fixture, which is why TearDown
        // replaces it with an empty one before the fixture goes.
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            dialogs << shown.text;
            return int(mrOk);
        });
    }
    void TearDown() override { SetMessageDlgResponder({}); }

    // Types the text as the user would and presses OK.
    static void repond(Ostrel::TfrmPassword &form, const QString &texte)
    {
        // The old text is deleted by a key of its own because keyClicks types nothing for an empty
        // text: without it, repond(form, QString()) would send the previous answer again.
        form.edMDP->selectAll();
        QTest::keyClick(form.edMDP, Qt::Key_Delete);
        QTest::keyClicks(form.edMDP, texte);
        form.BoutonOK1->click();
        QApplication::processEvents();
    }

    QStringList dialogs;
};

TEST_F(FormulaireAcces, OnlyTheDerivedAnswerOpensAndItMayBeTypedInLowerCase)
{
    Ostrel::TfrmPassword form(kCle);
    form.show();
    EXPECT_EQ(form.labCode->text(), form.Code());
    // The code belongs to this form, so the answer has to be derived from form.Code() with the
    // same key. An empty result stops the test, as it would make the checks below meaningless.
    const QString reponse = DeriveMotDePasse(form.Code(), kCle);
    ASSERT_FALSE(reponse.isEmpty());

    repond(form, QStringLiteral("FAUX"));
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("Mot de passe incorrect.")});
    EXPECT_TRUE(form.isVisible());
    // Two blanks before, one after, and letters in lower case. The next check compares the edit's
    // own text, trimmed only, so the capitals must already be in the field and not just in the
    // comparison.
    repond(form, QStringLiteral("  ") + reponse.toLower() + QStringLiteral(" "));
    EXPECT_EQ(form.edMDP->text().trimmed(), reponse);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), int(mrOk));
    // Still the single message from the wrong answer: the right one closes the form without a box.
    EXPECT_EQ(dialogs.size(), 1);
}

TEST_F(FormulaireAcces, WithoutTheInstallationsKeyNoAnswerIsRight)
{
    Ostrel::TfrmPassword form({});
    form.show();
    // With an empty key, neither an empty answer nor one derived from the code alone may open the
    // form; each gives its own message.
    repond(form, QString());
    repond(form, DeriveMotDePasse(form.Code()));
    EXPECT_EQ(dialogs, (QStringList{QStringLiteral("Mot de passe incorrect."), QStringLiteral("Mot de passe incorrect.")}));
    EXPECT_TRUE(form.isVisible());
    form.btAnnuler->click();
    QApplication::processEvents();
    EXPECT_EQ(form.result(), int(mrCancel));
}

// A wrong answer met as the user meets it: the real box in its own loop, the
// answer kept as typed and focused to be corrected; the right one opens.
TEST(AccesProtege, AWrongAnswerKeepsTheFormWithTheAnswerToCorrect)
{
    // The form is made inside the function that runs it, so the other functions receive it as a
    // plain QDialog and cast it back. The first typing is refused, the text and focus are then
    // checked, and the second typing must end with mrOk.
    RunRefusalCase({"wrong answer",
                    "Ostrel::TfrmPassword",
                    [] { Ostrel::TfrmPassword(kCle).exec(); },
                    [](QDialog &d) { return static_cast<Ostrel::TfrmPassword &>(d).BoutonOK1; },
                    [](QDialog &d) { TypeText(static_cast<Ostrel::TfrmPassword &>(d).edMDP, QStringLiteral("FAUX")); },
                    {},
                    {QStringLiteral("Mot de passe incorrect.")},
                    [](QDialog &d) { return QStringList{static_cast<Ostrel::TfrmPassword &>(d).edMDP->text()}; },
                    [](QDialog &d) { return d.focusWidget() == static_cast<Ostrel::TfrmPassword &>(d).edMDP; },
                    [](QDialog &d) {
                        // The right answer can only be worked out here, from the code of the form
                        // that is open.
                        auto &form = static_cast<Ostrel::TfrmPassword &>(d);
                        TypeText(form.edMDP, DeriveMotDePasse(form.Code(), kCle));
                    },
                    mrOk});
}

TEST(AccesProtege, HelperStartsWithTheCodeFromVersionOnePointOne)
{
    const TestEnvironment env;
    const QString trace = env.path(QStringLiteral("trace.txt"));
    // A stand-alone shell script plays the helper: it writes its first argument to the trace, with
    // printf and no newline so that the content equals the code exactly.
    const QString programme = env.writeFile(QStringLiteral("Support/QOB_Mdp"),
                                            "#!/bin/sh\nprintf '%s' \"$1\" > '" + trace.toUtf8() + "'\n");
    // The script can't be started without the owner's execute permission.
    QFile::setPermissions(programme, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        Registry registry(Registry::RootKey::LocalMachine);
        ASSERT_TRUE(registry.openKey(QStringLiteral("Software\\Dranvel\\QOB_Mdp"), true));
        // The registry holds a Windows path while the script lies in Support under the test's
        // folder; the launch works only if drive C: is mapped to that folder.
        registry.writeString(QStringLiteral("Path"), QStringLiteral("C:\\Support\\QOB_Mdp"));
    }
    struct Cas
    {
        const char *version;   // nullptr: no version information
        bool lance;
    };
    for (const Cas &c : {Cas{"1.0.9.9", false}, Cas{"1.1.0.0", true}, Cas{"2.0.0.5", true}, Cas{nullptr, false}}) {
        QFile::remove(trace);
        QFile::remove(programme + QStringLiteral(".verinfo"));
        if (c.version)
            env.writeFile(QStringLiteral("Support/QOB_Mdp.verinfo"),
                          QByteArray("[040C04E4]\r\nFileVersion=") + c.version + "\r\n");
        Ostrel::TfrmPassword form(kCle);
        form.LanceAssistant();
        QFile file(trace);
        // A trace that can't be opened reads as an empty string, which is what the cases without a
        // launch expect. It is read straight after the call, so the helper must have finished by
        // then.
        EXPECT_EQ(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString(),
                  c.lance ? form.Code() : QString())
            << (c.version ? c.version : "sans version");
    }
}

TEST(AccesProtege, VersionComparison)
{
    struct Cas
    {
        const char *a, *b;
        bool build;
        int signe;
    };
    for (const Cas &c : {Cas{"1.1", "1.1.0", false, 0}, Cas{"1.2a", "1.2", false, 0}, Cas{"1.0.9", "1.1.0", false, -1},
                         Cas{"2.0.0", "1.1.0", false, 1}, Cas{"1.1.0.9", "1.1.0.2", false, 0},
                         Cas{"1.1.0.9", "1.1.0.2", true, 1}, Cas{"?.?.?", "1.1.0", false, -1}, Cas{"x", "x", true, 0}}) {
        const int resultat = Ostrel::ComparerVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b), c.build);
        // Only the sign is compared, so the function may return any positive or negative number.
        EXPECT_EQ((resultat > 0) - (resultat < 0), c.signe) << c.a << " / " << c.b;
    }
}

} // namespace
