/*
 * Turns a password into a self-describing text made of scheme, iteration count, salt and hash, and
 * checks a typed password against such a text. Making and checking both go through passwordBytes
 * and pbkdf2Sha256, so changing what either computes makes the hashes already stored stop
 * matching. parse is the gate for reading: isProtected returns its verdict, and verify recomputes
 * with the salt and count it found, so values made with different counts can stand side by side.
 */
#include "PasswordHash.h"

#include <QList>
#include <QRandomGenerator>

#include <openssl/evp.h>

namespace {

const QString kScheme = QStringLiteral("pbkdf2");
const QChar kSeparator = QLatin1Char('$');
// Beyond this a stored form would make a login hang; below it, it is too weak.
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 10000000;
constexpr int kMinSaltBytes = 8;

struct StoredForm
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parse(const QString &stored, StoredForm *form)
{
    // Empty parts are kept, so "pbkdf2$120000$$" still splits into four and is refused by the
    // length checks below.
    const QStringList parts = stored.trimmed().split(kSeparator);
    if (parts.size() != 4 || parts.at(0) != kScheme)
        return false;
    bool ok = false;
    form->iterations = parts.at(1).toInt(&ok);
    if (!ok || form->iterations < kMinIterations || form->iterations > kMaxIterations)
        return false;
    form->salt = QByteArray::fromHex(parts.at(2).toLatin1());
    form->hash = QByteArray::fromHex(parts.at(3).toLatin1());
    // fromHex skips characters that are not hex digits, so a salt with "zz" slipped into it would
    // decode to the same bytes. Converting back and comparing refuses such a text, while
    // upper-case hex still passes.
    return form->salt.size() >= kMinSaltBytes && form->hash.size() == PasswordHash::kHashBytes
           && form->salt.toHex() == parts.at(2).toLatin1().toLower()
           && form->hash.toHex() == parts.at(3).toLatin1().toLower();
}

QByteArray passwordBytes(const QString &password)
{
    return password.toUpper().toUtf8();
}

// Compares in a time that does not depend on where the first difference is.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

} // namespace

QByteArray PasswordHash::pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations,
                                      int length)
{
    QByteArray out(length, Qt::Uninitialized);
    // Fewer than one iteration counts as one.
    if (length <= 0
        || PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                             reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                             qMax(1, iterations),
                             EVP_sha256(), length, reinterpret_cast<unsigned char *>(out.data())) != 1)
        return {};
    return out;
}

std::optional<QString> PasswordHash::make(const QString &password, const QByteArray &salt, int iterations)
{
    if (iterations < kMinIterations || iterations > kMaxIterations || salt.size() < kMinSaltBytes)
        return std::nullopt;
    const QByteArray hash = pbkdf2Sha256(passwordBytes(password), salt, iterations, kHashBytes);
    if (hash.size() != kHashBytes)
        return std::nullopt;
    return QStringList{kScheme, QString::number(iterations), QString::fromLatin1(salt.toHex()),
                       QString::fromLatin1(hash.toHex())}
        .join(kSeparator);
}

std::optional<QString> PasswordHash::make(const QString &password, int iterations)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // fillRange counts 32-bit words: 16 bytes are 4 words. A kSaltBytes that is not a multiple of
    // 4 would leave its last bytes unfilled.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), kSaltBytes / 4);
    return make(password, salt, iterations);
}

bool PasswordHash::isProtected(const QString &stored)
{
    StoredForm form;
    return parse(stored, &form);
}

bool PasswordHash::hasScheme(const QString &stored)
{
    // Looks at the prefix alone: "pbkdf2$12$$" is recognised here although isProtected refuses it.
    return stored.trimmed().startsWith(kScheme + kSeparator);
}

bool PasswordHash::verify(const QString &password, const QString &stored)
{
    StoredForm form;
    if (!parse(stored, &form))
        return false;
    // A failed derivation gives an empty array, which sameBytes refuses by its size because parse
    // let through nothing but 32-byte hashes.
    return sameBytes(pbkdf2Sha256(passwordBytes(password), form.salt, form.iterations, kHashBytes), form.hash);
}
