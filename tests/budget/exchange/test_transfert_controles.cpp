// What the exchange refuses and how it fails: one table of bad input, each
// case leaving every table and status as it was and no file outside the work
// folder; a step failing half-way through a reception rolled back on both
// sides; and the kinds each wizard offers from the statuses.
#include "ExchangeFixture.h"

#include "DbfFixtures.h"
#include "DbfReader.h"
#include "FileSizeLimit.h"
#include "DataModuleHelpers.h"
#include "ZipArchive.h"
#include "ZipTransfert.h"

#include <functional>

namespace {

// The files of a set, by name, as bytes.
using Set = QList<std::pair<QString, QByteArray>>;

// A dBase file rewritten through the family's writer: its fields changed
// by `fields`, its rows by `rows`.
QByteArray Rewritten(const QString &scratch, const QByteArray &dbf, const std::function<void(QList<DbfField> &)> &fields,
                     const std::function<void(QList<QVariantList> &)> &rows)
{
    // Each call reuses the same two names in the scratch folder. Opening for writing empties the
    // earlier in.dbf, and the bytes are returned as a copy, so one case can call this several
    // times.
    const QString in = scratch + QStringLiteral("/in.dbf");
    const QString out = scratch + QStringLiteral("/out.dbf");
    QFile file(in);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(dbf) == dbf.size());
    // Closed before the reader opens the same path, so that the bytes still buffered in QFile are
    // on disk by then.
    file.close();
    DbfReader reader(in);
    reader.open();
    QList<DbfField> definitions;
    for (int i = 0; i < reader.fieldCount(); ++i)
        definitions << reader.dbfField(i);
    QList<QVariantList> records;
    for (reader.first(); !reader.eof(); reader.next()) {
        QVariantList record;
        for (int i = 0; i < reader.fieldCount(); ++i)
            record << reader.value(i);
        records << record;
    }
    // The copy keeps the old field order, the one the values in `records` still follow. Without
    // it, once `fields` has removed a field, a column number could no longer be matched to its
    // value.
    const QList<DbfField> before = definitions;
    fields(definitions);
    // Values follow their field by name.
    QList<QVariantList> moved;
    for (const QVariantList &record : std::as_const(records)) {
        QVariantList values;
        for (const DbfField &field : std::as_const(definitions)) {
            // -1 stands for a field that was not in the source table. It gets a null QVariant, so
            // a field added or renamed by `fields` starts empty in each row. With MONTANT removed,
            // nothing looks up its old value, which drops out of the row.
            qsizetype at = -1;
            for (qsizetype i = 0; i < before.size(); ++i)
                if (before[i].name == field.name)
                    at = i;
            values << (at < 0 ? QVariant() : record[at]);
        }
        moved << values;
    }
    // Rows are edited last, once they are in the new layout: a column number used in `rows` counts
    // the fields as `fields` left them, not as they stood in the source file.
    rows(moved);
    writeDbfTable(out, definitions, moved);
    return TestEnvironment::contentOf(out);
}


