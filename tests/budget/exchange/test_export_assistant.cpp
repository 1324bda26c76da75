// The budget export assistant, the provisional budget editor and the catering
// export, driven through their real widgets on the attached establishment's
// database of the exchange fixture (0000003D, its budgets of 2010 and 2011);
// zips and dBase files are read back by Python's zipfile and dbfread.
#include "ExchangeFixture.h"

#include "AssistantExport.h"
#include "AssistantExportKelvar.h"
#include "BudgetProvisoire.h"
#include "DonneesAssistantSAH.h"
#include "LignesSAH.h"
#include "LinesProv.h"
#include "NumberEdit.h"
#include "PdfReadBack.h"
#include "UdmExport.h"
#include "RefusalTable.h"
#include "ViewNewBudget.h"
#include "UdmPrintBudget.h"
#include "ZipTransfert.h"

#include <QComboBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QDateEdit>
#include <QJsonArray>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QScopeGuard>
#include <QTreeWidget>

#include "../entry/DialogDriving.h"
#include "UBoutonsVek.h"

namespace {

// EntryNames and the two Records overloads turn the JSON of ReadZip into plain string lists that
// compare in one step. The names keep the order of the zip's entries, so a comparison with
// FichiersExport checks the order of the files as well as their presence.
QStringList EntryNames(const QJsonObject &zip)
{
    QStringList names;
    for (const QJsonValue &entry : zip.value(QStringLiteral("entries")).toArray())
        names << entry.toObject().value(QStringLiteral("name")).toString();
    return names;
}

// A JSON value that is not a string becomes an empty text here, so amounts must arrive as strings
// such as "500.0000", and a blank field compares equal to an empty string.
QList<QStringList> Records(const QJsonObject &table)
{
    QList<QStringList> records;
    for (const QJsonValue &record : table.value(QStringLiteral("records")).toArray()) {
        QStringList row;
        for (const QJsonValue &value : record.toArray())
            row << value.toString();
        records << row;
    }
    return records;
}

// A file missing from the zip yields empty objects at each step and so an empty list, not an
// error; a test that compares with computed rows must check that those are not empty.
QList<QStringList> Records(const QJsonObject &zip, const QString &file)
{
    return Records(zip.value(QStringLiteral("tables")).toObject().value(file).toObject());
}

// Each field is an array whose first element is its name; the other elements are ignored.
QStringList FieldNames(const QJsonObject &table)
{
    QStringList names;
    for (const QJsonValue &field : table.value(QStringLiteral("fields")).toArray())
        names << field.toArray().at(0).toString();
    return names;
}

} // namespace

// Puts the attached establishment's database into a known state before each test and offers the
// helpers that drive the export wizard. A test chooses the kind of export through Etat, runs
// Export or a wizard of its own, then reads the zip, the recorded messages and the database.
class ExportAssistant : public ExchangeFixture
{
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that function alone, so it has
        // to be tested here before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        Use(sacd);
        FormatMontant = QStringLiteral("%15.2f");
        // Built anew for each test on that test's data module, before the commands that refer to
        // it are registered.
        module = std::make_unique<TdmExport>(*sacd.dm);
        RegisterExportCommands(*sacd.dm, *module);
        // A code used in 2010 only, a second code for the editor.
        Sql(sacd, QStringLiteral("INSERT INTO CODE_GESTIONS (GESTION_ID, ETABLISSEMENT_ID, LIBELLE) VALUES "
                                 "('OLD01', '0000003D', 'Ancien atelier'), ('FORM2', '0000003D', 'Formation continue')"));
        // Gives account 2154 of chapter K1 an amount in 2010. The provisional budget keeps
        // accounts present in both years at the smaller amount, hence the K1 line of 10 although
        // the chapter has 500 in 2011.
        Sql(sacd, QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, "
                                 "GESTION_ID, MONTANT, DATE_SAISIE, TYPE_CHAPITRE) VALUES "
                                 "('0000003D', 2010, 'K1 ', '2154   ', 'OLD01', 10, '2009-12-01', 'D')"));
        // With no provisional lines stored, a test's first provisional export computes them
        // without asking whether to keep existing ones.
        Sql(sacd, QStringLiteral("DELETE FROM LIGNES_PROVISOIRES"));
        Sql(sacd, QStringLiteral("DELETE FROM SAH"));
        Sql(sacd, QStringLiteral("DELETE FROM LIGNES_SAH"));
        Sql(sacd, QStringLiteral("DELETE FROM TOTAL_SAH"));
        Sql(sacd, QStringLiteral("DELETE FROM charges_communes"));
        Sql(sacd, QStringLiteral("DELETE FROM RECAP_EMPLOIS"));
        // The one row that EMPLOIS.DBF is expected to carry, read back as 3.5000.
        Sql(sacd, QStringLiteral("INSERT INTO RECAP_EMPLOIS (EMPLOI_ID, ETABLISSEMENT_ID, NATURE, NOMBRE) VALUES "
                                 "(0, '0000003D', 'AGENTS', 3.5)"));
        Etat(u'1', QString(), QString(), QString());
    }

    void TearDown() override
    {
        // The module was built on the fixture's data module, so it is released before the base
        // class tears its own state down.
        module.reset();
        FormatMontant.clear();
        ExchangeFixture::TearDown();
    }

    // The establishment's legal status, results and exchange status.
    void Etat(QChar statut, const QString &resultatAC, const QString &transfertSACD, const QString &editionAC,
              bool sah = false)
    {
        // The status is held in three places, the fixture's record, StatutEtabCourant and the
        // table row; they are set together so that code reading any of them sees the same
        // establishment.
        sacd.statut = statut;
        StatutEtabCourant = statut;
        Sql(sacd,
            QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = ?, RESULT_AC = ?, TRANSFERT_SACD = ?, "
                           "EDITION_AC = ?, RESULT_CA = NULL, SAH = ?, CONVENTION_ETAT = 'N', CHAP_PREPA = ?"),
            {QString(statut), resultatAC.isEmpty() ? QVariant() : resultatAC,
             transfertSACD.isEmpty() ? QVariant() : transfertSACD, editionAC.isEmpty() ? QVariant() : editionAC,
             sah ? QStringLiteral("O") : QStringLiteral("N"), sah ? QVariant(QStringLiteral("RG ")) : QVariant()});
    }

    // Reads the mark an export leaves behind: 'O' after a finished transfer, 'N' after one that
    // failed.
    QString TransfertBudget()
    {
        return Value(sacd, QStringLiteral("SELECT TRANSFERT_BUDGET FROM ETABLISSEMENTS"));
    }

    // The kind is "Exec" or "Prov" and is part of the file name, which lets both exports of one
    // year lie side by side in the folder.
    QString Zip(const QString &kind) const { return NomZipTransfert(cle.path(), kSacd, kAnnee, kind); }

    // The editor of the export: "&Transférer" from the root.
    static void TransfereDepuisRacine(TfrmViewNewBudget &editor)
    {
        // The command is used with the root selected; the check that follows fails the test if
        // that selection does not enable it.
        editor.tvBudget->setCurrentItem(editor.tvBudget->topLevelItem(0));
        ASSERT_TRUE(editor.mmTransferer->isEnabled());
        editor.mmTransferer->trigger();
    }

    // The wizard from page 0 to its end; the pages it showed.
    QList<int> Drive(TfrmAssistExport &wizard)
    {
        // The list starts with the page shown before any click and grows by one for each click
        // that leaves the wizard open, so {0, 2, 3} means that page 1 was skipped.
        QList<int> pages{wizard.nbPages->currentIndex()};
        // Set before the first click, because leaving the first page is what checks the folder.
        wizard.edFolder->setText(cle.path());
        // At most five clicks are made, so a wizard that stays on one page ends in a wrong page
        // list instead of an endless loop.
        for (int guard = 0; guard < 5 && wizard.isVisible(); ++guard) {
            if (!wizard.BtNext->isEnabled())
                break;
            // Read before the click, which may change the page and the button's text or close the
            // wizard.
            const bool terminer = wizard.BtNext->text() == QStringLiteral("&Terminer");
            QTest::mouseClick(wizard.BtNext, Qt::LeftButton);
            // The last click adds no page: an executory run clicks on 0, 2 and 3 and records those
            // three, not a fourth entry.
            if (terminer || !wizard.isVisible())
                break;
            pages << wizard.nbPages->currentIndex();
        }
        return pages;
    }

    // One export through a wizard shown on its own; the editor, if it shows,
    // transfers at once.
    QList<int> Export()
    {
        // Armed before the wizard runs, because the editor opens inside one of the clicks made by
        // Drive and would hold that click until it is closed.
        WhenShown<TfrmViewNewBudget>([](TfrmViewNewBudget &editor) { TransfereDepuisRacine(editor); });
        TfrmAssistExport wizard(*sacd.dm, *module);
        wizard.show();
        // Drive loops while the wizard is visible, so a wizard not yet shown would yield the first
        // page and no export.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&wizard));
        const QList<int> pages = Drive(wizard);
        EXPECT_FALSE(wizard.isVisible());
        return pages;
    }

    std::unique_ptr<TdmExport> module;
};

