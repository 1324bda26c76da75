// The budget entry window ("Pièces de développement") after the boarding
// service's generation and its purge, whether it opens afterwards or stands
// open while they run: every chapter's row shows the chapter amount stored,
// and the rows add up to the totals of the two sections. Lines typed on the
// part left to assign by hand outlive a purge with their amount.
#include "AssistantFixture.h"

#include "../entry/DialogDriving.h"
#include "../entry/EntryWrites.h"
#include "../entry/OverviewRows.h"
#include "BoardingCommands.h"
#include "BoxAnswers.h"
#include "UdmSaisie.h"

#include <QTest>

namespace {

class SAHOverview : public AssistantFixture
{
protected:
    void SetUp() override
    {
        AssistantFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        saisie = std::make_unique<TdmSaisie>(*dm);
        ModeFenetres = 41;
        IconesLignes = false;
        TypeSACDEtabCourant = dm->GetTypeSACD(etab);
        RegisterViewBudgetWindow(*dm);
        main->SetEtab(etab);
        main->show();
        // No establishment choice a second after the start: it would close the windows.
        main->Timer1->stop();
    }

    void TearDown() override
    {
        // The restaurant chapter may still have an amount to assign by hand:
        // the window goes without its closing check.
        delete frmViewBudget;
        main.reset();
        saisie.reset();
        AssistantFixture::TearDown();
    }

    // A chapter amount and its one line, typed in the entry window: written
    // by the entry's own procedures.
    void chapitreSaisi(const char *chapitre, const char *compte, const char *montant)
    {
        const Montant somme = *Montant::parse(QString::fromLatin1(montant));
        const QString chap = QString::fromLatin1(chapitre);
        ASSERT_EQ(EcritChapMont(*saisie, etab, chap, QStringLiteral("D"), somme, AnneeExercice), 0);
        ASSERT_EQ(EcritLigne(*saisie, etab,
                             {chap, QStringLiteral("D"), QString::fromLatin1(compte), QString(), somme, AnneeExercice}),
                  0);
    }

    TfrmViewBudget *ouvreFenetre()
    {
        auto *window = qobject_cast<TfrmViewBudget *>(main->OuvreFenetre(TFenetre::SaisieBudget));
        EXPECT_NE(window, nullptr);
        return window;
    }

    // The tree's node of that text: a type node, or the chapter of that code
    // and type ("A1 D"); the root for an empty text.
    static QTreeWidgetItem *noeud(TfrmViewBudget &window, const QString &texte)
    {
        if (texte.isEmpty())
            return window.TreeView->topLevelItem(0);
        if (texte == u"Dépenses" || texte == u"Recettes")
            return texte == u"Dépenses" ? window.NoeudDepenses : window.NoeudRecettes;
        const QStringList chapitre = texte.split(u' ');
        return window.FindChapitreNode(chapitre.value(0), chapitre.value(1));
    }

    // "chapter|type|amount|sum of its lines" of each chapter amount of the year.
    QStringList chapitres() const
    {
        return selection(QStringLiteral(
            "SELECT CONCAT_WS('|', TRIM(M.CHAPITRE_ID), M.TYPE_CHAPITRE, M.MONTANT_TOTAL, "
            "(SELECT COALESCE(SUM(L.MONTANT), 0) FROM LIGNES_BUDGETAIRES L "
            "WHERE L.ETABLISSEMENT_ID = M.ETABLISSEMENT_ID AND L.ANNEE = M.ANNEE AND L.CHAPITRE_ID = M.CHAPITRE_ID "
            "AND L.TYPE_CHAPITRE = M.TYPE_CHAPITRE)) "
            "FROM CHAPITRES_MONTANTS M WHERE M.ETABLISSEMENT_ID = ? AND M.ANNEE = ? ORDER BY 1"));
    }

    // "chapter|account|amount" of each line of the year typed by hand.
    QStringList lignesSaisies() const
    {
        return selection(QStringLiteral(
            "SELECT CONCAT_WS('|', TRIM(CHAPITRE_ID), TRIM(COMPTE_ID), MONTANT) FROM LIGNES_BUDGETAIRES "
            "WHERE ETABLISSEMENT_ID = ? AND ANNEE = ? AND NOT GENERATION_AUTO <=> 'B4' ORDER BY 1"));
    }

