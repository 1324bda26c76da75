#pragma once
// Establishment code check letter and the administration password that every
// program of the family derives from the installation's main establishment code.

#include <QByteArray>
#include <QChar>
#include <QString>

// Check letter of a number from 0 to 9 999 999; a null QChar outside that range.
QChar LettreCleEtab(int number);

// True for seven decimal digits followed by their upper-case check letter.
bool IsNumEtabValide(const QString &code);

// The key the family derives with when no key file overrides it.
QByteArray CleDerivationParDefaut();

// The 8-character administration password of a valid code, under the given
// key; an empty text for an invalid code or an empty key.
QString DeriveMotDePasse(const QString &code, const QByteArray &key);

// The same under the family's default key.
QString DeriveMotDePasse(const QString &code);
