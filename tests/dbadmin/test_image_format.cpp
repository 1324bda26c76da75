// The image format and the checks a backup and a restore make without the
// server: the grant listing's rules, the grant lines an image may carry, the
// archive comment's coding, the entry's password, and the reading of a script.
#include "DroitsSauvegarde.h"
#include "QtPrinters.h"
#include "ScriptRestauration.h"
#include "UCryptage.h"
#include "UdmSauvRest.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Ostrel::Droit;

// The underscore is chosen on purpose: in a database-level GRANT it is a wildcard unless written
// `\_`, so the name must be compared with that escape in mind.
const QString kBase = QStringLiteral("a_b");
const QString kCompte = QStringLiteral("KWENUSER2011");
const QString kUsage = QStringLiteral("GRANT USAGE ON *.* TO `KWENUSER2011`@`%` IDENTIFIED BY PASSWORD "
                                      "'*4ACFE3202A5FF5CF467898FC58AAB1D615029441'");
const QString kEntete = QStringLiteral("Grants for KWENUSER2011@%");

// Shapes the grants as a listing's text split on its line ends: the heading, the account's USAGE
// line, the grants under test, then the empty string left after the last line end.
QStringList listing(const QStringList &grants)
{
    return QStringList{kEntete, kUsage} + grants + QStringList{QString()};
}

TEST(GrantListing, WhatTheBackupKeepsAndRefuses)
{
    // The doubled backslash is C++ spelling; the listing holds `a\_b`, one backslash.
    const QString lecture = QStringLiteral("GRANT SELECT, INSERT, EXECUTE ON `a\\_b`.* TO `KWENUSER2011`@`%`");
    const QString lectureProc = QStringLiteral("GRANT SELECT ON `mysql`.`proc` TO `KWENUSER2011`@`%`");
    const QString execP = QStringLiteral("GRANT EXECUTE ON PROCEDURE `a_b`.`sp1` TO `KWENUSER2011`@`%`");
    // Written in capitals and still counted as a routine of a_b: with execP it makes up the two
    // that the third case asks for.
    const QString execF = QStringLiteral("GRANT EXECUTE ON FUNCTION `A_B`.`f1` TO `KWENUSER2011`@`%`");
    // The name axb fits the pattern a_b when the underscore is read as a wildcard. It must be
    // treated as another database all the same.
    const QString autreLecture = QStringLiteral("GRANT SELECT ON `axb`.* TO `KWENUSER2011`@`%`");
    const QString autreExec = QStringLiteral("GRANT EXECUTE ON PROCEDURE `autre`.`sp1` TO `KWENUSER2011`@`%`");
    struct Cas
    {
        const char *nom;
        QStringList grants;
        // The number of routine EXECUTE grants the listing must show for this database. With 2
        // asked, execP alone is too few; with 1 asked, a grant on `autre`.`sp1` does not make up
        // for the missing one.
        int proc;
        bool valide;
    };
    // Two kinds of foreign line are told apart: a grant on another database is dropped and the
    // listing stays valid, while another account, another host, an unexpected privilege or a
    // server error makes the whole listing invalid.
    const Cas cas[] = {
        {"lecture échappée", {lecture}, 0, true},
        {"lecture en capitales, sans échappement", {QStringLiteral("GRANT SELECT ON `A_B`.* TO `KWENUSER2011`@`%`")}, 0, true},
        {"lecture des routines en plus", {lecture, lectureProc, execP, execF}, 2, true},
        {"les droits d'autres bases s'en vont", {autreLecture, lecture, autreExec, execP}, 1, true},
        {"EXECUTE d'une autre base ne compte pas", {lecture, autreExec}, 1, false},
        {"trop peu d'EXECUTE", {lecture, execP}, 2, false},
        {"lecture sous un autre privilège", {QStringLiteral("GRANT INSERT ON `a\\_b`.* TO `KWENUSER2011`@`%`")}, 0, false},
        {"aucune lecture", {execP}, 0, false},
        {"lecture des routines sans lecture de la base", {lectureProc}, 0, false},
        {"deux lignes globales", {QStringLiteral("GRANT PROCESS ON *.* TO `KWENUSER2011`@`%`"), lecture}, 0, false},
        {"droit transmissible", {lecture + QStringLiteral(" WITH GRANT OPTION")}, 0, false},
        {"autre compte", {QStringLiteral("GRANT SELECT ON `a\\_b`.* TO `root`@`%`")}, 0, false},
        {"autre hôte", {QStringLiteral("GRANT SELECT ON `a\\_b`.* TO `KWENUSER2011`@`localhost`")}, 0, false},
        {"privilège étranger", {QStringLiteral("GRANT SELECT, FILE ON `a\\_b`.* TO `KWENUSER2011`@`%`")}, 0, false},
        {"erreur du serveur", {QStringLiteral("ERROR 1141 (42000) at line 1: There is no such grant")}, 0, false},
    };
    for (const Cas &c : cas) {
        QStringList lignes = listing(c.grants);
        // The list is rewritten in place, so a fresh one is built for each case. After a refusal
        // its content is not looked at.
        EXPECT_EQ(Ostrel::FiltreDroits(lignes, kBase, kCompte, c.proc), c.valide) << c.nom;
        if (!c.valide)
            continue;
        // The heading becomes an SQL comment, so the lines can stand at the end of a script.
        EXPECT_EQ(lignes.first(), QStringLiteral("-- ") + kEntete) << c.nom;
        // Starts after the heading, the one line without a semicolon. As each remaining line must
        // end with one, the empty last string of the listing has to be gone as well.
        for (qsizetype i = 1; i < lignes.size(); ++i) {
            EXPECT_TRUE(lignes[i].endsWith(u';')) << c.nom;
            EXPECT_FALSE(lignes[i].contains(QStringLiteral("`autre`")) || lignes[i].contains(QStringLiteral("`axb`"))) << c.nom;
        }
    }
}

