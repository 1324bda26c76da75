// The family's establishment-code check, the administration password
// derivation (in-process and through the scripts' tool) and the protected
// form of the users' passwords.
#include "OpenSslWithoutAlgorithms.h"
#include "ParamInstallFile.h"
#include "PasswordHash.h"
#include "QtPrinters.h"
#include "UCryptage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Reads the literals as UTF-8, which the accented passwords and messages below depend on.
QString str(const char *text) { return QString::fromUtf8(text); }

// Replaces a file of the same name, so a test can write its cases one after the other to one path.
// The permissions are set last and default to the owner alone, which the key file checks rely on.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content,
                  QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(content);
    file.close();
    file.setPermissions(permissions);
    return path;
}

struct ToolRun
{
    int exitCode = -1;
    QString out, err;
};

// Runs the command-line tool to its end, for at most 30 seconds, with `input` as its whole
// standard input.
ToolRun runTool(const QStringList &arguments, const QByteArray &input = {},
                const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VEK_CRYPTAGE_TOOL), arguments);
    process.write(input);
    // Gives the tool the end of its input; without it a tool that reads to the end would wait
    // until the timeout.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    // Only the standard output is trimmed: an exact comparison of the error text must include its
    // final newline.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(UCryptage, CheckLetterFollowsTheAlphabetWithoutIOQ)
{
    struct Case { int number; char letter; };
    for (const Case &c : {Case{0, 'A'}, Case{22, 'Z'}, Case{23, 'A'}, Case{8, 'J'}, Case{1234567, 'W'}, Case{9999999, 'P'}})
        EXPECT_EQ(LettreCleEtab(c.number), QLatin1Char(c.letter)) << c.number;
    // A number outside the seven digits, on either side, has no letter.
    EXPECT_TRUE(LettreCleEtab(-1).isNull());
    EXPECT_TRUE(LettreCleEtab(10000000).isNull());
}

TEST(UCryptage, EstablishmentCodeValidity)
{
    struct Case { const char *code; bool valid; };
    // A valid code is exactly seven decimal digits and their upper-case check letter. The refused
    // ones each break this in some way: a lower-case letter, six digits, a digit or the wrong
    // letter at the end, nothing at all, or a space before, after or inside.
    const Case cases[] = {
        {"0000000A", true}, {"0000022Z", true}, {"0000023A", true}, {"1234567W", true},
        {"0000000a", false}, {"000000A", false}, {"12345678", false}, {"1234567X", false},
        {"", false}, {"1234567W ", false}, {" 1234567W", false}, {"12 4567W", false},
        {"１234567W", false}, // a full-width digit is not a decimal digit of the code
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsNumEtabValide(str(c.code)), c.valid) << c.code;
}

TEST(UCryptage, DerivationGivesEightSymbolsOfFifteenOrNothing)
{
    // An invalid code gives an empty password, not one derived from the bad text.
    for (const char *invalid : {"0000000a", "000000A", "12345678", "", "1234567X"})
        EXPECT_TRUE(DeriveMotDePasse(str(invalid)).isEmpty()) << invalid;
    // An empty key is refused in the same way, even with a valid code.
    EXPECT_TRUE(DeriveMotDePasse(str("1234567W"), QByteArray()).isEmpty());

    const QRegularExpression form(QStringLiteral("^[A-Z0-9]{8}$"));
    QSet<QChar> symbols;
    QSet<QString> passwords;
    // The step of 24989 spreads 400 codes over the range: the last number is 399 * 24989 =
    // 9970611, still seven digits.
    for (int number = 0; number < 400; ++number) {
        // Padded with zeros to seven digits: for 1 the number is 24989, which leaves 11 modulo 23,
        // so the code is 0024989M.
        const QString code = QStringLiteral("%1").arg(number * 24989, 7, 10, QLatin1Char('0')) + LettreCleEtab(number * 24989);
        const QString password = DeriveMotDePasse(code);
        ASSERT_TRUE(form.match(password).hasMatch()) << code.toStdString() << " " << password.toStdString();
        EXPECT_EQ(password, DeriveMotDePasse(code));
        for (QChar c : password)
            symbols.insert(c);
        passwords.insert(password);
    }
    // The pattern above allows 36 symbols; this count narrows it to 15 over the 3200 characters
    // drawn. The next one shows that no two of the codes share a password.
    EXPECT_EQ(symbols.size(), 15);
    EXPECT_EQ(passwords.size(), 400);
    // The key takes part in the derivation: another key than the default gives another password
    // for the same code.
    EXPECT_NE(DeriveMotDePasse(str("1234567W")), DeriveMotDePasse(str("1234567W"), QByteArrayLiteral("autre clé")));
}

