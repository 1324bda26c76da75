#pragma once
// Settings of the logging server, read from the family's registry.

#include <QString>

namespace LogServerSettings {

inline const QString kKey = QStringLiteral("\\Software\\Dranvel\\Eventra");
inline const QString kCloseCodeWordValue = QStringLiteral("CodeFermeture");
inline const QString kDefaultCloseCodeWord = QStringLiteral("TWIRL");

// The capital letters to type on the window before closing it while clients
// are connected.
QString CloseCodeWord();

} // namespace LogServerSettings
