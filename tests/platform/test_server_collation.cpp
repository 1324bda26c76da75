// The server's capitals and keys as the program makes them, against the test
// server: every character of the code page compared in a column of the budget
// database and put in capitals by the server's UPPER.
#include "Cp1252.h"
#include "ServerCollation.h"
#include "TestDatabase.h"

#include "QtPrinters.h"

#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class ServerCollationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        VEK_REQUIRE_DATABASE(TestDatabase::shared());
        QSqlQuery query(TestDatabase::shared().admin());
        // A column as the budget's are made: the database's own character set and collation.
        ASSERT_TRUE(query.exec(QStringLiteral("CREATE TEMPORARY TABLE CARACTERES (OCTET INT, C VARCHAR(8))")));
        QStringList rows;
        for (int byte = 0; byte < 256; ++byte)
            rows << QStringLiteral("(%1, X'%2')").arg(byte).arg(byte, 2, 16, QLatin1Char('0'));
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO CARACTERES VALUES ") + rows.join(u',')));
    }

    void TearDown() override
    {
        QSqlQuery(TestDatabase::shared().admin()).exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS CARACTERES"));
    }

    static QString caractere(int byte) { return Cp1252::decode(QByteArray(1, char(byte))); }
};

// Two characters have one key exactly when the column holds them as one value.
TEST_F(ServerCollationTest, KeysAreEqualExactlyWhereTheColumnsCompareEqual)
{
    QSqlQuery query(TestDatabase::shared().admin());
    ASSERT_TRUE(query.exec(QStringLiteral(
        "SELECT A.OCTET, B.OCTET FROM CARACTERES A JOIN CARACTERES B ON A.C = B.C WHERE A.OCTET < B.OCTET")));
    QSet<std::pair<int, int>> serveur;
    while (query.next())
        serveur.insert({query.value(0).toInt(), query.value(1).toInt()});
    ASSERT_TRUE(serveur.contains({'E', 0xC9}));   // É is E
    QSet<std::pair<int, int>> programme;
    for (int a = 0; a < 256; ++a)
        for (int b = a + 1; b < 256; ++b)
            if (ServerCollation::sameKey(caractere(a), caractere(b)))
                programme.insert({a, b});
    for (const auto &[a, b] : std::as_const(serveur))
        EXPECT_TRUE(programme.contains({a, b})) << a << " = " << b << " pour le serveur";
    for (const auto &[a, b] : std::as_const(programme))
        EXPECT_TRUE(serveur.contains({a, b})) << a << " <> " << b << " pour le serveur";

    // Blanks at the end are no part of a key; inside it they are.
    EXPECT_TRUE(ServerCollation::sameKey(u"6061E", u"6061é  "));
    EXPECT_FALSE(ServerCollation::sameKey(u"6061E", u" 6061E"));
    EXPECT_FALSE(ServerCollation::sameKey(u"SAßA", u"SASSA"));
    EXPECT_FALSE(ServerCollation::sameKey(u"SAßA", u"SASA"));
}

// The capitals the program writes are the server's UPPER of the text its
// procedures receive, one character for one.
TEST_F(ServerCollationTest, CapitalsAreTheServersUpper)
{
    QSqlQuery query(TestDatabase::shared().admin());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT OCTET, HEX(UPPER(CONVERT(C USING utf8mb4))) FROM CARACTERES")));
    int lus = 0;
    while (query.next()) {
        ++lus;
        const int byte = query.value(0).toInt();
        const QString serveur = QString::fromUtf8(QByteArray::fromHex(query.value(1).toByteArray()));
        EXPECT_EQ(ServerCollation::upper(caractere(byte)), serveur) << "octet " << byte;
    }
    EXPECT_EQ(lus, 256);
    EXPECT_EQ(ServerCollation::upper(u"saßa"), QStringLiteral("SAßA"));
    EXPECT_FALSE(ServerCollation::upper(QStringLiteral("")).isNull());   // an empty value is no NULL
    EXPECT_EQ(QStringLiteral("saßa").toUpper(), QStringLiteral("SASSA"));   // what it must not be
    // A character beyond the code page keeps its length.
    EXPECT_EQ(ServerCollation::upper(QString::fromUtf8("x\xF0\x90\x90\xA8")), QString::fromUtf8("X\xF0\x90\x90\x80"));
}

} // namespace
