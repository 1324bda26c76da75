// The chapters of the working establishment: the writes through their
// procedures with the messages and log entries the user sees, the rules of
// the procedures, the enabling of the list's commands, and the report of the
// filtered list read back from its PDF.
#include "EntryListFixture.h"

#include "ChapitresData.h"
#include "ListReport.h"
#include "PdfReadBack.h"
#include "SqlDataSet.h"

#include <QTemporaryDir>

namespace {

// The tests compare these texts in full with what the dialogs show, accents and punctuation
// included, so a change of wording in the program has to be repeated here.
const QString kDejaLa = QStringLiteral("Ce chapitre existe déjà.");
const QString kRefusSuppression = QStringLiteral("Impossible de supprimer ce chapitre. (Utiliser par une ligne budgétaire)");
const QString kErreurModification = QStringLiteral("Erreur de modification du chapitre");

} // namespace

// Each write goes through ChapitresData and is then checked from outside it: the boolean returned,
// the captured dialogs and log entries, and the row read back with a direct query. Dialogs and log
// entries pile up during a test, so a step that counts them has to clear them first.
class ChapitresDataTest : public EntryListFixture
{
protected:
    void SetUp() override
    {
        EntryListFixture::SetUp();
        // A fatal failure or a skip in the base only leaves the base's own SetUp. Without this
        // test the code would carry on and dereference dm although the base may not have prepared
        // it.
        if (HasFatalFailure() || IsSkipped())
            return;
        data = std::make_unique<ChapitresData>(*dm);
    }

    void TearDown() override
    {
        // Goes before the base teardown because data was built on *dm, which belongs to the base
        // fixture. When SetUp stopped early the pointer is null and the reset does nothing.
        data.reset();
        EntryListFixture::TearDown();
    }

    // The column is pasted into the SELECT as it stands, so a whole SQL expression such as
    // CONCAT(CODE_SERVICE, TYPE_CHAPITRE) works too. The code is padded to three characters to
    // match the key, "X1" becoming "X1 ". Nothing is escaped, so pass literals without quotes. The
    // tests take an empty result to mean that the row is gone.
    QString chapitre(const QString &code, const char *column)
    {
        return texte(QStringLiteral("SELECT %1 FROM CHAPITRES WHERE ETABLISSEMENT_ID = '%2' AND ANNEE = 2011 "
                                    "AND CHAPITRE_ID = RPAD('%3', 3, ' ')")
                         .arg(QLatin1String(column), kEtab, code));
    }

    // Call it once the test has written its rows and before any locate. Closing first lets Ouvrir
    // start from a closed list instead of one opened before those writes.
    void ouvreListe()
    {
        data->Liste().close();
        data->Ouvrir();
    }

    std::unique_ptr<ChapitresData> data;
};

TEST_F(ChapitresDataTest, CreationIsLoggedAndAnExistingNumberOnlyWarns)
{
    ASSERT_TRUE(data->Ajouter(QStringLiteral("X1"), QStringLiteral("Voyages"), QStringLiteral("G"), QStringLiteral("D")));
    EXPECT_EQ(chapitre(QStringLiteral("X1"), "LIBELLE"), QStringLiteral("Voyages"));
    // The size checks are ASSERTs because the lines after them index element 0, which would be out
    // of range if nothing had been captured.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].type, QStringLiteral("Information"));
    // The comparison is exact, spacing included: creation writes "Code:0" without a space, where
    // modification and deletion write "Code: 0".
    EXPECT_EQ(logged[0].msg, QStringLiteral("Insertion de X1, Voyages réussie dans CHAPITRES (Code:0)"));
    EXPECT_EQ(logged[0].detail, QStringLiteral("Insertion d'un chapitre"));
    EXPECT_TRUE(dialogs.isEmpty());

    logged.clear();
    // The label and the type both differ from the first call, so the number alone makes this a
    // duplicate.
    EXPECT_FALSE(data->Ajouter(QStringLiteral("X1"), QStringLiteral("Encore"), QStringLiteral("G"), QStringLiteral("R")));
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].text, kDejaLa);
    EXPECT_EQ(dialogs[0].kind, int(mkWarning));
    // A duplicate number is only a warning on screen and leaves no log entry, unlike the refusals
    // with code 4 in the next test.
    EXPECT_TRUE(logged.isEmpty());
    EXPECT_EQ(chapitre(QStringLiteral("X1"), "LIBELLE"), QStringLiteral("Voyages"));
}

