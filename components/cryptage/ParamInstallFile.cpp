/*
 * Reads the establishment code, chooses the derivation key and makes the administration password
 * from the two. deriveAdminPassword runs the chain: code, validity test, key, derivation. It stops
 * at the first failure with an empty result and the reason in error.
 */
#include "ParamInstallFile.h"

#include "IniText.h"
#include "UCryptage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ParamInstallFile {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The key file's path for a parameter file.
QString keyFileFor(const QString &iniFile)
{
    return QFileInfo(iniFile).dir().filePath(QString::fromLatin1(kKeyFileName));
}

} // namespace

QByteArray derivationKey(const QString &iniFile, QString *error)
{
    const QString keyFile = keyFileFor(iniFile);
    const QFileInfo info(keyFile);
    // A missing key file is no error: the default key applies. One that exists but is refused,
    // unreadable or empty gives an empty key, never the default.
    if (!info.exists())
        return CleDerivationParDefaut();
    const auto shared = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    // One bit in common is enough to refuse: mode 0600 passes, 0640 does not.
    if (info.permissions() & shared) {
        setError(error, QStringLiteral("Le fichier de clé %1 est accessible à d'autres utilisateurs que son "
                                       "propriétaire : il est refusé.").arg(keyFile));
        return {};
    }
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Le fichier de clé %1 ne peut pas être lu.").arg(keyFile));
        return {};
    }
    // Blanks and line breaks at both ends are not part of the key, so a file holding nothing else
    // counts as empty.
    const QByteArray key = file.readAll().trimmed();
    if (key.isEmpty())
        setError(error, QStringLiteral("Le fichier de clé %1 est vide.").arg(keyFile));
    return key;
}

QString readSourceMdp(const QString &iniFile)
{
    QFile file(iniFile);
    if (!file.open(QIODevice::ReadOnly))
        return QString::fromLatin1(kMissing);
    const std::optional<QString> code =
        IniText::Value(IniText::Parse(file.readAll()), QStringLiteral("GENERAL"), QStringLiteral("SOURCEMDP"));
    // The password is derived from this text, so "ab" and "AB" in the file must read alike.
    return code ? code->toUpper() : QString::fromLatin1(kMissing);
}

QString deriveAdminPassword(const QString &iniFile, QString *error)
{
    const QString code = readSourceMdp(iniFile);
    if (code == QLatin1String(kMissing)) {
        setError(error, QStringLiteral("Le fichier de paramètres %1 ou son code établissement principal "
                                       "(SourceMDP) est absent.").arg(iniFile));
        return {};
    }
    if (!IsNumEtabValide(code)) {
        setError(error, QStringLiteral("Le code établissement principal « %1 » du fichier %2 n'est pas valide.")
                            .arg(code, iniFile));
        return {};
    }
    const QByteArray key = derivationKey(iniFile, error);
    // derivationKey has already written its reason to error.
    if (key.isEmpty())
        return {};
    return DeriveMotDePasse(code, key);
}

} // namespace ParamInstallFile
