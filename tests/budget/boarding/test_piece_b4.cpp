// Piece B4 printed from the database to PDF and read back: an entry that
// fills every section (its figures computed by hand below), the sections
// that print nothing, the users' contribution rows of spprintpcc, and the
// failures that the caller must see.
//
// The entry: receipts IN0 10 x 1 000 = 10 000, DT0 200 x 3.50 = 700, CM 50 x
// 4 = 200, IN2 net 500 (gross 800), RP 300, AR 200 (ONILAIT 50, Dons 150),
// ARN 120; recap 12 020. Expenses: PAIR 2 x (1 000 + 200 + 300) = 3 000, TRS
// 10 x 25 = 250 and a kit priced 0, FCSH by rate 10 000 x 2.5 % = 250, RPI
// global 400, INE 600, DPE 200, REPA 100 x 4 = 400, PCC 1 000 - 50 + 35 + 0 =
// 985 (with ARN: 1 105), recap 6 205, food credit 12 020 - 6 205 = 5 815,
// DRI 500 x 10 % = 50.
#include "PrintoutsFixture.h"

#include "../../budget/documents/PieceReadBack.h"
#include "DonneesAssistantSAH.h"
#include "SqlDataSet.h"
#include "VekError.h"

using namespace PieceReadBack;

namespace {

// Tests share one path: saisieComplete() writes the hand-computed entry into TOTAL_SAH and
// LIGNES_SAH, imprime() prints it to a file of the test's folder and returns the text of its
// pages, and the expectations search that text. Totals and lines are stored separately, so a test
// can delete a total and leave its lines in place.
class PieceB4Test : public PrintoutsFixture
{
protected:
    void saisieComplete()
    {
        // Comes before the other rows because the save starts from an empty entry. The totals
        // below are written with REPLACE, so they win over a total already stored for the same
        // code.
        recapDepenses();
        const std::pair<const char *, const char *> totaux[] = {
            {"IN0", "10000"}, {"DT0", "700"}, {"CM", "200"}, {"IN2", "500"}, {"RP", "300"}, {"AR", "200"},
            {"ARN", "120"}, {"RCP", "12020"}, {"PAIR", "3000"}, {"TRS", "250"}, {"FCSH", "250"}, {"RPI", "400"},
            {"INE", "600"}, {"DPE", "200"}, {"REPA", "400"}, {"PCC", "985"}, {"DCP", "6205"}, {"CN", "5815"},
            {"DRI", "50"}};
        for (const auto &[code, montant] : totaux)
            totalSAH(code, montant);
        // For the per-unit codes the first amount is the count and the second the price: 10 x 1000
        // gives the 10000 stored above as the IN0 total. Nothing here computes the totals from the
        // lines, so a figure changed in one place must be changed in the other.
        ligne("IN0", QStringLiteral("Internes du lycée"), "10", "1000");
        ligne("DT0", QStringLiteral("Repas au ticket"), "200", "3.5");
        ligne("CM", QStringLiteral("Personnels"), "50", "4");
        ligne("IN2", QStringLiteral("0330001A"), "500", "800");
        ligne("RP", QStringLiteral("Repas vendus"), "100", "3");
        ligne("AR", QStringLiteral("ONILAIT"), "50", "0");
        ligne("AR", QStringLiteral("Dons"), "150", "0");
        ligne("ARN", QStringLiteral("Voyages"), "120", "0");
        // The receipts recap regroups the totals: 500 is the IN2 total, 320 is AR 200 plus ARN
        // 120, and the six amounts add up to the RCP total of 12020. The index goes into LIGNE_PCC
        // as the line's rank.
        const char *recap[] = {"Produits scolaires - Forfait", "Produits scolaires - Hors forfait",
                               "Produits scolaires - Reversement forfaitaire", "Commensaux hébergés",
                               "Repas vendus", "Autres recettes"};
        const char *recapMontants[] = {"10000", "700", "500", "200", "300", "320"};
        for (int i = 0; i < 6; ++i)
            ligne("RCP", QString::fromUtf8(recap[i]), recapMontants[i], "0", i);
        // Three price components for the same 2 people: the piece prints them as one unit price,
        // 1000 + 200 + 300 = 1500, times 2 = 3000.
        for (const auto &[l, m2] : {std::pair{1, "1000"}, {2, "200"}, {3, "300"}})
            ligne("PAIR", QStringLiteral("Maître"), "2", m2, l);
        ligne("TRS", QStringLiteral("Internat"), "10", "25");
        // Priced 0 on purpose: this kit must stay off the printed piece, which the section tests
        // check.
        ligne("TRS", QStringLiteral("Demi-pension"), "5", "0");
        // With the mark T the second amount is a percentage of the first, 10000 x 2.5 / 100 = 250.
        // The next line has the mark G, and its second amount is the whole sum, 400.
        ligne("FCSH", QStringLiteral("Internes du lycée"), "10000", "2.5", 0, "T");
        ligne("RPI", QString(), "0", "400", 0, "G");
        ligne("REPA", QStringLiteral("Lycée voisin"), "100", "4");
        ligne("PCC", QStringLiteral("Internat"), "10", "1000", 1);
        ligne("PCC", QStringLiteral("A déduire repas achetés INT"), "0", "50", 3);
        ligne("PCC", QStringLiteral("Demi-pension"), "5", "35", 4);
        ligne("PCC", QStringLiteral("A déduire"), "0", "0", 7);
        ligne("PCC", QStringLiteral("Commensaux"), "0", "0", 8);
        ligne("DRI", QStringLiteral("Lycée voisin"), "500", "10");
    }