// The executory export from the main window's command, every file compared
// with the database it comes from.
TEST_F(ExportAssistant, ExecutoryExportFromTheMainWindow)
{
    Etat(u'1', QStringLiteral("A"), QString(), QStringLiteral("O"));
    TfrmMain &main = MainWindow(sacd);
    RegisterExportCommands(*sacd.dm, *module);
    QList<int> pages;
    // The wizard runs inside the command's trigger, so it has to be driven from this hook; the
    // pages are complete once trigger returns.
    WhenShown<TfrmAssistExport>([&](TfrmAssistExport &wizard) {
        EXPECT_EQ(wizard.lbTransfertProvExec->text(), QStringLiteral("Transfert du budget exécutoire"));
        pages = Drive(wizard);
    });
    QAction *command = main.findChild<QAction *>(QStringLiteral("mmExportation"));
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    // Page 1, the dates page, belongs to the agreement of a provisional budget and is passed over
    // here.
    EXPECT_EQ(pages, (QList<int>{0, 2, 3}));
    EXPECT_TRUE(WasShown(QStringLiteral("Transfert du budget exécutoire terminé."))) << ShownTexts().toStdString();
    EXPECT_EQ(TransfertBudget(), QStringLiteral("O"));

    const QJsonObject zip = ReadZip(Zip(QStringLiteral("Exec")));
    // The arguments mean no boarding service, and an executory budget of an establishment that is
    // not an SACD.
    EXPECT_EQ(EntryNames(zip), TdmExport::FichiersExport(false, true));
    for (const QJsonValue &entry : zip.value(QStringLiteral("entries")).toArray())
        EXPECT_EQ(entry.toObject().value(QStringLiteral("compression")).toInt(), 8);   // deflated
    // The expected rows come straight from the database: expenses (D) for FBDEP, receipts (R) for
    // FBREC. The service code is joined on chapter, year and establishment together, as a chapter
    // may exist in several years. The sort by chapter, account and code is also the order required
    // of the file.
    for (const auto &[file, type] : {std::pair{"FBDEP.DBF", "D"}, std::pair{"FBREC.DBF", "R"}}) {
        QList<QStringList> expected;
        for (QStringList row : Rows(sacd, QStringLiteral(
                 "SELECT L.CHAPITRE_ID, L.COMPTE_ID, L.GESTION_ID, L.MONTANT, COALESCE(DATE_FORMAT(L.DATE_SAISIE, '%Y%m%d'), ''), "
                 "L.GENERATION_AUTO, C.CODE_SERVICE FROM LIGNES_BUDGETAIRES L JOIN CHAPITRES C ON C.CHAPITRE_ID = "
                 "L.CHAPITRE_ID AND C.ANNEE = L.ANNEE AND C.ETABLISSEMENT_ID = L.ETABLISSEMENT_ID WHERE L.ANNEE = 2011 "
                 "AND L.TYPE_CHAPITRE = ? ORDER BY 1, 2, 3"), {QString::fromLatin1(type)})) {
            // Keys are stored padded, such as 'K1 ' or '2154   ', whereas the records read back
            // carry no trailing blanks.
            for (QString &value : row)
                value = value.trimmed();
            expected << row;
        }
        // Two empty lists would compare equal and hide a file without records.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(Records(zip, QString::fromLatin1(file)), expected) << file;
    }
    // Records are compared by position, so the seven fields must stand in the order of the query's
    // seven columns.
    EXPECT_EQ(FieldNames(zip.value(QStringLiteral("tables")).toObject().value(QStringLiteral("FBDEP.DBF")).toObject()),
              QStringList({"CHANUM", "NCMPTE", "COAC", "BUDM", "BUDD", "ORIGINE", "CHAGS"}));
    // The third field tells whether the code is used in the exported year: FORM1 is, OLD01 has its
    // line in 2010, and FORM2 has none.
    EXPECT_EQ(Records(zip, QStringLiteral("ACTIV.DBF")),
              (QList<QStringList>{{"FORM1", "Formation des adultes", "O"},
                                  {"FORM2", "Formation continue", "N"},
                                  {"OLD01", "Ancien atelier", "N"}}));
    EXPECT_EQ(Records(zip, QStringLiteral("VANTRIX.DBF")),
              (QList<QStringList>{{"0000003D", "20110101", "A", "", "2", "0"}}));
    // Amounts are per chapter and side, not per account: A1 gives 1334.5679, where its account
    // 6061 alone has 1234.5678.
    EXPECT_EQ(Records(zip, QStringLiteral("FBCHAP.DBF")),
              (QList<QStringList>{{"A1", "D", "1334.5679", "G"}, {"K1", "D", "500.0000", "Z"}, {"RG", "R", "1000.0000", "G"}}));
    // The first field is left out of the comparison; the 3.5 inserted in SetUp comes back with
    // four decimals.
    EXPECT_EQ(Records(zip, QStringLiteral("EMPLOIS.DBF")).value(0).mid(1), (QStringList{"AGENTS", "", "3.5000"}));
    // The dBase files are intermediate: once zipped, none may remain in the work folder.
    EXPECT_TRUE(Files(WorkFolder()).isEmpty()) << Files(WorkFolder()).join(u'\n').toStdString();
}

