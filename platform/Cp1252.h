#pragma once
// Windows-1252, the 8-bit code page of the family's files (INI, logs, dBase) and of
// MariaDB's latin1. Qt ships no codec for it, so the table lives here.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace Cp1252 {

// Every byte has a character: the five bytes the code page leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) read as the control characters of the same number,
// as MariaDB's latin1 and Windows read them, so that any byte sequence round-trips.
QString decode(QByteArrayView bytes);

// A character the code page cannot hold becomes "?" (one per character, surrogate
// pairs included).
QByteArray encode(QStringView text);

// The bytes of the text, or nothing when a character has no byte in the code
// page; `missing` then receives the first such character.
std::optional<QByteArray> encodeExact(QStringView text, char32_t *missing = nullptr);

// Whether every character of the text has a byte of its own.
bool canEncode(QStringView text);

} // namespace Cp1252