TEST(ParamInstallFile, ReadsSourceMdpWithoutRegardToCase)
{
    QTemporaryDir dir;
    struct Case { QByteArray content; const char *expected; };
    // Section and key names match in any case, spaces around the value are dropped and its letter
    // comes back in upper case. Only [General] counts: the third case has a code in another
    // section first and must not return it.
    const Case cases[] = {
        {"[General]\r\nSourceMDP=1234567W\r\nHostPlateforme=LINUX\r\n", "1234567W"},
        {"[GENERAL]\nsourcemdp = 1234567w \n", "1234567W"},
        {"[Etablissements]\nSourceMDP=0000000A\n[general]\nSOURCEMDP=0000023A\n", "0000023A"},
        {"[General]\nHostPlateforme=LINUX\n", "ERREUR"},
        {"[Autre]\nSourceMDP=1234567W\n", "ERREUR"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ParamInstallFile::readSourceMdp(writeFile(dir, QStringLiteral("Qob_Inst.ini"), c.content)), str(c.expected))
            << c.content.toStdString();
    // A missing file gives the same "ERREUR" as a missing entry, so a caller has one value to
    // test.
    EXPECT_EQ(ParamInstallFile::readSourceMdp(dir.filePath(QStringLiteral("absent.ini"))), str("ERREUR"));
}

// The scripts derive QobInst's password with the tool; the programs derive it
// in-process: both must give the same password, run after run.
TEST(ParamInstallFile, ToolDerivesTheSamePasswordAsThePrograms)
{
    QTemporaryDir dir;
    // The lower-case letter would not be valid as a code; it works here because reading the file
    // puts it in upper case.
    const QString ini = writeFile(dir, QStringLiteral("Qob_Inst.ini"), "[General]\r\nSourceMDP=1234567w\r\n");
    const ToolRun first = runTool({QStringLiteral("admin-password"), ini});
    const ToolRun second = runTool({QStringLiteral("admin-password"), ini});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, DeriveMotDePasse(str("1234567W")));
    EXPECT_EQ(second.out, first.out);

    // From here on a key file lies next to the ini file. Neither the tool nor the in-process call
    // is told about it, yet both must use it, and without its final newline.
    writeFile(dir, QStringLiteral("Qob_Inst.key"), "clé du site\n");
    const ToolRun keyed = runTool({QStringLiteral("admin-password"), ini});
    EXPECT_EQ(keyed.out, DeriveMotDePasse(str("1234567W"), str("clé du site").toUtf8()));
    EXPECT_EQ(ParamInstallFile::deriveAdminPassword(ini), keyed.out);
}