// Which files a set holds, and in which order, by kind, boarding service and status.
TEST_F(ExportAssistant, SetsByKindBoardingServiceAndStatus)
{
    struct Case { bool provisoire, sah, sacd; int files; };
    // The counts follow a simple sum: 10 files, 2 more with the boarding service, 1 more for an
    // executory budget outside an SACD. Both additions give the 13 of the sixth case.
    const Case cases[] = {
        {true, false, false, 10}, {true, true, false, 12}, {true, false, true, 10}, {true, true, true, 12},
        {false, false, false, 11}, {false, true, false, 13}, {false, false, true, 10}, {false, true, true, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "provisoire " << c.provisoire << " SAH " << c.sah << " SACD " << c.sacd);
        // Result 'A' makes the budget executory and an empty one provisional. An executory SACD
        // also carries '6' as its transfer status.
        Etat(c.sacd ? u'3' : u'1', c.provisoire ? QString() : QStringLiteral("A"),
             c.sacd && !c.provisoire ? QStringLiteral("6") : QString(), QStringLiteral("O"), c.sah);
        // A closing message left from an earlier round would satisfy the check below even if this
        // export had stopped.
        shown.clear();
        // Provisional: the result is not known; an SACD goes on without the
        // board's result; no agreement.
        answers = c.provisoire ? (c.sacd ? QList<int>{mrNo, mrYes, mrNo} : QList<int>{mrNo, mrNo}) : QList<int>{};
        Export();
        ASSERT_TRUE(WasShown(c.provisoire ? QStringLiteral("Transfert du budget provisoire terminé.")
                                          : QStringLiteral("Transfert du budget exécutoire terminé.")))
            << ShownTexts().toStdString();
        const QStringList entries = EntryNames(ReadZip(Zip(c.provisoire ? QStringLiteral("Prov") : QStringLiteral("Exec"))));
        // The count is written by hand in the table; the next comparison uses the program's own
        // list and could not notice a file dropped from both.
        EXPECT_EQ(entries.size(), c.files);
        EXPECT_EQ(entries, TdmExport::FichiersExport(c.sah, !c.sacd && !c.provisoire));
    }
    // The full set is spelled out because its order matters: the failed-step test relies on
    // LIGNE_SAH.DBF being written last.
    EXPECT_EQ(TdmExport::FichiersExport(true, true),
              QStringList({"PC_CHAP.DBF", "PLAN.DBF", "PLANC.DBF", "ACTIV.DBF", "FBCHAP.DBF", "FBDEP.DBF", "FBREC.DBF",
                           "VANTRIX.DBF", "RUBRIQUE.DBF", "PREVISION.DBF", "EMPLOIS.DBF", "FBSAH.DBF", "LIGNE_SAH.DBF"}));
    // A provisional and an executory export of one year: two zips.
    EXPECT_EQ(QDir(cle.path()).entryList({QStringLiteral("*.zip")}).size(), 2);
}

