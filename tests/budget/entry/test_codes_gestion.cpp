// The management codes: the reserved codes refused by the dialog and by the
// procedure, the list window's writes with the row it lands on afterwards
// (a code in use is kept and said so), and the list report read back from PDF.
#include "MainWindowFixture.h"

#include "EntryListFixture.h"

#include "CodeGestion.h"
#include "CodesGestionData.h"
#include "DialogDriving.h"
#include "ListReport.h"
#include "PdfReadBack.h"
#include "QtPrinters.h"
#include "SelectCodeGestion.h"
#include "SqlDataSet.h"
#include "UBoutonsVek.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Both texts are compared in full with the recorded dialogs, so a change of wording, accent or
// punctuation on either side fails the tests that use them.
const QString kRefusReserve = QStringLiteral("Vous ne pouvez pas créer ce code de gestion.");
const QString kRefusSuppression =
    QStringLiteral("Impossible de supprimer ce code de gestion. (Utilisé par une ligne budgétaire)");

} // namespace

// A test starts with three codes in the table and the main window shown. Messages are answered by
// a responder instead of a user and kept in `dialogs`, in the order shown; a test empties that
// list just before a step whose messages it counts.
class CodesGestionTest : public EntryListFixtureOn<MainWindowFixture>
{
protected:
    void SetUp() override
    {
        EntryListFixtureOn<MainWindowFixture>::SetUp();
        // A fatal failure or a skip in the base set-up returns only from that function, so it has
        // to be tested here before `dm` and the main window are used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Confirmations get Yes and other messages get OK, so a deletion runs through without a
        // user. The message is recorded before the answer is given.
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            dialogs.append(shown);
            return shown.kind == mkConfirmation ? int(mrYes) : int(mrOk);
        });
        RegisterCodeGestionWindow(*dm);
        // The three codes are five characters long, the width compte() pads to, and stand in
        // alphabetical order. The checks on the current row after a deletion depend on that order.
        for (const auto &[code, libelle] : {std::pair{"AAAAA", "Entretien"}, {"BBBBB", "Viabilisation"},
                                            {"CCCCC", "Voyages scolaires"}})
            admin(QStringLiteral("INSERT INTO CODE_GESTIONS VALUES ('%1', '%2', '%3')")
                      .arg(QLatin1String(code), kEtab, QLatin1String(libelle)));
        showMain();
    }

    // Counts through the administration connection, not through the window's list, so it tells
    // what is stored. The padding brings a short code to its stored form: "$PA$" is looked up as
    // "$PA$" and one space.
    static int compte(const QString &code)
    {
        return adminValue(QStringLiteral("SELECT COUNT(*) FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = '%1' "
                                         "AND GESTION_ID = RPAD('%2', 5, ' ')")
                              .arg(kEtab, code))
            .toInt();
    }

    // Opens the list window and turns the event loop until its list is open. EXPECT does not stop
    // the caller, which may get a null pointer and must test it before use.
    TfrmSelectCodeGestion *ouvre()
    {
        auto *window = qobject_cast<TfrmSelectCodeGestion *>(main->OuvreFenetre(TFenetre::CodesGestion));
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(QTest::qWaitFor([window] { return window->List().isOpen(); }));
        }
        return window;
    }

    // The stored code is padded to five characters, so it is trimmed to compare with a plain
    // "AB1".
    static QString courant(const SqlDataSet &list)
    {
        return list.field(QStringLiteral("GESTION_ID")).asString().trimmed();
    }
};

