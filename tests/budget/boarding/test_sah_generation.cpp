// The generation of budget lines from the boarding-service totals and its
// purge, over a small entry: where each line and amount goes, what stops the
// generation (with nothing written), and the command of the main window.
#include "BoardingFixture.h"

#include "BoardingCommands.h"
#include "BoxAnswers.h"
#include "ProprietesSAHService.h"
#include "RoutineRetiree.h"
#include "SAHGeneration.h"
#include "SqlStoredProc.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

class SAHGenerationTest : public BoardingFixture
{
protected:
    void SetUp() override
    {
        BoardingFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            // No box may stand behind the wait window, which stays on top.
            for (QWidget *window : QApplication::topLevelWidgets())
                if (qobject_cast<TfrmSAHGeneration *>(window) && window->isVisible())
                    boxesBehindTheWaitWindow << shown.text;
            MessageDlgShown asWritten = shown;
            asWritten.text.replace(QStringLiteral("\u00A0?"), QStringLiteral(" ?"));
            dialogs.append(asWritten);
            return answers.isEmpty() ? int(mrOk) : answers.takeFirst();
        });
    }

    void TearDown() override
    {
        EXPECT_TRUE(boxesBehindTheWaitWindow.isEmpty()) << boxesBehindTheWaitWindow.join(u'\n').toStdString();
        ProprietesSAHService::Enregistre({});
        BoardingFixture::TearDown();
    }

    // Boarders, half-board and meals bought; the food credit, the users'
    // contribution, the other receipts with the milk grant, two assistant
    // supervisors with their social charges, and codes that write nothing.
    void saisie()
    {
        for (const auto &[code, montant] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"IN0", "150000"}, {"DF0", "80000"}, {"REPA", "3500"}, {"CN", "226500"}, {"PCC", "1200"},
                 {"AR", "900"}, {"ONIL", "150"}, {"ARN", "300"}, {"PAIR", "2700"}, {"FCSH", "0"},
                 {"RCP", "230000"}, {"DCP", "3500"}, {"DRI", "40"}})
            totalSAH(code, montant);
        ligneSAH("PAIR", 1, "2", "1000");
        ligneSAH("PAIR", 2, "2", "100");
        ligneSAH("PAIR", 3, "2", "250");
    }

    // A chapter amount of the year 2011 written by the entry's procedure.
    void montantChapitre(const char *chapitre, const char *type, const char *montant, int annee = 2011)
    {
        SqlStoredProc proc(QStringLiteral("SPINSERTUPDATECHAPMONT"),
                           {"ACREATE", "AETAB", "ACHAPITRE", "AYEAR", "AMONTANT", "ATYPE"}, {"COD_ERROR"}, nullptr);
        dm->AttachDataSet(&proc);
        proc.setParamValues({0, etab, QString::fromLatin1(chapitre), annee,
                             QVariant::fromValue(*Montant::parse(QString::fromLatin1(montant))),
                             QString::fromLatin1(type)});
        proc.execProc();
        ASSERT_EQ(proc.codError(), 0) << chapitre << type;
    }

    // A line of 2011 typed in the entry window, on the null management code,
    // written by the entry's procedure; its chapter amount must exist.
    void ligneManuelle(const char *chapitre, const char *type, const char *compte, const char *montant)
    {
        SqlStoredProc proc(QStringLiteral("SPINSERTUPDATELIGNES"),
                           {"ACREATE", "AETAB", "AYEAR", "ACHAP", "ACOMPTE", "AOLDCOMPTE", "AGESTION", "AOLDGESTION",
                            "AINPUTDATE", "AMONTANT", "AGENERATION", "ATYPE"},
                           {"COD_ERROR"}, nullptr);
        dm->AttachDataSet(&proc);
        proc.setParamValues({0, etab, 2011, QString::fromLatin1(chapitre), QString::fromLatin1(compte), QString(),
                             QString(), QString(), DateTravail.date().startOfDay(),
                             QVariant::fromValue(*Montant::parse(QString::fromLatin1(montant))), QString(),
                             QString::fromLatin1(type)});
        proc.execProc();
        ASSERT_EQ(proc.codError(), 0) << chapitre << compte;
    }

    // "chapter|type|total|allocated|to allocate" of a chapter amount of 2011.
    QString montants(const char *chapitre, const char *type) const
    {
        return texte(QStringLiteral("SELECT CONCAT_WS('|', TRIM(CHAPITRE_ID), TYPE_CHAPITRE, MONTANT_TOTAL, "
                                    "MONTANT_AFFECTE, MONTANT_A_AFFECTE) FROM CHAPITRES_MONTANTS "
                                    "WHERE ETABLISSEMENT_ID = ? AND ANNEE = 2011 AND CHAPITRE_ID = ? AND TYPE_CHAPITRE = ?"),
                     {etab, QString::fromLatin1(chapitre), QString::fromLatin1(type)});
    }

    // "chapter|account|amount|type" of each generated line, by account.
    QStringList lignesGenerees() const
    {
        QSqlQuery query(TestDatabase::shared().admin());
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        query.prepare(QStringLiteral("SELECT CONCAT_WS('|', TRIM(CHAPITRE_ID), TRIM(COMPTE_ID), MONTANT, TYPE_CHAPITRE) "
                                     "FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = ? AND GENERATION_AUTO = 'B4' "
                                     "AND GESTION_ID = '     ' ORDER BY COMPTE_ID"));
        query.addBindValue(etab);
        EXPECT_TRUE(query.exec());
        QStringList found;
        while (query.next())
            found << query.value(0).toString();
        return found;
    }

    // What a generation may change, to compare before and after.
    QStringList etatBudget() const
    {
        return rows("CHAPITRES_MONTANTS", "2, 3, 6") + rows("LIGNES_BUDGETAIRES", "2, 3, 4, 5")
               + rows("CHAPITRES_GENERES_SAH", "2, 3, 4");
    }

    void service(const char *chapitre)
    {
        bound(QStringLiteral("UPDATE ETABLISSEMENTS SET CHAP_PREPA = ? WHERE ETABLISSEMENT_ID = ?"),
              {QString::fromLatin1(chapitre), etab});
    }

    QStringList boxesBehindTheWaitWindow;
};

