/*
 * Copies the installer tests' fixtures from the source tree into a test's own root, so that a test
 * can change them freely, and prepares the group drives and version files that go with them. The
 * source tree is found through VEK_SOURCE_ROOT.
 */
#include "CatalogueFiles.h"

#include "UParamInstall.h"

#include <QDir>
#include <QFile>

namespace {

QString Fixtures(const QString &folder)
{
    return qEnvironmentVariable("VEK_SOURCE_ROOT") + QStringLiteral("/tests/installer/fixtures/") + folder;
}

void CopyFolder(const QString &from, const QString &to, const QString &renamedFrom = {}, const QString &renamedTo = {})
{
    QDir().mkpath(to);
    for (const QString &name : QDir(from).entryList(QDir::Files)) {
        const QString target = to + u'/' + (name == renamedFrom ? renamedTo : name);
        // QFile::copy refuses to overwrite, so a second copy into the same root would keep the old
        // file.
        QFile::remove(target);
        QFile::copy(from + u'/' + name, target);
        // The copy keeps the source's permissions, the executable bit included, and gains the
        // owner's write right in case the source is read-only.
        QFile::setPermissions(target, QFile::permissions(from + u'/' + name) | QFile::WriteOwner);
    }
}

} // namespace

QString CopyCatalogue(const TestEnvironment &env, const QString &name)
{
    CopyFolder(Fixtures(QStringLiteral("catalogue")), env.path(QStringLiteral("Catalogue")));
    return env.path(QStringLiteral("Catalogue/") + name);
}

QString CopyInstallerFolder(const TestEnvironment &env)
{
    const QString folder = env.path(QStringLiteral("pindle"));
    // The fixture's setup.py becomes plain "setup"; the other files keep their names.
    CopyFolder(Fixtures(QStringLiteral("pindle")), folder, QStringLiteral("setup.py"), QStringLiteral("setup"));
    return folder;
}

void GroupsOn(TParamInstall &param, const QString &drive)
{
    for (const char *group : {"OUTILS", "GESTION", "SERVICES"})
        param.Groupes.Groupe(param.Groupes.Ajoute(QLatin1String(group)))->SetUnite(drive);
}

void WriteVersion(const QString &hostProgram, const QString &fileVersion)
{
    QFile file(hostProgram + QStringLiteral(".verinfo"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write("[040C04E4]\r\nFileVersion=" + fileVersion.toLatin1() + "\r\n");
}

QString CopyWizardCatalogue(const TestEnvironment &env, const QString &variant)
{
    CopyFolder(Fixtures(QStringLiteral("wizard/") + variant), env.path(QStringLiteral("Catalogue")));
    return env.path(QStringLiteral("Catalogue/catalog.inf"));
}