// The agreement question decides the dates page and the marks the
// provisional budget is computed with; the zip is the provisional one.
TEST_F(ExportAssistant, ProvisionalExportAndTheAgreement)
{
    // Without a result the establishment is offered the provisional budget, which starts with a
    // question about that result.
    Etat(u'1', QString(), QString(), QStringLiteral("O"));
    const QString a1 = QStringLiteral("SELECT MONTANT FROM LIGNES_PROVISOIRES WHERE CHAPITRE_ID = 'A1' AND COMPTE_ID = '6061'");
    answers = {mrNo, mrNo};   // result not known, no agreement
    EXPECT_EQ(Export(), (QList<int>{0, 3}));
    EXPECT_EQ(Value(sacd, a1), QStringLiteral("900.0000"));   // the smaller of 1234.5678 and 900
    EXPECT_TRUE(QFile::exists(cle.filePath(QStringLiteral("Kwen_0000003D_Ex11_Prov.zip"))));

    // Yes: the dates page, then 'O','O'; No to keeping the lines recomputes.
    answers = {mrNo, mrYes, mrNo};
    // The three answers are, in order, result not known, agreement signed, and existing lines not
    // kept.
    EXPECT_EQ(Export(), (QList<int>{0, 1, 3}));
    // The agreement lets the account keep its full 2011 amount instead of the smaller 900. It also
    // proves the recomputation, since lines kept from the first export would still say 900.
    EXPECT_EQ(Value(sacd, a1), QStringLiteral("1234.5678"));
    EXPECT_TRUE(WasShown(QStringLiteral("Il existe déjà un budget provisoire, prêt à être exporté.")));
    // Both exports have the same kind and year, so the second replaces the first under the same
    // name.
    EXPECT_EQ(QDir(cle.path()).entryList({QStringLiteral("*.zip")}),
              QStringList{QStringLiteral("Kwen_0000003D_Ex11_Prov.zip")});
    EXPECT_EQ(TransfertBudget(), QStringLiteral("O"));

    // No account in both years: nothing to export.
    Sql(sacd, QStringLiteral("DELETE FROM LIGNES_BUDGETAIRES WHERE ANNEE = 2010"));
    // The lines of the previous export would otherwise be found again and bring a third question,
    // which the two answers below do not cover.
    Sql(sacd, QStringLiteral("DELETE FROM LIGNES_PROVISOIRES"));
    // The earlier exports have said "terminé", which would defeat the check that this one does
    // not.
    shown.clear();
    answers = {mrNo, mrNo};
    Export();
    EXPECT_TRUE(WasShown(QStringLiteral("Le budget provisoire est constitué de lignes budgétaires existant aussi bien "
                                        "dans le budget en préparation que dans le budget en cours.\rAucune concordance "
                                        "n'ayant été constatée, l'exportation du budget provisoire ne peut se faire.")))
        << ShownTexts().toStdString();
    EXPECT_FALSE(WasShown(QStringLiteral("terminé")));
}

// A step that fails leaves the previous zip as it was and marks the
// transfer as not done; two good exports of one kind leave one zip.
TEST_F(ExportAssistant, FailedStepKeepsThePreviousZip)
{
    // The boarding service must be on, or LIGNE_SAH.DBF would not be part of the set and the step
    // could not fail.
    Etat(u'1', QStringLiteral("A"), QString(), QStringLiteral("O"), true);
    Export();
    Export();
    EXPECT_EQ(QDir(cle.path()).entryList({QStringLiteral("*.zip")}).size(), 1);
    QFile zip(Zip(QStringLiteral("Exec")));
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    // The bytes are kept rather than the date or size, so that even a rewritten zip of equal
    // length would be noticed.
    const QByteArray before = zip.readAll();
    // The same QFile is opened again after the failed export, and opening it twice without closing
    // would fail.
    zip.close();

    // The set's last file cannot be written: a folder holds its name.
    ASSERT_TRUE(QDir().mkpath(WorkFolder() + QStringLiteral("/LIGNE_SAH.DBF")));
    shown.clear();
    Export();
    // The failure comes on the last file, when the others of the set have been written; a partial
    // set must still not reach the zip.
    EXPECT_TRUE(WasShown(QStringLiteral("Impossible de transférer LIGNE_SAH.DBF"))) << ShownTexts().toStdString();
    EXPECT_TRUE(WasShown(QStringLiteral("Transfert non effectué.")));
    // The two good exports before have left 'O', so the mark has to be taken back, not merely left
    // unset.
    EXPECT_EQ(TransfertBudget(), QStringLiteral("N"));
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    EXPECT_EQ(zip.readAll(), before);
    // Files of every name are listed, so an unfinished zip left beside the good one would also
    // show.
    EXPECT_EQ(QDir(cle.path()).entryList(QDir::Files), QStringList{QFileInfo(zip).fileName()});
}

// The boarding recap's captions, written as the assistant's save writes
// them, reach LIGNE_SAH.DBF whole: the label field is as wide as its column.
TEST_F(ExportAssistant, TheBoardingRecapCaptionsAreExportedWhole)
{
    Etat(u'1', QStringLiteral("A"), QString(), QStringLiteral("O"), true);
    // The caption is 54 characters long, so a narrower text field would cut it and fail the
    // comparison.
    const QString libelle = QStringLiteral("Contribution des usagers aux charges de fonctionnement");
    {
        // The block ends the assistant's data objects before the export begins; the export then
        // reads what Valide has left in the database.
        TdmSAH sah(*sacd.dm);
        DonneesAssistantSAH donnees(*sacd.dm, sah);
        donnees.Debute();
        donnees.EcritLignes(QStringLiteral("DCP"), {LigneDeRecap(QStringLiteral("DCP"), libelle, *Montant::parse(u"1105"), 6)},
                            true);
        donnees.Valide();
    }
    Export();
    ASSERT_TRUE(WasShown(QStringLiteral("Transfert du budget exécutoire terminé."))) << ShownTexts().toStdString();
    const QList<QStringList> lignes = Records(ReadZip(Zip(QStringLiteral("Exec"))), QStringLiteral("LIGNE_SAH.DBF"));
    // SetUp has emptied LIGNES_SAH, so the caption's row must be the only record; the fatal check
    // also protects the access to the first one.
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_EQ(lignes[0].mid(0, 2).join(u'|').toStdString(), (QStringLiteral("DCP|") + libelle).toStdString());
}