// A special-service restaurant chapter (R1) takes every line and, to be
// assigned by hand, the food credit, the users' contribution, the social
// charges, the receipts not affecting the food credit on both sides and the
// other receipts less the milk grant; a general-service one (A2 for the
// expenses, RG for its receipts) neither the contribution nor the expense
// side of those receipts.
TEST_F(SAHGenerationTest, LinesAndAmountsGoWhereTheirCodesSay)
{
    struct Case
    {
        const char *restauration;
        QStringList lignes;
        const char *depenses, *recettes;
    };
    const Case cases[] = {
        {"R1 ",
         {"R1|6042|3500.0000|D", "R1|6311|200.0000|D", "R1|6411|2000.0000|D", "R1|7062|150000.0000|R",
          "R1|7063|80000.0000|R", "R1|7478|150.0000|R"},
         "R1|D|234200.0000|5700.0000|228500.0000",
         "R1|R|231200.0000|230150.0000|1050.0000"},
        {"A2 ",
         {"A2|6042|3500.0000|D", "A2|6311|200.0000|D", "A2|6411|2000.0000|D", "RG|7062|150000.0000|R",
          "RG|7063|80000.0000|R", "RG|7478|150.0000|R"},
         "A2|D|232700.0000|5700.0000|227000.0000",
         "A2|R|1050.0000|0.0000|1050.0000"},
    };
    saisie();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.restauration);
        service(c.restauration);
        ASSERT_TRUE(sah->GenerateLignesBudgetaires());
        EXPECT_EQ(lignesGenerees(), c.lignes);
        const QByteArray chapitre = QByteArray(c.restauration).trimmed();
        EXPECT_EQ(montants(chapitre.constData(), "D"), QString::fromLatin1(c.depenses));
        EXPECT_EQ(montants(chapitre.constData(), "R"), QString::fromLatin1(c.recettes));
        EXPECT_TRUE(hasLog(QStringLiteral("Information"), QStringLiteral("Fin de la génération des lignes du SAH")));
        ASSERT_EQ(sah->PurgeSAH(QString::fromLatin1(c.restauration)), 0);
        EXPECT_TRUE(lignesGenerees().isEmpty());
    }
}