// Values the procedure refuses: nothing is written, the refusal is logged
// with its code and shown in the creation's words.
TEST_F(ChapitresDataTest, CreationRefusesABlankNumberAndCodesOutOfTheirLists)
{
    struct Case { const char *code, *service, *type; };
    // Each case has a single wrong value, the others being valid, so a refusal can be put down to
    // that value. The blank type of X4 is wrong only because of service G; service S accepts it,
    // as the S1 chapter shows further down.
    const Case cases[] = {
        {"   ", "G", "D"},   // blank number
        {"X2", "Q", "D"},    // unknown service
        {"X3", "G", "X"},    // unknown type
        {"X4", "G", " "},    // a general-service chapter holds receipts or expenses
        {"X5", "z", "R"},    // codes are capitals
    };
    for (const Case &c : cases) {
        // Cleared on each pass so that the counts of one below concern this case alone.
        logged.clear();
        dialogs.clear();
        EXPECT_FALSE(data->Ajouter(QString::fromLatin1(c.code), QStringLiteral("Refusé"), QString::fromLatin1(c.service),
                                   QString::fromLatin1(c.type)))
            << c.code;
        ASSERT_EQ(dialogs.size(), 1) << c.code;
        EXPECT_EQ(dialogs[0].text, QStringLiteral("Erreur de création du nouveau chapitre"));
        ASSERT_EQ(journal(QStringLiteral("Erreur")).size(), 1);
        EXPECT_TRUE(logged[0].msg.endsWith(QStringLiteral("dans CHAPITRES (Code:4)"))) << logged[0].msg.toStdString();
    }
    // Searches by label, with no filter on establishment, year or number, so a row written under
    // an unexpected key would be counted as well.
    EXPECT_EQ(texte(QStringLiteral("SELECT COUNT(*) FROM CHAPITRES WHERE LIBELLE = 'Refusé'")), QStringLiteral("0"));
}

TEST_F(ChapitresDataTest, ASpecialServiceChapterIsStoredWithABlankType)
{
    ASSERT_TRUE(data->Ajouter(QStringLiteral("S1"), QStringLiteral("Hébergement"), QStringLiteral("S"), QString()));
    // The brackets make the blank visible: a stored space reads "[ ]", whereas an empty value
    // would read "[]".
    EXPECT_EQ(texte(QStringLiteral("SELECT CONCAT('[', TYPE_CHAPITRE, ']') FROM CHAPITRES WHERE CHAPITRE_ID = 'S1'")),
              QStringLiteral("[ ]"));
}

