// The board's figures files FPB1 and FDVP of a small supporting establishment
// (fixtures/pieces_generales.sql, figures computed by hand at its top),
// written from the database and read back by Debian's dbfread: headers byte
// by byte, every row as printed, the rows that depend on the establishment,
// the names, a second run, and failures that leave the previous pair.
#include "PiecesGeneralesFixture.h"

#include "DbfFixtures.h"
#include "DocumentServices.h"
#include "FichiersChiffresCA.h"
#include "FileSizeLimit.h"
#include "TestEnvironment.h"
#include "VekError.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <unistd.h>

namespace {

// Amounts stay text, as in "150.0000": the reader's records hold strings too, so the four decimals
// are compared and no floating-point value comes in between.
QJsonArray Row(const QStringList &values)
{
    QJsonArray row;
    for (const QString &value : values)
        row.append(value);
    return row;
}

// Rows as compact JSON text, which a failure shows readably.
QString Rows(const QList<QStringList> &rows)
{
    QJsonArray all;
    for (const QStringList &row : rows)
        all.append(Row(row));
    return QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact));
}

// A value that is not an array, for instance a missing "records" key, turns into an empty array
// and so into "[]", which then fails against the expected rows.
QString Json(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
}

// Every entry of a folder, hidden ones and sub-folders included.
QStringList Entries(const QString &folder)
{
    QStringList names;
    // Hidden entries are listed so that a temporary file with a leading dot shows up. The names
    // are sorted afterwards because a folder is walked in no set order.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

// œ and € exist in cp1252, at 9C and 80, but not in Latin-1, so this label shows which of the two
// the files are written in. It is 20 characters long, which leaves 10 blanks in its field of 30.
const QString kChapitreA1 = QStringLiteral("Enseignement œuvre €");

} // namespace

class FichiersCA : public PiecesGenerales
{
protected:
    void SetUp() override
    {
        PiecesGenerales::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        admin(QStringLiteral("UPDATE CHAPITRES SET LIBELLE = 'Enseignement œuvre €' WHERE CHAPITRE_ID = 'A1' AND ANNEE = 2011"));
    }

    // Both files in a folder of the test's, as the extraction dialog writes them.
    QString Export(const QString &name = QStringLiteral("ca"))
    {
        // mkpath also succeeds on a folder that exists, so a second Export with the same name runs
        // over the first pair. FPB1 is exported before FDVP, and an error thrown by it leaves FDVP
        // uncalled.
        const QString folder = dir.filePath(name);
        QDir().mkpath(folder);
        BudgetDocumentsRegistry().ExportFPB1(folder);
        BudgetDocumentsRegistry().ExportFDVP(folder);
        return folder;
    }

    // The file name ends in the last three characters of the establishment code: 10L for 0000010L,
    // 56S for 0123456S. These two helpers are fixed on 10L, so they hold for the fixture's own
    // establishment and not after EtabCourant changes.
    QString Fpb1(const QString &folder) const { return QDir(folder).filePath(QStringLiteral("FPB110L.dbf")); }
    QString Fdvp(const QString &folder) const { return QDir(folder).filePath(QStringLiteral("FDVP10L.dbf")); }
};