// The chapter of a line: a receipt keeps the chapter its reference row names
// only under a general-service restaurant chapter; everything else goes to
// the restaurant chapter.
TEST_F(SAHGenerationTest, TheReferenceChapterHoldsOnlyForReceiptsOfTheGeneralService)
{
    struct Case
    {
        const char *restauration, *code, *chapitreReference, *attendu;
    };
    const Case cases[] = {
        {"A2 ", "IN0", "RG ", "RG|7062|100.0000|R"}, {"A2 ", "IN0", "", "A2|7062|100.0000|R"},
        {"A2 ", "TRS", "A1 ", "A2|6065|100.0000|D"}, {"A2 ", "TRS", "", "A2|6065|100.0000|D"},
        {"R1 ", "IN0", "RG ", "R1|7062|100.0000|R"}, {"R1 ", "IN0", "", "R1|7062|100.0000|R"},
        {"R1 ", "TRS", "A1 ", "R1|6065|100.0000|D"}, {"R1 ", "TRS", "", "R1|6065|100.0000|D"},
    };
    ligneSAH("TRS", 0, "1", "100");
    const auto reference = [] {
        return texte(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', COMPTE_ID, SAH_ID, CODE_UTILISATION, LIGNE_PCC, "
                                    "CHAPITRE_ID) ORDER BY CODE_UTILISATION, SAH_ID, LIGNE_PCC, COMPTE_ID) FROM COMPTES_SAH WHERE ? = 1"),
                     {1});
    };
    const QString referenceAvant = reference();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.restauration) + c.code + "/" + c.chapitreReference);
        service(c.restauration);
        bound(QStringLiteral("UPDATE COMPTES_SAH SET CHAPITRE_ID = ? WHERE SAH_ID = ? AND CODE_UTILISATION = 'B4'"),
              {QString::fromLatin1(c.chapitreReference), QString::fromLatin1(c.code)});
        bound(QStringLiteral("DELETE FROM TOTAL_SAH WHERE ETABLISSEMENT_ID = ?"), {etab});
        totalSAH(c.code, "100");
        ASSERT_TRUE(sah->GenerateLignesBudgetaires());
        EXPECT_EQ(lignesGenerees(), QStringList{QString::fromLatin1(c.attendu)});
        ASSERT_EQ(sah->PurgeSAH(QString()), 0);
    }
    admin(QStringLiteral("UPDATE COMPTES_SAH SET CHAPITRE_ID = 'RG ' WHERE SAH_ID = 'IN0' AND CODE_UTILISATION = 'B4'"));
    admin(QStringLiteral("UPDATE COMPTES_SAH SET CHAPITRE_ID = '' WHERE SAH_ID = 'TRS' AND CODE_UTILISATION = 'B4'"));
    EXPECT_EQ(reference(), referenceAvant);
}

// The food credit as the program shows it: -0.004 at two decimals is 0.00
// and passes; -0.01 stops the generation before anything is written.
TEST_F(SAHGenerationTest, ANegativeFoodCreditStopsTheGeneration)
{
    saisie();
    totalSAH("CN", "-0.01");
    const QStringList avant = etatBudget();
    EXPECT_FALSE(sah->GenerateLignesBudgetaires());
    EXPECT_TRUE(shown(QStringLiteral("Le Crédit nourriture est négatif, génération automatique impossible.")));
    EXPECT_TRUE(hasLog(QStringLiteral("Avertissement"), QStringLiteral("Le Crédit nourriture est négatif")));
    EXPECT_EQ(etatBudget(), avant);

    totalSAH("CN", "-0.004");
    dialogs.clear();
    EXPECT_TRUE(sah->GenerateLignesBudgetaires());
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(montants("R1", "D"), QStringLiteral("R1|D|7699.9960|5700.0000|1999.9960"));
}

