// The exchange zips: a new zip takes the place of the earlier zips of its
// kind only once it is whole, and a failed write keeps the earlier one and
// says so in a box; a set is extracted under its own names, within its size.
#include "FileSizeLimit.h"
#include "Globales.h"
#include "MessageVek.h"
#include "ServerLog.h"
#include "TestEnvironment.h"
#include "ZipArchive.h"
#include "ZipTransfert.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own pair of temporary folders: work holds the files to send or receive,
// destination holds the zips. SetUp diverts the server log into logged and the message boxes into
// shown, so a test can check what the user was told as well as what is on disk. The tests call
// ZipTransfert or ExtraitEnsemble, then read the result back from the folder listings, the raw
// bytes or ZipArchive.
class ZipTransfertTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid() && destination.isValid());
        // Type and message are joined by one space and the last two arguments dropped, so an entry
        // reads like "Avertissement KWEN : ...".
        TServerLog::SetRecorder([this](const QString &type, const QString &msg, const QString &, const QString &) {
            logged << type + u' ' + msg;
        });
        GlobalServerLog = &log;
        SetMessageDlgResponder([this](const MessageDlgShown &m) {
            shown << m.text;
            return int(mrOk);
        });
    }

    void TearDown() override
    {
        // Both lambdas capture this fixture and the global pointer refers to its member;
        // GoogleTest destroys the fixture after each test, so they must be cleared here.
        SetMessageDlgResponder(nullptr);
        TServerLog::SetRecorder(nullptr);
        GlobalServerLog = nullptr;
    }

    void WriteWork(const QString &name, const QByteArray &bytes)
    {
        QFile file(work.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The sort is case-sensitive, which is why "Kwen_..." comes before "autre.txt" in the expected
    // lists.
    QStringList Destination() const { return QDir(destination.path()).entryList(QDir::Files, QDir::Name); }

    // Uses EXPECT because the ASSERT macros only compile in functions returning void.
    static QStringList Entries(const QString &zipFile)
    {
        ZipArchive zip;
        EXPECT_TRUE(zip.open(zipFile, ZipArchive::Mode::Read)) << zip.errorString().toStdString();
        QStringList names;
        for (const ZipArchive::Entry &entry : zip.entries())
            names << entry.name;
        return names;
    }

    QTemporaryDir work, destination;
    TServerLog log;
    QStringList logged, shown;
};

TEST_F(ZipTransfertTest, ANewZipReplacesTheEarlierZipsOfItsKind)
{
    // The first two share code, year and kind, with and without a number, and must go. The others
    // differ by kind, by year or by not being a transfer zip, and must stay.
    for (const char *name : {"Kwen_0000003D_Ex11_Saisie.zip", "Kwen_0000003D_Ex11_Saisie_2.zip",
                             "Kwen_0000003D_Ex11_ModifCa.zip", "Kwen_0000003D_Ex10_Saisie.zip", "autre.txt"}) {
        QFile file(destination.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ancien");
    }
    WriteWork(QStringLiteral("LB.DBF"), "lignes");
    WriteWork(QStringLiteral("RE.DBF"), "reserves");

    // The 0 gives a name without a number, and 2011 becomes Ex11; the last check of this test
    // shows 3 giving the suffix _3.
    ASSERT_TRUE(ZipTransfert(work.path(), destination.path(), {QStringLiteral("LB.DBF"), QStringLiteral("RE.DBF")}, 0,
                             QStringLiteral("0000003D"), QStringLiteral("Saisie"), 2011));

    EXPECT_EQ(Destination(), QStringList({"Kwen_0000003D_Ex10_Saisie.zip", "Kwen_0000003D_Ex11_ModifCa.zip",
                                          "Kwen_0000003D_Ex11_Saisie.zip", "autre.txt"}));
    // The listing alone can't tell the new zip from the old file of the same name; that one held
    // only "ancien", so readable entries prove the replacement.
    EXPECT_EQ(Entries(destination.filePath(QStringLiteral("Kwen_0000003D_Ex11_Saisie.zip"))),
              QStringList({"LB.DBF", "RE.DBF"}));
    EXPECT_TRUE(QDir(work.path()).isEmpty()) << "the set's files leave the work folder";
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(NomZipTransfert(QStringLiteral("/cle"), QStringLiteral("0000003D"), 2011, QStringLiteral("Prov"), 3),
              QStringLiteral("/cle/Kwen_0000003D_Ex11_Prov_3.zip"));
}

TEST_F(ZipTransfertTest, AFailedWriteKeepsTheEarlierZipAndSaysSo)
{
    const QString earlier = destination.filePath(QStringLiteral("Kwen_0000003D_Ex11_Saisie.zip"));
    WriteWork(QStringLiteral("LB.DBF"), "premier envoi");
    ASSERT_TRUE(ZipTransfert(work.path(), destination.path(), {QStringLiteral("LB.DBF")}, 0, QStringLiteral("0000003D"),
                             QStringLiteral("Saisie"), 2011));
    const QByteArray before = TestEnvironment::contentOf(earlier);

    // Random bytes hardly compress, so the zip has to outgrow the 4096-byte limit. The fixed seed
    // repeats the same data on each run, and 200000 / 4 = 50000 words fill the array exactly.
    QByteArray big(200000, Qt::Uninitialized);
    QRandomGenerator random(26);
    random.fillRange(reinterpret_cast<quint32 *>(big.data()), big.size() / 4);
    // The first successful send took LB.DBF out of the work folder, so it has to be written again.
    WriteWork(QStringLiteral("LB.DBF"), big);
    // Declared outside the block so that the limit object is gone before the checks, and starts
    // true so that only the call can make it false.
    bool ok = true;
    {
        // A full disk half-way through the new zip.
        const FileSizeLimit limit(4096);
        ok = ZipTransfert(work.path(), destination.path(), {QStringLiteral("LB.DBF")}, 0, QStringLiteral("0000003D"),
                          QStringLiteral("Saisie"), 2011);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(TestEnvironment::contentOf(earlier), before);
    EXPECT_EQ(Destination(), QStringList{QStringLiteral("Kwen_0000003D_Ex11_Saisie.zip")}) << "no temporary file left";
    // Must stop the test when the list is empty, since first() needs an element. A count of one
    // also shows that the first send opened no box.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("KWEN : Création du fichier de transfert impossible.  Vérifier "
                                                        "l'espace disponible")))
        << shown.first().toStdString();
    EXPECT_TRUE(logged.contains(QStringLiteral("Avertissement KWEN : Création du fichier de transfert impossible.  Vérifier "
                                               "l'espace disponible et les droits d'écriture du dossier de transfert.")))
        << logged.join(u'\n').toStdString();
}