// Runs real exchanges to get genuine zips, damages them, and compares both databases and the files
// before and after the refused operation. The zips are handled as ordered lists, so the tests can
// reach an entry by position as well as by name.
class TransfertControles : public ExchangeFixture
{
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function. Without
        // this test the rest of this SetUp would still run on a fixture that is not ready.
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(model.isValid());
    }

    // The attached establishment's entry, sent as kind 1. The agreement below is the supporting
    // establishment's reply, sent as kind 2. Both lie in the same subfolder and differ by the last
    // part of the name.
    QString EntryZip() const { return NomZipTransfert(Subfolder(kSacd), kSacd, kAnnee, QStringLiteral("Saisie")); }
    QString AgreementZip() const
    {
        return NomZipTransfert(Subfolder(kSacd), kSacd, kAnnee, QStringLiteral("AcSaisie"));
    }

    // The files of a zip the program wrote.
    static Set Unzip(const QString &file)
    {
        // EXPECT and not ASSERT in this function, since ASSERT can only be used where nothing is
        // returned. After a failed open the set comes back empty or partial, and the test goes on.
        Set set;
        ZipArchive zip;
        EXPECT_TRUE(zip.open(file, ZipArchive::Mode::Read)) << zip.errorString().toStdString();
        for (const ZipArchive::Entry &entry : zip.entries()) {
            QByteArray bytes;
            EXPECT_TRUE(zip.read(entry.index, &bytes));
            set.append({entry.name, bytes});
        }
        return set;
    }

    // Writes the set as a new zip, in the order of the list. A failing ASSERT leaves only this
    // function: the calling test is marked as failed but carries on.
    static void Zip(const QString &file, const Set &set)
    {
        // The old file goes first, so that the zip holds the entries of the set and nothing left
        // from the earlier one.
        QFile::remove(file);
        ZipArchive zip;
        ASSERT_TRUE(zip.open(file, ZipArchive::Mode::Update));
        for (const auto &[name, bytes] : set)
            ASSERT_TRUE(zip.addData(bytes, name)) << zip.errorString().toStdString();
        ASSERT_TRUE(zip.commit()) << zip.errorString().toStdString();
    }

    // Gives the bytes inside the set itself, so assigning to the result changes the set. Names are
    // compared with their case. Use the reference at once: adding to the set or copying it can
    // make it point to the wrong data.
    static QByteArray &FileOf(Set &set, const QString &name)
    {
        for (auto &[entry, bytes] : set)
            if (entry == name)
                return bytes;
        // Something must be returned when the name is missing. This one object is shared by all
        // calls, so whatever is written to it stays for the next miss, but the test has failed by
        // then.
        static QByteArray none;
        ADD_FAILURE() << name.toStdString();
        return none;
    }

    // What a refused operation must leave: every table of both databases,
    // and every file but those of the work folder.
    struct State
    {
        // The tests compare the three lists one at a time, so that a failure shows which database,
        // or the files, changed.
        QStringList sacdTables, supportTables, files;
        bool operator==(const State &) const = default;
    };
    // Take it after the bad input is in place and just before the operation. Taken earlier, it
    // would count the test's own zips and status updates as changes.
    State Now() const
    {
        QStringList files = Files(cle.path()) + Files(programme.path());
        // The slash after the folder name keeps a neighbour in the list: with a work folder
        // "Transf", a file under "Transf2" would otherwise be left out as well.
        for (const QString &file : Files(system.path()))
            if (!file.startsWith(WorkFolder() + u'/'))
                files << file;
        return {Snapshot(sacd), Snapshot(support), files};
    }

    // Scratch space for Rewritten, in a temporary folder of its own that Now() does not list, so
    // in.dbf and out.dbf never show up as a difference.
    QTemporaryDir model;
};

// One row of the table of refusals. The name is more than a label: the loop reads it to choose the
// damage done to a file after the zips are written, so renaming a case can disarm it.
struct BadInput
{
    const char *name;
    bool atSupport;            // received by the supporting establishment, else by the attached one
    // The kind of exchange given to the wizard. Kind 3 also makes the loop set another status at
    // the attached side.
    int type;
    const char *message;       // part of the error shown
    // Edits this case's own copies of the two sets before they are zipped. It is null when the
    // damage cannot be expressed as entries, such as a truncated or missing zip, or a bad
    // Result.txt.
    std::function<void(const QString &scratch, const QString &work, Set &entry, Set &agreement)> prepare;
};