    // The expenses recap as the assistant's save writes it, its captions
    // whole; the save starts from an empty entry.
    void recapDepenses()
    {
        const char *libelles[] = {"Coût des maîtres au pair", "Trousseaux", "Cotisation au FCSH",
                                  "Reversement à la collectivité territoriale",
                                  "Versement forfaitaire (hébergements extérieurs)", "Repas achetés",
                                  "Contribution des usagers aux charges de fonctionnement"};
        // Amounts in the order of the captions, adding up to the DCP total of 6205. Two of them
        // are sums: 800 is INE 600 plus DPE 200, and 1105 is PCC 985 plus ARN 120.
        const char16_t *montants[] = {u"3000", u"250", u"250", u"400", u"800", u"400", u"1105"};
        QList<TLigneAEcrire> lignes;
        for (int i = 0; i < 7; ++i)
            lignes << LigneDeRecap(QStringLiteral("DCP"), QString::fromUtf8(libelles[i]), *Montant::parse(montants[i]),
                                   i);
        DonneesAssistantSAH donnees(*dm, *sah);
        donnees.Debute();
        donnees.EcritLignes(QStringLiteral("DCP"), lignes, true);
        donnees.Valide();
    }

    // Piece B4 to a PDF file; its pages.
    QStringList imprime(int docType, bool nomSaisie, const QString &nom = QStringLiteral("b4.pdf"))
    {
        // The output path and the hidden print dialog are set on the data module's own report, so
        // this has to come before the print. A later call with the same name would target the same
        // file, hence the names given by tests that print several times.
        const QString file = pdf(depenses->ppReportSAH(), nom);
        // EXPECT rather than ASSERT, since an ASSERT can only be used in a function returning
        // void. After a failed print the pages are still read.
        EXPECT_TRUE(depenses->PrintPieceB4(0, docType, nomSaisie));
        return pages(file);
    }

    bool unJeuOuvert() const
    {
        // Searches the receipts module as well as the expenses module, because the expenses module
        // is built on the other and the piece prints from both. The casts give the list a single
        // element type.
        for (const QObject *module : {static_cast<QObject *>(recettes.get()), static_cast<QObject *>(depenses.get())})
            for (const SqlDataSet *dataSet : module->findChildren<SqlDataSet *>())
                if (dataSet->isOpen())
                    return true;
        return false;
    }

