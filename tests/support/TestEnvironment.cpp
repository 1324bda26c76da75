#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestEnvironment::TestEnvironment()
    : m_oldRoot(qgetenv("VEK_ROOT")), m_oldRegistry(qgetenv("VEK_REGISTRY")),
      m_oldConfig(qgetenv("XDG_CONFIG_HOME"))
{
    qputenv("VEK_ROOT", m_dir.path().toLocal8Bit());
    qputenv("VEK_REGISTRY", registryFile().toLocal8Bit());
    QDir(m_dir.path()).mkpath(QStringLiteral(".config"));
    qputenv("XDG_CONFIG_HOME", path(QStringLiteral(".config")).toLocal8Bit());
}

static void restore(const char *name, const QByteArray &value)
{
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