TEST_F(ZipTransfertTest, ASetIsExtractedUnderItsOwnNamesWithinItsSize)
{
    const QString zipFile = destination.filePath(QStringLiteral("envoi.zip"));
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.open(zipFile, ZipArchive::Mode::Update));
        // The entry names differ from the set's in case only; the files must still come out as
        // LB.DBF and RE.DBF.
        ASSERT_TRUE(zip.addData(QByteArray(1000, 'x'), QStringLiteral("lb.dbf")));
        ASSERT_TRUE(zip.addData("r", QStringLiteral("Re.Dbf")));
        ASSERT_TRUE(zip.commit());
    }
    const QStringList set{QStringLiteral("LB.DBF"), QStringLiteral("RE.DBF")};
    QString error;
    ASSERT_TRUE(ExtraitEnsemble(zipFile, work.path(), set, &error)) << error.toStdString();
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files, QDir::Name), set);
    EXPECT_EQ(TestEnvironment::contentOf(work.filePath(QStringLiteral("RE.DBF"))), QByteArray("r"));

    // The entries total 1000 + 1 = 1001 bytes, one over the limit, though neither exceeds it
    // alone.
    EXPECT_FALSE(ExtraitEnsemble(zipFile, work.path(), set, &error, 1000));
    EXPECT_EQ(error, QStringLiteral("Le fichier de transfert %1 ne peut pas être reçu : son contenu dépasse 1000 octets.")
                         .arg(zipFile));
    // The files of the successful extraction above were still there, so the refusal clears those
    // names too.
    EXPECT_TRUE(QDir(work.path()).isEmpty()) << "a refused set leaves none of its files";
}

TEST_F(ZipTransfertTest, ACorruptEntryIsNamedWithAFrenchReasonAndNoWorkFolder)
{
    // Random bytes stay stored as they are in the deflate stream: one of them
    // changed in the file breaks the entry's checksum alone.
    QByteArray donnees(4096, Qt::Uninitialized);
    for (char &octet : donnees)
        octet = char(QRandomGenerator::global()->bounded(256));
    const QString zipFile = destination.filePath(QStringLiteral("envoi.zip"));
    {
        ZipArchive zip;
        ASSERT_TRUE(zip.open(zipFile, ZipArchive::Mode::Update));
        ASSERT_TRUE(zip.addData(donnees, QStringLiteral("LB.DBF")));
        ASSERT_TRUE(zip.addData("r", QStringLiteral("RE.DBF")));
        ASSERT_TRUE(zip.commit());
    }
    QByteArray octets = TestEnvironment::contentOf(zipFile);
    // Finding 64 bytes of the data unchanged confirms they are stored as is; the check below keeps
    // -1 from being used as an index.
    const qsizetype at = octets.indexOf(donnees.mid(1000, 64));
    ASSERT_GE(at, 0);
    // XOR with a non-zero value always changes the byte, and the file keeps its length, so the
    // other offsets in the zip stay right.
    octets[at] = char(octets[at] ^ 0x5a);
    {
        QFile file(zipFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(octets);
    }
    QString error;
    EXPECT_FALSE(ExtraitEnsemble(zipFile, work.path(), {QStringLiteral("LB.DBF"), QStringLiteral("RE.DBF")}, &error));
    EXPECT_EQ(error, QStringLiteral("Le fichier de transfert %1 ne peut pas être reçu : l'entrée LB.DBF ne peut pas être "
                                    "extraite : le contrôle d'intégrité (CRC) a échoué.").arg(zipFile));
    EXPECT_FALSE(error.contains(work.path()));
    // The intact RE.DBF must not remain either: a set arrives whole or not at all.
    EXPECT_TRUE(QDir(work.path()).isEmpty());
}

} // namespace