    // The lines of a page between two texts, blanks squeezed.
    static QStringList entre(const QStringList &pages, const QString &debut, const QString &fin)
    {
        QStringList lignes;
        bool dedans = false;
        for (const QString &ligne : pages.join(u'\n').split(u'\n')) {
            const QString texte = squeezeSpaces(ligne).trimmed();
            // The start is tested first, so a line holding it is left out even when it comes back
            // later, and an end text on that same line is ignored. Without the start the result is
            // empty; without the end it runs to the last line. The page check below relies on this
            // by passing a control character as the end.
            if (texte.contains(debut))
                dedans = true;
            else if (dedans && texte.contains(fin))
                break;
            else if (dedans && !texte.isEmpty())
                lignes << texte;
        }
        return lignes;
    }
};

// Every section, in its order, with the figures of the hand table.
TEST_F(PieceB4Test, AnEntryFillingEverySectionPrintsItsFiguresForTheBoard)
{
    saisieComplete();
    const QStringList p = imprime(1, false);
    // Reads the document title stored in the PDF, which carries the job's name, from the default
    // file name used by imprime().
    EXPECT_EQ(pdfInfo(dir.filePath(QStringLiteral("b4.pdf"))).title, QStringLiteral("Piece B4-pour CA"));
    const QString texte = tout(p);
    for (const char *attendu : {"Calcul détaillé de l'hébergement", "Pièce B4", "Pour le C.A.",
                                "Prévisions des recettes", "Prévisions des dépenses"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu))) << attendu;
    // The recipient and the number belong to the page header, so they are looked for page by page;
    // the joined text would hide a page that lacks them. Page numbers start at 1, the list at 0.
    for (int i = 0; i < p.size(); ++i) {
        EXPECT_TRUE(squeezeSpaces(p[i]).contains(QStringLiteral("Pour le C.A."))) << "page " << i + 1;
        EXPECT_TRUE(squeezeSpaces(p[i]).contains(QStringLiteral("Page n° %1").arg(i + 1))) << "page " << i + 1;
    }

    // Rows as they read once squeezed: one blank between cells, and a blank as thousands
    // separator. Several figures are derived: Total (**) is 1000 - 50 + 35 + 120 = 1105, and the
    // general total of expenses is 6205 plus the food credit of 5815, which equals the receipts,
    // 12020.
    const QStringList lignes = {
        "Internes du lycée 10 1 000.00 10 000.00",
        "Repas au ticket 200 3.50 700.00",
        "Nombre de repas (A) Tarifs (B) Produits (A*B)",
        "Repas vendus (Montant) 300.00",
        "Dons 150.00",
        "Autres recettes (**) 320.00",
        "Total général des recettes 12 020.00",
        "( 1 500.00 * 2 ) = 3 000.00",
        "Internat ( 25.00 * 10 ) = 250.00",
        "Internes du lycée 10 000.00 2.50 250.00",
        "Internat : 600.00",
        "Demi-pension : 200.00",
        "Repas achetés : 400.00",
        "Internat 10 000.00 10.00 1 000.00",
        "A déduire repas achetés INT -50.00",
        "Demi-pension 700.00 5.00 35.00",
        "Total (**) 1 105.00",
        "(*) y compris la déduction sur repas achetés (cf. annexe)",
        "Versement forfaitaire (hébergements extérieurs) 800.00",
        "Contribution des usagers aux charges de fonctionnement (**) 1 105.00",
        "Total 6 205.00",
        "Crédit nourriture (recettes - dépenses) 5 815.00",
        "Total général des dépenses 12 020.00",
        "Lycée voisin 500.00 10.00 50.00",
    };
    for (const QString &ligne : lignes)
        EXPECT_TRUE(texte.contains(ligne)) << ligne.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("(**) : y compris la somme de 120.00 correspondant aux recettes "
                                              "diverses n'affectant pas le crédit nourriture.")));

    // The blocks in the piece's order.
    int precedent = -1;
    // The first occurrence of each caption must lie beyond the previous one. A missing caption
    // gives -1 and fails too, even the first, as -1 is not greater than -1. Captions that recur in
    // a recap still work because their own section comes earlier.
    for (const char *bloc : {"Prévisions des recettes", "Internat - Elèves constatés et hébergés",
                             "Versement forfaitaire reçu", "Repas vendus (Montant)", "Autres recettes affectées",
                             "Récapitulatif des prévisions de recettes", "Coût des maîtres au pair", "Trousseaux",
                             "Cotisation au Fonds Commun", "Détermination du versement forfaitaire",
                             "Détermination de la contribution", "Récapitulatif des prévisions de dépenses",
                             "Annexe"}) {
        const int position = int(texte.indexOf(QString::fromUtf8(bloc)));
        EXPECT_GT(position, precedent) << bloc;
        precedent = position;
    }
    // Checked after a successful print; the failure test makes the same check after a print that
    // breaks off.
    EXPECT_FALSE(unJeuOuvert());
    EXPECT_TRUE(hasLog(QStringLiteral("Information"), QStringLiteral("Edition de B4")));
}

