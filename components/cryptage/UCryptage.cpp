#include "UCryptage.h"

#include <QMessageAuthenticationCode>

namespace {

const char kCheckAlphabet[] = "ABCDEFGHJKLMNPRSTUVWXYZ"; // no I, O, Q
constexpr int kCheckAlphabetSize = sizeof(kCheckAlphabet) - 1;

// Fifteen symbols that cannot be mistaken for one another when read aloud or
// copied by hand: no 0/O, 1/I, 5/S, 8/B.
const char kPasswordAlphabet[] = "ACDEFHJKLMNPRT7";
constexpr int kPasswordAlphabetSize = sizeof(kPasswordAlphabet) - 1;
static_assert(kPasswordAlphabetSize == 15);

constexpr int kCodeLength = 8;
constexpr int kMaxNumber = 9999999;

} // namespace

QChar LettreCleEtab(int number)
{
    if (number < 0 || number > kMaxNumber)
        return {};
    return QLatin1Char(kCheckAlphabet[number % kCheckAlphabetSize]);
}

bool IsNumEtabValide(const QString &code)
{
    if (code.size() != kCodeLength)
        return false;
    int number = 0;
    for (int i = 0; i < kCodeLength - 1; ++i) {
        const QChar c = code.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        number = number * 10 + (c.unicode() - '0');
    }
    return code.at(kCodeLength - 1) == LettreCleEtab(number);
}

QByteArray CleDerivationParDefaut()
{
    return QByteArrayLiteral("Vek/QobInst/derivation/2011");
}

QString DeriveMotDePasse(const QString &code, const QByteArray &key)
{
    if (!IsNumEtabValide(code) || key.isEmpty())
        return {};
    const QByteArray digest = QMessageAuthenticationCode::hash(code.toLatin1(), key, QCryptographicHash::Sha256);
    // One digest byte per character of the code; 256 = 17 * 15 + 1, so the
    // bias of the modulo towards the first symbol is 1/256 and harmless here.
    QString password;
    password.reserve(kCodeLength);
    for (int i = 0; i < kCodeLength; ++i)
        password.append(QLatin1Char(kPasswordAlphabet[static_cast<unsigned char>(digest.at(i)) % kPasswordAlphabetSize]));
    return password;
}

QString DeriveMotDePasse(const QString &code)
{
    return DeriveMotDePasse(code, CleDerivationParDefaut());
}
