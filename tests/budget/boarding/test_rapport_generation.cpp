// What the generation leaves to the user, printed to PDF and read back: the
// generation report (each generated chapter with its own lines under its
// type, the parts to assign by hand shown only when they have something to
// say, the other receipts without the milk grant) and, under the state
// agreement, the list of assignments before any generation.
#include "PrintoutsFixture.h"

namespace {

class RapportGenerationTest : public PrintoutsFixture
{
protected:
    void ligneGeneree(const char *chapitre, const char *type, const char *compte, const char *montant)
    {
        bound(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, "
                             "GESTION_ID, MONTANT, GENERATION_AUTO, TYPE_CHAPITRE) "
                             "VALUES (?, 2011, ?, RPAD(?, 7, ' '), '     ', ?, 'B4', ?)"),
              {etab, QString::fromLatin1(chapitre), QString::fromLatin1(compte), QString::fromLatin1(montant),
               QString::fromLatin1(type)});
    }

    QStringList imprime(Report &report, const QString &nom)
    {
        const QString file = pdf(report, nom);
        sah->PrintRapportGeneration(0);
        return QFile::exists(file) ? pages(file) : QStringList();
    }

    // The squeezed, non-empty lines of every page.
    static QStringList lignes(const QStringList &pages)
    {
        QStringList found;
        for (const QString &ligne : pages.join(u'\n').split(u'\n'))
            if (const QString texte = squeezeSpaces(ligne).trimmed(); !texte.isEmpty())
                found << texte;
        return found;
    }

    // The lines between the first holding `debut` and the next holding `fin`.
    static QStringList entre(const QStringList &lignes, const QString &debut, const QString &fin)
    {
        const auto d = std::find_if(lignes.begin(), lignes.end(), [&](const QString &l) { return l.contains(debut); });
        if (d == lignes.end())
            return {};
        const auto f = std::find_if(d + 1, lignes.end(), [&](const QString &l) { return l.contains(fin); });
        return QStringList(d + 1, f);
    }
};

// Receipts generated into two chapters (R1 and RG) and expenses into one:
// each chapter lists its own lines and total, under its type.
TEST_F(RapportGenerationTest, EachGeneratedChapterShowsItsOwnLinesUnderItsType)
{
    ligneGeneree("R1 ", "D", "6042", "3500");
    ligneGeneree("R1 ", "R", "7063", "80000");
    ligneGeneree("RG ", "R", "7062", "150000");
    ligneGeneree("RG ", "R", "7478", "150");
    const QStringList l = lignes(imprime(sah->ppReportAutoSAH(), QStringLiteral("rapport.pdf")));
    EXPECT_EQ(pdfInfo(dir.filePath(QStringLiteral("rapport.pdf"))).title, QStringLiteral("SAH - Liste des affectations"));
    const QString texte = l.join(u'\n');
    EXPECT_TRUE(texte.contains(QStringLiteral("Rapport de la génération automatique du Service Annexe d'Hébergement")));
    EXPECT_TRUE(texte.contains(QStringLiteral("LISTES DES AFFECTATIONS (Génération automatique)")));

    const QStringList depenses = entre(l, QStringLiteral("Ouvertures de crédits"), QStringLiteral("Prévisions de recettes"));
    EXPECT_TRUE(depenses.contains(QStringLiteral("6042 Achats de repas 3 500.00"))) << depenses.join(u'\n').toStdString();
    const QStringList r1 = entre(l, QStringLiteral("Chapitre : R1"), QStringLiteral("Total affecté"));
    const QStringList r1Recettes = entre(entre(l, QStringLiteral("Prévisions de recettes"), QStringLiteral("LISTE DES")),
                                         QStringLiteral("Chapitre : R1"), QStringLiteral("Total affecté"));
    EXPECT_EQ(r1Recettes, QStringList({"Compte Libellé Montant", "7063 Demi-pension 80 000.00"}));
    const QStringList rg = entre(l, QStringLiteral("Chapitre : RG"), QStringLiteral("Total affecté"));
    EXPECT_EQ(rg, QStringList({"Compte Libellé Montant", "7062 Hébergement des internes 150 000.00",
                               "7478 Subvention ONILAIT 150.00"}));
    EXPECT_TRUE(texte.contains(QStringLiteral("Total affecté : 150 150.00")));
    EXPECT_TRUE(texte.contains(QStringLiteral("Total affecté : 80 000.00")));
    EXPECT_TRUE(texte.contains(QStringLiteral("Total affecté : 3 500.00")));
    EXPECT_FALSE(r1.isEmpty());
}

// Other receipts: AR and ARN lines with what they affect, the milk grant's
// line never among them.
TEST_F(RapportGenerationTest, TheMilkGrantIsNeverListedAmongTheOtherReceipts)
{
    ligneGeneree("R1 ", "R", "7062", "1000");
    ligne("AR", QStringLiteral("ONILAIT"), "150", "0");
    ligne("AR", QStringLiteral("Dons"), "750", "0");
    ligne("ARN", QStringLiteral("Voyages"), "300", "0");
    const QStringList l = lignes(imprime(sah->ppReportAutoSAH(), QStringLiteral("recettes.pdf")));
    const QStringList autres = entre(l, QStringLiteral("Autres recettes :"), QStringLiteral("\x01"));
    EXPECT_EQ(autres, QStringList({"Libellé Montant", "Dons (Recette affectant le crédit nourriture) 750.00",
                                   "Voyages (Recette n'affectant pas le crédit nourriture) 300.00",
                                   "Total 1 050.00"}));
    for (const QString &ligne : l)
        EXPECT_FALSE(ligne.contains(QStringLiteral("ONILAIT (Recette"))) << ligne.toStdString();
}