// A refused readiness check ends the wizard before any file.
TEST_F(ExportAssistant, RefusedReadinessChecks)
{
    // An empty box means that the check refuses without an explanation of its own, so the closing
    // message stands alone.
    struct Case { const char *name; QString spoiler; QString box; };
    const Case cases[] = {
        {"CheckSAH", QStringLiteral("DELETE FROM LIGNES_BUDGETAIRES WHERE GENERATION_AUTO = 'B4'"),
         QStringLiteral("La génération du Service Annexe d'Hébergement n'a pas été effectuée.")},
        {"CheckChargesCommunes",
         QStringLiteral("INSERT INTO charges_communes (ETABLISSEMENT_ID, CHAPITRE_ID, PARTICIPATION_SUPPORT) "
                        "VALUES ('0000003D', 'G ', 100)"),
         QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case has damaged the data, so it is loaded again. This brings back the
        // shared charges that SetUp had removed, hence the second deletion, without which the
        // first check might not be the one refusing.
        Seed(sacd, QStringLiteral("rattache.sql"));
        Sql(sacd, QStringLiteral("DELETE FROM charges_communes"));
        Etat(u'1', QStringLiteral("A"), QString(), QStringLiteral("O"), true);
        // Applied last, on a state that would otherwise pass, so the refusal can be put down to
        // this one statement.
        Sql(sacd, c.spoiler);
        shown.clear();
        TfrmAssistExport wizard(*sacd.dm, *module);
        wizard.show();
        wizard.edFolder->setText(cle.path());
        // A single click is enough: the checks run when the first page is left, and a refusal
        // closes the wizard there.
        QTest::mouseClick(wizard.BtNext, Qt::LeftButton);
        EXPECT_FALSE(wizard.isVisible());
        // Fatal, because taking the last of an empty list is not allowed.
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last().text, QStringLiteral("Impossible de transférer le budget."));
        // CheckSAH shows its reason before the closing message; for the shared charges the count
        // of 1 proves that nothing else was said.
        if (!c.box.isEmpty())
            EXPECT_TRUE(WasShown(c.box)) << ShownTexts().toStdString();
        else
            EXPECT_EQ(shown.size(), 1) << ShownTexts().toStdString();
        EXPECT_TRUE(QDir(cle.path()).entryList(QDir::Files).isEmpty());
    }
}

// The editor: an account split between two codes.
TEST_F(ExportAssistant, ProvisionalEditor)
{
    // A1 6061 900, K1 2154 10, RG 7067 1000.
    ASSERT_EQ(module->CalculBudgetProvisoire(u'N', u'N'), 3);
    // The marks are those the lines were just computed with. The editor is shown rather than run
    // modally, so the test can keep working on it and read its result after it closes.
    TfrmViewNewBudget editor(*sacd.dm, u'N', u'N');
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QTreeWidgetItem *chapitre = editor.NodeDepenses->child(0);
    ASSERT_EQ(chapitre->text(0), QStringLiteral("A1"));
    QTreeWidgetItem *compte = chapitre->child(0);
    ASSERT_EQ(compte->text(0), QStringLiteral("6061"));
    editor.tvBudget->setCurrentItem(compte);
    EXPECT_EQ(editor.lvLignes->topLevelItemCount(), 1);
    // One line without a code holds the whole amount, which is what the splitting below starts
    // from.
    EXPECT_EQ(editor.pnTotal->text(), QStringLiteral("Total : 900.00"));
    // The null-code line takes the code FORM1 and 500; a second line FORM2 300
    // is added through the line dialog, the code typed in lower case.
    editor.lvLignes->setCurrentItem(editor.lvLignes->topLevelItem(0));
    // Armed before the command, because the dialog runs inside its trigger.
    WhenShown<TfrmLinesProv>([](TfrmLinesProv &dialog) {
        dialog.cbGestion->setEditText(QStringLiteral("FORM1"));
        Type(dialog.edMontant, QStringLiteral("500"));
        QTest::mouseClick(dialog.BtOK, Qt::LeftButton);
    });
    // The line drops from 900 to 500, which leaves 400 to distribute and lets another line be
    // added.
    editor.mmModifier->trigger();
    ASSERT_TRUE(editor.btAjouter->isEnabled());
    // FORM1 typed again, not offered as the account uses it already: the
    // table refuses the line, in the real box's own loop, and the dialog stays
    // as typed until the code is corrected.
    const auto tapeCode = [](TfrmLinesProv &dialog, const QString &code) {
        // The code is entered by key presses, as a user would, and the field is emptied first
        // because the same helper later replaces "form1" by "form2".
        dialog.cbGestion->lineEdit()->setFocus();
        dialog.cbGestion->lineEdit()->clear();
        QTest::keyClicks(dialog.cbGestion->lineEdit(), code);
    };
    // Removes the fixture's automatic answers so that the refusal appears in a real message box;
    // they are put back after the case.
    SetMessageDlgResponder(nullptr);
    // The entries run in the order of use: what opens the dialog, the button pressed, what is
    // typed, the message expected, the values that must survive the refusal, the field that must
    // hold the focus, and the correction after which the dialog ends with mrOk.
    RunRefusalCase(
        {"provisional line: a code the account uses already",
         "TfrmLinesProv",
         [&editor] { QTest::mouseClick(editor.btAjouter, Qt::LeftButton); },
         [](QDialog &d) { return static_cast<TfrmLinesProv &>(d).BtOK; },
         [tapeCode](QDialog &d) {
             // The cast is valid because the case is tied to the dialog class named above.
             auto &dialog = static_cast<TfrmLinesProv &>(d);
             EXPECT_EQ(dialog.cbGestion->findText(QStringLiteral("FORM1"), Qt::MatchStartsWith), -1);   // used already
             // Nothing has been entered yet, so the dialog must not be accepted; a click on a
             // disabled button would be ignored.
             EXPECT_FALSE(dialog.BtOK->isEnabled());
             tapeCode(dialog, QStringLiteral("form1"));
             Type(dialog.edMontant, QStringLiteral("300"));
         },
         {},
         {QStringLiteral("Impossible d'insérer l'enregistrement %1 dans LIGNES_PROVISOIRES.").arg(EtabCourant)},
         [](QDialog &d) {
             auto &dialog = static_cast<TfrmLinesProv &>(d);
             // Code and amount are taken together, so a refusal that reset either one would be
             // seen.
             return QStringList{dialog.cbGestion->currentText(), dialog.edMontant->Value().toString()};
         },
         [](QDialog &d) { return Within(static_cast<TfrmLinesProv &>(d).cbGestion, d.focusWidget()); },
         [tapeCode](QDialog &d) { tapeCode(static_cast<TfrmLinesProv &>(d), QStringLiteral("form2")); },
         mrOk});
    // From here on boxes are answered and recorded again, as the check on the unbalanced account
    // needs.
    RepondAuxBoites();
    ASSERT_EQ(editor.lvLignes->topLevelItemCount(), 2);
    // 500 + 300, which is 100 short of the account's 900 and sets up the warning below.
    EXPECT_EQ(editor.TotalLignes(), Montant::fromUnits(800));
    // Read from the table, not from the list on screen: the code typed as "form2" is stored in
    // capitals.
    EXPECT_EQ(Rows(sacd, QStringLiteral("SELECT GESTION_ID, MONTANT FROM LIGNES_PROVISOIRES WHERE COMPTE_ID = '6061' "
                                        "ORDER BY 1")),
              (QList<QStringList>{{"FORM1", "500.0000"}, {"FORM2", "300.0000"}}));

    // Leaving it unbalanced warns, and the selection moves.
    shown.clear();
    editor.tvBudget->setCurrentItem(chapitre);
    EXPECT_TRUE(WasShown(QStringLiteral("Répartition incomplête.")));
    EXPECT_EQ(editor.tvBudget->currentItem(), chapitre);

    // Over its amount: "&Transférer" stops there, the account selected.
    Sql(sacd, QStringLiteral("UPDATE LIGNES_PROVISOIRES SET MONTANT = 600.01 WHERE GESTION_ID = 'FORM2'"));
    // The amount is changed directly in the table, behind the editor, so the transfer has to check
    // stored amounts: 500 + 600.01 = 1100.01 exceeds 900.
    TransfereDepuisRacine(editor);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.tvBudget->currentItem(), compte);
    // Under it: the editor closes with OK.
    Sql(sacd, QStringLiteral("UPDATE LIGNES_PROVISOIRES SET MONTANT = 399.99 WHERE GESTION_ID = 'FORM2'"));
    // 500 + 399.99 = 899.99 is one cent under the 900: an incomplete distribution gets a warning
    // when the account is left, but does not stop the transfer.
    TransfereDepuisRacine(editor);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), int(mrOk));
}