TEST_F(FichiersCA, BothFilesHoldThePiecesAsPrinted)
{
    const QString folder = Export();
    EXPECT_EQ(Entries(folder), QStringList({"FDVP10L.dbf", "FPB110L.dbf"}));
    EXPECT_FALSE(AnyDataSetOpen());
    // The results come in the order of the paths: read[0] is FPB1 and read[1] is FDVP. The size
    // check is fatal because both are indexed below.
    const QList<QJsonObject> read = readWithDbfread({Fpb1(folder), Fdvp(folder)});
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0]["encoding"].toString(), QStringLiteral("cp1252"));
    EXPECT_EQ(read[0]["fields"].toArray(),
              QJsonArray({QJsonArray{"CODE", "C", 3, 0}, QJsonArray{"LIBEL", "C", 30, 0}, QJsonArray{"CHADR", "C", 1, 0},
                          QJsonArray{"RAPPEL", "N", 20, 4}, QJsonArray{"PROPOS", "N", 20, 4}}));
    EXPECT_EQ(read[1]["fields"].toArray(),
              QJsonArray({QJsonArray{"CHAP", "C", 3, 0}, QJsonArray{"LCHAP", "C", 30, 0}, QJsonArray{"NCMPTE", "C", 7, 0},
                          QJsonArray{"LCMPTE", "C", 30, 0}, QJsonArray{"PIECE", "C", 5, 0},
                          QJsonArray{"LPIECE", "C", 30, 0}, QJsonArray{"RAPPEL", "N", 20, 4},
                          QJsonArray{"PROPOS", "N", 20, 4}}));

    // B1.2 to B1.5 of the hand-computed table; the running year's deficit of
    // 200, which B1.2 leaves blank, is the expenses' RE1 with its sign and
    // takes T1 down with it.
    const QList<QStringList> fpb1{
        {"60", "Achats", "D", "0.0000", "150.0000"},
        {"A1", kChapitreA1, "D", "500.0000", "600.0000"},
        {"TSG", "TOTAL SERVICE GENERAL", "D", "500.0000", "750.0000"},
        {"R1", "Restauration", "D", "300.0000", "400.0000"},
        {"TSS", "TOTAL SERVICES SPECIAUX", "D", "300.0000", "400.0000"},
        {"T1S", "TOTAL 1ERE SECTION", "D", "800.0000", "1150.0000"},
        {"RE1", "EXCEDENT DE L'EXERCICE", "D", "-200.0000", "800.0000"},
        {"T1", "TOTAL", "D", "600.0000", "1950.0000"},
        {"SCD", "TOTAL S.A.C.D.", "D", "1500.0000", "1550.0000"},
        {"ZD", "BUDGET PRINCIPAL", "D", "700.0000", "800.0000"},
        {"RE2", "DEFICIT DE L'EXERCICE", "D", "200.0000", "0.0000"},
        {"FDR", "AUGMENTATION DU FOND DE ROUL.", "D", "0.0000", "300.0000"},
        {"T2", "TOTAL", "D", "900.0000", "1100.0000"},
        {"SCD", "TOTAL S.A.C.D.", "D", "300.0000", "400.0000"},
        {"TBR", "TOTAL BRUT", "D", "1700.0000", "3050.0000"},
        {"DED", "A DEDUIRE", "D", "200.0000", "800.0000"},
        {"TNT", "TOTAL NET", "D", "1500.0000", "2250.0000"},
        {"TBR", "TOTAL BRUT (SACD COMPRIS)", "D", "3500.0000", "5000.0000"},
        {"DED", "A DEDUIRE", "D", "260.0000", "880.0000"},
        {"TNT", "TOTAL NET", "D", "3240.0000", "4120.0000"},
        {"70", "Ventes", "R", "0.0000", "250.0000"},
        {"AR", "Recettes generales", "R", "500.0000", "1500.0000"},
        {"TSG", "TOTAL SERVICE GENERAL", "R", "500.0000", "1750.0000"},
        {"R1", "Restauration", "R", "100.0000", "200.0000"},
        {"TSS", "TOTAL SERVICES SPECIAUX", "R", "100.0000", "200.0000"},
        {"T1S", "TOTAL 1ERE SECTION", "R", "600.0000", "1950.0000"},
        {"RE1", "DEFICIT DE L'EXERCICE", "R", "200.0000", "0.0000"},
        {"T1", "TOTAL", "R", "800.0000", "1950.0000"},
        {"SCD", "TOTAL S.A.C.D.", "R", "1500.0000", "1550.0000"},
        {"ZR", "BUDGET PRINCIPAL", "R", "600.0000", "300.0000"},
        {"RE2", "EXCEDENT DE L'EXERCICE", "R", "0.0000", "800.0000"},
        {"FDR", "DIMINUTION DU FOND DE ROUL.", "R", "300.0000", "0.0000"},
        {"T2", "TOTAL", "R", "900.0000", "1100.0000"},
        {"SCD", "TOTAL S.A.C.D.", "R", "300.0000", "400.0000"},
        {"TBR", "TOTAL BRUT", "R", "1700.0000", "3050.0000"},
        {"DED", "A DEDUIRE", "R", "200.0000", "800.0000"},
        {"TNT", "TOTAL NET", "R", "1500.0000", "2250.0000"},
        {"TBR", "TOTAL BRUT (SACD COMPRIS)", "R", "3500.0000", "5000.0000"},
        {"DED", "A DEDUIRE", "R", "260.0000", "880.0000"},
        {"TNT", "TOTAL NET", "R", "3240.0000", "4120.0000"},
    };
    // The order of the rows is compared too. Traced on the running year: expenses of 500 + 300 =
    // 800 against receipts of 500 + 100 = 600 make the deficit of 200, so the expenses' T1 is 600.
    // TBR does not start from that lowered figure: it is 800 + 900 = 1700, the same as for the
    // receipts. Less DED, 200, it gives TNT, 1500. With the S.A.C.D. rows, 1700 + 1500 + 300 =
    // 3500.
    EXPECT_EQ(Json(read[0]["records"]), Rows(fpb1));

    // B2 to B9 line by line, one total a chapter.
    const QString b2 = QStringLiteral("DEPENSES DE FONCTIONNEMENT"), b3 = QStringLiteral("RECETTES DE FONCTIONNEMENT");
    const QString b8 = QStringLiteral("DEPENSES D'INVESTISSEMENT"), b9 = QStringLiteral("RECETTES D'INVESTISSEMENT");
    const QString total = QStringLiteral("TOTAL DU CHAPITRE");
    // A total row repeats the chapter code, leaves the account fields empty and closes its
    // chapter: 100 + 200 + 300 = 600 for A1. K1 and K2 end at 800 and 300, the amounts of ZD and
    // ZR in the other file. R1 stands in both B5 and B6 and is totalled in each.
    const QList<QStringList> fdvp{
        {"60", "Achats", "6.", "Ventilation des achats", "B2", b2, "0.0000", "150.0000"},
        {"60", total, "", "", "B2", b2, "0.0000", "150.0000"},
        {"A1", kChapitreA1, "6061", "Fournitures non stockables", "B2", b2, "500.0000", "100.0000"},
        {"A1", kChapitreA1, "6062", "Fournitures stockables", "B2", b2, "0.0000", "200.0000"},
        {"A1", kChapitreA1, "6063", "Petit equipement", "B2", b2, "0.0000", "300.0000"},
        {"A1", total, "", "", "B2", b2, "500.0000", "600.0000"},
        {"70", "Ventes", "7.", "Ventilation des ventes", "B3", b3, "0.0000", "250.0000"},
        {"70", total, "", "", "B3", b3, "0.0000", "250.0000"},
        {"AR", "Recettes generales", "7061", "Prestations", "B3", b3, "500.0000", "1500.0000"},
        {"AR", total, "", "", "B3", b3, "500.0000", "1500.0000"},
        {"R1", "Restauration", "6011", "Denrees", "B5", "DEPENSES", "300.0000", "400.0000"},
        {"R1", total, "", "", "B5", "DEPENSES", "300.0000", "400.0000"},
        {"R1", "Restauration", "7067", "Pensions", "B6", "RECETTES", "100.0000", "200.0000"},
        {"R1", total, "", "", "B6", "RECETTES", "100.0000", "200.0000"},
        {"K1", "Investissements", "2183", "Materiel informatique", "B8", b8, "700.0000", "700.0000"},
        {"K1", "Investissements", "D.", "Ventilation des emplois", "B8", b8, "0.0000", "100.0000"},
        {"K1", total, "", "", "B8", b8, "700.0000", "800.0000"},
        {"K2", "Ressources en capital", "1311", "Subventions Etat", "B9", b9, "600.0000", "200.0000"},
        {"K2", "Ressources en capital", "R.", "Ventilation des ressources", "B9", b9, "0.0000", "100.0000"},
        {"K2", total, "", "", "B9", b9, "600.0000", "300.0000"},
    };
    EXPECT_EQ(Json(read[1]["records"]), Rows(fdvp));

    // The headers as dBase IV lays them out, and the "œ" and "€" bytes.
    const QByteArray fpb1Bytes = TestEnvironment::contentOf(Fpb1(folder));
    // The sizes follow from the field list: 32 bytes for the start of the header, 32 for each
    // field and one closing byte make 193. A record is a one-byte deletion mark and the field
    // widths, 75 in all.
    const int fpb1Header = 32 + 5 * 32 + 1, fpb1Record = 1 + 3 + 30 + 1 + 20 + 20;
    EXPECT_EQ(fpb1Bytes.left(fpb1Header).toHex(' '),
              (dbfHeaderStart(quint32(fpb1.size()), fpb1Header, fpb1Record) + dbfFieldDescriptor("CODE", 'C', 3, 0)
               + dbfFieldDescriptor("LIBEL", 'C', 30, 0) + dbfFieldDescriptor("CHADR", 'C', 1, 0)
               + dbfFieldDescriptor("RAPPEL", 'N', 20, 4) + dbfFieldDescriptor("PROPOS", 'N', 20, 4) + '\x0D')
                  .toHex(' '));
    // Rules out a gap or a stray row: with 40 rows the file is 193 + 40 * 75 + 1 = 3194 bytes, the
    // last one being the end-of-file mark.
    EXPECT_EQ(fpb1Bytes.size(), fpb1Header + fpb1.size() * fpb1Record + 1);
    // The second record, which starts at byte 193 + 75 = 268. Its leading blank marks a row that
    // is not deleted. Text is padded on the right and amounts on the left: 12 blanks and the 8
    // characters of "500.0000" make the width of 20.
    EXPECT_EQ(fpb1Bytes.mid(fpb1Header + fpb1Record, fpb1Record),
              QByteArray(" A1 Enseignement \x9C" "uvre \x80          D") + QByteArray(12, ' ') + "500.0000"
                  + QByteArray(12, ' ') + "600.0000");
    const QByteArray fdvpBytes = TestEnvironment::contentOf(Fdvp(folder));
    // The same sums for eight fields: 32 + 256 + 1 = 289 for the header and 146 for a record,
    // hence 289 + 20 * 146 + 1 = 3210 bytes for the 20 rows.
    const int fdvpHeader = 32 + 8 * 32 + 1, fdvpRecord = 1 + 3 + 30 + 7 + 30 + 5 + 30 + 20 + 20;
    EXPECT_EQ(fdvpBytes.left(fdvpHeader).toHex(' '),
              (dbfHeaderStart(quint32(fdvp.size()), fdvpHeader, fdvpRecord) + dbfFieldDescriptor("CHAP", 'C', 3, 0)
               + dbfFieldDescriptor("LCHAP", 'C', 30, 0) + dbfFieldDescriptor("NCMPTE", 'C', 7, 0)
               + dbfFieldDescriptor("LCMPTE", 'C', 30, 0) + dbfFieldDescriptor("PIECE", 'C', 5, 0)
               + dbfFieldDescriptor("LPIECE", 'C', 30, 0) + dbfFieldDescriptor("RAPPEL", 'N', 20, 4)
               + dbfFieldDescriptor("PROPOS", 'N', 20, 4) + '\x0D')
                  .toHex(' '));
    EXPECT_EQ(fdvpBytes.size(), fdvpHeader + fdvp.size() * fdvpRecord + 1);
}