// A line typed by hand on the key of a generated line is the user's: the
// generation stops at it with its box, and nothing of it stays written.
TEST_F(SAHGenerationTest, AHandLineOnAGeneratedKeyUndoesTheWholeGeneration)
{
    saisie();
    montantChapitre("R1", "D", "5000");
    ligneManuelle("R1 ", "D", "6411   ", "5000");
    const QStringList avant = etatBudget();
    EXPECT_FALSE(sah->GenerateLignesBudgetaires());
    EXPECT_TRUE(shown(QStringLiteral("Ligne budgétaire déjà saisie pour ce chapitre \"R1\". ( génération automatique )")));
    EXPECT_TRUE(hasLog(QStringLiteral("Erreur"),
                       QStringLiteral("Erreur PRIMARY KEY dans LIGNES_BUDGETAIRES  \"R1\" \"6411\" (Code:1)")));
    EXPECT_EQ(etatBudget(), avant);
    EXPECT_FALSE(dm->InTransaction());
}

// Two codes on one account make one line of their sum; a chapter that does
// not exist for the year stops the generation with its box.
TEST_F(SAHGenerationTest, CodesOfOneAccountAddUpAndAMissingChapterStopsAll)
{
    totalSAH("INE", "1200");
    totalSAH("DPE", "300.5");
    ASSERT_TRUE(sah->GenerateLignesBudgetaires());
    EXPECT_EQ(lignesGenerees(), QStringList{QStringLiteral("R1|6583|1500.5000|D")});
    ASSERT_EQ(sah->PurgeSAH(QStringLiteral("R1")), 0);

    service("Z9 ");
    const QStringList avant = etatBudget();
    EXPECT_FALSE(sah->GenerateLignesBudgetaires());
    EXPECT_TRUE(shown(QStringLiteral("Erreur de création du nouveau chapitre \"Z9\" ( génération automatique )")));
    EXPECT_TRUE(hasLog(QStringLiteral("Erreur"), QStringLiteral("Impossible d'insérer \"Z9\" dans CHAPITRES_MONTANTS (Code:2)")));
    EXPECT_EQ(etatBudget(), avant);
}

