// The budget entry window ("Pièces de développement") after the boarding
// service's generation and its purge, whether it opens afterwards or stands
// open while they run: every chapter's row shows the chapter amount stored,
// and the rows add up to the totals of the two sections.
#include "BoardingFixture.h"

#include "../entry/EntryWrites.h"
#include "../entry/OverviewRows.h"
#include "UdmSaisie.h"

#include <QTest>

namespace {

class SAHOverview : public BoardingFixture
{
protected:
    void SetUp() override
    {
        BoardingFixture::SetUp();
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
        BoardingFixture::TearDown();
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

    TfrmViewBudget *ouvre()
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
                window = ouvre();
            ASSERT_NE(window, nullptr);
            window->TreeView->setCurrentItem(noeud(*window, etape.noeud));
        }
        ASSERT_TRUE(etape.ecrit());
        if (!window)
            window = ouvre();
        ASSERT_NE(window, nullptr);
        const QStringList stockes = OverviewRows::Stored(TestDatabase::shared().admin(), etab, AnneeExercice);
        ASSERT_FALSE(stockes.isEmpty());
        EXPECT_EQ(stockes.contains(QStringLiteral("R1|135225.00|0.00")), etape.creditNourriture);
        OverviewRows::ExpectShows(*window, stockes);
        EXPECT_EQ(window->Selected(), noeud(*window, etape.noeud));
    }
}