// The rows that depend on the establishment and its budget, each case on the
// fixture as loaded; all files read back in one run of the reader.
TEST_F(FichiersCA, RowsFollowTheEstablishmentAndItsBudget)
{
    struct Case
    {
        const char *what;
        QStringList changes;
        QList<QStringList> present;      // rows of FPB1
        QStringList absent;              // codes or labels no row of FPB1 has
    };
    // With status 1 the S.A.C.D. rows are gone; without CUMULS they stay at zero, so the gross
    // total including them equals the one before, 1700 and 3050. Without R1 the first section is
    // the general service alone, 750 of expenses. In the last case capital receipts of 1200,
    // against expenses of 700 and the deficit of 200 carried over, leave 300, so FDR passes from
    // the receipts to the expenses.
    const QList<Case> cases{
        {"autonome", {"UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = '1' WHERE ETABLISSEMENT_ID = '0000010L'"},
         {{"TNT", "TOTAL NET", "R", "1500.0000", "2250.0000"}},
         {"SCD", "TOTAL BRUT (SACD COMPRIS)"}},
        {"support sans CUMULS", {"DELETE FROM CUMULS"},
         {{"SCD", "TOTAL S.A.C.D.", "D", "0.0000", "0.0000"},
          {"SCD", "TOTAL S.A.C.D.", "R", "0.0000", "0.0000"},
          {"TBR", "TOTAL BRUT (SACD COMPRIS)", "D", "1700.0000", "3050.0000"},
          {"DED", "A DEDUIRE", "D", "200.0000", "800.0000"},
          {"TNT", "TOTAL NET", "D", "1500.0000", "2250.0000"},
          {"TBR", "TOTAL BRUT (SACD COMPRIS)", "R", "1700.0000", "3050.0000"}},
         {}},
        {"sans service spécial", {"DELETE FROM CHAPITRES_MONTANTS WHERE CHAPITRE_ID = 'R1'"},
         {{"TSG", "TOTAL SERVICE GENERAL", "D", "500.0000", "750.0000"},
          {"T1S", "TOTAL 1ERE SECTION", "D", "500.0000", "750.0000"},
          {"T1S", "TOTAL 1ERE SECTION", "R", "500.0000", "1750.0000"}},
         {"TSS", "Restauration"}},
        // Receipts of 850 for expenses of 1 150: a deficit of 300.
        {"déficit de 300", {"UPDATE CHAPITRES_MONTANTS SET MONTANT_TOTAL = 400 WHERE CHAPITRE_ID = 'AR' AND ANNEE = 2011"},
         {{"T1S", "TOTAL 1ERE SECTION", "D", "800.0000", "1150.0000"},
          {"RE1", "EXCEDENT DE L'EXERCICE", "D", "-200.0000", "-300.0000"},
          {"T1", "TOTAL", "D", "600.0000", "850.0000"},
          {"RE1", "DEFICIT DE L'EXERCICE", "R", "200.0000", "300.0000"},
          {"T1", "TOTAL", "R", "800.0000", "1150.0000"},
          {"RE2", "DEFICIT DE L'EXERCICE", "D", "200.0000", "300.0000"},
          {"RE2", "EXCEDENT DE L'EXERCICE", "R", "0.0000", "0.0000"},
          {"DED", "A DEDUIRE", "D", "200.0000", "300.0000"},
          {"DED", "A DEDUIRE", "R", "200.0000", "300.0000"}},
         {}},
        // Capital receipts of 1 200 in the running year: the working capital grows by 300.
        {"DELTAFR1 positif",
         {"UPDATE CHAPITRES_MONTANTS SET MONTANT_TOTAL = 1200 WHERE CHAPITRE_ID = 'K2' AND ANNEE = 2010"},
         {{"FDR", "AUGMENTATION DU FOND DE ROUL.", "D", "300.0000", "300.0000"},
          {"FDR", "DIMINUTION DU FOND DE ROUL.", "R", "0.0000", "0.0000"}},
         {}},
    };
    QStringList files;
    for (const Case &c : cases) {
        // Loaded again for each case, so that a change such as the DELETE on CUMULS does not carry
        // over to the next one.
        loadFixtureFile(QStringLiteral(DOCUMENTS_FIXTURES "/pieces_generales.sql"));
        for (const QString &change : c.changes)
            admin(change);
        // A folder for each case keeps the files apart until the single read below, and files[i]
        // belongs to cases[i]. Export writes FDVP as well, which this test does not read.
        files << Fpb1(Export(QString::fromUtf8(c.what)));
    }
    const QList<QJsonObject> read = readWithDbfread(files);
    ASSERT_EQ(read.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        const QJsonArray records = read[i]["records"].toArray();
        // The whole row has to match, all five cells, but its place is not checked; the first test
        // holds the order.
        for (const QStringList &row : cases[i].present)
            EXPECT_TRUE(records.contains(Row(row))) << cases[i].what << " : " << row.join(u'|').toStdString();
        // Here a cell has to equal the text entirely, so "TOTAL BRUT" may stay where "TOTAL BRUT
        // (SACD COMPRIS)" must be absent.
        for (const QJsonValue &record : records)
            for (const QString &absent : cases[i].absent)
                EXPECT_FALSE(record.toArray().contains(absent)) << cases[i].what << " : " << absent.toStdString();
    }
}

