// The workflow predicates of the main data module over small establishment
// fixtures: entry allowed, export possible, documents for the board and for
// the control authorities, unbalanced chapters.
#include "GettersFixture.h"

namespace {

const QString kInfo = QStringLiteral("Information");
// A default-constructed QVariant is invalid, and Qt SQL binds it as NULL. It is kept apart from
// blank, a single space, because the tables test a column that was never filled and one that holds
// a space as separate cases.
const QVariant kNull;
const QVariant O = QStringLiteral("O"), M = QStringLiteral("M"), A = QStringLiteral("A"), blank = QStringLiteral(" ");

// Shortens the transfer column in the case tables, so that t("5") stands for the text 5 and kNull
// for no transfer.
QVariant t(const char *transfert)
{
    return QString::fromLatin1(transfert);
}

// The workflow columns of an establishment: legal status, TRANSFERT_SACD,
// EDITION_CA, EDITION_AC, RESULT_CA, RESULT_AC, TRANSFERT_BUDGET.
struct Etat
{
    // The initialisers are positional. {"3", t("6"), kNull, kNull, A, M, kNull} reads as legal
    // status 3, transfer 6, nothing printed, RESULT_CA at A, RESULT_AC at M and no budget
    // transfer.
    const char *statut;
    QVariant t, eca, eac, rca, rac, tb;
};

struct EtatCase
{
    // Goes to SCOPED_TRACE, so a failed expectation inside the shared loops names the case it came
    // from.
    const char *name;
    Etat etat;
    bool expected;
};

// A predicate's answer once the fixture's statements are spoilt by some more.
struct SpoilerCase
{
    const char *name;
    // Run one by one in list order on the freshly loaded ready budget. An empty list asks the
    // predicate about that budget as it stands.
    QStringList spoilers;
    bool expected;
};

using Predicate = bool (TdmMain::*)(const QString &);

// 0000001B supports 0000003D, which stands at that transfer.
QString rattache(const char *transfert)
{
    // The code lands between quotes in the statement, so a space gives a blank transfer and not
    // NULL. The row only matters to predicates that look at the SACD attached to 0000001B.
    return QStringLiteral("INSERT INTO ETAB_SACD (ETABLISSEMENT_ID, ETAB_ID, TRANSFERT) VALUES ('0000001B', '0000003D', '%1')")
        .arg(QString::fromLatin1(transfert));
}

} // namespace

// Two table drivers serve the predicates that depend on state. expectEtats rewrites the workflow
// columns of one row and keeps the rest of the database, while expectSpoilers reloads a whole
// fixture and then damages it. Both take the predicate as a member pointer and call it for kEtab.
class WorkflowTest : public GettersFixture
{
protected:
    // Writes all seven columns each time, NULL included, so a case inherits nothing from the one
    // before it. The placeholders are positional: the bound list must keep the order of the SET
    // clause, with the key last.
    void setEtat(const Etat &e)
    {
        adminBound(QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = ?, TRANSFERT_SACD = ?, EDITION_CA = ?, "
                                  "EDITION_AC = ?, RESULT_CA = ?, RESULT_AC = ?, TRANSFERT_BUDGET = ? "
                                  "WHERE ETABLISSEMENT_ID = ?"),
                   {QString::fromLatin1(e.statut), e.t, e.eca, e.eac, e.rca, e.rac, e.tb, kEtab});
    }

    // The database is not reloaded between cases, which is sound only because setEtat overwrites
    // every column that the cases vary. A case that needs to change another table belongs in
    // expectSpoilers.
    void expectEtats(const QList<EtatCase> &cases, Predicate predicate)
    {
        for (const EtatCase &c : cases) {
            SCOPED_TRACE(c.name);
            setEtat(c.etat);
            // The parentheses are required: a call binds tighter than .*, so the member pointer
            // has to be joined to the object first.
            EXPECT_EQ(((*dm).*predicate)(kEtab), c.expected);
        }
    }

    // Each case from the ready budget.
    void expectSpoilers(const QList<SpoilerCase> &cases, Predicate predicate)
    {
        for (const SpoilerCase &c : cases) {
            SCOPED_TRACE(c.name);
            // Reloaded for each case so that spoilers do not pile up. Otherwise the SAH flag set
            // by one case would still be there for a later case that expects True.
            loadFixture(QStringLiteral("budget_pret.sql"));
            for (const QString &sql : c.spoilers)
                admin(sql);
            EXPECT_EQ(((*dm).*predicate)(kEtab), c.expected);
        }
        // Checked once after the loop, so a dialog raised by any of the cases fails the test,
        // though without the name of that case.
        EXPECT_TRUE(dialogs.isEmpty());
    }
};