TEST(ParamInstallFile, RefusesWhatCannotGiveATrustedPassword)
{
    struct Case { const char *name; QByteArray ini; QByteArray key; QFile::Permissions keyPermissions; const char *reason; };
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // The first two cases fail on the code with no key file present, the last two on the key with
    // a good code. `reason` is a piece of the French message, enough to show that the refusal came
    // from the intended check.
    const Case cases[] = {
        {"no code", "[General]\nHostPlateforme=LINUX\n", {}, ownerOnly, "SourceMDP"},
        {"invalid code", "[General]\nSourceMDP=1234567X\n", {}, ownerOnly, "n'est pas valide"},
        {"shared key", "[General]\nSourceMDP=1234567W\n", "secret", ownerOnly | QFile::ReadOther, "accessible"},
        {"empty key", "[General]\nSourceMDP=1234567W\n", "  \n", ownerOnly, "vide"},
    };
    for (const Case &c : cases) {
        // A new directory for each case, so that the key file of one is not found by the next.
        QTemporaryDir dir;
        const QString ini = writeFile(dir, QStringLiteral("Qob_Inst.ini"), c.ini);
        // The "empty key" case does write a file, holding only blanks; a file that is absent is no
        // error and means the default key.
        if (!c.key.isEmpty())
            writeFile(dir, QStringLiteral("Qob_Inst.key"), c.key, c.keyPermissions);
        QString error;
        EXPECT_TRUE(ParamInstallFile::deriveAdminPassword(ini, &error).isEmpty()) << c.name;
        EXPECT_TRUE(error.contains(str(c.reason))) << c.name << ": " << error.toStdString();
        // The tool must fail too and print nothing on its standard output, where a script would
        // take any text for the password.
        const ToolRun run = runTool({QStringLiteral("admin-password"), ini});
        EXPECT_NE(run.exitCode, 0) << c.name;
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
    }
}

