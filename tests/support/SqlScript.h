#pragma once
// The statements of a test's SQL file: each ends with ";" at the end of a
// line, and lines that start with "--" are comments.

#include <QString>
#include <QStringList>

// The statements in their order, without their ";"; false in `readable` (and
// no statement) when the file cannot be read.
QStringList SqlStatements(const QString &file, bool *readable = nullptr);