// For statuses 1 and 2 the cases follow the printed documents: EDITION_CA at O closes entry until
// RESULT_CA is M, then EDITION_AC at O closes it until RESULT_AC is M, and a transferred budget
// keeps it closed even then. For status 3 the printed flags do not count, as the case with both at
// O and no transfer shows. There the transfer code decides together with the result: 3 or 4 needs
// CA at M, 6 or 7 needs AC at M.
TEST_F(WorkflowTest, SaisieAutorisee)
{
    expectEtats({
        {"rien d'édité", {"1", kNull, kNull, kNull, kNull, kNull, kNull}, true},
        {"édition CA à blanc", {"1", kNull, blank, kNull, kNull, kNull, kNull}, true},
        {"pièces du CA imprimées", {"1", kNull, O, kNull, kNull, kNull, kNull}, false},
        {"CA : modification demandée", {"1", kNull, O, kNull, M, kNull, kNull}, true},
        {"CA modifié, pièces AC imprimées", {"1", kNull, O, O, M, kNull, kNull}, false},
        {"AC : modification demandée", {"1", kNull, O, O, A, M, kNull}, true},
        {"AC : modification, budget transféré", {"1", kNull, O, O, A, M, O}, false},
        {"AC approuvé", {"1", kNull, O, O, M, A, kNull}, false},
        {"support : CA modification demandée", {"2", kNull, O, kNull, M, kNull, kNull}, true},
        {"SACD sans transfert", {"3", kNull, O, O, kNull, kNull, kNull}, true},
        {"SACD transfert à blanc", {"3", blank, kNull, kNull, kNull, kNull, kNull}, true},
        {"SACD transfert 1", {"3", t("1"), O, kNull, kNull, kNull, kNull}, true},
        {"SACD transfert 2", {"3", t("2"), kNull, kNull, kNull, kNull, kNull}, false},
        {"SACD 3, CA M", {"3", t("3"), kNull, kNull, M, kNull, kNull}, true},
        {"SACD 4, CA M", {"3", t("4"), kNull, kNull, M, kNull, kNull}, true},
        {"SACD 4, CA A", {"3", t("4"), kNull, kNull, A, kNull, kNull}, false},
        {"SACD 5, CA M", {"3", t("5"), kNull, kNull, M, kNull, kNull}, false},
        {"SACD 6, AC M", {"3", t("6"), kNull, kNull, A, M, kNull}, true},
        {"SACD 7, AC M", {"3", t("7"), kNull, kNull, A, M, kNull}, true},
        {"SACD 7, AC A", {"3", t("7"), kNull, kNull, M, A, kNull}, false},
    }, &TdmMain::IsSaisieAutorisee);
    EXPECT_TRUE(dialogs.isEmpty());
}

TEST_F(WorkflowTest, SACDNonTransfere)
{
    // Named because it is used twice. The loop ends on the autonomous case, so this state has to
    // be written again before the last check.
    const Etat transfert1{"3", t("1"), kNull, kNull, kNull, kNull, kNull};
    expectEtats({
        {"SACD transfert 1", transfert1, false},
        {"SACD transfert à blanc", {"3", blank, kNull, kNull, kNull, kNull, kNull}, true},
        {"SACD sans transfert", {"3", kNull, kNull, kNull, kNull, kNull, kNull}, true},
        {"autonome", {"1", t("5"), kNull, kNull, kNull, kNull, kNull}, true},
    }, &TdmMain::IsSACDNonTransfere);
    // Entry stays allowed for the attached establishment whose transfer is 1.
    setEtat(transfert1);
    // The two predicates part at transfer 1: the establishment no longer counts as not
    // transferred, yet it may still enter data.
    EXPECT_TRUE(dm->IsSaisieAutorisee(kEtab));
}