// Generate then purge gives back the chapter amounts of before, whether the
// restaurant chapter already held what is to be assigned by hand (taken back
// out of its total at once) or nothing; the running year is never touched.
TEST_F(SAHGenerationTest, GenerateThenPurgeRestoresEveryChapterAmount)
{
    saisie();
    struct Case
    {
        const char *name;
        std::function<void()> avant;
        const char *depensesGenerees;
    };
    const Case cases[] = {
        {"le chapitre contenait plus",
         [this] {
             montantChapitre("R1", "D", "300000");
             montantChapitre("R1", "R", "2000");
             montantChapitre("A1", "D", "100");
             montantChapitre("R1", "D", "999", 2010);
             ligneManuelle("R1 ", "D", "6011   ", "300000");
         },
         "R1|D|305700.0000|5700.0000|0.0000"},
        {"rien", [] {}, "R1|D|234200.0000|5700.0000|228500.0000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bound(QStringLiteral("DELETE FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = ?"), {etab});
        bound(QStringLiteral("DELETE FROM CHAPITRES_MONTANTS WHERE ETABLISSEMENT_ID = ?"), {etab});
        c.avant();
        const QStringList avant = etatBudget();
        ASSERT_TRUE(sah->GenerateLignesBudgetaires());
        EXPECT_EQ(montants("R1", "D"), QString::fromLatin1(c.depensesGenerees));
        EXPECT_NE(etatBudget(), avant);
        ASSERT_EQ(sah->PurgeSAH(QStringLiteral("R1")), 0);
        EXPECT_EQ(etatBudget(), avant);
        EXPECT_TRUE(hasLog(QStringLiteral("Information"), QStringLiteral("Purge du SAH réussie.")));
    }
}

// The generation's writes in one call leave the rows the single calls leave,
// one after the other, for the same entry: on a special-service or a
// general-service restaurant chapter, over amounts and lines the budget held
// already, with codes adding onto one account, and generated twice over.
TEST_F(SAHGenerationTest, OneCallLeavesTheRowsOfTheSingleCalls)
{
    struct Case
    {
        const char *name;
        std::function<void()> avant;
        int generations;
    };
    const Case cases[] = {
        {"service spécial", [this] { saisie(); }, 1},
        {"service général", [this] { service("A2 "); }, 1},
        {"montants et lignes déjà saisis",
         [this] {
             service("R1 ");
             montantChapitre("R1", "D", "300000");
             montantChapitre("R1", "R", "2000");
             ligneManuelle("R1 ", "D", "6011   ", "300000");
         },
         1},
        {"codes d'un même compte",
         [this] {
             totalSAH("INE", "1200");
             totalSAH("DPE", "-300.5");
         },
         1},
        {"deux générations", [] {}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.avant();
        const QStringList avant = etatBudget();
        QStringList apres[2];
        for (const bool enUnAppel : {true, false}) {
            sah->EcritEnUnAppel(enUnAppel);
            for (int i = 0; i < c.generations; ++i)
                ASSERT_TRUE(sah->GenerateLignesBudgetaires());
            apres[enUnAppel] = etatBudget();
            ASSERT_EQ(sah->PurgeSAH(QStringLiteral("R1")), 0);
            ASSERT_EQ(etatBudget(), avant);
        }
        EXPECT_NE(apres[true], avant);
        EXPECT_EQ(apres[true], apres[false]);
    }
}

// "Génération automatique..." of the main window: the wait window over the
// generation, the end message and the report question; run again, the
// generation says it was done; a failure shows its box and nothing after it.
TEST_F(SAHGenerationTest, TheMainWindowsCommandGeneratesOnce)
{
    saisie();
    bound(QStringLiteral("INSERT INTO SAH (ETABLISSEMENT_ID) VALUES (?)"), {etab});
    RegisterBoardingCommands(*dm, *sah);
    main->SetEtab(etab);
    QAction *generation = action("mmSAHGeneration");
    ASSERT_TRUE(generation->isEnabled());

    // Yes to the question opens the report's preview, closed here.
    QString apercu;
    auto *previewWatch = new QTimer;
    QObject::connect(previewWatch, &QTimer::timeout, [previewWatch, &apercu] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !dialog->windowTitle().startsWith(QStringLiteral("Aperçu")))
            return;
        previewWatch->stop();
        previewWatch->deleteLater();
        apercu = dialog->windowTitle();
        dialog->reject();
    });
    previewWatch->start(10);
    answers = {mrOk, mrYes};
    generation->trigger();
    QStringList textes;
    for (const MessageDlgShown &d : dialogs)
        textes << d.text;
    EXPECT_EQ(textes, (QStringList{
                          QStringLiteral("La génération automatique est terminée..."),
                          QStringLiteral("Voulez-vous visualiser le rapport de génération automatique du Service "
                                         "Annexe d'Hébergement ?"),
                      }));
    EXPECT_EQ(apercu, QStringLiteral("Aperçu du Rapport de la génération du Service Annexe d'Hébergement"));
    EXPECT_EQ(lignesGenerees().size(), 6);

    dialogs.clear();
    generation->trigger();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].text, QStringLiteral("La génération du Service Annexe d'Hébergement a déjà été effectuée."));
    EXPECT_EQ(lignesGenerees().size(), 6);

    ASSERT_EQ(sah->PurgeSAH(QStringLiteral("R1")), 0);
    montantChapitre("R1", "R", "1");
    ligneManuelle("R1 ", "R", "7062   ", "1");
    const QStringList avant = etatBudget();
    dialogs.clear();
    generation->trigger();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].text, QStringLiteral("Ligne budgétaire déjà saisie pour ce chapitre \"R1\". ( génération "
                                              "automatique )"));
    EXPECT_EQ(etatBudget(), avant);

    bound(QStringLiteral("DELETE FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = ?"), {etab});
    dialogs.clear();
    generation->trigger();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].text, QStringLiteral("Le Service Annexe d'Hébergement n'a pas été saisi."));
    for (QWidget *window : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfrmSAHGeneration *>(window), nullptr);
}

