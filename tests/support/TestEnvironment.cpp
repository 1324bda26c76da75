/*
 * Points three environment variables into a temporary folder for the life of the object and then
 * puts the old values back. The variables belong to the whole process, so code that reads them
 * must run while the object exists, and overlapping objects must end in reverse order.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestEnvironment::TestEnvironment()
    : m_oldRoot(qgetenv("VEK_ROOT")), m_oldRegistry(qgetenv("VEK_REGISTRY")),
      m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
{
    // The old values were already saved by the initializers, before these calls overwrite them.
    qputenv("VEK_ROOT", m_dir.path().toLocal8Bit());
    qputenv("VEK_REGISTRY", registryFile().toLocal8Bit());
    QDir(m_dir.path()).mkpath(QStringLiteral(".config"));
    qputenv("XDG_CONFIG_HOME", path(QStringLiteral(".config")).toLocal8Bit());
}

static void restore(const char *name, const QByteArray &value)
{
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing, so each state returns as it was.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

TestEnvironment::~TestEnvironment()
{
    restore("VEK_ROOT", m_oldRoot);
    restore("VEK_REGISTRY", m_oldRegistry);
    restore("XDG_CONFIG_HOME", m_oldConfig);
}

QString TestEnvironment::registryFile() const { return path(QStringLiteral("registry.ini")); }

QString TestEnvironment::path(const QString &relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

QString TestEnvironment::writeFile(const QString &relative, const QByteArray &content) const
{
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(content);
    return file;
}

QByteArray TestEnvironment::contentOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TestEnvironment::copyInstallerParameterFile() const
{
    const QString param = qEnvironmentVariable("VEK_DB_PARAM_FILE");
    if (param.isEmpty())
        return false;
    const QString target = writeFile(QStringLiteral("RozIroda/QOB_Inst/Param/Qob_Inst.ini"), contentOf(param));
    if (target.isEmpty())
        return false;
    const QString key = QFileInfo(param).dir().filePath(QStringLiteral("Qob_Inst.key"));
    // The key is optional: without one beside the parameter file, the copy is complete.
    if (!QFileInfo::exists(key))
        return true;
    const QString copy = QFileInfo(target).dir().filePath(QStringLiteral("Qob_Inst.key"));
    return QFile::copy(key, copy) && QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
}
