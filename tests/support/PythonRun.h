#pragma once
// Runs a short Python 3 script (the standard library reads zips and checks
// files independently of our code) and gives what it printed.

#include <QString>
#include <QStringList>

struct PythonResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

PythonResult RunPython(const QString &script, const QStringList &arguments = {});