// The job's name and the recipient follow the document type; printed from
// the boarding-service menu the job is the entry's.
TEST_F(PieceB4Test, TheDocumentTypeNamesTheJobAndTheRecipient)
{
    // One entry serves the four prints, as only the arguments of the print change between them.
    saisieComplete();
    struct Cas { int docType; bool nomSaisie; const char *titre, *destinataire; };
    const Cas cas[] = {{0, false, "Piece B4-avant CA", "Avant le C.A."},
                       {1, false, "Piece B4-pour CA", "Pour le C.A."},
                       {2, false, "Piece B4-pour AC", "Pour les A.C."},
                       {1, true, "Sah-Saisie", "Pour le C.A."}};
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.titre);
        // The flag is part of the file name because document type 1 is printed twice: the files
        // are b4-1-0.pdf and b4-1-1.pdf.
        const QString nom = QStringLiteral("b4-%1-%2.pdf").arg(c.docType).arg(c.nomSaisie);
        const QStringList p = imprime(c.docType, c.nomSaisie, nom);
        EXPECT_EQ(pdfInfo(dir.filePath(nom)).title, QString::fromLatin1(c.titre));
        // value(0) yields an empty text when no page was read, so the check fails instead of
        // indexing outside the list.
        EXPECT_TRUE(squeezeSpaces(p.value(0)).contains(QString::fromLatin1(c.destinataire)));
        // The recipient is also left in a global, which must agree with what was printed.
        EXPECT_EQ(DestinataireB4, QString::fromLatin1(c.destinataire));
    }
}

// A section without rows prints nothing, neither its block nor its page
// break; a section that prints keeps only the rows that say something.
TEST_F(PieceB4Test, SectionsPrintOnlyWhatTheyHold)
{
    // A case is a change made to the full entry, the texts that must and must not appear, and the
    // number of pages lost. The contribution row is compared only when the case gives one.
    struct Cas
    {
        const char *nom;
        std::function<void()> prepare;
        QStringList presents, absents;
        int pagesEnMoins;   // than the full entry's
        QStringList commensaux = {};   // the staff diners' contribution row: base, rate, amount
    };
    // Cases that delete a total leave the lines stored, which shows that the total decides whether
    // the section prints. The global amount case changes just the mark: the line still holds 10000
    // and 2.5, but the rate column must go and 250.00 remain. In the TOM case the diners' row
    // shows a rate of 0.00.
    const Cas cas[] = {
        {"no per-pupil code",
         [this] { sansTotal("IN0"); sansTotal("DT0"); sansTotal("CM"); },
         {"Versement forfaitaire reçu"}, {"Nombre d'élèves (A)", "Nombre de repas (A)"}, 1},
        {"FCSH as a global amount",
         [this] {
             bound(QStringLiteral("UPDATE LIGNES_SAH SET TAUX_MONTANT_GLOBAL = 'G' WHERE ETABLISSEMENT_ID = ? "
                                  "AND SAH_ID = 'FCSH'"), {etab});
         },
         {"Cotisation au Fonds Commun du Service d'Hébergement 250.00"}, {"Montant unitaire", "2.50"}, 0},
        {"a linen kit priced 0", [] {}, {"Internat ( 25.00 * 10 ) = 250.00"}, {"Demi-pension ( "}, 0},
        {"contribution rows outside the TOM", [] {}, {}, {"A déduire 0"}, 0, {"200.00", "", "0.00"}},
        {"contribution rows in the TOM", [] { CodeMetropole = u'T'; }, {}, {"A déduire 0"}, 0,
         {"200.00", "0.00", "0.00"}},
        {"no deduction", [this] { sansTotal("DRI"); }, {"Total général des dépenses"},
         {"Annexe", "Déduction (A * B / 100)"}, 1},
    };
    saisieComplete();
    // The full entry is printed once for its page count, so that the cases state a difference and
    // don't depend on the absolute number of pages.
    const int pagesCompletes = int(imprime(1, false, QStringLiteral("complet.pdf")).size());
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // Lines are plain inserts, so filling the entry again without this would double them.
        bound(QStringLiteral("DELETE FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = ?"), {etab});
        bound(QStringLiteral("DELETE FROM TOTAL_SAH WHERE ETABLISSEMENT_ID = ?"), {etab});
        // Undoes the TOM case for the one after it. It must stay ahead of prepare(), which sets
        // the code for its own case.
        CodeMetropole = u'M';
        saisieComplete();
        // Runs after the entry is filled, because saisieComplete() would write back the totals
        // that the case deletes.
        c.prepare();
        const QStringList p = imprime(1, false, QString::fromUtf8(c.nom) + QStringLiteral(".pdf"));
        const QString texte = tout(p);
        for (const QString &present : c.presents)
            EXPECT_TRUE(texte.contains(present)) << present.toStdString();
        for (const QString &absent : c.absents)
            EXPECT_FALSE(texte.contains(absent)) << absent.toStdString();
        EXPECT_EQ(p.size(), pagesCompletes - c.pagesEnMoins);
        if (!c.commensaux.isEmpty()) {
            const QString page = PageText(p, QStringLiteral("Détermination de la contribution"));
            // The expected value is a list of one row, so a missing or repeated row fails as well
            // as a wrong cell. The search is limited to the contribution page since the diners are
            // named in the recaps too.
            EXPECT_EQ(Cells(page, QStringLiteral("Commensaux"), QStringLiteral("Internat")), QList<QStringList>{c.commensaux});
        }
        // No page holds only its header.
        for (int i = 0; i < p.size(); ++i)
            EXPECT_GT(entre({p[i]}, QStringLiteral("Collectivité de rattachement"), QStringLiteral("\x01")).size(), 0)
                << "page " << i + 1;
    }
}

