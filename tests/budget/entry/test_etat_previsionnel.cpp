// The public procurement forecast report read back from PDF: its lines and
// blank cells, the category totals whatever the category letters, the runs
// of the "Procédure" order, negative amounts; and the board batches' slot,
// printing on a master report's setup for the working and an attached
// establishment, one after the other, beside an open list.
#include "ProcurementFixture.h"

#include "DocumentServices.h"
#include "EtatPrevisionnelReport.h"
#include "PieceReadBack.h"
#include "Print.h"
#include "ServiceUnavailable.h"

#include <QFile>

using PieceReadBack::Cells;
using PieceReadBack::LinesCaptioned;

namespace {

const QString kReference = QStringLiteral("TOUT- Tout compris");

} // namespace

class EtatPrevisionnelTest : public ProcurementFixture
{
protected:
    void SetUp() override
    {
        ProcurementFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        DestinataireCommandePublique.clear();
        master.setOrientation(QPageLayout::Landscape);
        master.printerSetup().outputFileName = dir.filePath(QStringLiteral("pieces.pdf"));
        BudgetDocumentsRegistry().ReportAutonome = [this]() -> Report & { return master; };
        // A heading with every procedure: its line places the columns.
        rubrique(QStringLiteral("TOUT"), QStringLiteral("Tout compris"), QStringLiteral("F"));
        for (int procedure = 10; procedure <= 70; procedure += 10)
            prevision(QStringLiteral("TOUT"), procedure, QByteArray::number(procedure * 100).constData());
    }

    void TearDown() override
    {
        BudgetDocumentsRegistry().ReportAutonome = nullptr;
        ProcurementFixture::TearDown();
    }

    // The report of the working establishment under a sort, as text pages.
    QStringList imprime(TTriEPCP tri)
    {
        TEtatPrevisionnelReport report(*commPub, *dm);
        DestinataireCommandePublique = QStringLiteral(" ");
        report.Initialise(kEtab, {}, tri);
        const QString file = dir.filePath(QStringLiteral("etat.pdf"));
        report.printToPdf(file);
        return pdfPagesText(file);
    }

    // The cells of the lines captioned so, in the reference line's columns.
    static QList<QStringList> cellules(const QStringList &pages, const QString &caption)
    {
        return Cells(pages.join(u'\n'), caption, kReference);
    }

    static QStringList ligne(std::initializer_list<const char *> cells)
    {
        QStringList list;
        for (const char *cell : cells)
            list << QString::fromUtf8(cell);
        return list;
    }

    void autreEtablissement()
    {
        creeEtablissement(kAutreEtab, QStringLiteral("College Voltaire"));
        admin(QStringLiteral("UPDATE ETABLISSEMENTS SET LIBELLE_ACADEMIE = 'CRETEIL', VILLE = 'MONTREUIL', EPCP = 'O' "
                             "WHERE ETABLISSEMENT_ID = '%1'")
                  .arg(kAutreEtab));
    }

    QTemporaryDir dir;
    Report master;
};

