// The export readiness checks and the boarding-service predicates they ask,
// over the shell's ready budget and the boarding service of fixtures/.
#include "GettersFixture.h"

#include "ExportReadiness.h"
#include "SAHStatus.h"

namespace {

// Log types as the logging hook records them; hasLog and logCount compare them literally. The type
// is part of what is tested: some checks write the same sentence as Information when messages are
// off and as Avertissement when they are on.
const QString kInfo = QStringLiteral("Information");
const QString kAvertissement = QStringLiteral("Avertissement");
const QString kErreur = QStringLiteral("Erreur");
// Third argument of hasLog for the entries CheckSAH writes on a failure; the predicates called
// directly log under other details, such as "Contrôles".
const QString kDetailExport = QStringLiteral("Assistant de migration : exportation");

// Whole units only. Amounts with cents, such as 100.01, are written as SQL literals or bound text
// in the cases, so no floating-point value is involved.
Montant euros(qint64 units)
{
    return Montant::fromUnits(units);
}

} // namespace

class ExportReadinessTest : public GettersFixture
{
protected:
    // The budget must exist before the boarding-service rows are laid over it. Both recorders are
    // emptied last, so a test counts only what its own calls log or show. ServiceChecks also
    // relies on this as a reset between cases.
    void loadSAH()
    {
        loadFixture(QStringLiteral("budget_pret.sql"));
        loadFixtureFile(QStringLiteral(EXCHANGE_FIXTURES "/sah_genere.sql"));
        logged.clear();
        dialogs.clear();
    }
};

TEST_F(ExportReadinessTest, AmountFunctions)
{
    loadSAH();
    // Trailing blanks of the account do not count.
    EXPECT_EQ(GetMontantChapCompte(*dm, QStringLiteral("R1 "), QStringLiteral("7568")), euros(100));
    // The same 100 as with the bare account above: the stored codes are padded to seven characters
    // and the caller may pass either form.
    EXPECT_EQ(GetMontantChapCompte(*dm, QStringLiteral("R1 "), QStringLiteral("7568   ")), euros(100));
    EXPECT_EQ(GetMontantChapCompte(*dm, QStringLiteral("R1 "), QStringLiteral("7067   ")), euros(230));
    // An unknown chapter yields a zero amount, not an error or a log entry.
    EXPECT_EQ(GetMontantChapCompte(*dm, QStringLiteral("ZZ "), QStringLiteral("7067   ")), Montant());
    EXPECT_EQ(GetVentilationCN(*dm, QStringLiteral("R1 ")), euros(500));
    EXPECT_EQ(GetVentilationDepenses(*dm, QStringLiteral("R1 ")), euros(900));
    // 330 is the sum of the two receipts read above, 100 on 7568 and 230 on 7067.
    EXPECT_EQ(GetVentilationRecettes(*dm, QStringLiteral("R1 ")), euros(330));
    EXPECT_EQ(GetMontantTotalSAH(*dm, QStringLiteral("RPE")), euros(100));
    // The fixture gives nothing for CV, and a missing total reads as zero. StateAgreement inserts
    // that row itself.
    EXPECT_EQ(GetMontantTotalSAH(*dm, QStringLiteral("CV")), Montant());
    EXPECT_EQ(GetTotalChSoc(*dm), euros(50));
    // The amount functions are pure reads: reporting is left to the checks that call them.
    EXPECT_TRUE(logged.isEmpty());
    EXPECT_TRUE(dialogs.isEmpty());
}

