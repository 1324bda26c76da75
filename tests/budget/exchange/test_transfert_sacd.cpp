// The exchange of a budget between an attached establishment and its
// supporting establishment, each in its own database, through the wizards as
// a user drives them: the entry sent and received, the agreement sent back and
// received, the board's result; each zip read back by Python's zipfile and
// dbfread, each row read back against the sender's.
#include "EntryLineRewrite.h"
#include "ExchangeFixture.h"
#include "VekBatchMove.h"

#include "DocumentServices.h"
#include "PdfReadBack.h"
#include "UdmPrintB1.h"
#include "ZipTransfert.h"

#include <QComboBox>
#include <QJsonArray>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>

#include "../entry/DialogDriving.h"
#include "../entry/OverviewRows.h"
#include "ImageComboBox.h"
#include "SelectEtabSACD.h"
#include "UdmSaisie.h"

namespace {

// A value as a dBase file holds it: text without its trailing blanks, dates
// as yyyymmdd, NULL blank.
QString AsDbfText(const QString &value)
{
    // Rows() gives a database null as the text <NULL>, while the file has a blank field, so both
    // must become an empty string to compare equal.
    if (value == QLatin1String("<NULL>"))
        return {};
    // The pattern is anchored at both ends, so only a value that is a date and nothing else is
    // rewritten: 2010-11-15 becomes 20101115. A date followed by a time stays as it is.
    static const QRegularExpression isoDate(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch date = isoDate.match(value);
    if (date.hasMatch())
        return date.captured(1) + date.captured(2) + date.captured(3);
    // Only blanks at the end go: "A1 " becomes "A1", a value made of blanks becomes empty, and
    // leading or inner blanks still count in the comparison.
    QString text = value;
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// Several of the queries have no order by, so their row order means nothing; both sides of a
// comparison pass through here first. The order is that of the joined text, not of numbers, which
// is enough as long as both sides use it. The list is taken by value, so the caller's own stays
// untouched.
QList<QStringList> Sorted(QList<QStringList> rows)
{
    std::sort(rows.begin(), rows.end(), [](const QStringList &a, const QStringList &b) {
        return a.join(u'|') < b.join(u'|');
    });
    return rows;
}

// The records of one file of the zip, as dbfread gives them.
QList<QStringList> Records(const QJsonObject &zip, const QString &file)
{
    QList<QStringList> rows;
    // A file missing from the zip gives an undefined JSON value, whose toArray() is empty, so the
    // result is an empty list and not an error. A caller that needs the file to be there has to
    // check for rows itself.
    for (const QJsonValue &record : zip[QStringLiteral("tables")][file][QStringLiteral("records")].toArray()) {
        QStringList row;
        // toString() gives an empty string for anything but a JSON string. A JSON null therefore
        // compares like a blank field, but a number would be lost: the reader has to hand over its
        // values as text.
        for (const QJsonValue &value : record.toArray())
            row << value.toString();
        rows << row;
    }
    return Sorted(rows);
}

// The names keep the order of the file's header, so comparing the list checks the position of each
// field as well as its name. The name is the first item of each field's description.
QStringList FieldNames(const QJsonObject &zip, const QString &file)
{
    QStringList names;
    for (const QJsonValue &field : zip[QStringLiteral("tables")][file][QStringLiteral("fields")].toArray())
        names << field.toArray().at(0).toString();
    return names;
}

// Gives the names in the order of the archive, and checks on the way that each entry is compressed
// with method 8, which is deflate in the zip format. A wrong method fails the test but does not
// cut the list short.
QStringList EntryNames(const QJsonObject &zip)
{
    QStringList names;
    for (const QJsonValue &entry : zip[QStringLiteral("entries")].toArray()) {
        EXPECT_EQ(entry[QStringLiteral("compression")].toInt(), 8) << entry[QStringLiteral("name")].toString().toStdString();
        names << entry[QStringLiteral("name")].toString();
    }
    return names;
}

QList<QStringList> AsDbf(const QList<QStringList> &rows)
{
    QList<QStringList> converted;
    for (const QStringList &row : rows) {
        QStringList values;
        for (const QString &value : row)
            values << AsDbfText(value);
        converted << values;
    }
    // The sort has to come after the conversion, because the conversion can change the order: a
    // <NULL> sorts differently from the empty string it becomes.
    return Sorted(converted);
}

// Two databases take part: sacd is the attached establishment's, support the supporting one's. The
// helpers here read either side, compare what travelled with its source, or drive the reception
// from the main window; the tests chain them in the order a real exchange follows.
class TransfertSACD : public ExchangeFixture
{
protected:
    // Each file of the entry set against the query that feeds it, on the sender's database.
    void ExpectEntrySetMatchesSender(const QJsonObject &zip)
    {
        const QVariantList etab{kSacd};
        // Rows are compared by position, so each query must give its columns in the order of the
        // file's fields. Each also holds exactly one placeholder, filled with the attached
        // establishment's code.
        const struct { const char *file, *sql; } files[] = {
            {"LB.DBF", "select * from lignes_budgetaires where etablissement_id = ?"},
            {"RE.DBF", "select * from reserves where etablissement_id = ?"},
            {"RL.DBF", "select * from roulements where etablissement_id = ?"},
            {"CU.DBF", "select * from cumuls where etablissement_id = ?"},
            {"CSTE.DBF", "select ETABLISSEMENT_ID, PATRONYME, ADRESSE1, ADRESSE2, CODE_POSTAL, VILLE, TELEPHONE, "
                         "COLLECTIVITE_RAT, LIB_COL_RAT from etablissements where etablissement_id = ?"},
            {"CHAPITRE.DBF", "select * from chapitres where etablissement_id = ?"},
            {"GESTION.DBF", "select etablissement_id, gestion_id, libelle from code_gestions "
                            "where etablissement_id = ? and gestion_id <> ''"},
            {"NOMENCL.DBF", "select * from nomenclatures_marches where etablissement_id = ?"},
            {"RUBRIQUE.DBF", "select * from rubriques_marches where etablissement_id = ?"},
        };
        for (const auto &f : files) {
            SCOPED_TRACE(f.file);
            const QList<QStringList> sent = AsDbf(Rows(sacd, QString::fromLatin1(f.sql), etab));
            // Without this, an empty table and an empty or absent file would compare equal and the
            // check would prove nothing.
            EXPECT_FALSE(sent.isEmpty());
            EXPECT_EQ(Records(zip, QString::fromLatin1(f.file)), sent);
        }
        // The accounts stand outside the table above because they are chosen by type of
        // establishment, 'A', and not by code: their query has no placeholder to fill.
        EXPECT_EQ(Records(zip, QStringLiteral("COMPTE.DBF")),
                  AsDbf(Rows(sacd, QStringLiteral("select compte_id, annee, libelle from plan_comptes "
                                                  "where type_etablissement = 'A'"))));
    }

    // What the supporting establishment holds of 0000003D, each table in one list.
    QList<QStringList> Received()
    {
        // The lines must stay first in the list: ReceptionsReplaceThePairsRowsOnly skips them by
        // their number to compare all that follows.
        QList<QStringList> rows;
        // The last five queries have no condition on the establishment, so an unexpected row of
        // another one in those tables shows up as a difference too.
        for (const char *sql : {
                 "select * from lignes_transferts where etablissement = '0000003D' order by 3, 4, 5, 6",
                 "select * from reserves where etablissement = '0000003D'",
                 "select * from roulements where etablissement = '0000003D'",
                 "select * from cumuls where etablissement = '0000003D'",
                 "select PATRONYME, ADRESSE1, ADRESSE2, CODE_POSTAL, VILLE, TELEPHONE, COLLECTIVITE_RAT, "
                 "LIB_COL_RAT from etab_sacd where etab_id = '0000003D'",
                 "select * from chapitres_sacd order by 1, 2, 3",
                 "select * from plan_comptes_sacd order by 1, 2, 3",
                 "select * from code_gestions_sacd order by 1, 2",
                 "select * from rubriques_marches order by 1, 2",
                 "select * from nomenclatures_marches order by 1, 2, 3"})
            rows += Rows(support, QString::fromLatin1(sql));
        return rows;
    }

    // Each side keeps its own status, and it moves only when that side sends or receives. After
    // the support has sent its agreement, its status is 2 while this one is still 1 until the
    // reception.
    QString Statut() { return Value(sacd, QStringLiteral("select transfert_sacd from etablissements where etablissement_id = '0000003D'")); }
    QString StatutChezSupport()
    {
        return Value(support, QStringLiteral("select transfert from etab_sacd where etab_id = '0000003D'"));
    }

    // Both directions use the attached establishment's subfolder and code, so the agreement sent
    // by the support is found here as well, told apart from the entry by its kind.
    QString ZipOf(const QString &kind) const
    {
        return NomZipTransfert(Subfolder(kSacd), kSacd, kAnnee, kind);
    }

    // "&Réception..." of the attached establishment's main window, the wizard driven.
    void ReceiveThroughMainWindow(int type) { Receive(MainWindow(sacd), type); }
    // Takes the window from the caller, so that a test can receive while other windows of that
    // same main window stand open. The type is the one the wizard is expected to offer first, not
    // one chosen here.
    void Receive(TfrmMain &main, int type)
    {
        // Stays false if the wizard never opens, which the last check of this method turns into a
        // failure.
        bool driven = false;
        // One separator typed after the folder changes nothing.
        const QString folder = cle.path() + u'/';
        // The handler has to be in place before the action is triggered: the check on driven comes
        // right after trigger(), so the wizard must have been shown and driven by the time that
        // call returns.
        WhenShown<TfrmTransfertSACD>([&driven, type, folder](TfrmTransfertSACD &wizard) {
            EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Assistant de réception - Etablissement SACD"));
            EXPECT_EQ(wizard.rgReception.Tag(), type) << "le type reçu est le premier offert";
            driven = Drive(wizard, type, folder);
        });
        QAction *reception = main.findChild<QAction *>(QStringLiteral("mmReceptSACD"));
        ASSERT_NE(reception, nullptr);
        // Triggering a disabled action does nothing, so this check tells a closed menu entry from
        // a wizard that failed to open. A failed ASSERT leaves this method only; the calling test
        // goes on.
        ASSERT_TRUE(reception->isEnabled());
        reception->trigger();
        EXPECT_TRUE(driven);
    }
};

// The steps share one body because each reads what the one before it wrote. In Attached() and
// Supporting() the first argument is 1 to send and 0 to receive; the second is the type of
// transfer: 1 the entry, 2 the agreement, 3 the board's result, 7 the authorities' modification.
// The status of a side takes the number of the type it has just handled.
TEST_F(TransfertSACD, RoundTripBetweenTwoDatabases)
{
    // 1. The attached establishment sends its entry.
    EXPECT_EQ(Attached(1, 1), int(mrOk)) << ShownTexts().toStdString();
    EXPECT_TRUE(WasShown(QStringLiteral("Transfert saisie terminé."))) << ShownTexts().toStdString();
    EXPECT_EQ(Statut(), QStringLiteral("1"));
    EXPECT_EQ(PhaseEditionSACD, QChar(u'A'));
    const QJsonObject entry = ReadZip(ZipOf(QStringLiteral("Saisie")));
    // Compared as lists, so the order of the files in the zip counts as well as their presence.
    EXPECT_EQ(EntryNames(entry), FichiersEnsembleSACD());
    // A dBase field name holds at most ten characters, so the column names arrive cut: MONTANT_DBM
    // becomes MONTANT_DB and TYPE_CHAPITRE becomes TYPE_CHAPI. The selections of the reception
    // have to use these short names.
    EXPECT_EQ(FieldNames(entry, QStringLiteral("LB.DBF")),
              QStringList({"ETABLISSEM", "ANNEE", "CHAPITRE_I", "COMPTE_ID", "GESTION_ID", "MONTANT", "MONTANT_DB",
                           "DATE_SAISI", "GENERATION", "TYPE_CHAPI"}));
    // Two thresholds would have the same name once cut to ten characters; the second is shortened
    // further and ends in _1 to stay distinct.
    EXPECT_EQ(FieldNames(entry, QStringLiteral("NOMENCL.DBF")),
              QStringList({"ETABLISSEM", "CODE_RUBRI", "PROCEDURE_", "SEUIL_EPCP", "SEUIL_EP_1"}));
    // The receivers of other programs read these two by the names and the order they were given.
    EXPECT_EQ(FieldNames(entry, QStringLiteral("GESTION.DBF")), QStringList({"ETABLISSEM", "GESTION_ID", "LIBELLE"}));
    EXPECT_EQ(FieldNames(entry, QStringLiteral("COMPTE.DBF")), QStringList({"COMPTE_ID", "ANNEE", "LIBELLE"}));
    ExpectEntrySetMatchesSender(entry);
    // The totals were recomputed before they went (fixtures/rattache.sql).
    EXPECT_EQ(Records(entry, QStringLiteral("CU.DBF")),
              QList<QStringList>({{"0000003D", "0000003D", "1200.0000", "1334.5679", "300.0000", "834.5679",
                                   "300.0000", "334.5679"}}));
    // Neither the dBase files nor any other working file may stay behind once the zip is written.
    EXPECT_TRUE(Files(WorkFolder()).isEmpty()) << Files(WorkFolder()).join(u'\n').toStdString();

    // 2. The supporting establishment receives it.
    shown.clear();
    EXPECT_EQ(Supporting(0, 1), int(mrOk)) << ShownTexts().toStdString();
    EXPECT_TRUE(WasShown(QStringLiteral("Réception saisie terminée.")));
    EXPECT_EQ(StatutChezSupport(), QStringLiteral("1"));
    // The establishment columns are left out because the two tables differ there:
    // lignes_transferts names both the support and the attached establishment. The first four
    // columns are the year and the three codes, which the order by clauses use by position.
    const QString lineColumns = QStringLiteral("ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT, MONTANT_DBM, "
                                               "DATE_SAISIE, GENERATION_AUTO, TYPE_CHAPITRE");
    // Both sides are read from a database, so AsDbf() is not applied: after the passage through
    // the file, nulls, blanks and all four decimals must be what the sender's own table gives.
    EXPECT_EQ(Rows(support, QStringLiteral("select %1 from lignes_transferts where etablissement_id = '0000002C' "
                                           "and etablissement = '0000003D' order by 1, 2, 3, 4").arg(lineColumns)),
              Rows(sacd, QStringLiteral("select %1 from lignes_budgetaires order by 1, 2, 3, 4").arg(lineColumns)));
    EXPECT_EQ(Rows(support, QStringLiteral("select LIGNE_ID, LIBELLE, MONTANT_BILAN, MONTANT_NA, MONTANT_DEPOT, "
                                           "MONTANT_STOCK, MONTANT_RESERVE, MONTANT_AUTORISE, MONTANT_PROPOSE, PRINT "
                                           "from reserves where etablissement_id = '0000002C' and etablissement = "
                                           "'0000003D'")),
              Rows(sacd, QStringLiteral("select LIGNE_ID, LIBELLE, MONTANT_BILAN, MONTANT_NA, MONTANT_DEPOT, "
                                        "MONTANT_STOCK, MONTANT_RESERVE, MONTANT_AUTORISE, MONTANT_PROPOSE, PRINT "
                                        "from reserves")));
    EXPECT_EQ(Rows(support, QStringLiteral("select * from roulements where etablissement = '0000003D'")),
              QList<QStringList>({{"0000002C", "0000003D", "12000.7500", "3000.0000", "450.1250"}}));
    // There is no condition here, so the support must hold this one row of totals in all, with its
    // own code first and the attached establishment's second.
    EXPECT_EQ(Rows(support, QStringLiteral("select * from cumuls")),
              QList<QStringList>({{"0000002C", "0000003D", "1200.0000", "1334.5679", "300.0000", "834.5679",
                                   "300.0000", "334.5679"}}));
    EXPECT_EQ(Rows(support, QStringLiteral("select PATRONYME, ADRESSE1, ADRESSE2, CODE_POSTAL, VILLE, TELEPHONE, "
                                           "COLLECTIVITE_RAT, LIB_COL_RAT from etab_sacd where etab_id = '0000003D'")),
              Rows(sacd, QStringLiteral("select PATRONYME, ADRESSE1, ADRESSE2, CODE_POSTAL, VILLE, TELEPHONE, "
                                        "COLLECTIVITE_RAT, LIB_COL_RAT from etablissements")));
    // The sender's columns are named in the order of the receiving table, since the select * on
    // the other side is compared by position.
    EXPECT_EQ(Rows(support, QStringLiteral("select * from chapitres_sacd order by 3, 2")),
              Rows(sacd, QStringLiteral("select ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, LIBELLE, TYPE_CHAPITRE, "
                                        "CODE_SERVICE from chapitres order by 3, 2")));
    EXPECT_EQ(Rows(support, QStringLiteral("select COMPTE_ID, ANNEE, LIBELLE from plan_comptes_sacd "
                                           "where etab_id = '0000003D' order by 2, 1")),
              Rows(sacd, QStringLiteral("select COMPTE_ID, ANNEE, LIBELLE from plan_comptes "
                                        "where type_etablissement = 'A' order by 2, 1")));
    // The sending query leaves out the empty management code, so FORM1 is the only row expected.
    EXPECT_EQ(Rows(support, QStringLiteral("select * from code_gestions_sacd")),
              QList<QStringList>({{"0000003D", "FORM1", "Formation des adultes"}}));
    // The last column stays null although the file carries a second threshold: the reception's
    // selection takes four fields of NOMENCL.DBF and stops at SEUIL_EPCP.
    EXPECT_EQ(Rows(support, QStringLiteral("select * from nomenclatures_marches")),
              QList<QStringList>({{"0000003D", "RUB01", "10", "15000.0000", "<NULL>"}}));
    EXPECT_EQ(Rows(support, QStringLiteral("select * from rubriques_marches")),
              QList<QStringList>({{"0000003D", "RUB01", "Fournitures de bureau", "F"}}));
    // Nothing of the support's own nor of its other attached establishment moved.
    EXPECT_EQ(Value(support, QStringLiteral("select count(*) from lignes_transferts where etablissement = '0000004E'")),
              QStringLiteral("1"));
    EXPECT_EQ(Value(support, QStringLiteral("select count(*) from reserves")), QStringLiteral("3"));

    // 3. The supporting establishment sends its agreement; the attached one
    // has meanwhile added a line the agreement does not hold.
    Sql(sacd, QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, "
                             "GESTION_ID, MONTANT, TYPE_CHAPITRE) VALUES ('0000003D', 2011, 'A1 ', '6061   ', "
                             "'FORM1', 9.99, 'D')"));
    // The messages are cleared before each step, so that what is looked for, and what a failure
    // prints, belongs to that step alone.
    shown.clear();
    EXPECT_EQ(Supporting(1, 2), int(mrOk)) << ShownTexts().toStdString();
    EXPECT_TRUE(WasShown(QStringLiteral("Transfert de l'accord saisie terminé.\nAttention, de ne pas oublier")));
    EXPECT_EQ(StatutChezSupport(), QStringLiteral("2"));
    const QJsonObject agreement = ReadZip(ZipOf(QStringLiteral("AcSaisie")));
    EXPECT_EQ(EntryNames(agreement), QStringList{QStringLiteral("LB.DBF")});
    // ETABLISSEMENT_ID and ETABLISSEMENT have the same first ten characters. The first keeps
    // ETABLISSEM, the second becomes ETABLISS_1, so here ETABLISSEM is the support and not the
    // attached establishment as in the entry.
    EXPECT_EQ(FieldNames(agreement, QStringLiteral("LB.DBF")),
              QStringList({"ETABLISSEM", "ETABLISS_1", "ANNEE", "CHAPITRE_I", "COMPTE_ID", "GESTION_ID", "MONTANT",
                           "MONTANT_DB", "DATE_SAISI", "GENERATION", "TYPE_CHAPI"}));
    EXPECT_EQ(Records(agreement, QStringLiteral("LB.DBF")),
              AsDbf(Rows(support, QStringLiteral("select * from lignes_transferts where etablissement = '0000003D' "
                                                 "and annee = 2011"))));
    // The support holds six lines for this establishment, two of 2010 and four of 2011. Only the
    // four of 2011 go into the agreement.
    EXPECT_EQ(Records(agreement, QStringLiteral("LB.DBF")).size(), 4) << "the lines of the fiscal year alone";

    // 4. The attached establishment receives it through "&Réception...": its
    // lines of the year are the agreed ones, its chapter amounts their sums.
    shown.clear();
    ReceiveThroughMainWindow(2);
    EXPECT_TRUE(WasShown(QStringLiteral("Réception accord saisie terminée."))) << ShownTexts().toStdString();
    EXPECT_EQ(Statut(), QStringLiteral("2"));
    // The line of 9.99 added above is in the sender's table only, so a reception that merged
    // instead of replacing would leave five lines of 2011 here and not four.
    EXPECT_EQ(Rows(sacd, QStringLiteral("select %1 from lignes_budgetaires where annee = 2011 order by 1, 2, 3, 4")
                             .arg(lineColumns)),
              Rows(support, QStringLiteral("select %1 from lignes_transferts where etablissement = '0000003D' "
                                           "and annee = 2011 order by 1, 2, 3, 4").arg(lineColumns)));
    // The agreement says nothing of 2010, so the two lines of that year must survive the
    // replacement.
    EXPECT_EQ(Value(sacd, QStringLiteral("select count(*) from lignes_budgetaires where annee = 2010")),
              QStringLiteral("2"));
    // These sums also show that the added line is gone: had it stayed in chapter A1, the total
    // would be 1334.5679 + 9.99 = 1344.5579.
    EXPECT_EQ(Rows(sacd, QStringLiteral("select CHAPITRE_ID, MONTANT_TOTAL, MONTANT_ENCOURS, TYPE_CHAPITRE, "
                                        "MONTANT_AFFECTE, MONTANT_A_AFFECTE from chapitres_montants where annee = 2011 "
                                        "order by 1")),
              QList<QStringList>({{"A1 ", "1334.5679", "1334.5679", "D", "0.0000", "0.0000"},
                                  {"K1 ", "500.0000", "500.0000", "D", "0.0000", "0.0000"},
                                  {"RG ", "1000.0000", "1000.0000", "R", "0.0000", "0.0000"}}));
    // No row may be left in the temp table once the reception is over.
    EXPECT_EQ(Value(sacd, QStringLiteral("select count(*) from temp")), QStringLiteral("0"));

    // 5. The board's result 'M' goes as Result.txt, 6. and is received.
    Sql(support, QStringLiteral("UPDATE ETAB_SACD SET RESULTAT_CA = 'M' WHERE ETAB_ID = '0000003D'"));
    shown.clear();
    EXPECT_EQ(Supporting(1, 3), int(mrOk)) << ShownTexts().toStdString();
    EXPECT_TRUE(WasShown(QStringLiteral("Transfert résultat du C.A. terminé.")));
    EXPECT_EQ(StatutChezSupport(), QStringLiteral("3"));
    // The result travels as a plain text file and not as a zip: one key and its value, ended by a
    // carriage return and a line feed.
    EXPECT_EQ(TestEnvironment::contentOf(Subfolder(kSacd) + QStringLiteral("/Result.txt")), QByteArray("result_ca=M\r\n"));
    shown.clear();
    ReceiveThroughMainWindow(3);
    EXPECT_TRUE(WasShown(QStringLiteral("Réception résultat du C.A. terminée."))) << ShownTexts().toStdString();
    EXPECT_EQ(Statut(), QStringLiteral("3"));
    EXPECT_EQ(Value(sacd, QStringLiteral("select result_ca from etablissements")), QStringLiteral("M"));
    EXPECT_TRUE(Files(WorkFolder()).isEmpty()) << Files(WorkFolder()).join(u'\n').toStdString();
}

// The agreement received while the budget window stands open, the support
// having changed a line: the window shows the chapter amounts the reception
// wrote, and its rows make its section totals.
TEST_F(TransfertSACD, AnOpenBudgetWindowShowsTheReceivedAgreement)
{
    // ASSERT is used for the steps that only prepare the ground, since nothing after them would
    // mean anything if one failed.
    ASSERT_EQ(Attached(1, 1), int(mrOk)) << ShownTexts().toStdString();
    ASSERT_EQ(Supporting(0, 1), int(mrOk)) << ShownTexts().toStdString();
    // Chapter K1 goes from 500 to 650 on the support's side only, so the agreement brings an
    // amount that the attached establishment does not have yet.
    Sql(support, QStringLiteral("UPDATE LIGNES_TRANSFERTS SET MONTANT = 650 WHERE ETABLISSEMENT = '0000003D' "
                                "AND ANNEE = 2011 AND CHAPITRE_ID = 'K1 '"));
    ASSERT_EQ(Supporting(1, 2), int(mrOk)) << ShownTexts().toStdString();

    // The same main window serves to open the budget window and to receive, which is why this test
    // calls Receive() with it.
    TfrmMain &main = MainWindow(sacd);
    TdmSaisie saisie(*sacd.dm);
    RegisterViewBudgetWindow(*sacd.dm);
    ModeFenetres = 41;
    IconesLignes = false;
    main.show();
    // With the timer stopped, no tick can act on the windows while the test compares them.
    main.Timer1->stop();
    auto *window = qobject_cast<TfrmViewBudget *>(main.OuvreFenetre(TFenetre::SaisieBudget));
    ASSERT_NE(window, nullptr);
    const QStringList avant = OverviewRows::Stored(sacd.db->admin(), kSacd, kAnnee);
    OverviewRows::ExpectShows(*window, avant);

    Receive(main, 2);
    EXPECT_TRUE(WasShown(QStringLiteral("Réception accord saisie terminée."))) << ShownTexts().toStdString();
    const QStringList apres = OverviewRows::Stored(sacd.db->admin(), kSacd, kAnnee);
    // Had the stored rows not changed, the next check would pass on a window that was never
    // refreshed.
    EXPECT_NE(apres, avant);
    OverviewRows::ExpectShows(*window, apres);
    // The main window is a member of the fixture and would outlive saisie, a local of this body,
    // so it is released while saisie still exists.
    mainWindow.reset();
}

// Compares the whole of what the support holds after a second reception of the same set, then
// after a transfer that carries the lines alone.
TEST_F(TransfertSACD, ReceptionsReplaceThePairsRowsOnly)
{
    ASSERT_EQ(Attached(1, 1), int(mrOk)) << ShownTexts().toStdString();
    ASSERT_EQ(Supporting(0, 1), int(mrOk)) << ShownTexts().toStdString();
    const QList<QStringList> once = Received();

    // The same set received again gives the same rows, not twice as many.
    ASSERT_EQ(Supporting(0, 1), int(mrOk)) << ShownTexts().toStdString();
    EXPECT_EQ(Received(), once);

    // The authorities' modification: the lines alone travel and are replaced.
    Sql(sacd, QStringLiteral("UPDATE ETABLISSEMENTS SET TRANSFERT_SACD = '6', RESULT_AC = 'M'"));
    Sql(sacd, QStringLiteral("UPDATE LIGNES_BUDGETAIRES SET MONTANT = 1500 WHERE COMPTE_ID = '6061' AND ANNEE = 2011"));
    // This change must not reach the support. Should the modification carry the reserves too, the
    // comparison of the remaining rows below would fail.
    Sql(sacd, QStringLiteral("UPDATE RESERVES SET MONTANT_BILAN = 1"));
    shown.clear();
    // The status 6 and the result 'M' were written by hand because the test does not run the steps
    // between the entry and this modification.
    ASSERT_EQ(Attached(1, 7), int(mrOk)) << ShownTexts().toStdString();
    EXPECT_TRUE(WasShown(QStringLiteral("Transfert modification des A.C. terminé.")));
    EXPECT_EQ(EntryNames(ReadZip(NomZipTransfert(Subfolder(kSacd), kSacd, kAnnee, QStringLiteral("ModifAc")))),
              QStringList{QStringLiteral("LB.DBF")});
    // The support's side is put in the matching state by hand as well, under its own column names.
    Sql(support, QStringLiteral("UPDATE ETAB_SACD SET TRANSFERT = '6', RESULTAT_AUT = 'M' WHERE ETAB_ID = '0000003D'"));
    ASSERT_EQ(Supporting(0, 7), int(mrOk)) << ShownTexts().toStdString();
    QList<QStringList> expected = once;
    QList<QStringList> now = Received();
    // Received() starts with the lines, so skipping this many leaves the other tables. The count
    // is taken after the reception and serves for both lists, because lines are replaced one for
    // one; a different number would shift one of them and fail the comparison.
    const qsizetype lines = Rows(support, QStringLiteral("select count(*) from lignes_transferts where etablissement = "
                                                         "'0000003D'")).first().first().toInt();
    EXPECT_EQ(now.mid(lines), expected.mid(lines)) << "only the pair's lines changed";
    // The update touched each 6061 line of 2011, so the empty management code is needed to pick a
    // single one.
    EXPECT_EQ(Value(support, QStringLiteral("select montant from lignes_transferts where etablissement = '0000003D' "
                                            "and annee = 2011 and compte_id = '6061' and gestion_id = ''")),
              QStringLiteral("1500.0000"));
    EXPECT_EQ(Value(support, QStringLiteral("select transfert from etab_sacd where etab_id = '0000003D'")),
              QStringLiteral("7"));
}

// The reception hands each file's selection straight to its table: the rows
// are those its result file gave when the same selection went through one.
TEST_F(TransfertSACD, ReceivedRowsAreThoseOfTheSelectionsResultFiles)
{
    ASSERT_EQ(Attached(1, 1), int(mrOk)) << ShownTexts().toStdString();
    ASSERT_EQ(Supporting(0, 1), int(mrOk)) << ShownTexts().toStdString();
    const QList<QStringList> direct = Received();

    QTemporaryDir files;
    QString error;
    // All the files are extracted, since each selection below reads its own from this folder. The
    // folder and its content go when the QTemporaryDir leaves scope.
    ASSERT_TRUE(ExtraitEnsemble(ZipOf(QStringLiteral("Saisie")), files.path(), FichiersEnsembleSACD(), &error))
        << error.toStdString();
    TdmTransfert &t = *support.transfert;
    // Each step first deletes the establishment's rows, then loads the file into the table. The
    // nomenclatures are deleted before the headings they refer to and loaded after them, so they
    // take two steps: one without a selection and one without a deletion.
    const struct {
        const char *selection;
        SqlTable *table;
        const char *suppression;
    } steps[] = {
        {"select :AEtab, ETABLISSEM, ANNEE, CHAPITRE_I, COMPTE_ID, GESTION_ID, MONTANT, MONTANT_DB, DATE_SAISI, "
         "GENERATION, TYPE_CHAPI from LB.DBF", t.tbSupportReceiptLines,
         "delete from lignes_transferts where etablissement = '0000003D'"},
        {"select :AEtab, LIGNE_ID, LIBELLE, MONTANT_BI, MONTANT_NA, MONTANT_DE, MONTANT_ST, MONTANT_RE, MONTANT_AU, "
         "MONTANT_PR, PRINT, ETABLISSEM from RE.DBF", t.tbSupportReceiptReserves,
         "delete from reserves where etablissement = '0000003D'"},
        {"select :AEtab, ETABLISSEM, CREDIT_COM, DEBIT_COMP, DEPOT_COMP from RL.DBF", t.tbSupportReceiptRoulements,
         "delete from roulements where etablissement = '0000003D'"},
        {"select :AEtab, ETABLISSEM, SEC1_COURS, SEC1_PREPA, SEC2_COURS, SEC2_PREPA, EXC_COURS, EXC_PREPA from CU.DBF",
         t.tbSupportReceiptCumuls, "delete from cumuls where etablissement = '0000003D'"},
        {"select ETABLISSEM, CHAPITRE_I, ANNEE, LIBELLE, TYPE_CHAPI, CODE_SERVI from CHAPITRE.DBF",
         t.tbSupportReceiptCHAPITRE, "delete from chapitres_sacd where etab_id = '0000003D'"},
        {"select :AEtabSACD, COMPTE_ID, ANNEE, LIBELLE from COMPTE.DBF", t.tbSupportReceiptCOMPTE,
         "delete from plan_comptes_sacd where etab_id = '0000003D'"},
        {"select ETABLISSEM, GESTION_ID, LIBELLE from GESTION.DBF", t.tbSupportReceiptGESTION,
         "delete from code_gestions_sacd where etab_id = '0000003D'"},
        {nullptr, nullptr, "delete from nomenclatures_marches where etablissement_id = '0000003D'"},
        {"select ETABLISSEM, CODE, LIBELLE, CATEGORIE from RUBRIQUE.DBF", t.tbSupportReceiptRUBRIQUE,
         "delete from rubriques_marches where etablissement_id = '0000003D'"},
        {"select ETABLISSEM, CODE_RUBRI, PROCEDURE_, SEUIL_EPCP from NOMENCL.DBF", t.tbSupportReceiptNOMENCL, nullptr},
    };
    for (const auto &step : steps) {
        if (step.suppression)
            Sql(support, QString::fromLatin1(step.suppression));
        if (!step.selection)
            continue;
        SCOPED_TRACE(step.selection);
        TQueryDBF query;
        query.setTablePath(files.path());
        query.setSql(QString::fromLatin1(step.selection));
        // The whole name is compared, without regard to case, so :AEtab gets the support's code
        // while :AEtabSACD falls to the other branch and gets the attached establishment's.
        for (const QString &name : query.paramNames())
            query.setParam(name, name.compare(u"AEtab", Qt::CaseInsensitive) == 0 ? kSupport : kSacd);
        ASSERT_NO_THROW(BatchMoveDataSet(query, *step.table, nullptr, nullptr));
        // Proves that this pass really took the other route; if no file were written, the test
        // would compare the direct route with itself. It must be checked before the result is
        // released.
        EXPECT_TRUE(QFileInfo::exists(query.filePath())) << "the selection went through its result file";
        query.releaseResult();
    }
    // The tables of the steps were emptied of the establishment's rows and filled again. The
    // address row from etab_sacd is not among the steps, so it is still the one of the first
    // reception in both lists.
    EXPECT_EQ(Received(), direct);
}

// An agreement whose codes and types a peer wrote in lower case: the lines
// and chapter amounts received hold them in capitals, as the entry's
// procedure takes them.
TEST_F(TransfertSACD, ReceivedCodesAreStoredInCapitals)
{
    ASSERT_EQ(Attached(1, 1), int(mrOk)) << ShownTexts().toStdString();
    ASSERT_EQ(Supporting(0, 1), int(mrOk)) << ShownTexts().toStdString();
    Sql(support, QStringLiteral("UPDATE LIGNES_TRANSFERTS SET CHAPITRE_ID = LOWER(CHAPITRE_ID), "
                                "GESTION_ID = LOWER(GESTION_ID), TYPE_CHAPITRE = LOWER(TYPE_CHAPITRE) "
                                "WHERE ETABLISSEMENT = '0000003D'"));
    ASSERT_EQ(Supporting(1, 2), int(mrOk)) << ShownTexts().toStdString();
    // Field 3 is CHAPITRE_I, after the two establishments and the year. Without this check, the
    // test could pass because the lower case never reached the file.
    ASSERT_EQ(Records(ReadZip(ZipOf(QStringLiteral("AcSaisie"))), QStringLiteral("LB.DBF")).first().value(3),
              QStringLiteral("a1")) << "the agreement holds the codes in lower case";
    ASSERT_EQ(Attached(0, 2), int(mrOk)) << ShownTexts().toStdString();
    // The first line and chapter amount of the year whose codes or type are not in capitals.
    EXPECT_EQ(Value(sacd, QStringLiteral("select concat_ws('|', chapitre_id, compte_id, gestion_id, type_chapitre) "
                                         "from lignes_budgetaires where annee = 2011 and binary concat(chapitre_id, "
                                         "compte_id, gestion_id, type_chapitre) <> binary upper(concat(chapitre_id, "
                                         "compte_id, gestion_id, type_chapitre))"))
                  .toStdString(),
              "");
    // binary makes the comparison sensitive to case; under a collation that ignores case, a1 would
    // equal A1 and no row could ever be found. An empty answer means that no row differs from its
    // capitals.
    EXPECT_EQ(Value(sacd, QStringLiteral("select concat_ws('|', chapitre_id, type_chapitre) from chapitres_montants "
                                         "where annee = 2011 and binary concat(chapitre_id, type_chapitre) <> "
                                         "binary upper(concat(chapitre_id, type_chapitre))"))
                  .toStdString(),
              "");
    // An empty table would also satisfy the two checks above, so the four lines of the year are
    // counted.
    EXPECT_EQ(Value(sacd, QStringLiteral("select count(*) from lignes_budgetaires where annee = 2011")),
              QStringLiteral("4"));
    Use(sacd);
    EXPECT_EQ(ReecritLigneBudgetaire(*sacd.dm, sacd.db->admin(),
                                     QStringLiteral("annee = 2011 and compte_id = '6064' and gestion_id = 'FORM1'")),
              0);
}

// Here the support's database also holds 0000003D as an establishment of its own. Its headings and
// nomenclatures are then its own data and must not be replaced by those of the zip, while the
// lines are received as usual.
TEST_F(TransfertSACD, AnAttachedEstablishmentOfThisDatabaseKeepsItsProcurement)
{
    Sql(support, QStringLiteral("INSERT INTO ETABLISSEMENTS (ETABLISSEMENT_ID, PATRONYME) VALUES ('0000003D', 'ICI')"));
    Sql(support, QStringLiteral("INSERT INTO RUBRIQUES_MARCHES VALUES ('0000003D', 'MIENNE', 'Rubrique locale', 'T')"));
    ASSERT_EQ(Attached(1, 1), int(mrOk)) << ShownTexts().toStdString();
    ASSERT_EQ(Supporting(0, 1), int(mrOk)) << ShownTexts().toStdString();
    // In the round trip the same set brings RUB01 into this table; here only the local heading may
    // be found, neither deleted nor joined by the received one.
    EXPECT_EQ(Rows(support, QStringLiteral("select * from rubriques_marches")),
              QList<QStringList>({{"0000003D", "MIENNE", "Rubrique locale", "T"}}));
    EXPECT_EQ(Value(support, QStringLiteral("select count(*) from nomenclatures_marches")), QStringLiteral("0"));
    // Two lines of 2010 and four of 2011: the entry is received whole even though the procurement
    // tables are left alone.
    EXPECT_EQ(Value(support, QStringLiteral("select count(*) from lignes_transferts where etablissement = '0000003D'")),
              QStringLiteral("6"));
}

// The received lines printed from "&Visualisation...", read back from the PDF:
// each amount in its column, the two totals.
TEST_F(TransfertSACD, ReceivedLinesReport)
{
    ASSERT_EQ(Attached(1, 1), int(mrOk)) << ShownTexts().toStdString();
    ASSERT_EQ(Supporting(0, 1), int(mrOk)) << ShownTexts().toStdString();
    TfrmMain &main = MainWindow(support);
    // The working date is fixed because the report prints it: the page must read 15/11/2010
    // whatever the day of the run.
    DateTravail = QDateTime(QDate(2010, 11, 15), QTime(9, 30));
    const QString pdf = cle.filePath(QStringLiteral("visualisation.pdf"));
    // Both handlers are set before the action is triggered, as the choice of the establishment and
    // the preview open one after the other within that single call.
    WhenShown<TfrmSelectEtabSACD>([](TfrmSelectEtabSACD &dialog) {
        EXPECT_EQ(dialog.cbEtabSACD->count(), 2);
        dialog.cbEtabSACD->setCurrentIndex(dialog.cbEtabSACD->findText(QStringLiteral("0000003D")));
        QTest::mouseClick(dialog.BtOK, Qt::LeftButton);
    });
    QString caption;
    // The preview's printer is turned to a PDF file before print() is called, so nothing goes to a
    // real printer. accept() then closes the preview, and caption keeps its title for the check
    // after the handler has ended.
    WhenShown<QPrintPreviewDialog>([pdf, &caption](QPrintPreviewDialog &preview) {
        caption = preview.windowTitle();
        preview.printer()->setOutputFormat(QPrinter::PdfFormat);
        preview.printer()->setOutputFileName(pdf);
        preview.findChild<QPrintPreviewWidget *>()->print();
        preview.accept();
    });
    QAction *visualisation = main.findChild<QAction *>(QStringLiteral("mmVisuSACD"));
    ASSERT_TRUE(visualisation && visualisation->isEnabled());
    visualisation->trigger();
    EXPECT_EQ(caption, QStringLiteral("Réception des Lignes Budgétaires - SACD"));

    const QStringList pages = pdfPagesText(pdf);
    // The page is read through first() below, so the test must stop here if the report gave no
    // page.
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = pages.first().split(u'\n');
    // Gives the first line that holds the text, or an empty string if none does. The spacing of
    // the line is kept, because the checks on columns compare character positions.
    const auto lineWith = [&lines](const QString &text) {
        for (const QString &line : lines)
            if (line.contains(text))
                return line;
        return QString();
    };
    const QString heads = lineWith(QStringLiteral("Ouvertures de crédits"));
    ASSERT_FALSE(heads.isEmpty()) << pages.first().toStdString();
    // The position of this heading is the border between the two columns of amounts: an expense
    // must start before it, a receipt around it or after.
    const qsizetype recettes = heads.indexOf(QStringLiteral("Prévisions de recettes"));
    // An expense under the credits, a receipt under the forecasts of receipts.
    const QString depense = lineWith(QStringLiteral("6064"));
    EXPECT_TRUE(depense.contains(QStringLiteral("FORM1")));
    EXPECT_LT(depense.indexOf(QStringLiteral("100.00")), recettes) << depense.toStdString();
    const QString recette = lineWith(QStringLiteral("7067"));
    // A wide amount may begin a little to the left of its heading, so up to five characters are
    // allowed.
    EXPECT_GE(recette.indexOf(QStringLiteral("1 000.00")), recettes - 5) << recette.toStdString();
    const QString totaux = squeezeSpaces(lineWith(QStringLiteral("Totaux")));
    // The expenses of 2011 are 1334.5679 for chapter A1 and 500.0000 for K1, that is 1834.5679,
    // printed as 1 834.57. The receipts are the 1000.0000 of chapter RG. Runs of spaces are
    // squeezed first, as their length depends on the layout.
    EXPECT_EQ(totaux.trimmed(), QStringLiteral("Totaux 1 834.57 1 000.00")) << pages.first().toStdString();
    const QString page = squeezeSpaces(pages.first());
    // The texts hold accents, so they are converted from UTF-8; read as Latin-1, "Académie" would
    // never be found.
    for (const char *text : {"Académie de VERSAILLES", "Exercice 2011", "Etablissement : 0000003D",
                             "Préparation du budget le 15/11/2010", "Page n° 1"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(text))) << text << "\n" << pages.first().toStdString();
}

} // namespace
