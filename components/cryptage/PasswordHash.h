#pragma once
// The protected form of the users' passwords (table UTILISATEURS):
// "pbkdf2$<iterations>$<salt hex>$<hash hex>", PBKDF2-HMAC-SHA256 over the
// upper-cased password, since the family compares passwords without regard
// to case.

#include <QByteArray>
#include <QString>

class PasswordHash
{
public:
    static constexpr int kDefaultIterations = 120000;
    static constexpr int kSaltBytes = 16;
    static constexpr int kHashBytes = 32;

    // The protected form of a password, with a fresh random salt; empty when
    // the iteration count is outside 1000 to 10 000 000 or the salt shorter
    // than 8 bytes.
    static QString make(const QString &password, int iterations = kDefaultIterations);
    // The same with a given salt.
    static QString make(const QString &password, const QByteArray &salt, int iterations);

    // True when the stored value is in the protected form.
    static bool isProtected(const QString &stored);

    // True when the password matches a stored protected form. A stored value
    // that is not in the protected form never matches here: the caller decides
    // what an older clear value means.
    static bool verify(const QString &password, const QString &stored);

    // PBKDF2-HMAC-SHA256 (RFC 8018), exposed for its known-answer tests.
    static QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations,
                                   int length);
};