// A routine the generation calls that the database lacks (a database of an
// earlier version) is named in the box the user meets, never the
// generation's generic box; nothing is written.
TEST_F(SAHGenerationTest, AMissingRoutineIsNamedInTheBox)
{
    saisie();
    bound(QStringLiteral("INSERT INTO SAH (ETABLISSEMENT_ID) VALUES (?)"), {etab});
    RegisterBoardingCommands(*dm, *sah);
    main->SetEtab(etab);
    const QString aJour = QStringLiteral(" n'existe pas dans la base de données : la base n'est pas à jour pour cette "
                                         "version du programme.");
    struct Cas
    {
        const char *genre, *nom;
        QString boite;
    };
    const Cas cas[] = {
        {"PROCEDURE", "SPGENERATIONSAH", QStringLiteral("La procédure stockée SPGENERATIONSAH") + aJour},
        {"FUNCTION", "VEK_MONTANT_CONTENU", QStringLiteral("La fonction stockée VEK_MONTANT_CONTENU") + aJour},
    };
    SetMessageDlgResponder({});
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const RoutineRetiree retiree(QLatin1String(c.genre), QLatin1String(c.nom));
        const QStringList avant = etatBudget();
        BoxAnswers boites;
        action("mmSAHGeneration")->trigger();
        EXPECT_EQ(boites.texts(), QStringList{c.boite}) << boites.texts().join(u'\n').toStdString();
        EXPECT_EQ(etatBudget(), avant);
        EXPECT_TRUE(hasLog(QStringLiteral("Erreur"), QStringLiteral("Une erreur est survenue dans la génération du SAH")));
    }
}