// For statuses 1 and 2 the cases turn on EDITION_AC being O. For status 3 they pair the latest
// result with one transfer code: no result with 2, CA at M with 5, AC at A with 6, AC at M with 8.
// The False cases swap these codes, so a predicate that ignored either half of the pair would
// fail. The last one shows that printed documents do not replace the transfer.
TEST_F(WorkflowTest, ExportPossible)
{
    expectEtats({
        {"autonome, pièces AC imprimées", {"1", kNull, O, O, A, kNull, kNull}, true},
        {"autonome, pièces AC non imprimées", {"1", kNull, O, kNull, A, kNull, kNull}, false},
        {"support, pièces AC imprimées", {"2", kNull, O, O, A, A, kNull}, true},
        {"SACD AC M, transfert 8", {"3", t("8"), kNull, kNull, A, M, kNull}, true},
        {"SACD AC M, transfert 6", {"3", t("6"), kNull, kNull, A, M, kNull}, false},
        {"SACD AC A, transfert 6", {"3", t("6"), kNull, kNull, M, A, kNull}, true},
        {"SACD AC A, transfert 8", {"3", t("8"), kNull, kNull, A, A, kNull}, false},
        {"SACD CA M, transfert 5", {"3", t("5"), kNull, kNull, M, kNull, kNull}, true},
        {"SACD CA M, transfert 2", {"3", t("2"), kNull, kNull, M, kNull, kNull}, false},
        {"SACD, transfert 2", {"3", t("2"), kNull, kNull, kNull, kNull, kNull}, true},
        {"SACD, transfert 5", {"3", t("5"), kNull, kNull, A, kNull, kNull}, false},
        {"SACD pièces AC imprimées, sans transfert", {"3", kNull, O, O, A, kNull, kNull}, false},
    }, &TdmMain::IsExportPossible);
}

