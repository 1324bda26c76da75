#include "SaveFile.h"

#include <QSaveFile>

bool SaveFileContent(const QString &fileName, const QByteArray &content, QString *errorString,
                     bool directWriteFallback)
{
    QSaveFile file(fileName);
    file.setDirectWriteFallback(directWriteFallback);
    // Unbuffered: a short write shows in the count, where QSaveFile's own
    // final flush would let commit() succeed on a cut file.
    const bool saved = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        && file.write(content) == content.size() && file.commit();
    if (!saved && errorString)
        *errorString = file.errorString();
    return saved;
}
