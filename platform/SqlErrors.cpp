#include "SqlErrors.h"

#include <QRegularExpression>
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

// "PROCEDURE base.NAME does not exist", as the server words it.
QString MissingRoutineText(const QString &serverText)
{
    static const QRegularExpression wording(QStringLiteral("^(PROCEDURE|FUNCTION) (?:\\S+\\.)?(\\S+) does not exist"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = wording.match(serverText);
    const QString name = match.hasMatch() ? match.captured(2) : QStringLiteral("appelée");
    const bool function = match.captured(1).compare(QStringLiteral("FUNCTION"), Qt::CaseInsensitive) == 0;
    return QStringLiteral("%1 %2 n'existe pas dans la base de données : la base n'est pas à jour pour cette "
                          "version du programme.")
        .arg(function ? QStringLiteral("La fonction stockée") : QStringLiteral("La procédure stockée"), name);
}

} // namespace

DatabaseError toDatabaseError(const QSqlError &error)
{
    QString text = RepairedText(error.databaseText().trimmed());
    if (text.isEmpty())
        text = error.text().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("Erreur inconnue de la base de données.");
    const int number = error.nativeErrorCode().toInt();
    if (number == MySqlError::RoutineMissing)
        text = MissingRoutineText(text);
    return DatabaseError(text, number);
}

void throwDatabaseError(const QSqlError &error)
{
    throw toDatabaseError(error);
}
