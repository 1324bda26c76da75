/*
 * Hands the script to python3 as its -c argument, followed by the caller's arguments, which it
 * reads from sys.argv[1]; a crash gives exit code -1.
 */
#include "PythonRun.h"

#include <QProcess>

PythonResult RunPython(const QString &script, const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}