TEST(PasswordHash, Pbkdf2MatchesKnownAnswers)
{
    // 64 bytes are two SHA-256 blocks of 32, so the joining of blocks is checked as well as the
    // iteration, once with a count of 1 and once with 80000.
    EXPECT_EQ(PasswordHash::pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
                         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"));
    EXPECT_EQ(PasswordHash::pbkdf2Sha256("Password", "NaCl", 80000, 64).toHex(),
              QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
                         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"));
    // The stored form hashes the upper-cased password, as UTF-8.
    EXPECT_EQ(PasswordHash::make(str("été"), QByteArray::fromHex("009e604a6e419cd6a010ed980eea3d8a"), 1000),
              str("pbkdf2$1000$009e604a6e419cd6a010ed980eea3d8a$"
                  "316b839fbdb5832515045445f204e672ae731f901aaf940d540fa7ca5a3c5240"));
}

// Forms stored by the earlier derivation (Qt's HMAC, one iteration at a time) at the
// default count: every stored password keeps opening its account.
TEST(PasswordHash, StoredFormsOfTheEarlierDerivationStillVerify)
{
    // The third password has accents and a space, so a change in the upper-casing or in the UTF-8
    // encoding would show here.
    const struct
    {
        const char *password;
        const char *stored;
    } cases[] = {
        {"vek", "pbkdf2$120000$937e4637ffc0a61bda7eac51a9bf21fb$"
                "c1a8a3f411ca8043d140396a7890bb0c588ffa8f57b176df965291272fbe1f97"},
        {"Budget2011", "pbkdf2$120000$9cde7d0ef08dc36273a4ce8a1dbff2f1$"
                       "4b8811f47447689d1951101ecdbf02cab85ee0154f230ac1f1a261adb4ab5e17"},
        {"été àç", "pbkdf2$120000$711259a5757613b9d0d381a9b55abece$"
                   "b76422bf85035c3002d6cf326b5f7db053268258c1682f0c74c23b0f954add6d"},
    };
    for (const auto &c : cases) {
        const QString stored = str(c.stored);
        EXPECT_TRUE(PasswordHash::verify(str(c.password), stored)) << c.password;
        // One more character must be enough to fail, which rules out a comparison that stops early
        // or ignores the end.
        EXPECT_FALSE(PasswordHash::verify(str(c.password) + u'x', stored)) << c.password;
        // The same salt and count give the same form, byte for byte.
        EXPECT_EQ(PasswordHash::make(str(c.password), QByteArray::fromHex(stored.section(u'$', 2, 2).toLatin1()),
                                     PasswordHash::kDefaultIterations),
                  stored)
            << c.password;
    }
}

TEST(PasswordHash, VerifiesWithoutRegardToCaseAndRefusesOtherForms)
{
    // If make() gives nothing, `stored` is empty and the next check fails, instead of the test
    // reading an absent value.
    const QString stored = PasswordHash::make(str("Budget2011"), 1000).value_or(QString());
    EXPECT_TRUE(PasswordHash::isProtected(stored));
    EXPECT_TRUE(PasswordHash::verify(str("Budget2011"), stored));
    EXPECT_TRUE(PasswordHash::verify(str("BUDGET2011"), stored));
    EXPECT_FALSE(PasswordHash::verify(str("Budget2012"), stored));
    // An empty password does not open an account that has one.
    EXPECT_FALSE(PasswordHash::verify(QString(), stored));
    EXPECT_NE(PasswordHash::make(str("Budget2011"), 1000), stored); // a fresh salt each time
    // Too few iterations, and below a salt of 4 bytes, give no form at all rather than a weak one.
    EXPECT_EQ(PasswordHash::make(str("x"), 10), std::nullopt);
    EXPECT_EQ(PasswordHash::make(str("x"), QByteArray(4, 'a'), 1000), std::nullopt);
    {
        // With the derivation unavailable, make() gives nothing and verify() refuses even the
        // password it accepted above: a failure never counts as a match.
        OpenSslWithoutAlgorithms failing;
        EXPECT_EQ(PasswordHash::make(str("Budget2011"), 1000), std::nullopt);
        EXPECT_FALSE(PasswordHash::verify(str("Budget2011"), stored));
    }

    // The stored form has four fields separated by "$": scheme, iteration count, salt and hash,
    // the last two in hexadecimal.
    const QString hash = stored.section(QLatin1Char('$'), 3);
    const QString salt = stored.section(QLatin1Char('$'), 2, 2);
    // A password stored in clear does not verify, even against itself. The built forms each change
    // one field of a good one: a count too low or too high, a salt of the right length that is not
    // hexadecimal, a hash cut from 64 digits to 60, another scheme.
    for (const QString &other : {str("Budget2011"), str("BUDGET2011"), QString(),
                                 str("pbkdf2$10$") + salt + QLatin1Char('$') + hash,
                                 str("pbkdf2$99999999$") + salt + QLatin1Char('$') + hash,
                                 str("pbkdf2$1000$zz") + salt.mid(2) + QLatin1Char('$') + hash,
                                 str("pbkdf2$1000$") + salt + QLatin1Char('$') + hash.left(60),
                                 str("sha1$1000$") + salt + QLatin1Char('$') + hash}) {
        EXPECT_FALSE(PasswordHash::isProtected(other)) << other.toStdString();
        EXPECT_FALSE(PasswordHash::verify(str("Budget2011"), other)) << other.toStdString();
    }
}

TEST(PasswordHash, ToolProtectsThePasswordReadOnItsInput)
{
    // The newline that ends the input is not part of the password: the check below passes without
    // it.
    const ToolRun run = runTool({QStringLiteral("hash-password")}, "mot de passe\n");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(PasswordHash::isProtected(run.out)) << run.out.toStdString();
    EXPECT_TRUE(PasswordHash::verify(str("MOT DE PASSE"), run.out));
    // A line with nothing on it is an empty password, which the tool refuses.
    EXPECT_NE(runTool({QStringLiteral("hash-password")}, "\n").exitCode, 0);
}

// The database load takes the first user's password from the tool: when the
// derivation fails, the tool says so and gives no protected form to store.
TEST(PasswordHash, ToolRefusesWhenTheDerivationFails)
{
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set only in the copy given to the child, whose OpenSSL reads this configuration; the test's
    // own process is not affected.
    environment.insert(QStringLiteral("OPENSSL_CONF"),
                       writeFile(dir, QStringLiteral("openssl.cnf"), OpenSslWithoutAlgorithms::configuration()));
    const ToolRun run = runTool({QStringLiteral("hash-password")}, "mot de passe\n", environment);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QString()) << run.out.toStdString();
    // Compared whole, newline included, so that nothing else may appear beside the message.
    EXPECT_EQ(run.err, str("vek-cryptage : Le calcul de la forme protégée du mot de passe a échoué.\n"));
}
