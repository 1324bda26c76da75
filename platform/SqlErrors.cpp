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

const QString kNotThisVersion = QStringLiteral(" n'existe pas dans la base de données : la base n'est pas à jour "
                                               "pour cette version du programme.");

// What the server's 1305 names, as it words it: "PROCEDURE base.NAME does not
// exist", "FUNCTION ...", or "SAVEPOINT NAME does not exist" when the point
// of a transaction is gone. The kind is the server's keyword, whatever the
// language of its messages.
struct MissingObject
{
    QString kind;
    QString name;
};

MissingObject MissingObjectOf(const QString &serverText)
{
    static const QRegularExpression wording(QStringLiteral("^(PROCEDURE|FUNCTION|SAVEPOINT) (?:\\S+\\.)?(\\S+) "),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = wording.match(serverText);
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toUpper(), match.captured(2)};
}

QString MissingRoutineText(const MissingObject &routine)
{
    return (routine.kind == QLatin1String("FUNCTION") ? QStringLiteral("La fonction stockée ")
                                                      : QStringLiteral("La procédure stockée "))
        + routine.name + kNotThisVersion;
}

QString GoneSavepointText(const MissingObject &savepoint)
{
    return QStringLiteral("Le point de sauvegarde %1 n'existe plus dans la transaction en cours : la transaction a été "
                          "annulée ou terminée entre-temps (le serveur annule par exemple une transaction prise dans "
                          "un blocage mutuel avec une autre connexion).")
        .arg(savepoint.name);
}

// The server's text of a 1305, told in French when it names a routine or a
// savepoint.
QString MissingObjectText(const QString &serverText)
{
    const MissingObject missing = MissingObjectOf(serverText);
    if (missing.kind == QLatin1String("SAVEPOINT"))
        return GoneSavepointText(missing);
    if (missing.kind.isEmpty())
        return serverText;
    return MissingRoutineText(missing);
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
    if (number == MySqlError::ObjectMissing)
        text = MissingObjectText(text);
    return DatabaseError(text, number);
}

void throwDatabaseError(const QSqlError &error)
{
    throw toDatabaseError(error);
}

bool isMissingRoutine(const DatabaseError &error)
{
    return error.nativeError() == MySqlError::ObjectMissing && error.message().endsWith(kNotThisVersion);
}
