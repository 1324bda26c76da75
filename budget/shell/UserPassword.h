#pragma once
// The application user's password in UTILISATEURS: checked as at the login
// (without regard to case; the protected form, or a value the image delivered
// in clear) and changed, stored only in the protected form.

#include <QString>

class TdmMain;

// Whether the typed password matches the stored value of MOT_DE_PASSE.
bool MotDePasseCorrespond(const QString &Tape, const QString &Stocke);

// Whether Tape is the password of user Nom (compared without regard to case);
// False for an unknown user. Errors propagate.
bool VerifieMotDePasse(TdmMain &dm, const QString &Nom, const QString &Tape);

// Stores Nouveau, upper-cased, in protected form as the password of Nom.
// DatabaseError when no such user exists; errors propagate.
void ChangeMotDePasse(TdmMain &dm, const QString &Nom, const QString &Nouveau);