// The generation's procedures refuse what their columns cannot hold exactly,
// whatever the caller's session lets through, and write nothing then.
TEST_F(SAHGenerationTest, TheProceduresRefuseWhatTheirColumnsCannotHold)
{
    montantChapitre("R1", "D", "100");
    // The chapter's lines already add up to nearly what their sum can hold.
    ligneManuelle("R1 ", "D", "6411   ", "99999999999999");
    const QStringList avant = etatBudget();
    const QString chapitre = QStringLiteral("CALL SPINSERTUPDATECHAPMONTGEN(?, ?, ?, ?, ?, ?, @c)");
    const QString ligne = QStringLiteral("CALL SPINSERTUPDATELIGNESGEN(?, ?, ?, ?, ?, ?, ?, ?, @c)");
    const QString purge = QStringLiteral("CALL SPPURGESAH(?, ?, ?, @c)");
    const QString enUnAppel = QStringLiteral("CALL SPGENERATIONSAH(?, ?, ?, ?, @c)");
    const auto ecriture = [](const char *chapitre, const char *type, const char *montant, const char *compte) {
        return QStringLiteral(R"([{"chapitre": "%1", "type": "%2", "montant": "%3", "compte": "%4"}])")
            .arg(QLatin1String(chapitre), QLatin1String(type), QLatin1String(montant), QLatin1String(compte));
    };
    const QString date = QStringLiteral("2011-03-15 00:00:00");
    struct Case
    {
        const char *name;
        QString call;
        QVariantList values;
        int code;
    };
    const Case cases[] = {
        {"chapitre inconnu", chapitre, {etab, "Z9", 2011, "1", "D", 1}, 2},
        {"établissement trop long", chapitre, {etab + "X", "R1", 2011, "1", "D", 1}, 4},
        {"chapitre trop long", chapitre, {etab, "R1XX", 2011, "1", "D", 1}, 4},
        {"année décimale", chapitre, {etab, "R1", "2011.5", "1", "D", 1}, 4},
        {"cinq décimales", chapitre, {etab, "R1", 2011, "1.00001", "D", 1}, 4},
        {"montant hors colonne", chapitre, {etab, "R1", 2011, "100000000000000", "D", 1}, 4},
        {"type minuscule", chapitre, {etab, "R1", 2011, "1", "d", 1}, 4},
        {"drapeau 2", chapitre, {etab, "R1", 2011, "1", "D", 2}, 4},
        {"drapeau décimal", chapitre, {etab, "R1", 2011, "1", "D", "0.5"}, 4},
        {"total au-delà de la colonne", chapitre, {etab, "R1", 2011, "99999999999999.9999", "D", 0}, 4},
        {"à affecter au-delà de la colonne", chapitre, {etab, "R1", 2011, "99999999999999.9999", "D", 1}, 4},
        {"compte inconnu", ligne, {etab, 2011, "R1", "6999", date, "1", "B4", "D"}, 2},
        {"sans montant de chapitre", ligne, {etab, 2011, "R1", "7062", date, "1", "B4", "R"}, 2},
        {"date inexistante", ligne, {etab, 2011, "R1", "6411", "2011-02-30 00:00:00", "1", "B4", "D"}, 4},
        {"somme des lignes du chapitre au-delà", ligne, {etab, 2011, "R1", "6011", date, "1", "B4", "D"}, 4},
        {"marque minuscule", ligne, {etab, 2011, "R1", "6411", date, "1", "b4", "D"}, 4},
        {"marque vide", ligne, {etab, 2011, "R1", "6411", date, "1", "", "D"}, 4},
        {"compte trop long", ligne, {etab, 2011, "R1", "64110000", date, "1", "B4", "D"}, 4},
        {"compte vide", ligne, {etab, 2011, "R1", " ", date, "1", "B4", "D"}, 4},
        {"caractère hors latin1", ligne, {etab, 2011, "R1", QStringLiteral("64\u4E2D"), date, "1", "B4", "D"}, 4},
        {"en un appel, chapitre inconnu", enUnAppel, {etab, 2011, date, ecriture("Z9", "D", "1", "6411")}, 2},
        {"en un appel, compte inconnu", enUnAppel, {etab, 2011, date, ecriture("R1", "D", "1", "6999")}, 2},
        {"en un appel, sur la ligne saisie", enUnAppel, {etab, 2011, date, ecriture("R1", "D", "1", "6411")}, 1},
        {"en un appel, somme des lignes du chapitre au-delà", enUnAppel,
         {etab, 2011, date, ecriture("R1", "D", "1", "6011")}, 4},
        {"en un appel, compte trop long", enUnAppel, {etab, 2011, date, ecriture("R1", "D", "1", "60110000")}, 4},
        {"en un appel, date inexistante", enUnAppel,
         {etab, 2011, "2011-02-30 00:00:00", ecriture("R1", "D", "1", "6011")}, 4},
        {"purge, année hors limites", purge, {etab, 20110, "R1"}, 4},
        {"purge, chapitre trop long", purge, {etab, 2011, "R1XX"}, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(appelLaxiste(c.call, c.values), c.code);
        EXPECT_EQ(etatBudget(), avant);
    }
}

// The wait window stays while the generation runs: neither its close box nor
// Esc takes it away.
TEST_F(SAHGenerationTest, TheWaitWindowCannotBeClosed)
{
    TfrmSAHGeneration attente;
    attente.show();
    EXPECT_FALSE(attente.close());
    QTest::keyClick(&attente, Qt::Key_Escape);
    EXPECT_TRUE(attente.isVisible());
    EXPECT_TRUE(attente.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(attente.stLib->text(), QStringLiteral("Génération des lignes du Service Annexe d'Hébergement en cours..."));
}

} // namespace
