#pragma once
// The byte layout of a dBase III/IV table, shared by the reader and the writer:
// a 32-byte header, one 32-byte descriptor per field, 0x0D, then the records,
// each a deletion flag followed by its fields, and 0x1A at the end.

#include <QtGlobal>

namespace DbfLayout {

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr char kHeaderTerminator = 0x0D;
constexpr char kEndOfFile = 0x1A;
constexpr char kLiveRecord = ' ';
constexpr char kDeletedRecord = '*';

// Versions: dBase III/IV without memo, dBase III with memo, dBase IV with memo.
constexpr quint8 kVersionPlain = 0x03;
constexpr quint8 kVersionDbase3Memo = 0x83;
constexpr quint8 kVersionDbase4Memo = 0x8B;
// Language driver: Windows ANSI, the family's Windows-1252.
constexpr quint8 kLanguageWindowsAnsi = 0x03;

// Header offsets.
constexpr int kVersionAt = 0;
constexpr int kDateAt = 1;          // year - 1900, month, day
constexpr int kRecordCountAt = 4;   // 32 bits
constexpr int kHeaderLengthAt = 8;  // 16 bits
constexpr int kRecordLengthAt = 10; // 16 bits
constexpr int kLanguageAt = 29;

// Descriptor offsets.
constexpr int kNameLength = 11;     // zero-padded
constexpr int kTypeAt = 11;
constexpr int kWidthAt = 16;
constexpr int kDecimalsAt = 17;

} // namespace DbfLayout