// The catering export: its file, the report of the same figures, its wizard.
TEST_F(ExportAssistant, CateringExport)
{
    // IN0 and IN1 add up to the 1500 expected as the gross boarding amount; the FCSH, ONIL and AR
    // totals feed the overall figure.
    Sql(sacd, QStringLiteral("INSERT INTO TOTAL_SAH (ETABLISSEMENT_ID, SAH_ID, MONTANT_TOTAL) VALUES "
                             "('0000003D', 'IN0', 1000), ('0000003D', 'IN1', 500), ('0000003D', 'FCSH', 80), "
                             "('0000003D', 'ONIL', 20), ('0000003D', 'AR', 50)"));
    Sql(sacd, QStringLiteral("INSERT INTO LIGNES_SAH (ETABLISSEMENT_ID, SAH_ID, MONTANT_1, MONTANT_2, LIGNE_PCC, "
                             "TAUX_MONTANT_GLOBAL, CATEGORIE) VALUES "
                             "('0000003D', 'PCC', 10, 7, 1, NULL, NULL), ('0000003D', 'PCC', 0, 3, 3, NULL, NULL), "
                             "('0000003D', 'PCC', 0, 2, 7, NULL, NULL), ('0000003D', 'PCC', 0, 4, 2, NULL, NULL), "
                             "('0000003D', 'SUB', 5, 10, 0, 'M', 'IN0')"));
    struct Case { const char *resultat; bool global; const char *budget; };
    // The first round is a provisional budget with net amounts, the second an executory one where
    // the contribution is a global amount and no net can be given.
    for (const Case &c : {Case{"", false, "P"}, Case{"A", true, "E"}}) {
        SCOPED_TRACE(c.budget);
        Etat(u'1', QString::fromLatin1(c.resultat), QString(), QString());
        // Touches the PCC rows only and writes NULL as well as 'G', so each round sets the column
        // itself; the SUB row keeps its 'M'.
        Sql(sacd, QStringLiteral("UPDATE LIGNES_SAH SET TAUX_MONTANT_GLOBAL = ? WHERE SAH_ID = 'PCC'"),
            {c.global ? QVariant(QStringLiteral("G")) : QVariant()});
        shown.clear();
        TfrmAssistExportKelvar wizard(*sacd.dm, *module);
        wizard.show();
        wizard.edFolder->setText(cle.path());
        // Drive takes the other wizard's type, so the three pages are passed here by a fixed
        // number of clicks.
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(wizard.BtNext, Qt::LeftButton);
        EXPECT_FALSE(wizard.isVisible());
        EXPECT_TRUE(WasShown(QStringLiteral("Le transfert vers KELVAR est terminé ..."))) << ShownTexts().toStdString();
        // The target is a bare dBase file and not a zip, so the fields and records lie at the top
        // level of the result and the one-argument Records is used.
        const QJsonObject table = ReadZip(cle.filePath(QStringLiteral("FTKELVAR.DBF")));
        const QStringList fields = FieldNames(table);
        ASSERT_EQ(fields.size(), 28);
        EXPECT_EQ(fields.mid(0, 5), QStringList({"ETAB", "ANEX", "BUDGET", "InternatB", "DP_ForfB"}));
        const QList<QStringList> records = Records(table);
        ASSERT_EQ(records.size(), 1);
        const QStringList r = records.first();
        EXPECT_EQ(r.mid(0, 4), QStringList({"0000003D", "2011", c.budget, "1500.0000"}));
        // InternatN = 1500 - 5 x 10 - 1500 x 10 % = 1300; blank under a global amount.
        EXPECT_EQ(r.at(fields.indexOf(QStringLiteral("InternatN"))), c.global ? QString() : QStringLiteral("1300.0000"));
        // These categories have no totals, so their net is a real zero in the first round; under a
        // global amount the field must be blank, which is not the same as zero.
        for (const char *net : {"DP_ForfN", "DP_HForfN", "CM_N", "RP_N"})
            EXPECT_EQ(r.at(fields.indexOf(QLatin1String(net))), c.global ? QString() : QStringLiteral("0.0000")) << net;
        EXPECT_EQ(r.at(fields.indexOf(QStringLiteral("PCCAJOU"))), QStringLiteral("4.0000"));
        EXPECT_EQ(r.at(fields.indexOf(QStringLiteral("PCCDED"))), QStringLiteral("5.0000"));   // lines 3 and 7
        // The 30 matches the AR total of 50 less the 20 under ONIL, which the overall figure then
        // counts separately.
        EXPECT_EQ(r.at(fields.indexOf(QStringLiteral("AR"))), QStringLiteral("30.0000"));
        // 1500 + 20 + 30 - 80
        EXPECT_EQ(r.at(fields.indexOf(QStringLiteral("CNGLOBAL"))), QStringLiteral("1470.0000"));
        EXPECT_EQ(r.at(fields.indexOf(QStringLiteral("CN6011"))), QStringLiteral("0.0000"));

        const QString pdf = cle.filePath(QStringLiteral("kelvar.pdf"));
        module->PrintKelvarPdf(pdf);
        // Runs of blanks are reduced, so a label and the amount aligned far to its right can be
        // searched as one phrase.
        const QString text = squeezeSpaces(pdfPagesText(pdf).join(u'\n'));
        EXPECT_TRUE(text.contains(QStringLiteral("Prévisions budgétaires relatives à l'hébergement à destination de KELVAR")));
        // The title follows the same result as the letter in the BUDGET field: 'A' gives
        // executory, none gives provisional.
        EXPECT_TRUE(text.contains(c.global ? QStringLiteral("Exercice 2011 - Budget exécutoire")
                                           : QStringLiteral("Exercice 2011 - Budget provisoire")));
        // Comparing with the flag checks both directions: the note about missing net amounts must
        // appear in the global round and must be absent from the other.
        EXPECT_EQ(text.contains(QStringLiteral("Montants nets des recettes (2)")), c.global) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("(2) Pas de montant net")), c.global);
        // The same 4 as in PCCAJOU, printed with two decimals where the file has four.
        EXPECT_TRUE(text.contains(QStringLiteral("Ligne globalisée à ajouter 4.00"))) << text.toStdString();
    }
}