TEST_F(FichiersCA, ShortNamesAndASecondRunGivingTheSameRows)
{
    const QString folder = Export();
    const QList<QJsonObject> first = readWithDbfread({Fpb1(folder), Fdvp(folder)});
    Export();
    EXPECT_EQ(readWithDbfread({Fpb1(folder), Fdvp(folder)}), first);
    EXPECT_EQ(Entries(folder), QStringList({"FDVP10L.dbf", "FPB110L.dbf"}));

    // An establishment inserted with nothing but a code and a name still gets both files, named
    // after the end of its own code.
    adminBound(QStringLiteral("INSERT INTO ETABLISSEMENTS (ETABLISSEMENT_ID, PATRONYME) VALUES (?, 'College Neuf')"),
               {QStringLiteral("0123456S")});
    EtabCourant = QStringLiteral("0123456S");
    EXPECT_EQ(Entries(Export(QStringLiteral("neuf"))), QStringList({"FDVP56S.dbf", "FPB156S.dbf"}));
}

// Whatever fails, the folder keeps the pair written before, byte for byte,
// and no temporary file.
TEST_F(FichiersCA, AFailureLeavesThePreviousPair)
{
    const QString folder = Export();
    const QByteArray fpb1 = TestEnvironment::contentOf(Fpb1(folder));
    const QByteArray fdvp = TestEnvironment::contentOf(Fdvp(folder));
    // Changes what a new export would write. Without it, a file rewritten during a failure could
    // hold the same bytes and pass for the one left in place.
    admin(QStringLiteral("UPDATE CHAPITRES_MONTANTS SET MONTANT_TOTAL = 999 WHERE CHAPITRE_ID = 'A1' AND ANNEE = 2011"));

    struct Case
    {
        const char *what;
        std::function<void()> during;    // sets the failure up, undone after the case
        std::function<void()> after;
        const char *message;
    };
    const bool root = geteuid() == 0;
    // Declared before the cases so that the limit set by `during` lasts until `after` resets it;
    // the two lambdas share it by reference, so it must outlive the list.
    std::unique_ptr<FileSizeLimit> limit;
    // The expected message tells the failures apart, so that one case cannot pass on another's
    // error. When FDVP's procedure refuses, ExportFPB1 has already been called, and yet the old
    // FPB1 must stay: the files change as a pair or not at all.
    const QList<Case> cases{
        {"procédure de FPB1 en échec", [] { EtabCourant = QStringLiteral("0000010LX"); },
         [] { EtabCourant = kLycee; }, "Numéro d'établissement incorrect."},
        {"procédure de FDVP en échec", [] { TypeSACDEtabCourant = u'x'; }, [] { TypeSACDEtabCourant = u'A'; },
         "Type de plan comptable incorrect."},
        {"disque plein", [&limit] { limit = std::make_unique<FileSizeLimit>(1024); }, [&limit] { limit.reset(); },
         "FPB110L.dbf"},
        {"dossier en lecture seule",
         [&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner); },
         [&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); },
         "Impossible d'écrire dans le dossier"},
    };
    for (const Case &c : cases) {
        // Permissions do not bind root: the full disk stands for it there.
        if (root && QLatin1String(c.what) == QLatin1String("dossier en lecture seule"))
            continue;
        c.during();
        try {
            BudgetDocumentsRegistry().ExportFPB1(folder);
            BudgetDocumentsRegistry().ExportFDVP(folder);
            ADD_FAILURE() << c.what << " : no error";
        } catch (const VekError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << c.what << " : " << e.message().toStdString();
        }
        // Undone before the checks, since the next case and the removal of the temporary folder
        // need it writable and the size limit lifted.
        c.after();
        EXPECT_EQ(Entries(folder), QStringList({"FDVP10L.dbf", "FPB110L.dbf"})) << c.what;
        EXPECT_EQ(TestEnvironment::contentOf(Fpb1(folder)), fpb1) << c.what;
        EXPECT_EQ(TestEnvironment::contentOf(Fdvp(folder)), fdvp) << c.what;
        EXPECT_FALSE(AnyDataSetOpen()) << c.what;
    }

    // Nothing left in the way: the next run writes the new pair.
    Export();
    // The bytes now differ, which shows that the comparisons in the loop could have failed: the
    // amount of 999 does change the file.
    EXPECT_NE(TestEnvironment::contentOf(Fpb1(folder)), fpb1);
    EXPECT_EQ(Entries(folder), QStringList({"FDVP10L.dbf", "FPB110L.dbf"}));
}

