#pragma once
// The version values the build writes into each executable of the family
// (cmake/VekVersion.cmake): an ELF note section ".note.vek.version" whose note
// of owner "VEK" holds one "Name=Value" line a value. Read from the file's
// section headers, never by running the program; a file that is no ELF file,
// or a damaged one, has no note.

#include <QMap>
#include <QString>
#include <optional>

namespace VersionNote {

inline constexpr char kSection[] = ".note.vek.version";

// The values of the note, by name; nothing when the file has no such note.
std::optional<QMap<QString, QString>> Lit(const QString &fileName);

} // namespace VersionNote
