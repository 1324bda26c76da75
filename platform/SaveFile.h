#pragma once
// Whole-file writes that never leave a cut file behind.

#include <QByteArray>
#include <QString>

// Writes content to fileName through a temporary file renamed into place.
// On any failure (a full disk included) the file is left as it was and
// errorString, when given, says why. directWriteFallback lets the write go
// straight to the file where no temporary file can be made beside it.
bool SaveFileContent(const QString &fileName, const QByteArray &content, QString *errorString = nullptr,
                     bool directWriteFallback = false);