// One row per stored contribution line: the base rebuilt from the totals on
// the rate lines, the deductions negative so that V3 adds up to the PCC
// total, the ARN total and the deduction flags on every row.
TEST_F(PieceB4Test, TheContributionRowsComeFromTheStoredLinesAndTheTotals)
{
    for (const auto &[code, montant] : std::initializer_list<std::pair<const char *, const char *>>{
             {"IN0", "1000"}, {"IN1", "500"}, {"DF0", "100"}, {"DF1", "20"}, {"DT0", "3"}, {"DT1", "0.5"},
             {"CM", "40"}, {"RP", "60"}, {"ARN", "7.25"}})
        totalSAH(code, montant);
    struct Ligne { int code; const char *taux, *montant; const char *v1, *v3; };
    const Ligne lignes[] = {
        {1, "10", "150", "1500.0000", "150.0000"}, {2, "0", "12", "", "12.0000"}, {3, "0", "5", "", "-5.0000"},
        {4, "20", "24.7", "123.5000", "24.7000"}, {5, "0", "3", "", "3.0000"}, {6, "0", "2", "", "-2.0000"},
        {7, "0", "30", "", "-30.0000"}, {8, "50", "20", "40.0000", "20.0000"}, {9, "0", "0", "", "0.0000"},
        {10, "5", "3", "60.0000", "3.0000"}, {11, "0", "1", "", "-1.0000"}};
    for (const Ligne &l : lignes)
        ligne("PCC", QStringLiteral("Ligne %1").arg(l.code), l.taux, l.montant, l.code);

    QSqlQuery query(TestDatabase::shared().admin());
    // Has decimals delivered as text, so that the comparisons below see the four stored decimals
    // and no floating-point rounding.
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(query.exec(QStringLiteral("CALL spprintpcc('%1')").arg(etab))) << query.lastError().text().toStdString();
    Montant somme;
    int n = 0;
    while (query.next()) {
        // Guards the table before it is indexed: a twelfth row stops the test. Rows are matched by
        // position, so their order is checked as well.
        ASSERT_LT(n, 11);
        const Ligne &l = lignes[n++];
        SCOPED_TRACE(l.code);
        EXPECT_EQ(query.value(QStringLiteral("ALIB")).toString(), QStringLiteral("Ligne %1").arg(l.code));
        // Compares the two conditions, so a NULL where a base is due fails just like a base where
        // NULL is due. The text is compared only for a row that has one.
        EXPECT_EQ(query.value(QStringLiteral("V1")).isNull(), QByteArray(l.v1).isEmpty());
        if (!query.value(QStringLiteral("V1")).isNull()) {
            EXPECT_EQ(query.value(QStringLiteral("V1")).toString(), QString::fromLatin1(l.v1));
        }
        // V2 and V3 are compared as amounts, since the table writes 10 where the column may read
        // 10.0000.
        EXPECT_EQ(Montant::fromSqlValue(query.value(QStringLiteral("V2"))), *Montant::parse(QString::fromLatin1(l.taux)));
        EXPECT_EQ(Montant::fromSqlValue(query.value(QStringLiteral("V3"))), *Montant::parse(QString::fromLatin1(l.v3)));
        EXPECT_EQ(query.value(QStringLiteral("VARN")).toString(), QStringLiteral("7.2500"));
        EXPECT_EQ(query.value(QStringLiteral("REPAACH")).toInt(), 1);
        EXPECT_EQ(query.value(QStringLiteral("REPAFOU")).toInt(), 1);
        somme += Montant::fromSqlValue(query.value(QStringLiteral("V3")));
    }
    // Catches missing rows, which would merely end the loop early.
    EXPECT_EQ(n, 11);
    // 150 + 12 - 5 + 24.7 + 3 - 2 - 30 + 20 - 0 + 3 - 1: the table's total.
    EXPECT_EQ(somme, *Montant::parse(u"174.7"));

    // Without deduction amounts nor ARN: the flags and VARN at 0.
    bound(QStringLiteral("UPDATE LIGNES_SAH SET MONTANT_2 = 0 WHERE ETABLISSEMENT_ID = ? AND LIGNE_PCC IN (3, 6, 9, 11)"),
          {etab});
    // Removes the total's row altogether, so the expected 0.0000 shows that a missing ARN total
    // reads as zero and not as NULL.
    sansTotal("ARN");
    // A CALL returns a further result after its rows. It has to be consumed before the connection
    // accepts another statement, here and before the refused calls below.
    while (query.nextResult()) {}
    ASSERT_TRUE(query.exec(QStringLiteral("CALL spprintpcc('%1')").arg(etab)));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(QStringLiteral("VARN")).toString(), QStringLiteral("0.0000"));
    EXPECT_EQ(query.value(QStringLiteral("REPAACH")).toInt(), 0);
    EXPECT_EQ(query.value(QStringLiteral("REPAFOU")).toInt(), 0);
    while (query.nextResult()) {}

    // The values carry their own SQL quotes so that NULL can be passed as a keyword. The procedure
    // must refuse an empty code, a code of nine characters and NULL with the same message.
    for (const char *mauvais : {"''", "'012345678'", "NULL"}) {
        SCOPED_TRACE(mauvais);
        EXPECT_FALSE(query.exec(QStringLiteral("CALL spprintpcc(%1)").arg(QString::fromLatin1(mauvais))));
        EXPECT_TRUE(query.lastError().databaseText().contains(QStringLiteral("Numéro d'établissement incorrect.")));
    }
}

