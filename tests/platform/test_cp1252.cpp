/*
 * Checks the conversion between Unicode text and Windows-1252 bytes in both directions, including
 * what becomes of characters that have no byte.
 */
#include "Cp1252.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, EncodesTheFamilysCharacters)
{
    EXPECT_EQ(Cp1252::encode(u"€"), QByteArray("\x80"));
    // The hex escape stops at the first character that is not a hex digit, here the u.
    EXPECT_EQ(Cp1252::encode(u"œuvre"), QByteArray("\x9cuvre"));
    EXPECT_EQ(Cp1252::encode(u"Préparation Budgétaire"), QByteArray("Pr\xe9paration Budg\xe9taire"));
    EXPECT_EQ(Cp1252::encode(u"’…–—"), QByteArray("\x92\x85\x96\x97"));
    EXPECT_EQ(Cp1252::encode(u"ÿŸ"), QByteArray("\xff\x9f"));
}

TEST(Cp1252, CharactersOutsideTheTableBecomeQuestionMarks)
{
    EXPECT_EQ(Cp1252::encode(u"a≠b"), QByteArray("a?b"));
    // The emoji is two UTF-16 units, so replacing unit by unit would give two question marks.
    EXPECT_EQ(Cp1252::encode(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y")); // one per character
    EXPECT_EQ(Cp1252::encode(u"Ł"), QByteArray("?"));
    EXPECT_FALSE(Cp1252::canEncode(u"a≠b"));
    EXPECT_TRUE(Cp1252::canEncode(u"€ œ é ß"));
}

TEST(Cp1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = Cp1252::decode(all);
    // The size is asserted first because the lines below index up to 0xE9.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x9C], QChar(0x0153));
    EXPECT_EQ(text[0x81], QChar(0x0081)); // unassigned bytes keep their control character
    EXPECT_EQ(text[0xE9], QChar(0x00E9));
    EXPECT_EQ(Cp1252::encode(text), all);
    EXPECT_TRUE(Cp1252::canEncode(text));
}

} // namespace