// Amounts and lines are keyed by the chapter's type and totalled by its
// service: once the chapter has them, only its label may change.
TEST_F(ChapitresDataTest, ServiceAndTypeStayWhileTheChapterHasAmountsOrLines)
{
    // A1 gets only an amount and A2 only a line, so the cases show that either one is enough to
    // freeze the service and the type.
    montant(kEtab, QStringLiteral("A1"), QStringLiteral("D"));
    ligne(kEtab, QStringLiteral("A2"), QStringLiteral("6063"), QStringLiteral("D"));
    struct Case { const char *code, *service, *type; bool accepted; };
    const Case cases[] = {
        {"A1", "G", "R", false},   // type, with an amount
        {"A1", "Z", "D", false},   // service, with an amount
        {"A2", "Z", "D", false},   // service, with a line and no amount
        {"A1", "G", "D", true},    // the label alone
        {"B", "G", "R", true},     // a chapter without amounts or lines
    };
    for (const Case &c : cases) {
        logged.clear();
        dialogs.clear();
        const QString code = QString::fromLatin1(c.code);
        // Read again on each pass because the cases share one database and an accepted change
        // stays for those that follow. For A1 it gives "GD", which a refused change to G and R
        // must leave as it is.
        const QString avant = chapitre(code, "CONCAT(CODE_SERVICE, TYPE_CHAPITRE)");
        const bool done = data->Modifier(code, QStringLiteral("Nouveau libellé"), QString::fromLatin1(c.service),
                                         QString::fromLatin1(c.type));
        EXPECT_EQ(done, c.accepted) << c.code << c.service << c.type;
        if (c.accepted) {
            EXPECT_EQ(chapitre(code, "CONCAT(CODE_SERVICE, TYPE_CHAPITRE)"),
                      QString::fromLatin1(c.service) + QString::fromLatin1(c.type));
            // value(0) gives a default entry when the log is empty, so a missing entry fails the
            // comparison instead of reading out of range.
            EXPECT_EQ(logged.value(0).msg, QStringLiteral("Modification de %1, Nouveau libellé réussie dans CHAPITRES "
                                                          "(Code: 0)").arg(code));
            continue;
        }
        EXPECT_EQ(chapitre(code, "CONCAT(CODE_SERVICE, TYPE_CHAPITRE)"), avant);
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs[0].text, kErreurModification);
        EXPECT_EQ(dialogs[0].kind, int(mkError));
        ASSERT_EQ(logged.size(), 1);
        // Code 3 stands for a chapter in use, as it does for deletion; unacceptable values give
        // code 4.
        EXPECT_EQ(logged[0].msg, QStringLiteral("Impossible de modifier %1, Nouveau libellé dans CHAPITRES (Code: 3)")
                                     .arg(code));
        EXPECT_EQ(logged[0].detail, QStringLiteral("Modification d'un chapitre"));
    }
}

// A label longer than its column is refused by the procedure (4), shown and
// logged, not cut.
TEST_F(ChapitresDataTest, ALabelTooLongIsRefusedShownAndLogged)
{
    // The service and type passed below are valid codes, so the length of these 31 characters is
    // the only ground for refusal.
    const QString tropLong(31, QLatin1Char('x'));
    EXPECT_FALSE(data->Modifier(QStringLiteral("B"), tropLong, QStringLiteral("G"), QStringLiteral("D")));
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].text, kErreurModification);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].type, QStringLiteral("Erreur"));
    EXPECT_EQ(logged[0].msg, QStringLiteral("Impossible de modifier B, %1 dans CHAPITRES (Code: 4)").arg(tropLong));
    EXPECT_EQ(chapitre(QStringLiteral("B"), "LIBELLE"), QStringLiteral("Vie de l'élève"));
}

TEST_F(ChapitresDataTest, DeletionKeepsChaptersInUseAndTheCateringChapter)
{
    montant(kEtab, QStringLiteral("A1"), QStringLiteral("D"));
    ligne(kEtab, QStringLiteral("A2"), QStringLiteral("6063"), QStringLiteral("D"));
    // D gets no amount and no line in this test; being named in CHAP_PREPA is what protects it.
    admin(QStringLiteral("UPDATE ETABLISSEMENTS SET CHAP_PREPA = 'D' WHERE ETABLISSEMENT_ID = '%1'").arg(kEtab));
    // R1 carries the catering mark of the reference chapters.
    for (const char *code : {"A1", "A2", "R1", "D"}) {
        logged.clear();
        dialogs.clear();
        const QString chap = QString::fromLatin1(code);
        EXPECT_FALSE(data->Supprimer(chap)) << code;
        EXPECT_FALSE(chapitre(chap, "LIBELLE").isEmpty()) << code;
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs[0].text, kRefusSuppression);
        ASSERT_EQ(logged.size(), 1);
        // The four chapters are kept for different reasons, yet all give code 3 and the same
        // dialog, so neither tells which reason applied.
        EXPECT_EQ(logged[0].msg, QStringLiteral("Impossible de supprimer %1 dans CHAPITRES (Code: 3)").arg(chap));
        EXPECT_EQ(logged[0].detail, QStringLiteral("Suppression d'un chapitre"));
    }

    logged.clear();
    EXPECT_TRUE(data->Supprimer(QStringLiteral("E")));
    EXPECT_TRUE(chapitre(QStringLiteral("E"), "LIBELLE").isEmpty());
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].msg, QStringLiteral("Suppression de E réussie dans CHAPITRES (Code: 0)"));
    // Another establishment's chapter of the same number is its own.
    creeEtablissement(kAutreEtab, QStringLiteral("Lycée Voltaire"));
    // This establishment is created after the deletion and still receives its own E, so deleting a
    // chapter in kEtab takes nothing away from what a new establishment starts with.
    EXPECT_EQ(texte(QStringLiteral("SELECT COUNT(*) FROM CHAPITRES WHERE ETABLISSEMENT_ID = '%1' AND CHAPITRE_ID = 'E'")
                        .arg(kAutreEtab)),
              QStringLiteral("1"));
}

