// The chart of accounts of the working establishment's chart type: the
// writes through their procedures with the messages and log entries the user
// sees, the deletion checked against every establishment of the chart type,
// the enabling of the list's commands, and the report of the filtered list
// read back from its PDF.
#include "EntryListFixture.h"

#include "ListReport.h"
#include "PdfReadBack.h"
#include "PlanComptesData.h"
#include "SqlDataSet.h"

#include <QTemporaryDir>

// Each test works on a fresh PlanComptesData over the fixture's database. What the user would see
// collects in dialogs and what is logged in logged; both grow during a test, so a test clears them
// before a step whose own messages it wants to count.
class PlanComptesDataTest : public EntryListFixture
{
protected:
    void SetUp() override
    {
        EntryListFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        data = std::make_unique<PlanComptesData>(*dm);
    }

    void TearDown() override
    {
        // Released before the base TearDown, because it was built on the fixture's *dm.
        data.reset();
        EntryListFixture::TearDown();
    }

    // Reads one account of the 2011 chart. The code is padded to the column's seven characters, so
    // "6999" is looked up as 6999 and three blanks. column goes into the SELECT as it is, so an
    // expression such as CONCAT over several columns works too; the callers take an empty result
    // as "no such account".
    QString compte(const QString &code, const char *column, const QString &type = QStringLiteral("A"))
    {
        return texte(QStringLiteral("SELECT %1 FROM PLAN_COMPTES WHERE ANNEE = 2011 AND TYPE_ETABLISSEMENT = '%2' "
                                    "AND COMPTE_ID = RPAD('%3', 7, ' ')")
                         .arg(QLatin1String(column), type, code));
    }

    // Closed first, so that the opening fetches the rows again and sees accounts added since.
    void ouvreListe()
    {
        data->Liste().close();
        data->Ouvrir();
    }

    std::unique_ptr<PlanComptesData> data;
};

TEST_F(PlanComptesDataTest, CreationIsLoggedAndAnExistingNumberOnlyWarns)
{
    ASSERT_TRUE(data->Ajouter(QStringLiteral("6999"), QStringLiteral("Divers"), QStringLiteral("D"), 0));
    // Joins three columns to check them in one read: label, use and capital flag give
    // "Divers/D/0".
    EXPECT_EQ(compte(QStringLiteral("6999"), "CONCAT(LIBELLE, '/', TYPE_UTILISATION, '/', OP_CAPITAL)"),
              QStringLiteral("Divers/D/0"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].type, QStringLiteral("Information"));
    EXPECT_EQ(logged[0].msg, QStringLiteral("Insertion de 6999, Divers réussie dans PLAN_COMPTES (Code:0)"));
    EXPECT_EQ(logged[0].detail, QStringLiteral("Insertion d'un compte"));
    // The account is the chart type's, not the establishment's.
    EXPECT_TRUE(compte(QStringLiteral("6999"), "LIBELLE", QStringLiteral("E")).isEmpty());

    // Only the log is cleared. The single dialog found below therefore also proves that the
    // successful creation showed none, and the empty log that a duplicate number warns without
    // leaving an entry.
    logged.clear();
    EXPECT_FALSE(data->Ajouter(QStringLiteral("6999"), QStringLiteral("Autre"), QStringLiteral("D"), 0));
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].text, QStringLiteral("Ce compte existe déjà."));
    EXPECT_EQ(dialogs[0].kind, int(mkWarning));
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(PlanComptesDataTest, RefusedValuesAreLoggedAndShown)
{
    struct Case { const char *code, *use; int capital; };
    // Each case has a value to be refused: a number made of blanks, the unknown use X, a capital
    // flag of 2, and a lower-case d, which shows that the use is checked with regard to case. All
    // four end with code 4.
    const Case cases[] = {{"       ", "D", 0}, {"2999", "X", 1}, {"2998", "D", 2}, {"6998", "d", 0}};
    for (const Case &c : cases) {
        logged.clear();
        dialogs.clear();
        EXPECT_FALSE(data->Ajouter(QString::fromLatin1(c.code), QStringLiteral("Refusé"), QString::fromLatin1(c.use),
                                   c.capital));
        ASSERT_EQ(dialogs.size(), 1) << c.code;
        EXPECT_EQ(dialogs[0].text, QStringLiteral("Erreur de création du nouveau compte"));
        ASSERT_EQ(logged.size(), 1);
        // Creation messages write "(Code:4)" without a blank, while those of modification and
        // deletion write "(Code: 4)". The comparison is exact, so the difference has to be kept on
        // both sides.
        EXPECT_EQ(logged[0].msg, QStringLiteral("Impossible d'insérer %1, Refusé dans PLAN_COMPTES (Code:4)")
                                     .arg(QString::fromLatin1(c.code)));
    }
    // The messages alone don't prove that nothing was written, hence the count over the label all
    // four cases share.
    EXPECT_EQ(texte(QStringLiteral("SELECT COUNT(*) FROM PLAN_COMPTES WHERE LIBELLE = 'Refusé'")), QStringLiteral("0"));
}