TEST_F(WorkflowTest, ChapitreDesequilibre)
{
    struct Case
    {
        const char *name;
        int decimales;
        // Kept as text so that a tie such as 1000.0050 is bound digit for digit and not as the
        // nearest binary double.
        const char *total;   // of chapter A1, whose lines make 1000
        bool expected;
    };
    const QList<Case> cases = {
        {"équilibré", 2, "1000.0000", false},
        {"écart au 3e décimal, 4", 2, "1000.0040", false},
        {"écart au 3e décimal, 5", 2, "1000.0050", false},
        {"écart au 3e décimal, 6", 2, "1000.0060", true},
        {"arrondi vers l'unité de centime", 2, "999.9960", false},
        {"un centime", 2, "1000.0100", true},
        {"sans décimales, 0,5", 0, "1000.5000", false},
        {"sans décimales, 0,6", 0, "1000.6000", true},
        {"quatre décimales", 4, "1000.0001", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        adminBound(QStringLiteral("UPDATE CONSTANTES SET NB_DECIMALES = ?"), {c.decimales});
        adminBound(QStringLiteral("UPDATE CHAPITRES_MONTANTS SET MONTANT_TOTAL = ? WHERE CHAPITRE_ID = 'A1'"),
                   {QString::fromLatin1(c.total)});
        // Without this, a message left by an earlier case with the same outcome would satisfy
        // hasLog.
        logged.clear();
        EXPECT_EQ(dm->IsChapitreDesequilibre(kEtab), c.expected);
        const QString log = c.expected ? QStringLiteral("KWEN : Chapitre déséquilibré pour l'établissement 0000001B ")
                                       : QStringLiteral("KWEN : Aucun chapitre déséquilibré pour l'établissement 0000001B ");
        EXPECT_TRUE(hasLog(kInfo, log, QStringLiteral("Contrôles")));
    }

    // Other years and other establishments do not count.
    admin(QStringLiteral("UPDATE CHAPITRES_MONTANTS SET MONTANT_TOTAL = 1000"));
    // Both rows carry a total of 5 in a chapter that would be unbalanced if counted: the first
    // belongs to kEtab but to 2010, the second to 2011 but to another establishment.
    admin(QStringLiteral("INSERT INTO CHAPITRES_MONTANTS (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, TYPE_CHAPITRE) "
                         "VALUES ('0000001B', 'A2 ', 2010, 5, 'D'), ('0000002C', 'A1 ', 2011, 5, 'D')"));
    EXPECT_FALSE(dm->IsChapitreDesequilibre(kEtab));
    // Shows that the 0000002C row does count for its owner, so the False just above comes from the
    // filter and not from a row that is never seen.
    EXPECT_TRUE(dm->IsChapitreDesequilibre(kSupport));
    EXPECT_TRUE(dialogs.isEmpty());
}

TEST_F(WorkflowTest, EditionCAPossible)
{
    // The real-estate chapter C with open credits of 500 and its line.
    const QString creditsImmo = QStringLiteral(
        "INSERT INTO CHAPITRES_MONTANTS (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, TYPE_CHAPITRE) "
        "VALUES ('0000001B', 'C  ', 2011, 500, 'D')");
    // Goes with the credits: without this line chapter C would show 500 against nothing, and the
    // answer would be False for imbalance before the apportionment mattered.
    const QString ligneImmo = QStringLiteral(
        "INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT, TYPE_CHAPITRE) "
        "VALUES ('0000001B', 2011, 'C  ', '6061   ', '     ', 500, 'D')");
    const QString support = QStringLiteral("UPDATE ETABLISSEMENTS SET SUPPORT_IMMOBILIER = 'O'");
    // Splits a total into 300 for the support and the remainder for the first member, with the
    // subtraction left to SQL. "500" gives 300 + 200, which matches the credits of chapter C;
    // "500.01" gives 300 + 200.01, one cent too much.
    auto participations = [](const char *total) {
        return QStringLiteral("INSERT INTO charges_communes (ETABLISSEMENT_ID, CHAPITRE_ID, PARTICIPATION_SUPPORT, "
                              "PARTICIPATION_ET1) VALUES ('0000001B', 'G', 300, %1 - 300)")
            .arg(QString::fromLatin1(total));
    };
    const QString statutSupport = QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = '2'");
    // Each False case should break one condition and leave the others standing. That is why the
    // case without budget lines also sets the totals to 0: the chapters stay balanced and only the
    // missing lines can refuse. The two SACD cases differ only in the transfer code, blank or 2.
    expectSpoilers({
        {"budget prêt", {}, true},
        {"écart au-delà des décimales", {QStringLiteral("UPDATE CHAPITRES_MONTANTS SET MONTANT_TOTAL = 1000.004 WHERE CHAPITRE_ID = 'A1'")}, true},
        {"chapitre déséquilibré", {QStringLiteral("UPDATE CHAPITRES_MONTANTS SET MONTANT_TOTAL = 1000.01 WHERE CHAPITRE_ID = 'A1'")}, false},
        {"aucune ligne budgétaire", {QStringLiteral("DELETE FROM LIGNES_BUDGETAIRES"), QStringLiteral("UPDATE CHAPITRES_MONTANTS SET MONTANT_TOTAL = 0")}, false},
        {"SAH non généré", {QStringLiteral("UPDATE ETABLISSEMENTS SET SAH = 'O'")}, false},
        {"support immobilier sans ventilation", {support, creditsImmo, ligneImmo}, false},
        {"support immobilier, participations couvertes", {support, creditsImmo, ligneImmo, participations("500")}, true},
        {"support immobilier, un centime de trop", {support, creditsImmo, ligneImmo, participations("500.01")}, false},
        {"le CA a voté", {QStringLiteral("UPDATE ETABLISSEMENTS SET RESULT_CA = 'A'")}, false},
        {"sans récapitulatif des emplois", {QStringLiteral("DELETE FROM RECAP_EMPLOIS")}, false},
        {"support de SACD, un SACD n'a pas transféré", {statutSupport, rattache(" ")}, false},
        {"support de SACD, SACD à niveau", {statutSupport, rattache("2")}, true},
    }, &TdmMain::IsEditionCAPossible);

    // The conditions are tested in order: an unbalanced budget is not asked
    // for its lines.
    loadFixture(QStringLiteral("budget_pret.sql"));
    admin(QStringLiteral("UPDATE CHAPITRES_MONTANTS SET MONTANT_TOTAL = 1 WHERE CHAPITRE_ID = 'A1'"));
    logged.clear();
    EXPECT_FALSE(dm->IsEditionCAPossible(kEtab));
    // The lines are still in the fixture, so the lines check would have logged this message had it
    // run. A count of 0 therefore proves that the predicate stopped at the imbalance.
    EXPECT_EQ(logCount(kInfo, QStringLiteral("Lignes budgétaires saisies par l'établissement 0000001B ")), 0);
}

TEST_F(WorkflowTest, EditionACPossible)
{
    // The vote that forbids the CA edition is the precondition of this one. It is repeated in the
    // False cases other than the one about the missing vote, so that their own spoiler is what
    // refuses.
    const QString voteCA = QStringLiteral("UPDATE ETABLISSEMENTS SET RESULT_CA = 'A'");
    // With status 2 the attached SACD is examined, and the level asked for is higher than for the
    // CA edition: transfer 2 was enough there and is refused here, while 5 is accepted.
    const QString statutSupport = QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = '2'");
    expectSpoilers({
        {"CA voté", {voteCA}, true},
        {"CA non voté", {}, false},
        {"résultat AC déjà connu", {voteCA, QStringLiteral("UPDATE ETABLISSEMENTS SET RESULT_AC = 'A'")}, false},
        {"chapitre déséquilibré", {voteCA, QStringLiteral("UPDATE CHAPITRES_MONTANTS SET MONTANT_TOTAL = 999 WHERE CHAPITRE_ID = 'RG'")}, false},
        {"SAH non généré", {voteCA, QStringLiteral("UPDATE ETABLISSEMENTS SET SAH = 'O'")}, false},
        // Tested whether or not the establishment supports a real-estate group.
        {"participations non couvertes", {voteCA, QStringLiteral("INSERT INTO charges_communes (ETABLISSEMENT_ID, CHAPITRE_ID, PARTICIPATION_SUPPORT) VALUES ('0000001B', 'G', 1)")}, false},
        {"sans récapitulatif des emplois", {voteCA, QStringLiteral("DELETE FROM RECAP_EMPLOIS")}, false},
        {"support, SACD au transfert 2", {voteCA, statutSupport, rattache("2")}, false},
        {"support, SACD au transfert 5", {voteCA, statutSupport, rattache("5")}, true},
    }, &TdmMain::IsEditionACPossible);
}

TEST_F(WorkflowTest, ControlsLogTheirOutcome)
{
    logged.clear();
    // These controls take no establishment and work on the current one, which the messages below
    // show to be 0000001B at this point.
    EXPECT_TRUE(dm->HasLignesBudgetaires());
    EXPECT_TRUE(dm->HasRecapEmplois());
    EXPECT_FALSE(dm->HasVentilationChargesCommunes());
    EXPECT_TRUE(dm->HasChapitreImmobilier());
    EXPECT_TRUE(dm->IsSACDANiveau(u'2'));
    const QString controles = QStringLiteral("Contrôles");
    EXPECT_TRUE(hasLog(kInfo, QStringLiteral("Lignes budgétaires saisies par l'établissement 0000001B "), controles));
    EXPECT_TRUE(hasLog(kInfo, QStringLiteral("Récapitulatif des emplois saisi par l'établissement 0000001B "), controles));
    EXPECT_TRUE(hasLog(kInfo, QStringLiteral("Ventilation des charges communes non effectuée par l'établissement 0000001B "), controles));
    // Five calls leave exactly three entries, so an extra message from either of the silent
    // controls would fail here.
    EXPECT_EQ(logged.size(), 3);   // the real-estate chapter and the SACD say nothing when True

    // Redirects the controls that take no argument to the support, where the other outcome of the
    // last two can be seen.
    EtabCourant = kSupport;
    logged.clear();
    EXPECT_FALSE(dm->HasChapitreImmobilier());
    EXPECT_FALSE(dm->IsSACDANiveau(u'2'));
    // Brings every attached SACD to the level asked for, so the same call now turns True.
    admin(QStringLiteral("UPDATE ETAB_SACD SET TRANSFERT = '2'"));
    EXPECT_TRUE(dm->IsSACDANiveau(u'2'));
    EXPECT_TRUE(hasLog(kInfo, QStringLiteral("Pas de chapitre immobilier pour l'établissement 0000002C "), controles));
    // The control ran twice for this establishment, and only the refused call may log, hence
    // exactly one entry.
    EXPECT_EQ(logCount(kInfo, QStringLiteral("SACD pas a niveau.")), 1);
}

// The steps build on one another in a single database, each changing one column, so their order
// matters.
TEST_F(WorkflowTest, VentilationPossible)
{
    EXPECT_FALSE(dm->IsVentilationPossible(kEtab));   // not a real-estate support
    admin(QStringLiteral("UPDATE ETABLISSEMENTS SET SUPPORT_IMMOBILIER = 'O'"));
    EXPECT_TRUE(dm->IsVentilationPossible(kEtab));
    admin(QStringLiteral("UPDATE ETABLISSEMENTS SET EDITION_CA = 'O'"));
    EXPECT_FALSE(dm->IsVentilationPossible(kEtab));
    // Takes back the previous refusal, so that the last False can only come from the chapters no
    // longer being marked as real estate.
    admin(QStringLiteral("UPDATE ETABLISSEMENTS SET EDITION_CA = NULL"));
    admin(QStringLiteral("UPDATE CHAPITRES SET IMMOBILIER = 0"));
    EXPECT_FALSE(dm->IsVentilationPossible(kEtab));
}
