#pragma once
// The bytes of a file as the tests of the logging server check them.

#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray readBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