TEST(GrantListing, ImageLinesAreReadBackAndRebuiltFromTheirParts)
{
    // The form read back from an image: heading commented out, one statement a line closed by a
    // semicolon, and an empty last string.
    const QStringList bonnes = {QStringLiteral("-- Grants for KWENUSER2011@%"), kUsage + u';',
                                QStringLiteral("GRANT SELECT, EXECUTE ON `a\\_b`.* TO `KWENUSER2011`@`%`;"),
                                QStringLiteral("GRANT EXECUTE ON PROCEDURE `a_b`.`sp1` TO `KWENUSER2011`@`%`;"),
                                QStringLiteral("GRANT SELECT ON `mysql`.`proc` TO `KWENUSER2011`@`%`;"), QString()};
    const std::optional<QList<Droit>> droits = Ostrel::LitDroitsImage(bonnes, kBase, kCompte);
    ASSERT_TRUE(droits.has_value());
    QStringList textes;
    // Six lines give four grants, the heading and the empty string giving none. Each text is
    // rebuilt from the parsed parts and comes out without its semicolon, so what is rebuilt need
    // not be a copy of the image's line.
    for (const Droit &droit : *droits)
        textes << Ostrel::TexteDroit(droit, kBase, kCompte);
    EXPECT_EQ(textes, (QStringList{kUsage, QStringLiteral("GRANT SELECT, EXECUTE ON `a\\_b`.* TO `KWENUSER2011`@`%`"),
                                   QStringLiteral("GRANT EXECUTE ON PROCEDURE `a_b`.`sp1` TO `KWENUSER2011`@`%`"),
                                   QStringLiteral("GRANT SELECT ON `mysql`.`proc` TO `KWENUSER2011`@`%`")}));

    // Each entry is a whole list of lines, refused as one. The two entries of two lines hold lines
    // that are accepted once, as above, and refused when repeated; the last puts a password clause
    // on a database grant, where only the USAGE line may carry it.
    const QStringList hostiles[] = {
        {QStringLiteral("DROP DATABASE autre;")},
        {QStringLiteral("GRANT ALL PRIVILEGES ON *.* TO `KWENUSER2011`@`%`;")},
        {QStringLiteral("GRANT SELECT ON `autre`.* TO `KWENUSER2011`@`%`;")},
        {QStringLiteral("GRANT SELECT ON `mysql`.`user` TO `KWENUSER2011`@`%`;")},
        {QStringLiteral("GRANT SELECT ON `a\\_b`.* TO `KWENUSER2011`@`%`")},   // no ";": a statement goes on
        {QStringLiteral("GRANT SELECT ON `a\\_b`.* TO `KWENUSER2011`@`%`; DROP DATABASE autre;")},
        {kUsage + u';', kUsage + u';'},
        {QStringLiteral("-- Grants for x"), QStringLiteral("-- Grants for y")},
        {QStringLiteral("/*!50003 GRANT SELECT ON `a\\_b`.* TO `KWENUSER2011`@`%` */;")},
        {QStringLiteral("GRANT SELECT ON `a\\_b`.* TO `KWENUSER2011`@`%` IDENTIFIED BY PASSWORD "
                        "'*4ACFE3202A5FF5CF467898FC58AAB1D615029441';")},
    };
    for (const QStringList &lignes : hostiles)
        EXPECT_FALSE(Ostrel::LitDroitsImage(lignes, kBase, kCompte).has_value()) << lignes.join(u'|').toStdString();
}

