#pragma once
// The family speaks French: Qt's own texts (the standard dialogs, the names
// of keys) come from Qt's French translations, and Qt formats dates and
// numbers of its own widgets the French way.

#include <QString>

// Installs Qt's French translations into the running application and makes
// French the default locale; called once by each program at start, after
// its application object exists. False when Qt's base translation could not
// be found (Qt's texts then stay in English).
bool LoadFrenchLanguage();

// Where Qt's translation files are read from.
QString QtTranslationsFolder();