TEST_F(ExportReadinessTest, BoardingServicePredicates)
{
    loadSAH();
    EXPECT_TRUE(IsSAHSaisi(*dm, true));
    EXPECT_TRUE(hasLog(kInfo, QStringLiteral("Le SAH de l'établissement 0000001B a été saisi."), QStringLiteral("Contrôles")));
    // With false the positive answer is only logged, as Information; the same question with true,
    // below, opens a dialog and logs a warning.
    EXPECT_TRUE(IsGenerationEffectuee(*dm, false));
    EXPECT_TRUE(hasLog(kInfo, QStringLiteral("La génération du SAH a déjà été effectuée"),
                       QStringLiteral("Génération auto du SAH")));
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(IsGenerationEffectuee(*dm, true));
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.at(0).text, QStringLiteral("La génération du Service Annexe d'Hébergement a déjà été effectuée."));
    // Exactly one: the earlier call with false logged the same sentence as Information, which this
    // count by type leaves out.
    EXPECT_EQ(logCount(kAvertissement, QStringLiteral("La génération du SAH a déjà été effectuée")), 1);

    // Both sources of a positive answer are removed: the entered rows for IsSAHSaisi, the budget
    // lines marked B4 for IsGenerationEffectuee. The recorders are then emptied so that the counts
    // below start from zero.
    admin(QStringLiteral("DELETE FROM LIGNES_SAH"));
    admin(QStringLiteral("DELETE FROM LIGNES_BUDGETAIRES WHERE GENERATION_AUTO = 'B4'"));
    logged.clear();
    dialogs.clear();
    EXPECT_FALSE(IsSAHSaisi(*dm, false));
    // No dialog here although messages are on. This predicate speaks up when the generation has
    // been done, whereas IsSAHSaisi does so when the entry is missing.
    EXPECT_FALSE(IsGenerationEffectuee(*dm, true));
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(logCount(kInfo, QStringLiteral("Le SAH n'a pas été saisi")), 1);
    EXPECT_EQ(logCount(kInfo, QStringLiteral("Début de la génération des lignes budgétaires du SAH")), 1);
    // Same state as the silent call above, now with messages on: the dialog appears and the log
    // type changes from Information to Avertissement.
    EXPECT_FALSE(IsSAHSaisi(*dm, true));
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.at(0).text, QStringLiteral("Le Service Annexe d'Hébergement n'a pas été saisi."));
    EXPECT_EQ(logCount(kAvertissement, QStringLiteral("Le SAH n'a pas été saisi")), 1);
}

TEST_F(ExportReadinessTest, WithoutBoardingServiceAtOnce)
{
    // loadSAH is deliberately not called: the shell's own budget has no boarding service, and
    // CheckSAH then holds at once.
    logged.clear();
    EXPECT_TRUE(CheckSAH(*dm, true));
    EXPECT_TRUE(dialogs.isEmpty());
    // A single entry shows that the check stopped there, since the later steps would have logged
    // their own findings.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(hasLog(kInfo, QStringLiteral("L'établissement 0000001B ne gére pas de SAH"), QStringLiteral("Contrôles")));
}

TEST_F(ExportReadinessTest, GenerationMissing)
{
    loadSAH();
    // Only the generated lines go. The entered rows stay, so CheckSAH gets past the question of
    // entry and fails on the generation.
    admin(QStringLiteral("DELETE FROM LIGNES_BUDGETAIRES WHERE GENERATION_AUTO = 'B4'"));
    const QString message = QStringLiteral("La génération du SAH n'a pas été effectuée");
    EXPECT_FALSE(CheckSAH(*dm, false));
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(hasLog(kInfo, message, kDetailExport));
    // The log is not cleared before the second call, so this zero is what makes the warning found
    // at the end attributable to the call with messages on.
    EXPECT_EQ(logCount(kAvertissement, message), 0);

    EXPECT_FALSE(CheckSAH(*dm, true));
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.at(0).text, QStringLiteral("La génération du Service Annexe d'Hébergement n'a pas été effectuée."));
    EXPECT_EQ(dialogs.at(0).kind, int(mkWarning));
    EXPECT_TRUE(hasLog(kAvertissement, message, kDetailExport));
}

