/*
 * Makes French the default locale, then loads Qt's base catalogue into a translator owned by the
 * application object. The locale is set first, so it holds even when LoadFrenchLanguage returns
 * false.
 */
#include "FrenchLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

QLocale French()
{
    return QLocale(QLocale::French, QLocale::France);
}

// One of Qt's catalogues, installed for the application's life.
bool InstallCatalogue(const QString &name)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(French(), name, QStringLiteral("_"), QtTranslationsFolder())
        && QCoreApplication::installTranslator(translator))
        return true;
    // Reached when loading or installing fails; freed now instead of staying with the application
    // until exit.
    delete translator;
    return false;
}

} // namespace

QString QtTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool LoadFrenchLanguage()
{
    QLocale::setDefault(French());
    if (!QCoreApplication::instance())
        return false;
    return InstallCatalogue(QStringLiteral("qtbase"));
}