    QStringList selection(const QString &sql) const
    {
        QSqlQuery query(TestDatabase::shared().admin());
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        EXPECT_TRUE(query.prepare(sql)) << sql.toStdString();
        query.addBindValue(etab);
        query.addBindValue(AnneeExercice);
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
        QStringList found;
        while (query.next())
            found << query.value(0).toString();
        return found;
    }

    // Every chapter amount equals its lines; the window, opened afresh, lists
    // what is stored and leaves nothing to type on the restaurant chapter's
    // expenses. It goes without its closing check, which an unbalanced
    // chapter would hold up with its dialog.
    void equilibreEtMontre()
    {
        for (const QString &chapitre : chapitres()) {
            const QStringList champs = chapitre.split(u'|');
            EXPECT_EQ(champs.value(2), champs.value(3)) << chapitre.toStdString();
        }
        TfrmViewBudget *window = ouvreFenetre();
        ASSERT_NE(window, nullptr);
        OverviewRows::ExpectShows(*window, OverviewRows::Stored(TestDatabase::shared().admin(), etab, AnneeExercice));
        window->TreeView->setCurrentItem(noeud(*window, QStringLiteral("R1 D")));
        EXPECT_EQ(window->stMontantReste->text(), QStringLiteral("0.00"));
        delete window->parentWidget();
    }

    std::unique_ptr<TdmSaisie> saisie;
};

} // namespace

// Steps of a budget year one after the other, the window opened afterwards or
// standing open on a node: the generation puts the food credit into the
// restaurant chapter's expenses, to be assigned by hand (no line), and a
// generated line into its receipts; the purge takes both out again. A window
// standing open stays on its node.
TEST_F(SAHOverview, EachRowShowsTheStoredChapterAmountAndTheRowsMakeTheSectionTotals)
{
    FormatMontant = QStringLiteral("%15.2f");
    chapitreSaisi("A1", "6063", "12000.50");
    sah->FixeTotalSAH(etab, QStringLiteral("CN"), *Montant::parse(u"135225"));
    sah->FixeTotalSAH(etab, QStringLiteral("IN0"), *Montant::parse(u"150000"));

    struct Etape
    {
        const char *name;
        std::function<bool()> ecrit;
        bool ouverteAvant;
        QString noeud;           // selected while the write runs
        bool creditNourriture;   // the restaurant chapter's expenses hold the food credit
    };
    const auto genere = [this] { return sah->GenerateLignesBudgetaires(); };
    const auto purge = [this] { return sah->PurgeSAH(QStringLiteral("R1")) == 0; };
    const Etape etapes[] = {
        {"generation, window opened afterwards", genere, false, {}, true},
        {"purge, window open on the receipts", purge, true, QStringLiteral("Recettes"), false},
        {"generation, window open on a chapter", genere, true, QStringLiteral("A1 D"), true},
        {"purge, window open on the root", purge, true, {}, false},
        {"window opened afresh after the purge", [] { return true; }, false, {}, false},
    };
    TfrmViewBudget *window = nullptr;
    for (const Etape &etape : etapes) {
        SCOPED_TRACE(etape.name);
        if (!etape.ouverteAvant && window) {
            ASSERT_TRUE(window->parentWidget()->close());
            ASSERT_TRUE(QTest::qWaitFor([this] { return !main->Instance(TFenetre::SaisieBudget); }));
            window = nullptr;
        }
        if (etape.ouverteAvant) {
            if (!window)
                window = ouvreFenetre();
            ASSERT_NE(window, nullptr);
            window->TreeView->setCurrentItem(noeud(*window, etape.noeud));
        }
        ASSERT_TRUE(etape.ecrit());
        if (!window)
            window = ouvreFenetre();
        ASSERT_NE(window, nullptr);
        const QStringList stockes = OverviewRows::Stored(TestDatabase::shared().admin(), etab, AnneeExercice);
        ASSERT_FALSE(stockes.isEmpty());
        EXPECT_EQ(stockes.contains(QStringLiteral("R1|135225.00|0.00")), etape.creditNourriture);
        OverviewRows::ExpectShows(*window, stockes);
        EXPECT_EQ(window->Selected(), noeud(*window, etape.noeud));
    }
}