// The restaurant chapter's service decides what must cover the totals; every
// case starts from the generated boarding service of the fixture.
TEST_F(ExportReadinessTest, ServiceChecks)
{
    // Moves the restaurant to chapter A1, a general-service chapter, which changes where the
    // covering lines are looked for.
    const QString general = QStringLiteral("UPDATE ETABLISSEMENTS SET CHAP_PREPA = 'A1 '");
    // What the general service needs in order to pass: 100 on account 7568 in chapter 75, and 500
    // of expenses on 6011 in A1 to cover the food credit. Without these lines the first message to
    // appear is the one about 7568.
    const QString generalLines = QStringLiteral(
        "INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT, TYPE_CHAPITRE) VALUES "
        "('0000001B', 2011, '75 ', '7568   ', '     ', 100, 'R'), ('0000001B', 2011, 'A1 ', '6011   ', '     ', 500, 'D')");
    const QString recettesPersonnel = QStringLiteral("Recettes pour personnel (B4) à saisir en 7568.");
    struct Case
    {
        const char *name;
        // SQL run after the fixture is loaded, in list order; an empty list checks the fixture as
        // it stands.
        QStringList spoilers;
        QString failure;   // empty: the check holds
    };
    // Most failures miss by one cent: RPE at 100.01 exceeds the 100 held on 7568, and CN at 500.01
    // exceeds the 500 on 6011. In the ONIL case 7067 holds only 210, less than the 229.99 refused
    // just before, yet passes because the ONIL total of 40 is deducted from what must be covered.
    const QList<Case> cases = {
        {"service spécial complet", {}, {}},
        {"recettes pour personnel", {QStringLiteral("UPDATE TOTAL_SAH SET MONTANT_TOTAL = 100.01 WHERE SAH_ID = 'RPE'")}, recettesPersonnel},
        {"dépenses incomplètes", {QStringLiteral("UPDATE LIGNES_BUDGETAIRES SET MONTANT = 399.99 WHERE COMPTE_ID = '6061'")},
         QStringLiteral("Ventilation des dépenses de la B4 incomplète.")},
        {"charges sociales des assistants", {QStringLiteral("UPDATE LIGNES_SAH SET MONTANT_2 = 25.01 WHERE SAH_ID = 'PAIR'")},
         QStringLiteral("Ventilation des dépenses de la B4 incomplète.")},
        {"autres recettes incomplètes", {QStringLiteral("UPDATE LIGNES_BUDGETAIRES SET MONTANT = 229.99 WHERE COMPTE_ID = '7067' AND ANNEE = 2011")},
         QStringLiteral("Ventilation des autres recettes SAH incomplète.")},
        {"ONIL déduit des recettes", {QStringLiteral("UPDATE LIGNES_BUDGETAIRES SET MONTANT = 210 WHERE COMPTE_ID = '7067' AND ANNEE = 2011"),
                                      QStringLiteral("UPDATE TOTAL_SAH SET MONTANT_TOTAL = 40 WHERE SAH_ID = 'ONIL'")}, {}},
        {"service général complet", {general, generalLines}, {}},
        {"service général, 7568 hors du chapitre 75", {general}, recettesPersonnel},
        {"service général, crédit nourriture", {general, generalLines, QStringLiteral("UPDATE TOTAL_SAH SET MONTANT_TOTAL = 500.01 WHERE SAH_ID = 'CN'")},
         QStringLiteral("Ventilation du crédit nourriture incomplète.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reloading undoes the previous case's spoilers and empties both recorders.
        loadSAH();
        for (const QString &sql : c.spoilers)
            admin(sql);
        EXPECT_EQ(CheckSAH(*dm, false), c.failure.isEmpty());
        EXPECT_TRUE(dialogs.isEmpty());
        if (c.failure.isEmpty())
            continue;
        // These failures are logged as warnings even with messages off, unlike the missing
        // generation, which is then only Information.
        EXPECT_TRUE(hasLog(kAvertissement, c.failure, kDetailExport));
        // Same data again with messages on: the answer does not change, only a dialog is added,
        // carrying the logged sentence.
        EXPECT_FALSE(CheckSAH(*dm, true));
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs.at(0).text, c.failure);
        EXPECT_EQ(dialogs.at(0).kind, int(mkWarning));
    }
}

TEST_F(ExportReadinessTest, StateAgreement)
{
    loadSAH();
    // With this flag set CheckSAH applies the agreement's rule on chapter R1 instead of the
    // coverage rules of ServiceChecks.
    admin(QStringLiteral("UPDATE ETABLISSEMENTS SET CONVENTION_ETAT = 'O'"));
    admin(QStringLiteral("DELETE FROM LIGNES_SAH"));
    // Not entered: False, nothing shown, whatever ShowMessages says.
    EXPECT_FALSE(CheckSAH(*dm, true));
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(logCount(kErreur, QStringLiteral("La convention du Service Annexe d'Hébergement doit être saisie au chapitre R1.")), 0);

    // One entered row is enough for the service to count as entered again. The agreement total and
    // the two R1 lines, accounts 6561 and 74118, are created once and only updated by the cases.
    admin(QStringLiteral("INSERT INTO LIGNES_SAH (LIGNE_ID, ETABLISSEMENT_ID, SAH_ID) VALUES (0, '0000001B', 'CV')"));
    admin(QStringLiteral("INSERT INTO TOTAL_SAH (ETABLISSEMENT_ID, SAH_ID, MONTANT_TOTAL) VALUES ('0000001B', 'CV', 1000)"));
    admin(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT, TYPE_CHAPITRE) VALUES "
                         "('0000001B', 2011, 'R1 ', '6561   ', '     ', 600, 'D'), ('0000001B', 2011, 'R1 ', '74118  ', '     ', 600, 'R')"));
    struct Case
    {
        const char *name;
        // Amounts stay text up to the bound parameter, so the database receives exactly the
        // decimals written here.
        const char *cv, *compte6561, *compte74118;
        bool expected;
    };
    // For an agreement of 1000 the share is 600. Account 6561 must equal it, so 600.01 and 599.99
    // both fail, while 74118 only has to reach it: 700 passes and 599.99 fails.
    const QList<Case> cases = {
        {"60 % exactement", "1000", "600", "600", true},
        {"74118 au-delà", "1000", "600", "700", true},
        {"6561 au-delà", "1000", "600.01", "700", false},
        {"6561 en deçà", "1000", "599.99", "700", false},
        {"74118 en deçà", "1000", "600", "599.99", false},
        // 60 % of 1000.01 is 600.006: the sixth thousandth rounds up.
        {"arrondi de la convention", "1000.01", "600.01", "600.01", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The three amounts are set in each case, so no case depends on what the one before left
        // behind and no reload is needed.
        adminBound(QStringLiteral("UPDATE TOTAL_SAH SET MONTANT_TOTAL = ? WHERE SAH_ID = 'CV'"), {QString::fromLatin1(c.cv)});
        adminBound(QStringLiteral("UPDATE LIGNES_BUDGETAIRES SET MONTANT = ? WHERE COMPTE_ID = '6561'"), {QString::fromLatin1(c.compte6561)});
        adminBound(QStringLiteral("UPDATE LIGNES_BUDGETAIRES SET MONTANT = ? WHERE COMPTE_ID = '74118'"), {QString::fromLatin1(c.compte74118)});
        dialogs.clear();
        EXPECT_EQ(CheckSAH(*dm, true), c.expected);
        if (!c.expected) {
            ASSERT_EQ(dialogs.size(), 1);
            EXPECT_EQ(dialogs.at(0).kind, int(mkError));
            EXPECT_EQ(dialogs.at(0).text,
                      QStringLiteral("La convention du Service Annexe d'Hébergement doit être saisie au chapitre R1."));
            EXPECT_TRUE(hasLog(kErreur, dialogs.at(0).text, kDetailExport));
        }
    }
}