// The database holds amounts of 14 digits; a chapter's total may need one
// more, which N(20,4) cannot hold for a negative amount: an error naming the
// file and the value, never stars.
TEST(FichierFDVP, ATotalTooWideIsRefusedNeverStarred)
{
    QTemporaryDir dir;
    // Fourteen digits, the sign, the point and four decimals take 20 characters, so a single line
    // just fits N(20,4). The sum of two such lines has fifteen digits and takes 21.
    const Montant plancher = Montant::fromUnits(-99999999999999);
    const QList<ChiffreBX> lignes = LignesFDVP(QStringLiteral("B2"), QStringLiteral("DEPENSES DE FONCTIONNEMENT"),
                                               {{"A1", "Enseignement", "6061", "", {Montant(), plancher}},
                                                {"A1", "Enseignement", "6062", "", {Montant(), plancher}}});
    // Two account lines of one chapter, and the total that LignesFDVP adds after them; that total
    // is the row too wide for its field.
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_EQ(lignes.last().montants[1].toSql(), QStringLiteral("-199999999999998.0000"));
    const QString file = dir.filePath(QStringLiteral("FDVP10L.dbf"));
    try {
        EcritFDVP(file, lignes);
        ADD_FAILURE() << "no error";
    } catch (const ConversionError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("-199999999999998"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"FDVP10L.dbf\""))) << e.message().toStdString();
    }
    EXPECT_FALSE(TestEnvironment::contentOf(file).contains('*'));
}