// Which commands the list offers on its current row.
TEST_F(ChapitresDataTest, CommandsFollowTheNomenclatureAndTheWorkflow)
{
    montant(kEtab, QStringLiteral("K1"), QStringLiteral("D"));
    ASSERT_TRUE(data->Ajouter(QStringLiteral("X1"), QStringLiteral("Hors référence"), QStringLiteral("G"), QStringLiteral("D")));
    ASSERT_TRUE(data->Ajouter(QStringLiteral("X2"), QStringLiteral("Avec montant"), QStringLiteral("G"), QStringLiteral("D")));
    ASSERT_TRUE(data->Ajouter(QStringLiteral("X3"), QString(), QStringLiteral("G"), QStringLiteral("D")));
    montant(kEtab, QStringLiteral("X2"), QStringLiteral("D"));
    // Opened once, after the rows and amounts are in place. The cases then change only the
    // establishment's row and the global flag, so Commandes has to take both into account without
    // the list being reopened.
    ouvreListe();

    struct Case {
        const char *name;
        bool reference;
        const char *statut, *transfert, *editionCA;
        const char *chapitre;
        TListCommands expected;   // Add, Modify, Delete, View
    };
    // Cases come in pairs that isolate one condition. X2 with status 1 can be modified until
    // EDITION_CA is 'O'. With status 3 the transfer decides instead, and EDITION_CA is
    // deliberately set the other way: 'O' still allows the change before the transfer, 'N' does
    // not allow it after. X1 has no amount, so it stays modifiable even with 'O'.
    const Case cases[] = {
        {"free nomenclature", false, "1", "", "N", "A1", {true, true, true, true}},
        {"reference chapter", true, "1", "", "N", "A1", {false, false, false, true}},
        {"outside, no amount", true, "1", "", "O", "X1", {false, true, false, true}},
        {"empty label", true, "1", "", "O", "X3", {false, true, false, true}},
        {"amounts, board not printed", true, "1", "", "N", "X2", {false, true, false, true}},
        {"amounts, board printed", true, "1", "", "O", "X2", {false, false, false, true}},
        {"SACD not transferred", true, "3", " ", "O", "X2", {false, true, false, true}},
        {"SACD transferred", true, "3", "1", "N", "X2", {false, false, false, true}},
        {"SACD transferred, free", false, "3", "1", "N", "A1", {true, true, false, true}},
    };
    for (const Case &c : cases) {
        IsNomenclatureRef = c.reference;
        admin(QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = '%1', TRANSFERT_SACD = '%2', EDITION_CA = '%3' "
                             "WHERE ETABLISSEMENT_ID = '%4'")
                  .arg(QLatin1String(c.statut), QLatin1String(c.transfert), QLatin1String(c.editionCA), kEtab));
        // Commandes answers for the current row, so a failed locate would test some other chapter;
        // hence the ASSERT.
        ASSERT_TRUE(data->Liste().locate(ChapitresData::ChampsCle(),
                                         ChapitresData::ValeursCle(QString::fromLatin1(c.chapitre))))
            << c.name;
        EXPECT_EQ(data->Commandes(), c.expected) << c.name;
    }

    data->Liste().close();
    IsNomenclatureRef = false;
    // With no current row only Add remains, since the other commands need a chapter to act on. The
    // extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(data->Commandes(), (TListCommands{true, false, false, false}));
}