// What each window prints: the editor the provisional budget as distributed,
// the assistant's page 2 the voted budget that leaves.
TEST_F(ExportAssistant, PrintedBudgets)
{
    TdmPrintBudget print(*sacd.dm);
    // Runs a print command and returns the text of what it printed. The hook has to be armed
    // first, because the preview opens inside the trigger; accepting the preview is what lets the
    // trigger return, and only then is the PDF read.
    const auto pdfOf = [this](const QString &name, const std::function<void()> &trigger) {
        const QString pdf = cle.filePath(name);
        WhenShown<QPrintPreviewDialog>([pdf](QPrintPreviewDialog &preview) {
            // Format and file name are set on the preview's own printer before print is called, so
            // the pages go to the file and not to a real printer.
            preview.printer()->setOutputFormat(QPrinter::PdfFormat);
            preview.printer()->setOutputFileName(pdf);
            preview.findChild<QPrintPreviewWidget *>()->print();
            preview.accept();
        });
        trigger();
        return squeezeSpaces(pdfPagesText(pdf).join(u'\n'));
    };

    ASSERT_EQ(module->CalculBudgetProvisoire(u'N', u'N'), 3);
    // Gives the account a code that the voted budget does not have there, so finding FORM2 shows
    // that the distribution itself is printed.
    Sql(sacd, QStringLiteral("UPDATE LIGNES_PROVISOIRES SET GESTION_ID = 'FORM2' WHERE COMPTE_ID = '6061'"));
    TfrmViewNewBudget editor(*sacd.dm, u'N', u'N');
    editor.show();
    editor.tvBudget->setCurrentItem(editor.tvBudget->topLevelItem(0));
    ASSERT_TRUE(editor.mmImprimer->isEnabled());
    const QString provisoire = pdfOf(QStringLiteral("provisoire.pdf"), [&editor] { editor.mmImprimer->trigger(); });
    EXPECT_TRUE(provisoire.contains(QStringLiteral("FORM2"))) << provisoire.toStdString();
    EXPECT_TRUE(provisoire.contains(QStringLiteral("900.00"))) << provisoire.toStdString();
    EXPECT_FALSE(provisoire.contains(QStringLiteral("1 234.57")));   // the voted amount of 6061

    // Switched to an executory budget only after the provisional print has been read.
    Etat(u'1', QStringLiteral("A"), QString(), QStringLiteral("O"));
    TfrmAssistExport wizard(*sacd.dm, *module);
    wizard.show();
    wizard.edFolder->setText(cle.path());
    QTest::mouseClick(wizard.BtNext, Qt::LeftButton);
    // An executory budget goes from page 0 straight to page 2; stopping here matters because the
    // print button is pressed next.
    ASSERT_EQ(wizard.nbPages->currentIndex(), 2);
    const QString vote = pdfOf(QStringLiteral("executoire.pdf"), [&wizard] { wizard.btImprimer->click(); });
    // The voted 1234.5678 is rounded to two decimals and its thousands are set apart by a blank.
    EXPECT_TRUE(vote.contains(QStringLiteral("1 234.57"))) << vote.toStdString();
    EXPECT_TRUE(vote.contains(QStringLiteral("FORM1")));
}