// One line per heading with blanks where it has no row and its total; the
// category totals, a zero one left blank; a category letter the program does
// not know keeps its own group; negative amounts count; amounts read
// "1 234 567.89".
TEST_F(EtatPrevisionnelTest, LinesAndCategoryTotals)
{
    rubrique(QStringLiteral("AB"), QStringLiteral("Abonnements"), QStringLiteral("F"));
    prevision(QStringLiteral("AB"), 10, "1234567.89");
    prevision(QStringLiteral("AB"), 70, "-200");
    rubrique(QStringLiteral("ENTR"), QStringLiteral("Entretien"), QStringLiteral("S"));
    prevision(QStringLiteral("ENTR"), 40, "500");
    rubrique(QStringLiteral("DIV"), QStringLiteral("Divers"), QStringLiteral("A"));
    prevision(QStringLiteral("DIV"), 20, "10");

    const QStringList pages = imprime(TTriEPCP::Categorie);
    ASSERT_EQ(pages.size(), 1);
    const QString text = squeezeSpaces(pages.first());
    for (const char *expected : {"ACADEMIE : PARIS", "EXERCICE : 2011", "ETABLISSEMENT : 0750001U", "Lycée Condorcet",
                                 "DATE : 15/11/2010", "PAGE : 1", "ETAT PREVISIONNEL DE LA COMMANDE PUBLIQUE",
                                 "AU TITRE DE L'ANNEE 2011", "Procédures", "Nomenclature(*)", "Article 30",
                                 "(*) Il s'agit, pour les fournitures et les services"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();

    EXPECT_EQ(cellules(pages, QStringLiteral("AB- Abonnements")),
              (QList<QStringList>{ligne({"1 234 567.89", "", "", "", "", "", "-200.00", "1 234 367.89"})}));
    EXPECT_EQ(cellules(pages, QStringLiteral("Total Fournitures")),
              (QList<QStringList>{ligne({"1 235 567.89", "2 000.00", "3 000.00", "4 000.00", "5 000.00", "6 000.00",
                                         "6 800.00", "1 262 367.89"})}));
    EXPECT_EQ(cellules(pages, QStringLiteral("Total Services")),
              (QList<QStringList>{ligne({"", "", "", "500.00", "", "", "", "500.00"})}));
    EXPECT_EQ(cellules(pages, QStringLiteral("Total A")),
              (QList<QStringList>{ligne({"", "10.00", "", "", "", "", "", "10.00"})}));
    // Each line stands in its own category's group.
    const auto at = [&text](const char *caption) { return text.indexOf(QString::fromUtf8(caption)); };
    EXPECT_LT(at("DIV- Divers"), at("Total A"));
    EXPECT_LT(at("Total A"), at("AB- Abonnements"));
    EXPECT_LT(at("TOUT- Tout compris"), at("Total Fournitures"));
    EXPECT_LT(at("Total Fournitures"), at("ENTR- Entretien"));
    EXPECT_LT(at("ENTR- Entretien"), at("Total Services"));
}

// Ordered by procedure, the rows of one heading that others separate make two
// lines, each in the group of its own run with its own totals.
TEST_F(EtatPrevisionnelTest, TheProcedureOrderSplitsAHeadingIntoRuns)
{
    admin(QStringLiteral("DELETE FROM NOMENCLATURES_MARCHES WHERE CODE_RUBRIQUE = 'TOUT' AND PROCEDURE_ACHAT_ID > 10"));
    rubrique(QStringLiteral("XY"), QStringLiteral("Xylophones"), QStringLiteral("F"));
    prevision(QStringLiteral("XY"), 10, "100");
    prevision(QStringLiteral("XY"), 70, "700");
    rubrique(QStringLiteral("VOY"), QStringLiteral("Voyages"), QStringLiteral("S"));
    prevision(QStringLiteral("VOY"), 30, "300");

    const QStringList pages = imprime(TTriEPCP::Procedure);
    const QString page = pages.join(u'\n');
    // Autres procédures (70), Centrale d'achats (30), Procédure adaptée (10).
    const auto xy = LinesCaptioned(page, QStringLiteral("XY- Xylophones"));
    ASSERT_EQ(xy.size(), 2);
    EXPECT_EQ(xy[0].amounts, (QStringList{QStringLiteral("700.00"), QStringLiteral("700.00")}));
    EXPECT_EQ(xy[1].amounts, (QStringList{QStringLiteral("100.00"), QStringLiteral("100.00")}));
    const auto totals = LinesCaptioned(page, QStringLiteral("Total Fournitures"));
    ASSERT_EQ(totals.size(), 2);
    EXPECT_EQ(totals[0].amounts, (QStringList{QStringLiteral("700.00"), QStringLiteral("700.00")}));
    EXPECT_EQ(totals[1].amounts, (QStringList{QStringLiteral("1 100.00"), QStringLiteral("1 100.00")}));
    EXPECT_EQ(LinesCaptioned(page, QStringLiteral("Total Services")).size(), 1);
    const QString text = squeezeSpaces(page);
    EXPECT_LT(text.indexOf(QStringLiteral("Total Services")), text.indexOf(QStringLiteral("XY- Xylophones 100.00")));
}

// The slot prints without a dialog on the master's setup: an attached
// establishment's copy for the board carries its own header and the name
// given; the print notice is gone afterwards, and also after a failure.
TEST_F(EtatPrevisionnelTest, TheSlotPrintsAnAttachedEstablishmentsBoardCopy)
{
    BudgetDocumentsRegistry().ReportAutonome = nullptr;
    EXPECT_THROW(BudgetDocumentsRegistry().PrintEtatPrevisionnel(kEtab, QString(), 1), ServiceUnavailable);
    BudgetDocumentsRegistry().ReportAutonome = [this]() -> Report & { return master; };

    autreEtablissement();
    rubrique(QStringLiteral("CANT"), QStringLiteral("Cantine"), QStringLiteral("S"), kAutreEtab);
    prevision(QStringLiteral("CANT"), 20, "4500", kAutreEtab);
    BudgetDocumentsRegistry().PrintEtatPrevisionnel(kAutreEtab, QStringLiteral("Collège Voltaire (rattaché)"), 1);
    EXPECT_TRUE(frmPrint.isNull());
    EXPECT_EQ(DestinataireCommandePublique, QStringLiteral("Pour le C.A."));

    const QString file = dir.filePath(QStringLiteral("EPCP0750002V-pour CA.pdf"));
    ASSERT_TRUE(QFile::exists(file));
    const PdfInfo info = pdfInfo(file);
    EXPECT_EQ(info.title, QStringLiteral("EPCP0750002V-pour CA"));
    EXPECT_GT(info.pageSizePt.width(), info.pageSizePt.height());
    const QString text = squeezeSpaces(pdfPagesText(file).join(u'\n'));
    for (const char *expected : {"Pour le C.A.", "PAGE : 1", "ACADEMIE : CRETEIL", "ETABLISSEMENT : 0750002V",
                                 "Collège Voltaire (rattaché)", "MONTREUIL", "CANT- Cantine 4 500.00 4 500.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    for (const char *absent : {"Lycée Condorcet", "TOUT"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;

    master.printerSetup().outputFileName = dir.filePath(QStringLiteral("absent/pieces.pdf"));
    EXPECT_THROW(BudgetDocumentsRegistry().PrintEtatPrevisionnel(kAutreEtab, QString(), 2), VekError);
    EXPECT_TRUE(frmPrint.isNull());
}

// Two establishments in a row for the authorities: the second counts its
// first line although its heading text is the first one's last; an open
// list keeps its rows, its selection and the lock meanwhile.
TEST_F(EtatPrevisionnelTest, TwoEstablishmentsInARowBesideAnOpenList)
{
    rubrique(QStringLiteral("ZZ"), QStringLiteral("Zinc"), QStringLiteral("T"));
    prevision(QStringLiteral("ZZ"), 10, "50");
    autreEtablissement();
    rubrique(QStringLiteral("ZZ"), QStringLiteral("Zinc"), QStringLiteral("F"), kAutreEtab);
    prevision(QStringLiteral("ZZ"), 10, "70", kAutreEtab);

    auto *window = ouvre<TfrmSelectCommandePublique>(TFenetre::CommandePublique);
    ASSERT_NE(window, nullptr);
    window->cbSelection->setCurrentIndex(1);
    window->cbSearch->setCurrentIndex(2);
    ASSERT_EQ(window->List().recordCount(), 1);

    BudgetDocumentsRegistry().PrintEtatPrevisionnel(kEtab, QString(), 2);
    BudgetDocumentsRegistry().PrintEtatPrevisionnel(kAutreEtab, QStringLiteral("College Voltaire"), 2);

    const QString premier = pdfPagesText(dir.filePath(QStringLiteral("EPCP-pour AC.pdf"))).join(u'\n');
    EXPECT_TRUE(squeezeSpaces(premier).contains(QStringLiteral("Pour les A.C."))) << premier.toStdString();
    EXPECT_TRUE(squeezeSpaces(premier).contains(QStringLiteral("Lycée Condorcet")));
    const QString second = pdfPagesText(dir.filePath(QStringLiteral("EPCP0750002V-pour AC.pdf"))).join(u'\n');
    const QStringList zinc{QStringLiteral("50.00"), QStringLiteral("50.00")};
    const QStringList zincRattache{QStringLiteral("70.00"), QStringLiteral("70.00")};
    for (const auto &[page, caption, amounts] :
         {std::tuple{premier, QStringLiteral("ZZ- Zinc"), zinc}, {premier, QStringLiteral("Total Travaux"), zinc},
          {second, QStringLiteral("ZZ- Zinc"), zincRattache},
          {second, QStringLiteral("Total Fournitures"), zincRattache}}) {
        const auto lines = LinesCaptioned(page, caption);
        ASSERT_EQ(lines.size(), 1) << caption.toStdString() << "\n" << page.toStdString();
        EXPECT_EQ(lines[0].amounts, amounts) << caption.toStdString();
    }

    EXPECT_TRUE(window->List().isOpen());
    EXPECT_EQ(window->List().recordCount(), 1);
    EXPECT_EQ(window->List().value(QStringLiteral("RUBRIQUE")).toString(), QStringLiteral("ZZ      - Zinc"));
    EXPECT_EQ(window->cbSearch->currentText(), QStringLiteral("Travaux"));
    EXPECT_EQ(NbFenetresEPCP, 1);
    EXPECT_FALSE(main->mmEtab->isEnabled());
    ferme(window);
}