TEST_F(ChapitresDataTest, TheCurrentRowAsTheDialogTakesIt)
{
    ouvreListe();
    ASSERT_TRUE(data->Liste().locate(ChapitresData::ChampsCle(), ChapitresData::ValeursCle(QStringLiteral("R1"))));
    TChapitreLigne ligne = data->LigneCourante();
    EXPECT_EQ(ligne.Code, QStringLiteral("R1"));
    EXPECT_EQ(ligne.CodeService, QStringLiteral("S"));
    EXPECT_EQ(ligne.Reserve, QStringLiteral("D"));
    EXPECT_EQ(ligne.Restauration, 1);

    // C covers what R1 does not: the real-estate mark, and a chapter without a reserve.
    ASSERT_TRUE(data->Liste().locate(ChapitresData::ChampsCle(), ChapitresData::ValeursCle(QStringLiteral("C"))));
    ligne = data->LigneCourante();
    EXPECT_EQ(ligne.Immobilier, 1);
    // The expected value is a string of one NUL character, of length 1, which does not compare
    // equal to an empty string.
    EXPECT_EQ(ligne.Reserve, QString(QChar(0)));
}

TEST_F(ChapitresDataTest, TheReportCarriesTheRowsOfTheSelection)
{
    // Stored with a blank type, S1 lets selection 0 check that the report prints such a type as
    // "Recettes et dépenses".
    ASSERT_TRUE(data->Ajouter(QStringLiteral("S1"), QStringLiteral("Hébergement"), QStringLiteral("S"), QString()));
    ouvreListe();
    QTemporaryDir dir;
    struct Case { int selection; QStringList shown, hidden; };
    // Selection 0 hides nothing, 2 keeps the expenses of the general service and 4 the special
    // services. A full row is expected as code, label, service and type separated by single
    // spaces.
    const Case cases[] = {
        {0, {"A1 Enseignement Service général Dépenses", "RG Recettes du service général Service général Recettes",
             "S1 Hébergement Service spécial Recettes et dépenses", "K2 Ressources en capital Opération en capital Recettes"},
         {}},
        {2, {"A1 Enseignement", "E Charges générales", "Dépenses du service général"},
         {"Recettes du service général", "Restauration et hébergement", "Hébergement", "Ressources en capital"}},
        {4, {"R1 Restauration et hébergement", "S1 Hébergement", "Services spéciaux"},
         {"Enseignement", "Recettes du service général", "Ressources en capital"}},
    };
    for (const Case &c : cases) {
        // Has to come before printing and counting, as both work on the list as filtered here.
        data->Selectionner(c.selection);
        const QString file = dir.filePath(QStringLiteral("chapitres%1.pdf").arg(c.selection));
        ASSERT_NO_THROW(data->ppListeChapitre->printToPdf(file));
        // Column gaps in a PDF vary, so spaces are squeezed before searching. The pages are joined
        // because a row may fall on any of them.
        const QString text = squeezeSpaces(pdfPagesText(file).join(QLatin1Char('\n')));
        for (const char *expected : {"Nomenclature des chapitres budgétaires", "Académie de PARIS", "Exercice 2011",
                                     "Etablissement :", "0750001U", "Lycée Condorcet", "Page n° 1", "Le 15/11/2010",
                                     "Code", "Libellé", "Service", "Type du chapitre"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
        for (const QString &shown : c.shown)
            EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
        // The search is case-sensitive: "Hébergement" matches the S1 row but not "Restauration et
        // hébergement", which is why selection 2 lists both.
        for (const QString &hidden : c.hidden)
            EXPECT_FALSE(text.contains(hidden)) << hidden.toStdString();
        const int rows = data->Liste().recordCount();
        // Works in both directions: selection 0 must give exactly 13 rows and the others must not.
        // The 13 include the S1 added above, so 12 come from the fixture, and a chapter added
        // there changes this number.
        EXPECT_EQ(c.selection == 0, rows == 13) << rows;
    }
}
