#include "SqlErrors.h"

#include <QSqlError>
#include <QStringDecoder>

namespace {

// Qt reads the server's message of a prepared statement as Latin-1 although
// the server sends UTF-8 ("libellÃ©"): such a text is read again as UTF-8.
QString RepairedText(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return text;
    const QByteArray bytes = text.toLatin1();
    bool multibyte = false;
    for (char byte : bytes)
        multibyte = multibyte || (static_cast<unsigned char>(byte) & 0x80);
    if (!multibyte)
        return text;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    return utf8.hasError() ? text : decoded;
}

} // namespace

DatabaseError toDatabaseError(const QSqlError &error)
{
    QString text = RepairedText(error.databaseText().trimmed());
    if (text.isEmpty())
        text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Erreur inconnue de la base de données.");
    return DatabaseError(text, error.nativeErrorCode().toInt());
}

void throwDatabaseError(const QSqlError &error)
{
    throw toDatabaseError(error);
}