// A reserved code is refused once typed in full, in every mode that fills the
// code, and the procedure refuses it too; a code that only begins like one is
// accepted by both.
TEST_F(CodesGestionTest, ReservedCodesAreRefusedByTheDialogAndTheProcedure)
{
    CodesGestionData data(*dm);
    struct Case { const char *code; bool reserve; };
    // The last two cases are near misses: "/CAPX" shares its first four characters with "/CAP/",
    // and "$PA$" is "$PAR$" without one letter.
    const Case cases[] = {{"/CAP/", true}, {"!CAP!", true}, {"$CAP$", true}, {"/PAR/", true},
                          {"!PAR!", true}, {"$PAR$", true}, {"/CAPX", false}, {"$PA$", false}};
    for (const Case &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        SCOPED_TRACE(c.code);
        // Both records are emptied for each case, so that the single message and the single error
        // expected further down belong to this code alone.
        dialogs.clear();
        logged.clear();
        {
            TfrmCodeGestion dialog;
            dialog.SetMode(0);
            Type(dialog.edCode, code);
            EXPECT_EQ(dialog.edCode->text(), c.reserve ? QString() : code);
            // No label has been typed at this point: an accepted code is enough to enable OK, and
            // a refused one, erased from the field, leaves it disabled.
            EXPECT_EQ(dialog.BtOK->isEnabled(), !c.reserve);
            ASSERT_EQ(dialogs.size(), c.reserve ? 1 : 0);
            if (c.reserve) {
                EXPECT_EQ(dialogs[0].text, kRefusReserve);
                EXPECT_EQ(dialogs[0].kind, int(mkInformation));
            }
        }
        // Here the code arrives by setText() and not by keystrokes, so the refusal must also work
        // when the field is filled by program.
        for (int mode : {1, 2}) {
            TfrmCodeGestion dialog;
            dialog.SetMode(mode);
            dialog.edCode->setText(code);
            EXPECT_EQ(dialog.edCode->text().isEmpty(), c.reserve) << mode;
        }
        // The dialogs of modes 1 and 2 may have added messages; without this the count after
        // Ajouter() would include them.
        dialogs.clear();
        EXPECT_EQ(data.Ajouter(code, QStringLiteral("Réservé")), !c.reserve);
        EXPECT_EQ(compte(code), c.reserve ? 0 : 1);
        if (c.reserve) {
            ASSERT_EQ(dialogs.size(), 1);
            EXPECT_EQ(dialogs[0].text, QStringLiteral("Erreur de création du nouveau code de gestion"));
            const auto erreurs = journal(QStringLiteral("Erreur"));
            ASSERT_EQ(erreurs.size(), 1);
            EXPECT_EQ(erreurs[0].msg, QStringLiteral("Impossible d'insérer %1, Réservé, %2 dans CODE_GESTIONS (Code:4)")
                                          .arg(code, kEtab));
        }
    }
    // Present in the table, a reserved code cannot have its label changed either.
    admin(QStringLiteral("INSERT INTO CODE_GESTIONS VALUES ('/CAP/', '%1', 'Capital')").arg(kEtab));
    EXPECT_FALSE(data.Modifier(QStringLiteral("/CAP/"), QStringLiteral("Autre")));
    EXPECT_EQ(adminValue(QStringLiteral("SELECT LIBELLE FROM CODE_GESTIONS WHERE GESTION_ID = '/CAP/'")).toString(),
              QStringLiteral("Capital"));
    // The list was not emptied after the loop, so the message of this refusal is looked for at its
    // end.
    EXPECT_EQ(dialogs.last().text, QStringLiteral("Erreur de modification du code de gestion"));
}

// Through the window: a new code is listed and chosen, an existing one only
// warns; a code in use is kept with its message and the list goes to the row
// after it; the last row deleted leaves the list on the row before it. The
// null code is never listed.
TEST_F(CodesGestionTest, TheWindowCreatesAndDeletesCodesAndKeepsACodeInUse)
{
    // This budget line is what makes BBBBB a code in use. It is the middle one of the three codes,
    // so there is a row after it to land on.
    admin(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, "
                         "GESTION_ID, MONTANT, TYPE_CHAPITRE) VALUES ('%1', 2011, RPAD('A2', 3, ' '), "
                         "RPAD('6063', 7, ' '), 'BBBBB', 10, 'D')")
              .arg(kEtab));
    auto *window = ouvre();
    ASSERT_NE(window, nullptr);
    SqlDataSet &list = window->List();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Codes de gestion - [0750001U]"));
    EXPECT_EQ(list.recordCount(), 3);

    // The handler is set before the action is triggered, because it must be in place when the
    // dialog opens. The code is typed in small letters and expected back as AB1.
    WhenShown<TfrmCodeGestion>([](TfrmCodeGestion &dlg) {
        Type(dlg.edCode, QStringLiteral("ab1"));
        Type(dlg.edLib, QStringLiteral("Sorties"));
        QTest::mouseClick(dlg.BtOK, Qt::LeftButton);
    });
    window->mmSelectionAdd->trigger();
    // Leaves the event loop 50 ms to run what is still queued before the list is checked.
    QTest::qWait(50);
    EXPECT_EQ(list.recordCount(), 4);
    EXPECT_EQ(courant(list), QStringLiteral("AB1"));
    ASSERT_FALSE(journal(QStringLiteral("Information")).isEmpty());
    EXPECT_EQ(journal(QStringLiteral("Information")).last().msg,
              QStringLiteral("Insertion de AB1, Sorties, 0750001U réussie dans CODE_GESTIONS (Code:0)"));

    dialogs.clear();
    WhenShown<TfrmCodeGestion>([](TfrmCodeGestion &dlg) {
        Type(dlg.edCode, QStringLiteral("AB1"));
        QTest::mouseClick(dlg.BtOK, Qt::LeftButton);
    });
    window->mmSelectionAdd->trigger();
    QTest::qWait(50);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].text, QStringLiteral("Ce code de gestion existe déjà."));

    // Sets the current row, which is the one the deletion works on. The list now reads AAAAA, AB1,
    // BBBBB, CCCCC.
    ASSERT_TRUE(list.locate(CodesGestionData::ChampsCle(), CodesGestionData::ValeursCle(QStringLiteral("BBBBB"))));
    dialogs.clear();
    window->mmselectionDelete->trigger();
    QTest::qWait(50);
    // First the confirmation, answered Yes by the responder, then the refusal. Nothing is removed,
    // yet the current row moves on to CCCCC.
    ASSERT_EQ(dialogs.size(), 2);
    EXPECT_TRUE(dialogs[0].text.startsWith(QStringLiteral("Confirmer la suppression du code de gestion BBBBB")))
        << dialogs[0].text.toStdString();
    EXPECT_EQ(dialogs[1].text, kRefusSuppression);
    EXPECT_EQ(dialogs[1].kind, int(mkError));
    EXPECT_EQ(compte(QStringLiteral("BBBBB")), 1);
    EXPECT_EQ(list.recordCount(), 4);
    EXPECT_EQ(courant(list), QStringLiteral("CCCCC"));

    // No locate() is needed: the refused deletion left the list on CCCCC. That row is the last, so
    // after its removal the list falls back to BBBBB, the third of the three rows left.
    window->mmselectionDelete->trigger();
    QTest::qWait(50);
    EXPECT_EQ(compte(QStringLiteral("CCCCC")), 0);
    EXPECT_EQ(list.recordCount(), 3);
    EXPECT_EQ(courant(list), QStringLiteral("BBBBB"));
    EXPECT_EQ(journal(QStringLiteral("Information")).last().msg,
              QStringLiteral("Suppression de CCCCC réussie dans CODE_GESTIONS (Code: 0)"));
    window->close();
}