// Each case starts from the same good exchange, spoils one thing, runs one reception and expects
// its message, with nothing changed. The cases share the databases, so a case that did change
// something would also disturb those after it.
TEST_F(TransfertControles, BadInputChangesNothing)
{
    // One full round makes the material: the attached side sends its entry, the supporting side
    // takes it in, then sends its agreement. In these calls the first number is the direction, 1
    // to send and 0 to receive, and the second is the kind.
    ASSERT_EQ(Attached(1, 1), int(mrOk)) << ShownTexts().toStdString();
    ASSERT_EQ(Supporting(0, 1), int(mrOk)) << ShownTexts().toStdString();
    ASSERT_EQ(Supporting(1, 2), int(mrOk)) << ShownTexts().toStdString();
    // Read once, before the loop overwrites both zips. Later cases could not get the good content
    // back from the disk.
    const Set goodEntry = Unzip(EntryZip());
    const Set goodAgreement = Unzip(AgreementZip());
    const QString subfolder = Subfolder(kSacd);

    // The cases rely on the order of the files in the zips: entry[0] is LB.DBF and entry[1] holds
    // the establishment's number. The double is added as "lb.dbf" in small letters, so it also
    // requires names to be compared without regard to case.
    const QList<BadInput> cases = {
        {"une entrée ../LB.DBF", true, 1, "n'est pas un simple nom de fichier",
         [](const QString &, const QString &, Set &entry, Set &) { entry[0].first = QStringLiteral("../LB.DBF"); }},
        {"une entrée absolue", true, 1, "n'est pas un simple nom de fichier",
         [](const QString &, const QString &work, Set &entry, Set &) { entry[0].first = work + QStringLiteral("/LB.DBF"); }},
        {"un nom inattendu", true, 1, "n'appartient pas à l'envoi attendu",
         [](const QString &, const QString &, Set &entry, Set &) { entry.append({QStringLiteral("LISEZMOI.TXT"), "bonjour"}); }},
        {"un nom en double", true, 1, "y figure deux fois",
         [](const QString &, const QString &, Set &entry, Set &) { entry.append({QStringLiteral("lb.dbf"), entry[0].second}); }},
        {"un zip tronqué", true, 1, "ne peut pas être reçu", nullptr},
        {"l'envoi d'un autre établissement", true, 1, "concerne l'établissement 0000004E et non 0000003D",
         [](const QString &, const QString &, Set &entry, Set &) {
             // Both numbers have eight characters, so the bytes can be replaced in place: dBase
             // records have a fixed width, and a longer or shorter text would shift the fields
             // after it.
             entry[1].second.replace(QByteArray("0000003D"), QByteArray("0000004E"));
         }},
        {"LB.DBF sans MONTANT", true, 1, "ne contient pas le champ MONTANT",
         [](const QString &scratch, const QString &, Set &entry, Set &) {
             // The table stays well formed and merely lacks a column, so the refusal has to come
             // from the check of the fields and not from reading the file.
             entry[0].second = Rewritten(scratch, 
                 entry[0].second, [](QList<DbfField> &f) { f.removeIf([](const DbfField &d) { return d.name == u"MONTANT"; }); },
                 [](QList<QVariantList> &) {});
         }},
        {"un fichier qui n'est pas une table", true, 1, "n'est pas une table dBase valide",
         [](const QString &, const QString &, Set &entry, Set &) { entry[2].second = "ceci n'est pas une table"; }},
        {"un envoi de retour vide", false, 2, "ne contient aucun enregistrement",
         [](const QString &scratch, const QString &, Set &, Set &agreement) {
             // The fields are kept and the rows cleared: a valid dBase table with no record in it,
             // which is a different case from an unreadable file.
             agreement[0].second = Rewritten(scratch, agreement[0].second, [](QList<DbfField> &) {},
                                               [](QList<QVariantList> &rows) { rows.clear(); });
         }},
        {"un retour d'un autre exercice", false, 2, "concerne l'exercice 2010 et non 2011",
         [](const QString &scratch, const QString &, Set &, Set &agreement) {
             agreement[0].second = Rewritten(scratch, agreement[0].second, [](QList<DbfField> &) {}, [](QList<QVariantList> &rows) {
                 // Column 2, the third field, holds the year. Only the first row is changed, so
                 // one row of another year must be enough to refuse the set.
                 rows[0][2] = 2010;
             });
         }},
        {"un zip introuvable", true, 1, "Le fichier de transfert est introuvable en ", nullptr},
        {"Result.txt sans sa clé", false, 3, "Le résultat ne correspond pas au transfert effectué", nullptr},
        {"Result.txt avec X", false, 3, "Le résultat ne correspond pas au transfert effectué", nullptr},
    };
    for (const BadInput &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        // Copies, so that what `prepare` does to one case does not reach the next.
        Set entry = goodEntry, agreement = goodAgreement;
        if (c.prepare)
            c.prepare(model.path(), WorkFolder(), entry, agreement);
        // Both zips are written again for every case, even the one that is not touched, because
        // the case before may have left a spoiled, cut or deleted file.
        Zip(EntryZip(), entry);
        Zip(AgreementZip(), agreement);
        // The last two cases write this file, so each case starts without it.
        QFile::remove(subfolder + QStringLiteral("/Result.txt"));
        if (name == u"un zip tronqué") {
            // Half of the file is kept. A zip has its directory of entries at the end, so the cut
            // removes what a reader needs to find them.
            const QByteArray bytes = TestEnvironment::contentOf(EntryZip());
            QFile file(EntryZip());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes.left(bytes.size() / 2));
        } else if (name == u"un zip introuvable") {
            QFile::remove(EntryZip());
        } else if (name.startsWith(QLatin1String("Result.txt"))) {
            // Two ways to be wrong for kind 3, which expects result_ca. The case whose name ends
            // in X gets the right key with an unusable value; the other gets a usable value, M,
            // under the key result_ac.
            const QByteArray content = name.endsWith(u'X') ? "result_ca=X\r\n" : "result_ac=M\r\n";
            // Not closed by hand: the file is flushed and closed when the block ends, before the
            // wizard is run.
            QFile file(subfolder + QStringLiteral("/Result.txt"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // The opening round and its statuses must not decide the outcome. The attached side offers
        // kind 2 at status 1 and kind 3 at status 2, so the status is set to match the kind;
        // otherwise the wizard would not offer the reception under test.
        Sql(sacd, QStringLiteral("UPDATE ETABLISSEMENTS SET TRANSFERT_SACD = ?"), {c.type == 3 ? "2" : "1"});
        Sql(support, QStringLiteral("UPDATE ETAB_SACD SET TRANSFERT = '1' WHERE ETAB_ID = '0000003D'"));
        // WasShown would otherwise find a message left by an earlier case or by the opening round.
        shown.clear();
        const State before = Now();

        const int result = c.atSupport ? Supporting(0, c.type) : Attached(0, c.type);

        EXPECT_EQ(result, int(mrNone)) << "l'assistant reste ouvert";
        EXPECT_TRUE(WasShown(QString::fromUtf8(c.message))) << ShownTexts().toStdString();
        if (name == u"un zip introuvable") {
            // Equality here, where the other cases look for a part of the text: the folder must be
            // named in full and no other message may be shown.
            EXPECT_EQ(ShownTexts(), QStringLiteral("Le fichier de transfert est introuvable en %1.").arg(subfolder));
        }
        EXPECT_FALSE(WasShown(QStringLiteral("terminée."))) << ShownTexts().toStdString();
        const State after = Now();
        EXPECT_EQ(after.sacdTables, before.sacdTables);
        EXPECT_EQ(after.supportTables, before.supportTables);
        EXPECT_EQ(after.files, before.files);
        // Looks at the place where the entry named ../LB.DBF would end up if its path were
        // followed.
        EXPECT_FALSE(QFileInfo::exists(system.path() + QStringLiteral("/vek/Transf/LB.DBF")));
        // Now() leaves the work folder out, so it needs a check of its own: a refused reception
        // must also remove what it unpacked there.
        EXPECT_TRUE(Files(WorkFolder()).isEmpty()) << Files(WorkFolder()).join(u'\n').toStdString();
    }
}

// A table refuses a row half-way: at the supporting establishment a reserve
// label too long after the lines were replaced, at the attached one a line
// twice after its lines and amounts were deleted. Both roll everything back.
TEST_F(TransfertControles, AStepFailingMidReceptionRollsBack)
{
    ASSERT_EQ(Attached(1, 1), int(mrOk)) << ShownTexts().toStdString();
    ASSERT_EQ(Supporting(0, 1), int(mrOk)) << ShownTexts().toStdString();
    ASSERT_EQ(Supporting(1, 2), int(mrOk)) << ShownTexts().toStdString();

    Set entry = Unzip(EntryZip());
    // The new amount has the same nine characters, so the record keeps its layout. It marks the
    // lines of this entry: finding 4321.0000 in the database afterwards would mean that the
    // replaced lines had stayed.
    FileOf(entry, QStringLiteral("LB.DBF")).replace(QByteArray("1234.5678"), QByteArray("4321.0000"));
    // LIBELLE is widened to 40 in the file so that it can carry a text too long for the column of
    // RESERVES. The error then comes from the table, after the lines have been written.
    FileOf(entry, QStringLiteral("RE.DBF")) = Rewritten(model.path(),
        FileOf(entry, QStringLiteral("RE.DBF")),
        [](QList<DbfField> &fields) {
            for (DbfField &f : fields)
                if (f.name == u"LIBELLE")
                    f.width = 40;
        },
        [](QList<QVariantList> &rows) { rows[0][2] = QStringLiteral("Une désignation bien trop longue pour sa colonne"); });
    Zip(EntryZip(), entry);
    Set agreement = Unzip(AgreementZip());
    // The first row is added again at the end, so the rows before it go in and the second copy
    // breaks the key.
    agreement[0].second = Rewritten(model.path(), agreement[0].second, [](QList<DbfField> &) {},
                                    [](QList<QVariantList> &rows) { rows.append(rows.first()); });
    Zip(AgreementZip(), agreement);
    // The opening round moved the statuses on. They are set back so that each side can receive the
    // same kind of file again.
    Sql(sacd, QStringLiteral("UPDATE ETABLISSEMENTS SET TRANSFERT_SACD = '1'"));
    Sql(support, QStringLiteral("UPDATE ETAB_SACD SET TRANSFERT = '1' WHERE ETAB_ID = '0000003D'"));
    const State before = Now();

    shown.clear();
    EXPECT_EQ(Supporting(0, 1), int(mrNone));
    EXPECT_TRUE(WasShown(QStringLiteral("Impossible de \"Réception des réserves\""))) << ShownTexts().toStdString();
    // The value is placed in the received set's own file, never in a work file.
    EXPECT_TRUE(WasShown(QStringLiteral("de l'enregistrement n° 1 de RE.DBF ne convient pas à la colonne LIBELLE de la "
                                        "table RESERVES")))
        << ShownTexts().toStdString();
    EXPECT_FALSE(ShownTexts().contains(QStringLiteral(".tmp"))) << ShownTexts().toStdString();
    // Cleared between the two sides, so that the checks below cannot be met by the first side's
    // messages.
    shown.clear();
    EXPECT_EQ(Attached(0, 2), int(mrNone));
    EXPECT_TRUE(WasShown(QStringLiteral("Impossible de faire \"Intégration des lignes budgétaires\"")))
        << ShownTexts().toStdString();
    // The line received twice is told by its key.
    EXPECT_TRUE(WasShown(QStringLiteral("La table LIGNES_BUDGETAIRES a déjà une ligne de la clé « 0000003D-2011-")))
        << ShownTexts().toStdString();
    const State after = Now();
    EXPECT_EQ(after.sacdTables, before.sacdTables);
    EXPECT_EQ(after.supportTables, before.supportTables);
    EXPECT_EQ(after.files, before.files);
    // The snapshots already cover this row. Here the amount itself is read: 1234.5678 from the
    // first entry, not the 4321.0000 of the one rolled back.
    EXPECT_EQ(Value(support, QStringLiteral("select montant from lignes_transferts where compte_id = '6061' and "
                                            "annee = 2011 and gestion_id = ''")),
              QStringLiteral("1234.5678"));
}

// Inside a transaction its caller holds (the export takes the answer in
// first), a failed reception undoes its own work only: the caller's earlier
// change and its transaction stay.
TEST_F(TransfertControles, AReceptionInACallersTransactionUndoesItsOwnWorkOnly)
{
    ASSERT_EQ(Attached(1, 1), int(mrOk)) << ShownTexts().toStdString();
    ASSERT_EQ(Supporting(0, 1), int(mrOk)) << ShownTexts().toStdString();
    ASSERT_EQ(Supporting(1, 2), int(mrOk)) << ShownTexts().toStdString();
    Set agreement = Unzip(AgreementZip());
    agreement[0].second = Rewritten(model.path(), agreement[0].second, [](QList<DbfField> &) {},
                                    [](QList<QVariantList> &rows) { rows.append(rows.first()); });
    Zip(AgreementZip(), agreement);

    TdmMain &dm = *sacd.dm;
    dm.StartTrans();
    // LYON stands for the caller's own work. It has to survive the failed reception, then go with
    // the caller's rollback.
    ExecuteRequete(*sacd.transfert->tqInsertion, QStringLiteral("update etablissements set ville = 'LYON'"), {});
    EXPECT_EQ(Attached(0, 2), int(mrNone));
    // Stops the test if the reception ended the transaction: the reads and the Rollback below
    // would then prove nothing.
    ASSERT_TRUE(dm.InTransaction());
    // Reads through the data module's own connection, the one holding the transaction, where the
    // change not yet committed can be seen.
    const auto value = [&dm](const char *sql) {
        return DataModuleHelpers::FirstValue(dm.MyConnection(), QString::fromLatin1(sql), {}).toString();
    };
    EXPECT_EQ(value("select ville from etablissements"), QStringLiteral("LYON"));
    // The reception deletes the year's lines before inserting those received. Four lines still
    // there mean that the deletion was undone too, without waiting for the caller's rollback.
    EXPECT_EQ(value("select count(*) from lignes_budgetaires where annee = 2011"), QStringLiteral("4"));
    EXPECT_EQ(value("select count(*) from temp"), QStringLiteral("0"));
    EXPECT_EQ(value("select transfert_sacd from etablissements"), QStringLiteral("1"));
    dm.Rollback();
    // PARIS is back, so the reception had not committed the caller's change on its way.
    EXPECT_EQ(Value(sacd, QStringLiteral("select ville from etablissements")), QStringLiteral("PARIS"));
}

// An answer is never written over the user's No, nor sent empty; a status
// update that fails does not undo the operation.
TEST_F(TransfertControles, AnswersSendNothingTheyShouldNot)
{
    // No lines received for the year: no agreement.
    Sql(support, QStringLiteral("UPDATE ETAB_SACD SET TRANSFERT = '1' WHERE ETAB_ID = '0000003D'"));
    EXPECT_EQ(Supporting(1, 2), int(mrNone));
    EXPECT_TRUE(WasShown(QStringLiteral("l'accord n'est pas envoyé"))) << ShownTexts().toStdString();
    EXPECT_TRUE(Files(cle.path()).isEmpty());
    EXPECT_EQ(Value(support, QStringLiteral("select transfert from etab_sacd where etab_id = '0000003D'")),
              QStringLiteral("1"));

    // The board's result over an earlier Result.txt: No keeps it, sends nothing.
    Sql(support, QStringLiteral("UPDATE ETAB_SACD SET TRANSFERT = '2', RESULTAT_CA = 'M' WHERE ETAB_ID = '0000003D'"));
    QDir().mkpath(Subfolder(kSacd));
    QFile earlier(Subfolder(kSacd) + QStringLiteral("/Result.txt"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("result_ca=A\r\n");
    earlier.close();
    shown.clear();
    // A single No for the first question. The later runs set no answer of their own.
    answers = {int(mrNo)};
    EXPECT_EQ(Supporting(1, 3), int(mrNone));
    EXPECT_EQ(ShownTexts(), QStringLiteral("Le fichier %1/Result.txt existe déjà. Voulez-vous le remplacer\u00a0?")
                                .arg(Subfolder(kSacd)));
    EXPECT_EQ(TestEnvironment::contentOf(earlier.fileName()), QByteArray("result_ca=A\r\n"));
    EXPECT_EQ(Value(support, QStringLiteral("select transfert from etab_sacd where etab_id = '0000003D'")),
              QStringLiteral("2"));
    // A write that fails half-way keeps it too, and says so.
    shown.clear();
    {
        // The text to write, result_ca=M and its line end, is 13 bytes long, so a limit of 4 stops
        // it part way. The inner block ends the limit before the checks and before the last run,
        // which has to write the file.
        const FileSizeLimit full(4);
        EXPECT_EQ(Supporting(1, 3), int(mrNone));
    }
    EXPECT_TRUE(WasShown(QStringLiteral("ne peut pas être écrit"))) << ShownTexts().toStdString();
    EXPECT_EQ(TestEnvironment::contentOf(earlier.fileName()), QByteArray("result_ca=A\r\n"));
    // The partial text must not stay beside the kept file under the .tmp name either.
    EXPECT_FALSE(QFileInfo::exists(earlier.fileName() + QStringLiteral(".tmp")));
    EXPECT_EQ(Value(support, QStringLiteral("select transfert from etab_sacd where etab_id = '0000003D'")),
              QStringLiteral("2"));
    // Yes replaces it.
    shown.clear();
    EXPECT_EQ(Supporting(1, 3), int(mrOk));
    EXPECT_EQ(TestEnvironment::contentOf(earlier.fileName()), QByteArray("result_ca=M\r\n"));
    EXPECT_TRUE(WasShown(QStringLiteral("Transfert résultat du C.A. terminé.")));
}

// Totals that cannot be recomputed are not sent stale: the transfer stops
// before its zip, without status.
TEST_F(TransfertControles, AFailedTotalsRecomputationFailsTheTransfer)
{
    Sql(sacd, QStringLiteral("CREATE TRIGGER CUMULS_REFUS BEFORE INSERT ON CUMULS FOR EACH ROW "
                             "SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = 'refus'"));
    const int result = Attached(1, 1);
    // Dropped right after the run and before the checks, so that the trigger is gone whatever they
    // find.
    Sql(sacd, QStringLiteral("DROP TRIGGER CUMULS_REFUS"));
    EXPECT_EQ(result, int(mrNone));
    EXPECT_TRUE(WasShown(QStringLiteral("Impossible de \"Transfert des cumuls\" : le calcul des cumuls a échoué.")))
        << ShownTexts().toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("Erreur Echec du calcul des cumuls"))) << logged.join(u'\n').toStdString();
    EXPECT_TRUE(Files(cle.path()).isEmpty());
    EXPECT_TRUE(Files(WorkFolder()).isEmpty());
    // The coalesce tells a status that was never set, NULL, from an empty one: NULL comes back as
    // "vide", an empty text would come back empty and fail the check.
    EXPECT_EQ(Value(sacd, QStringLiteral("select coalesce(transfert_sacd, 'vide') from etablissements")),
              QStringLiteral("vide"));
}

// One state of the statuses and the kinds the wizard must then offer. Mode is 1 to send and 0 to
// receive. The kinds are listed in the order of the group, since the lists are compared as they
// stand and the first one is expected to be preselected.
struct Choices
{
    const char *name;
    bool support;
    int mode;
    const char *statut, *resultatCA, *resultatAut;
    QList<int> enabled;
    bool selected = true;      // support: the attached establishment selected in the list
};

// Nothing is exchanged here: the statuses are written straight to the tables, a new wizard is
// shown for each row, and its choices are read before it is closed.
TEST_F(TransfertControles, KindsOfferedByTheStatuses)
{
    // The results matter as well as the status. At status 6, a result M offers kind 7 and a result
    // A offers nothing; at status 2 the supporting side can send kind 3 with M, but not with R.
    const QList<Choices> table = {
        {"SACD, rien encore", false, 1, "", "", "", {1}},
        {"SACD, saisie renvoyée", false, 1, "1", "", "", {1}},
        {"SACD, après le C.A.", false, 1, "3", "M", "", {4}},
        {"SACD, A.C. en modification", false, 1, "6", "", "M", {7}},
        {"SACD, A.C. acceptées", false, 1, "6", "", "A", {}},
        {"SACD, fin d'échange", false, 1, "8", "", "M", {}},
        {"SACD, réception après saisie", false, 0, "1", "", "", {2}},
        {"SACD, résultats après accord", false, 0, "2", "", "", {3, 6}},
        {"SACD, accord modif. C.A.", false, 0, "4", "", "", {5}},
        {"SACD, résultat A.C.", false, 0, "5", "", "", {6}},
        {"SACD, accord modif. A.C.", false, 0, "7", "", "", {8}},
        {"SACD, rien à recevoir", false, 0, "", "", "", {}},
        {"support, première saisie", true, 0, " ", "", "", {1}},
        {"support, modif. C.A.", true, 0, "3", "M", "", {4}},
        {"support, modif. A.C.", true, 0, "6", "", "M", {7}},
        {"support, A.C. acceptées", true, 0, "6", "", "A", {}},
        {"support, sans sélection", true, 0, " ", "", "", {}, false},
        {"support, accord", true, 1, "1", "", "", {2}},
        {"support, accord ou résultat", true, 1, "2", "M", "", {2, 3}},
        {"support, résultat refusé", true, 1, "2", "R", "", {2}},
        {"support, accord modif. ou A.C.", true, 1, "5", "M", "A", {5, 6}},
        {"support, accord A.C.", true, 1, "7", "", "", {8}},
    };
    for (const Choices &c : table) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TransfertWizard> wizard;
        if (c.support) {
            Sql(support, QStringLiteral("UPDATE ETAB_SACD SET TRANSFERT = ?, RESULTAT_CA = ?, RESULTAT_AUT = ? "
                                        "WHERE ETAB_ID = '0000003D'"),
                {c.statut, c.resultatCA, c.resultatAut});
            Use(support);
            wizard = std::make_unique<TfrmTransfertSupport>(*support.dm, *support.transfert);
        } else {
            Sql(sacd, QStringLiteral("UPDATE ETABLISSEMENTS SET TRANSFERT_SACD = ?, RESULT_CA = ?, RESULT_AC = ?"),
                {c.statut, c.resultatCA, c.resultatAut});
            Use(sacd);
            wizard = std::make_unique<TfrmTransfertSACD>(*sacd.dm, *sacd.transfert);
        }
        // The statuses are written before the wizard is built and the mode is set before it is
        // shown, so what it offers on opening is what gets checked.
        wizard->Mode = c.mode;
        wizard->show();
        // The cast gives null for the attached side's wizard, which has no establishment to
        // choose. The row without a selection skips this too and expects no kind at all, although
        // its status is the one that offers kind 1.
        if (auto *s = qobject_cast<TfrmTransfertSupport *>(wizard.get()); s && c.selected) {
            QTreeWidget *list = c.mode == 1 ? s->lvTransfert : s->lvReception;
            // value(0) gives a null pointer when the establishment is not in the list, where an
            // index would fail. Nothing is then selected, and the comparison of the kinds reports
            // it.
            list->setCurrentItem(list->findItems(kSacd, Qt::MatchExactly).value(0));
        }
        const GroupeTypes &group = c.mode == 1 ? wizard->rgTransfert : wizard->rgReception;
        QList<int> enabled;
        for (int type : group.Types)
            if (group.EstActif(type))
                enabled << type;
        EXPECT_EQ(enabled, c.enabled);
        // The first kind offered is preselected: 3 when 3 and 6 are offered, and -1 when there is
        // none, in which case the Next button must be disabled as well.
        EXPECT_EQ(group.Tag(), c.enabled.isEmpty() ? -1 : c.enabled.first());
        EXPECT_EQ(wizard->BtNext->isEnabled(), !c.enabled.isEmpty());
        EXPECT_FALSE(wizard->BtPrevious->isEnabled());
        EXPECT_EQ(wizard->windowTitle(),
                  QStringLiteral("Assistant de %1 - Etablissement %2")
                      .arg(c.mode == 1 ? QStringLiteral("transfert") : QStringLiteral("réception"),
                           c.support ? QStringLiteral("Support de SACD") : QStringLiteral("SACD")));
        wizard->Termine = true;
        wizard->close();
    }
}

} // namespace
