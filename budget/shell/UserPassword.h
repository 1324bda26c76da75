#pragma once
// The application user's password in UTILISATEURS: checked as at the login
// (without regard to case; the protected form, or a value the image delivered
// in clear) and changed, stored only in the protected form.

#include <QString>
#include <QVariant>

#include <optional>

class TdmMain;

// Whether the typed password matches the stored value of MOT_DE_PASSE. A value
// in the protected scheme that does not read whole (an empty hash) never matches.
bool MotDePasseCorrespond(const QString &Tape, const QString &Stocke);

// The stored password of a user with the user's UTILISATEUR_ID.
struct MotDePasseStocke {
    QVariant Id;
    QString Valeur; // without its trailing blanks
};

// The stored password of user Nom (compared without regard to case), read
// with the module's tqSelectMotdePasse; nullopt for an unknown user. Errors
// propagate.
std::optional<MotDePasseStocke> LitMotDePasse(TdmMain &dm, const QString &Nom);

// Whether Tape is the password of user Nom (compared without regard to case);
// False for an unknown user. Errors propagate.
bool VerifieMotDePasse(TdmMain &dm, const QString &Nom, const QString &Tape);

// Stores Nouveau, upper-cased, in protected form as the password of Nom.
// VekError, with nothing stored, when the protected form cannot be derived;
// DatabaseError when no such user exists; errors propagate.
void ChangeMotDePasse(TdmMain &dm, const QString &Nom, const QString &Nouveau);