// The part to assign by hand needs the users' contribution, the ARN total
// or an account to spread the food credit on; its social charges need an
// amount.
TEST_F(RapportGenerationTest, ThePartByHandShowsOnlyWithSomethingToAssign)
{
    ligneGeneree("R1 ", "R", "7062", "1000");
    const QString manuelle = QStringLiteral("LISTE DES AFFECTATIONS (A saisir manuellement dans le chapitre R1)");
    admin(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS comptes_credit AS SELECT * FROM COMPTES_SAH "
                         "WHERE SAH_ID = 'XXXX' AND CODE_UTILISATION = 'B4' AND COMPTE_ID NOT LIKE '64%'"));
    struct Cas { const char *nom, *pcc, *arn; bool comptes, attendu; };
    const Cas cas[] = {{"nothing", nullptr, nullptr, false, false},
                       {"the contribution", "500", nullptr, false, true},
                       {"the ARN total", nullptr, "300", false, true},
                       {"food-credit accounts", nullptr, nullptr, true, true}};
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        sansTotal("PCC");
        sansTotal("ARN");
        if (c.pcc)
            totalSAH("PCC", c.pcc);
        if (c.arn)
            totalSAH("ARN", c.arn);
        admin(QStringLiteral("DELETE FROM COMPTES_SAH WHERE SAH_ID = 'XXXX' AND CODE_UTILISATION = 'B4' "
                             "AND COMPTE_ID NOT LIKE '64%'"));
        if (c.comptes)
            admin(QStringLiteral("INSERT INTO COMPTES_SAH SELECT * FROM comptes_credit"));
        const QString texte = lignes(imprime(sah->ppReportAutoSAH(), QString::fromLatin1(c.nom) + QStringLiteral(".pdf"))).join(u'\n');
        EXPECT_EQ(texte.contains(manuelle), c.attendu);
        EXPECT_EQ(texte.contains(QStringLiteral("Crédit nourriture :")), c.attendu);
    }
    admin(QStringLiteral("INSERT IGNORE INTO COMPTES_SAH SELECT * FROM comptes_credit"));

    // With everything: the contribution with the ARN total, the food credit
    // and its accounts, the social charges of line 3 and theirs.
    totalSAH("PCC", "500");
    totalSAH("ARN", "300");
    totalSAH("CN", "2500");
    ligne("PAIR", QStringLiteral("Charges"), "2", "250", 3);
    const QStringList l = lignes(imprime(sah->ppReportAutoSAH(), QStringLiteral("tout.pdf")));
    EXPECT_EQ(entre(l, manuelle, QStringLiteral("\x01")),
              QStringList({"Contribution des usagers aux charges de fonctionnement : 800.00",
                           "(y compris la somme de 300.00, n'affectant pas le crédit nourriture)",
                           "Ouvertures de crédits", "Crédit nourriture : 2 500.00", "parmi les comptes :", "6011",
                           "Charges sociales des maîtres au pair : 500.00", "parmi les comptes :", "6451", "6453"}));
}

// Under the agreement nothing is generated: the list of assignments prints
// 60 % of the CV total on each agreement account, expenses first.
TEST_F(RapportGenerationTest, UnderTheAgreementTheListOfAssignmentsPrintsBeforeAnyGeneration)
{
    bound(QStringLiteral("UPDATE ETABLISSEMENTS SET CONVENTION_ETAT = 'O' WHERE ETABLISSEMENT_ID = ?"), {etab});
    totalSAH("CV", "1000");
    const QStringList p = imprime(sah->ppReportB4CV(), QStringLiteral("cv.pdf"));
    ASSERT_FALSE(p.isEmpty());
    const QStringList l = lignes(p);
    const QString texte = l.join(u'\n');
    EXPECT_TRUE(texte.contains(QStringLiteral("Liste des affectations du Service Annexe d'Herbergement")));
    EXPECT_TRUE(texte.contains(QStringLiteral("Montants à ventiler par saisie des pièces de développement")));
    EXPECT_EQ(entre(l, QStringLiteral("- En dépenses"), QStringLiteral("- En recettes")),
              QStringList({"Chapitre : R1 Restauration et hébergement", "Compte : 6561 Convention d'hébergement",
                           "Pour un montant de : 600.00"}));
    EXPECT_EQ(entre(l, QStringLiteral("- En recettes"), QStringLiteral("\x01")),
              QStringList({"Chapitre : R1 Restauration et hébergement", "Compte : 74118 Subv. État convention héberg.",
                           "Pour un montant de : 600.00"}));
    EXPECT_FALSE(shown(QStringLiteral("La génération du Service Annexe d'Hébergement n'a pas été effectuée.")));
}

} // namespace