TEST_F(ExportReadinessTest, SharedChargesCoveredByOpenCredits)
{
    const QString message = QStringLiteral("Le total des participations n'est pas couvert par les crédits ouverts");
    // Open credits of the real-estate chapters C (two years) and not A1.
    admin(QStringLiteral("INSERT INTO CHAPITRES_MONTANTS (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, TYPE_CHAPITRE) VALUES "
                         "('0000001B', 'C  ', 2011, 300, 'D'), ('0000001B', 'C  ', 2010, 200, 'D'), "
                         "('0000002C', 'C  ', 2011, 900, 'D')"));
    // No general row: covered.
    EXPECT_TRUE(CheckChargesCommunes(*dm));
    struct Case
    {
        const char *support, *et1;
        bool expected;
    };
    // The open credits are 300 + 200 = 500; the 900 of the other establishment does not count.
    // Participations of 250 + 250 are just covered, 250 + 250.01 are one cent over.
    const QList<Case> cases = {{"250", "250", true}, {"250", "250.01", false}, {"0", "0", true}};
    admin(QStringLiteral("INSERT INTO charges_communes (ETABLISSEMENT_ID, CHAPITRE_ID) VALUES ('0000001B', 'G')"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.et1);
        adminBound(QStringLiteral("UPDATE charges_communes SET PARTICIPATION_SUPPORT = ?, PARTICIPATION_ET1 = ?"),
                   {QString::fromLatin1(c.support), QString::fromLatin1(c.et1)});
        // Needed because the next check also expects the warning to be absent when the charges are
        // covered; an entry left by the previous case would defeat it.
        logged.clear();
        EXPECT_EQ(IsChargesCommunesCouvertes(*dm), c.expected);
        EXPECT_EQ(hasLog(kAvertissement, message, QStringLiteral("Ventilation des Charges Communes de l'établissement")),
                  !c.expected);
    }
    // Negative open credits are not covered even without participations.
    admin(QStringLiteral("DELETE FROM charges_communes"));
    // The two yearly rows of the establishment now add up to -2, which is less than participations
    // of 0.
    admin(QStringLiteral("UPDATE CHAPITRES_MONTANTS SET MONTANT_TOTAL = -1 WHERE CHAPITRE_ID = 'C'"));
    EXPECT_FALSE(CheckChargesCommunes(*dm));
    EXPECT_TRUE(dialogs.isEmpty());
}
