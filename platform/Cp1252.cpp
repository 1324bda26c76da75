/*
 * Converts between Unicode text and Windows-1252 through one table, read by index to decode and
 * searched by value to encode. The encoders and canEncode share byteOf, so they agree on which
 * characters have a byte.
 */
#include "Cp1252.h"

#include <QList>

namespace {

// Characters of bytes 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char kReplacement = '?';

// The byte of a character, or -1 when the code page has none.
int byteOf(char32_t ucs)
{
    if (ucs < 0x80 || (ucs >= 0xA0 && ucs <= 0xFF))
        return int(ucs);
    // U+20AC is at index 0 and gives 0x80, U+0081 is its own entry and gives 0x81, but U+0080 is
    // nowhere in the table and gives -1.
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == ucs)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

namespace Cp1252 {

QString decode(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative and miss the range test. Byte
        // 0x93 reads entry 19, U+201C.
        const auto byte = static_cast<unsigned char>(c);
        text += QChar(byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char16_t(byte));
    }
    return text;
}

QByteArray encode(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const char32_t ucs : text.toUcs4()) {
        const int byte = byteOf(ucs);
        bytes += byte < 0 ? kReplacement : char(byte);
    }
    return bytes;
}

std::optional<QByteArray> encodeExact(QStringView text, char32_t *missing)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const char32_t ucs : text.toUcs4()) {
        const int byte = byteOf(ucs);
        if (byte < 0) {
            // The bytes gathered so far are dropped; when the whole text fits, `missing` is left
            // untouched.
            if (missing)
                *missing = ucs;
            return std::nullopt;
        }
        bytes += char(byte);
    }
    return bytes;
}

bool canEncode(QStringView text)
{
    for (const char32_t ucs : text.toUcs4()) {
        if (byteOf(ucs) < 0)
            return false;
    }
    return true;
}

} // namespace Cp1252
