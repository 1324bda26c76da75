#pragma once
// The protected form of the users' passwords (table UTILISATEURS):
// "pbkdf2$<iterations>$<salt hex>$<hash hex>", PBKDF2-HMAC-SHA256 over the
// upper-cased password, since the family compares passwords without regard
// to case.

#include <QByteArray>
#include <QString>

#include <optional>

class PasswordHash
{
public:
    static constexpr int kDefaultIterations = 120000;
    static constexpr int kSaltBytes = 16;
    static constexpr int kHashBytes = 32;
    // What a caller tells when make gives nothing.
    static inline const QString kDerivationFailed =
        QStringLiteral("Le calcul de la forme protégée du mot de passe a échoué.");

    // The protected form of a password, with a fresh random salt; nothing when
    // the iteration count is outside 1000 to 10 000 000, the salt shorter than
    // 8 bytes or the derivation failed.
    static std::optional<QString> make(const QString &password, int iterations = kDefaultIterations);
    // The same with a given salt.
    static std::optional<QString> make(const QString &password, const QByteArray &salt, int iterations);

    // True when the stored value is in the protected form.
    static bool isProtected(const QString &stored);
    // True when the stored value is written in the protected scheme, whole or
    // damaged (an empty hash, for one): such a value is never a clear password.
    static bool hasScheme(const QString &stored);

    // True when the password matches a stored protected form. A stored value
    // that is not in the protected form never matches here: the caller decides
    // what an older clear value means.
    static bool verify(const QString &password, const QString &stored);

    // PBKDF2-HMAC-SHA256 (RFC 8018), exposed for its known-answer tests.
    static QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations,
                                   int length);
};