TEST_F(PlanComptesDataTest, ModificationIsLoggedAndAServerRefusalIsShown)
{
    // An empty use is a valid value, stored as an empty string. In MySQL, CONCAT with a NULL gives
    // NULL, so reading "[]" before the label also shows that the column isn't NULL.
    ASSERT_TRUE(data->Modifier(QStringLiteral("2184"), QStringLiteral("Mobilier scolaire"), QString(), 1));
    EXPECT_EQ(compte(QStringLiteral("2184"), "CONCAT('[', TYPE_UTILISATION, ']', LIBELLE)"),
              QStringLiteral("[]Mobilier scolaire"));
    EXPECT_EQ(logged.value(0).msg,
              QStringLiteral("Modification de 2184, Mobilier scolaire réussie dans PLAN_COMPTES (Code: 0)"));

    logged.clear();
    // Account 6000 isn't in the chart, which gives code 2. value(0) returns a default entry when
    // the list is empty, so a missing message fails the comparison instead of reading past the
    // end.
    EXPECT_FALSE(data->Modifier(QStringLiteral("6000"), QStringLiteral("Absent"), QStringLiteral("D"), 0));
    EXPECT_EQ(dialogs.value(0).text, QStringLiteral("Erreur de modification du compte"));
    EXPECT_EQ(logged.value(0).msg, QStringLiteral("Impossible de modifier 6000, Absent dans PLAN_COMPTES (Code: 2)"));

    logged.clear();
    dialogs.clear();
    // Forty characters are more than the server takes for a label, and it answers with code 4. The
    // last check of the test makes sure that the earlier label wasn't overwritten or cut.
    const QString tropLong(40, QLatin1Char('y'));
    EXPECT_FALSE(data->Modifier(QStringLiteral("2184"), tropLong, QString(), 1));
    EXPECT_EQ(dialogs.value(0).text, QStringLiteral("Erreur de modification du compte"));
    EXPECT_EQ(logged.value(0).msg, QStringLiteral("Impossible de modifier 2184, %1 dans PLAN_COMPTES (Code: 4)").arg(tropLong));
    EXPECT_EQ(compte(QStringLiteral("2184"), "LIBELLE"), QStringLiteral("Mobilier scolaire"));
}

// The chart is shared: an account used by any establishment of the chart
// type stays; the lines of an establishment of another type do not count.
TEST_F(PlanComptesDataTest, DeletionLooksAtEveryEstablishmentOfTheChartType)
{
    // The account is used by another establishment and not by the working one, so a check limited
    // to the current establishment would wrongly let the deletion through.
    creeEtablissement(kAutreEtab, QStringLiteral("Lycée Voltaire"));
    ligne(kAutreEtab, QStringLiteral("A1"), QStringLiteral("6064"), QStringLiteral("D"));

    EXPECT_FALSE(data->Supprimer(QStringLiteral("6064")));
    EXPECT_FALSE(compte(QStringLiteral("6064"), "LIBELLE").isEmpty());
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].text, QStringLiteral("Impossible de supprimer ce compte. (Utiliser par une ligne budgétaire)"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].msg, QStringLiteral("Impossible de supprimer 6064 dans PLAN_COMPTES (Code: 3)"));
    EXPECT_EQ(logged[0].detail, QStringLiteral("Suppression d'un compte"));

    // Only the chart type of the other establishment changes; its line on 6064 stays. The same
    // deletion now succeeds, which pins the refusal above to the type and not to the line as such.
    admin(QStringLiteral("UPDATE ETABLISSEMENTS SET TYPE_SACD = 'E' WHERE ETABLISSEMENT_ID = '%1'").arg(kAutreEtab));
    logged.clear();
    EXPECT_TRUE(data->Supprimer(QStringLiteral("6064")));
    EXPECT_TRUE(compte(QStringLiteral("6064"), "LIBELLE").isEmpty());
    EXPECT_EQ(logged.value(0).msg, QStringLiteral("Suppression de 6064 réussie dans PLAN_COMPTES (Code: 0)"));
}

