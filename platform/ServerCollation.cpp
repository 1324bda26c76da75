#include "ServerCollation.h"

#include "Cp1252.h"

#include <QList>
#include <optional>

namespace {

// What latin1_swedish_ci compares (the server's WEIGHT_STRING): a to z weigh
// as A to Z, 0xE0 to 0xFE as their capitals 0x20 below (0xF7 aside), the
// bytes 0xC0 to 0xDF as this table says, every other byte as itself.
constexpr char16_t kAccentedWeights[32] = {
    0x41, 0x41, 0x41, 0x41, 0x5C, 0x5B, 0x5C, 0x43, 0x45, 0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x49,
    0x44, 0x4E, 0x4F, 0x4F, 0x4F, 0x4F, 0x5D, 0xD7, 0xD8, 0x55, 0x55, 0x55, 0x59, 0x59, 0xDE, 0xDF,
};

char16_t weightOf(unsigned char byte)
{
    if (byte >= 'a' && byte <= 'z')
        return char16_t(byte - 0x20);
    if (byte >= 0xE0 && byte != 0xF7 && byte != 0xFF)
        byte -= 0x20;
    if (byte >= 0xC0 && byte <= 0xDF)
        return kAccentedWeights[byte - 0xC0];
    return byte;
}

} // namespace

namespace ServerCollation {

QString upper(QStringView text)
{
    // An empty text stays empty, not NULL.
    if (text.isEmpty())
        return text.isNull() ? QString() : QStringLiteral("");
    QList<uint> characters = text.toUcs4();
    for (uint &ucs : characters)
        ucs = QChar::toUpper(char32_t(ucs));
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), characters.size());
}

QString key(QStringView text)
{
    QString weights;
    weights.reserve(text.size());
    for (const uint ucs : text.toUcs4()) {
        const char32_t character = ucs;
        const QString alone = QString::fromUcs4(&character, 1);
        const std::optional<QByteArray> byte = Cp1252::encodeExact(alone);
        // A character latin1 lacks cannot be stored: it stays itself.
        weights += byte ? QString(QChar(weightOf(static_cast<unsigned char>(byte->at(0))))) : alone;
    }
    while (weights.endsWith(u' '))
        weights.chop(1);
    return weights;
}

} // namespace ServerCollation