// No entry: the warning of the entry check, nothing printed, false for the
// caller. A failing print: shown, logged, false, and the data sets closed.
TEST_F(PieceB4Test, APieceThatCannotPrintIsShownAndReportedToTheCaller)
{
    // Nothing has been entered yet: the fixture creates the establishment without lines or totals.
    // The entry check has to stop the print before the output file is created.
    const QString file = pdf(depenses->ppReportSAH(), QStringLiteral("vide.pdf"));
    EXPECT_FALSE(depenses->PrintPieceB4(0, 1, false));
    EXPECT_TRUE(shown(QStringLiteral("Le Service Annexe d'Hébergement n'a pas été saisi.")));
    EXPECT_FALSE(QFile::exists(file));

    saisieComplete();
    // Drops the warning of the first attempt, so that the count below covers the failing print
    // alone.
    dialogs.clear();
    // The folder "absent" does not exist, so the PDF cannot be opened although the entry is
    // complete. The failure therefore comes from the printing itself and not from the entry check.
    depenses->ppReportSAH().printerSetup().outputFileName = dir.filePath(QStringLiteral("absent/b4.pdf"));
    EXPECT_FALSE(depenses->PrintPieceB4(0, 1, false));
    // ASSERT, because the next line indexes the first message. Exactly one box is expected: the
    // failure must not be announced twice on its way to the caller.
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs[0].text.startsWith(QStringLiteral("Impossible d'éditer la pièce B4.")));
    EXPECT_TRUE(hasLog(QStringLiteral("Erreur"), QStringLiteral("Impossible d'éditer la pièce B4")));
    // Closed data sets let the next print start from the database again. That print goes through
    // imprime(), which first puts a usable output path back on the same report.
    EXPECT_FALSE(unJeuOuvert());

    // The next print reads afresh and succeeds.
    EXPECT_FALSE(imprime(1, false).isEmpty());
}

} // namespace