TEST(ImageFormat, CommentCodingAndEntryPassword)
{
    // A character outside plain ASCII, and the backslash itself, becomes a backslash and three
    // decimal digits: é is 233, ô is 244, and the backslash 92 is padded to 092. Coding the
    // backslash keeps the decoding unambiguous.
    EXPECT_EQ(Ostrel::EncodeCommentaire(QStringLiteral("Rentrée ô\\ fin")), QByteArray("Rentr\\233e \\244\\092 fin"));
    for (const QString &texte : {QStringLiteral("Rentrée ô\\ fin"), QStringLiteral("€ œ \\\\"), QString()})
        EXPECT_EQ(Ostrel::DecodeCommentaire(Ostrel::EncodeCommentaire(texte)), texte);
    // A backslash followed by a letter, or by two digits only, is not a code of three digits and
    // comes back as it was.
    EXPECT_EQ(Ostrel::DecodeCommentaire("a\\b\\12"), QStringLiteral("a\\b\\12")); // not a code: kept

    const QByteArray cle = "clé de test";
    // Seven digits once "_" is gone: the code and its check letter.
    EXPECT_EQ(Ostrel::MotDePasseImage(QStringLiteral("12345_678901.tmp"), cle),
              DeriveMotDePasse(QStringLiteral("1234567") + LettreCleEtab(1234567), cle));
    // Leading zeros stay in the text, 0012345, while the letter is computed from the number 12345.
    // Turning the text into a number and back would lose them and give another password.
    EXPECT_EQ(Ostrel::MotDePasseImage(QStringLiteral("0012_3456789.tmp"), cle),
              DeriveMotDePasse(QStringLiteral("0012345") + LettreCleEtab(12345), cle));
    // The comparisons above would also hold if both sides were empty; this rules that out.
    EXPECT_FALSE(Ostrel::MotDePasseImage(QStringLiteral("12345_678901.tmp"), cle).isEmpty());
    // Too short a draw gives no password: never an image in clear.
    EXPECT_TRUE(Ostrel::MotDePasseImage(QStringLiteral("12_345.tmp"), cle).isEmpty());
    // Long enough, but letters: the seven characters must be digits.
    EXPECT_TRUE(Ostrel::MotDePasseImage(QStringLiteral("ab_cdefghi.tmp"), cle).isEmpty());
    EXPECT_NE(Ostrel::MotDePasseImage(QStringLiteral("12345_678901.tmp"), "autre clé"),
              Ostrel::MotDePasseImage(QStringLiteral("12345_678901.tmp"), cle));
}

// The file is closed when the function returns, so its bytes are written out before the caller
// hands the path to a reader.
QString ecrit(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return file.fileName();
}

// An unreadable file gives an empty array, which then fails the caller's comparison.
QByteArray lit(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ScriptReading, EndOfDumpAndReplacement)
{
    QTemporaryDir dir;
    // The end mark also stands inside a quoted value, where it must not count: only a line that
    // begins with it ends the dump. The grant lines end in CR LF, unlike the rest.
    const QByteArray dump = "INSERT INTO t VALUES ('-- Dump completed on faux');\n-- Dump completed on 2011-03-04 10:20:30\n"
                            "-- Grants for u@%\r\nGRANT SELECT ON `b`.* TO `u`@`%`;\r\n";
    const Ostrel::FinScript fin = Ostrel::LitFinScript(ecrit(dir, QStringLiteral("dump.sql"), dump));
    // The offset is that of the first byte after the end mark's line, where the grants begin.
    EXPECT_EQ(fin.finDump, dump.indexOf("-- Grants"));
    // The carriage returns are gone, and the empty string after the last line end is kept.
    EXPECT_EQ(fin.lignes, (QStringList{QStringLiteral("-- Grants for u@%"), QStringLiteral("GRANT SELECT ON `b`.* TO `u`@`%`;"),
                                       QString()}));
    // A dump cut short has no end mark, and -1 says so.
    EXPECT_EQ(Ostrel::LitFinScript(ecrit(dir, QStringLiteral("coupe.sql"), "INSERT INTO t VALUES (1);\n")).finDump, -1);

    // Every occurrence replaced, one across the reads' boundary included.
    QByteArray source = QByteArray(1 << 20, 'x');
    source.insert((1 << 20) - 10, "/*!40000 DROP DATABASE IF EXISTS `b`*/;");
    source.prepend("/*!40000 DROP DATABASE IF EXISTS `a`*/;");
    const QString destination = dir.filePath(QStringLiteral("copie.sql"));
    // Creates the destination empty; the temporary file object closes it at the end of this
    // statement, before the copy opens it.
    QFile(destination).open(QIODevice::WriteOnly);
    Ostrel::RemplaceDansFichier(ecrit(dir, QStringLiteral("source.sql"), source), destination, "/*!40000 DROP",
                                "SET x;\n/*!40000 DROP");
    // The replacement contains the very text it replaces, so inserted text must not be searched
    // again: each of the two occurrences adds "SET x;" and its line end once, 14 bytes in all.
    QByteArray attendu = source;
    attendu.replace("/*!40000 DROP", "SET x;\n/*!40000 DROP");
    EXPECT_EQ(lit(destination), attendu);
}

} // namespace