// A typed code takes the server's capitals: "saßa" is SAßA, which is not
// SASSA; "áaaaa" is the code AAAAA to the database, and refused as it.
TEST_F(CodesGestionTest, TypedCodesTakeTheServersCapitalsAndKeys)
{
    auto *window = ouvre();
    ASSERT_NE(window, nullptr);
    const auto cree = [&](const QString &code) {
        // The code is captured by value, as the handler runs later, from inside the dialog opened
        // by the trigger.
        WhenShown<TfrmCodeGestion>([code](TfrmCodeGestion &dlg) {
            // Key by key, with letters the test library's key table lacks.
            dlg.edCode->setFocus();
            for (const QChar letter : code)
                QTest::sendKeyEvent(QTest::Click, dlg.edCode, Qt::Key_unknown, QString(letter), Qt::NoModifier);
            Type(dlg.edLib, QStringLiteral("Saisi"));
            QTest::mouseClick(dlg.BtOK, Qt::LeftButton);
        });
        window->mmSelectionAdd->trigger();
        QTest::qWait(50);
    };
    dialogs.clear();
    // The order matters: if ß were capitalised as SS, "saßa" would already have taken SASSA and
    // the next creation would be refused. Four creations must therefore give one message, that of
    // "áaaaa".
    cree(QStringLiteral("saßa"));
    cree(QStringLiteral("sassa"));
    cree(QStringLiteral("ßasa"));
    cree(QStringLiteral("áaaaa"));   // AAAAA is there
    QStringList textes;
    for (const MessageDlgShown &shown : std::as_const(dialogs))
        textes << shown.text;
    EXPECT_EQ(textes, QStringList{QStringLiteral("Ce code de gestion existe déjà.")});
    QSqlQuery codes(TestDatabase::shared().admin());
    // The label typed by `cree` separates the codes created here from the three of the set-up. The
    // values are not trimmed, so the padding of the four-letter codes is checked too.
    ASSERT_TRUE(codes.exec(QStringLiteral("SELECT GESTION_ID FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = '%1' "
                                          "AND LIBELLE = 'Saisi' ORDER BY GESTION_ID").arg(kEtab)));
    QStringList stored;
    while (codes.next())
        stored << codes.value(0).toString();
    EXPECT_EQ(stored, (QStringList{QStringLiteral("SASSA"), QStringLiteral("SAßA "), QStringLiteral("ßASA ")}));
    window->close();
}

// The report is printed to a PDF file without any window, then read back as text. Runs of spaces
// are squeezed, so "AAAAA Entretien" proves that the code and its label stand next to each other.
TEST_F(CodesGestionTest, TheReportCarriesEveryCodeOfTheEstablishment)
{
    CodesGestionData data(*dm);
    data.Ouvrir();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("codes.pdf"));
    ASSERT_NO_THROW(data.ppReportCodeGestions->printToPdf(file));
    const QString text = squeezeSpaces(pdfPagesText(file).join(QLatin1Char('\n')));
    for (const char *expected : {"Liste des codes de gestion", "Académie de PARIS", "Exercice 2011", "Etablissement :",
                                 "0750001U", "Lycée Condorcet", "Page n° 1", "Le 15/11/2010", "Code", "Libellé",
                                 "AAAAA Entretien", "BBBBB Viabilisation", "CCCCC Voyages scolaires"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    data.Liste().close();
}