TEST_F(PlanComptesDataTest, CommandsFollowTheNomenclatureAndTheTransfer)
{
    ouvreListe();
    ASSERT_FALSE(data->Liste().isEmpty());
    struct Case { bool reference; const char *statut, *transfert; TListCommands expected; };
    // Row by row: a normal chart allows all four commands; the reference nomenclature leaves only
    // the last; status 3 with a blank transfer changes nothing, while transfer 2 takes away the
    // third command alone. The second and third rows differ in two inputs, the third and fourth in
    // one.
    const Case cases[] = {
        {false, "1", "", {true, true, true, true}},
        {true, "1", "", {false, false, false, true}},
        {false, "3", " ", {true, true, true, true}},
        {false, "3", "2", {true, true, false, true}},
    };
    for (const Case &c : cases) {
        // A global of the program, set for each case. The last case sets it to false, so it
        // doesn't stay on after the loop.
        IsNomenclatureRef = c.reference;
        admin(QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = '%1', TRANSFERT_SACD = '%2' "
                             "WHERE ETABLISSEMENT_ID = '%3'")
                  .arg(QLatin1String(c.statut), QLatin1String(c.transfert), kEtab));
        EXPECT_EQ(data->Commandes(), c.expected) << c.reference << c.statut << c.transfert;
    }
}

TEST_F(PlanComptesDataTest, TheReportCarriesTheRowsOfTheSelection)
{
    // An account with an empty use and the capital flag: it has to print as "Dépenses et
    // recettes", appear under selection 3 and stay out of selection 1 although it also covers
    // expenses.
    ASSERT_TRUE(data->Ajouter(QStringLiteral("2999"), QStringLiteral("Compte mixte"), QString(), 1));
    ouvreListe();
    QTemporaryDir dir;
    // line is the heading that names the selection, null for the whole list, where the test checks
    // that no such heading is printed. Rows in hidden guard against a filter that lets too much
    // through.
    struct Case { int selection; const char *line; QStringList shown, hidden; };
    const Case cases[] = {
        {0, nullptr, {"6063 Fournitures d'entretien Dépenses Non", "1021 Dotation Recettes Oui",
                      "2999 Compte mixte Dépenses et recettes Oui"}, {}},
        {1, "Dépenses - Hors opérations en capital", {"6063 Fournitures d'entretien Dépenses Non"},
         {"1021 Dotation", "Compte mixte", "Recettes Non"}},
        {2, "Recettes - Hors opérations en capital", {"Recettes Non"}, {"1021 Dotation", "Fournitures d'entretien"}},
        {3, "Opérations en capital", {"1021 Dotation Recettes Oui", "2999 Compte mixte"}, {"Fournitures d'entretien"}},
    };
    for (const Case &c : cases) {
        data->Selectionner(c.selection);
        const QString file = dir.filePath(QStringLiteral("plan%1.pdf").arg(c.selection));
        ASSERT_NO_THROW(data->ppPlan->printToPdf(file));
        // The PDF text pads its columns with blanks; squeezing them lets a whole table row be
        // compared as one plain phrase.
        const QString text = squeezeSpaces(pdfPagesText(file).join(QLatin1Char('\n')));
        for (const char *expected : {"Nomenclature des comptes", "Académie de PARIS", "Exercice 2011", "Lycée Condorcet",
                                     "Code", "Libellé", "Type d'utilisation", "Opération en capital"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
        if (c.line)
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.line))) << c.line;
        else
            EXPECT_FALSE(text.contains(QStringLiteral("Hors opérations en capital")));
        for (const QString &shown : c.shown)
            EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
        for (const QString &hidden : c.hidden)
            EXPECT_FALSE(text.contains(hidden)) << hidden.toStdString() << "\n" << text.toStdString();
    }
}