// The installer's temporary folder ends with its "\": the default folder has
// one separator between its parts.
TEST_F(ExportAssistant, TheDefaultFolderHasOneSeparatorBetweenItsParts)
{
    DossierInstall = QStringLiteral("C:\\WinTmp\\Kwen\\");
    // Clears the setting on leaving the test, even after a failure, so other tests do not inherit
    // this folder.
    const auto remise = qScopeGuard([] { DossierInstall.clear(); });
    TfrmAssistExport wizard(*sacd.dm, *module);
    // The folder text is made in the constructor, so the setting has to be in place before the
    // wizard is built.
    EXPECT_EQ(wizard.edFolder->text(), QStringLiteral("C:\\WinTmp\\Kwen\\TRANSF\\0000003D\\Kwen"));
}

// "Voulez-vous le créer ?" answered Yes for a folder that cannot be made:
// both wizards say why and stay on their first page.
TEST_F(ExportAssistant, AFolderThatCannotBeMadeIsSaidAndTheWizardStays)
{
    // An empty file named "bloc" takes the place of a folder, so "bloc/envoi" cannot be made on
    // any system.
    QFile bloc(cle.filePath(QStringLiteral("bloc")));
    ASSERT_TRUE(bloc.open(QIODevice::WriteOnly));
    bloc.close();
    const QString dossier = cle.filePath(QStringLiteral("bloc/envoi"));
    const QString attendu = QStringLiteral("Le dossier de transfert %1 ne peut pas être créé : un fichier porte le nom "
                                           "d'un des dossiers du chemin.").arg(dossier);
    // Written against the wizards' common base; the folder field is handed over separately, so one
    // check serves both.
    const auto essai = [&](ExportWizard &wizard, QLineEdit *edFolder) {
        shown.clear();
        wizard.show();
        edFolder->setText(dossier);
        QTest::mouseClick(wizard.BtNext, Qt::LeftButton);
        // Exactly two boxes, the question and then the error; the check is fatal because both are
        // read by position next.
        ASSERT_EQ(shown.size(), 2) << ShownTexts().toStdString();
        // The question mark follows a no-break space, which an ordinary one would not match.
        EXPECT_TRUE(shown[0].text.endsWith(QStringLiteral("Voulez-vous le créer\u00a0?"))) << ShownTexts().toStdString();
        EXPECT_EQ(shown[1].text, attendu);
        EXPECT_EQ(shown[1].kind, int(mkError));
        EXPECT_TRUE(wizard.isVisible());
        // The typed folder also stays in its field, so the user can correct it rather than start
        // again.
        EXPECT_EQ(wizard.nbPages->currentIndex(), 0);
        EXPECT_EQ(edFolder->text(), dossier);
    };
    {
        SCOPED_TRACE("budget");
        TfrmAssistExport wizard(*sacd.dm, *module);
        essai(wizard, wizard.edFolder);
    }
    {
        SCOPED_TRACE("KELVAR");
        TfrmAssistExportKelvar wizard(*sacd.dm, *module);
        essai(wizard, wizard.edFolder);
    }
}

// Without its work folder the export deletes nothing, writes nothing and says why.
TEST_F(ExportAssistant, WithoutItsWorkFolderTheExportStopsAndDeletesNothing)
{
    Etat(u'1', QStringLiteral("A"), QString(), QStringLiteral("O"));
    // A file stands where the work folder's first part must be made.
    QFile obstacle(system.filePath(QStringLiteral("vek")));
    // Opening for writing is enough to create the file, even though nothing is written to it.
    ASSERT_TRUE(obstacle.open(QIODevice::WriteOnly));
    obstacle.close();
    // Files of the set's names in the current folder must stay.
    QTemporaryDir courant;
    ASSERT_TRUE(courant.isValid());
    const QString avant = QDir::currentPath();
    // A deletion with a path that lost its folder would act on the current one, so a temporary
    // folder filled with the set's names takes that role.
    ASSERT_TRUE(QDir::setCurrent(courant.path()));
    // Declared after the temporary folder and so run before its removal: the process has left the
    // folder by the time it is deleted.
    const auto retour = qScopeGuard([&avant] { QDir::setCurrent(avant); });
    const QStringList fichiers = TdmExport::FichiersExport(false, true);
    for (const QString &nom : fichiers) {
        QFile temoin(courant.filePath(nom));
        ASSERT_TRUE(temoin.open(QIODevice::WriteOnly));
        temoin.write("témoin");
    }
    shown.clear();
    Export();
    EXPECT_TRUE(WasShown(QStringLiteral("Impossible de préparer le dossier de travail des échanges")))
        << ShownTexts().toStdString();
    EXPECT_TRUE(WasShown(QStringLiteral("Transfert non effectué.")));
    EXPECT_EQ(TransfertBudget(), QStringLiteral("N"));
    // The directory listing is sorted by name while the set has its own order, so a sorted copy is
    // compared. Equality shows that no file was deleted and that none was added.
    EXPECT_EQ(QDir(courant.path()).entryList(QDir::Files, QDir::Name), [&fichiers] {
        QStringList tries = fichiers;
        tries.sort();
        return tries;
    }());
    // The destination must stay empty too: no zip is started when the work folder cannot be
    // prepared.
    EXPECT_TRUE(QDir(cle.path()).entryList(QDir::Files).isEmpty());
}