// The entry typed in the assistant and saved, the generation, and the part
// left to assign by hand typed as lines of the restaurant chapter; then the
// entry opened again, where Oui to the question purges the generation, and a
// second generation. The question speaks of the generated lines, and they
// alone go: the typed lines keep their amount in the chapter. After the purge
// and after the second generation every chapter amount equals its lines.
TEST_F(SAHOverview, LinesTypedOnThePartLeftToAssignKeepTheirAmountThroughAPurge)
{
    optionsSAH({{"INTERNAT", "O"}, {"REPACH", "O"}});
    sousCategorie("IN0", QStringLiteral("Internes"));
    sousCategorie("DF0", QStringLiteral("Demi-pensionnaires"));
    chapitreSaisi("A1", "6063", "4744.56");
    RegisterBoardingCommands(*dm, *sah);
    main->SetEtab(etab);
    SetMessageDlgResponder({});
    BoxAnswers boites;
    // The boxes' texts as written: a box keeps " ?" together with a no-break space.
    const auto textes = [&boites] {
        return boites.texts().replaceInStrings(QStringLiteral("\u00A0?"), QStringLiteral(" ?"));
    };
    const QStringList generation{QStringLiteral("La génération automatique est terminée..."),
                                 QStringLiteral("Voulez-vous visualiser le rapport de génération automatique du "
                                                "Service Annexe d'Hébergement ?")};

    // 164 320 received, 26 153.75 of meals bought: a food credit of 138 166.25.
    QString creditNourriture;
    WhenShown<TfrmSAHAssist>([&creditNourriture](TfrmSAHAssist &assistant) {
        remplit(assistant, PageSAH::IN0, {QStringLiteral("100"), QStringLiteral("1000.00")});
        remplit(assistant, PageSAH::DF0, {QStringLiteral("160"), QStringLiteral("402.00")});
        remplit(assistant, PageSAH::REPA,
                {QStringLiteral("Cuisine centrale"), QStringLiteral("20923"), QStringLiteral("1.25")}, 0);
        allerA(assistant, PageSAH::Depenses);
        creditNourriture = assistant.stCreditNourriture->text();
        QTest::mouseClick(assistant.btClose, Qt::LeftButton);
    });
    action("mmSAHSaisie")->trigger();
    ASSERT_EQ(creditNourriture, QStringLiteral("138166.25"));
    boites.expect({QStringLiteral("OK"), QStringLiteral("Non")});
    action("mmSAHGeneration")->trigger();
    ASSERT_EQ(textes(), generation);
    ASSERT_TRUE(chapitres().contains(QStringLiteral("R1|D|164320.0000|26153.7500")))
        << chapitres().join(u' ').toStdString();

    // The part left to assign, typed on the restaurant chapter; A1's line was typed first.
    const QStringList saisies{QStringLiteral("A1|6063|4744.5600"), QStringLiteral("R1|6011|107696.2500"),
                              QStringLiteral("R1|6068|27469.0000"), QStringLiteral("R1|6451|3001.0000")};
    for (const QString &ligne : saisies.mid(1)) {
        const QStringList champs = ligne.split(u'|');
        ASSERT_EQ(EcritLigne(*saisie, etab,
                             {champs[0], QStringLiteral("D"), champs[1], QString(), *Montant::parse(champs[2]),
                              AnneeExercice}),
                  0)
            << ligne.toStdString();
    }
    ASSERT_TRUE(chapitres().contains(QStringLiteral("R1|D|164320.0000|164320.0000")));

    // Oui to the purge, then the assistant left unchanged.
    boites.expect({QStringLiteral("Oui"), QStringLiteral("Oui")});
    WhenShown<TfrmSAHAssist>([](TfrmSAHAssist &assistant) { QTest::mouseClick(assistant.btCancel, Qt::LeftButton); });
    action("mmSAHSaisie")->trigger();
    EXPECT_EQ(textes().value(0), QStringLiteral("La génération automatique des lignes budgétaires du SAH a été "
                                                "effectuée, voulez-vous supprimer ces lignes budgétaires ?"));
    EXPECT_FALSE(sah->IsGenerationEffectuee(false));
    EXPECT_EQ(lignesSaisies(), saisies);
    {
        SCOPED_TRACE("after the purge");
        equilibreEtMontre();
    }

    boites.expect({QStringLiteral("OK"), QStringLiteral("Non")});
    action("mmSAHGeneration")->trigger();
    EXPECT_EQ(textes(), generation);
    EXPECT_TRUE(sah->IsGenerationEffectuee(false));
    EXPECT_EQ(lignesSaisies(), saisies);
    SCOPED_TRACE("after the second generation");
    equilibreEtMontre();
}
