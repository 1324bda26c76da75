#include "UserPassword.h"

#include "GetterStyles.h"
#include "PasswordHash.h"
#include "UdmMain.h"

bool MotDePasseCorrespond(const QString &Tape, const QString &Stocke)
{
    const QString stocke = GetterStyles::TrimRight(Stocke);
    if (Tape.isEmpty() || stocke.isEmpty())
        return false;
    if (PasswordHash::isProtected(stocke))
        return PasswordHash::verify(Tape, stocke);
    return stocke.toUpper() == Tape.toUpper();
}

bool VerifieMotDePasse(TdmMain &dm, const QString &Nom, const QString &Tape)
{
    const QVariant stocke = GetterStyles::FirstValue(
        dm.MyConnection(), QStringLiteral("Select MOT_DE_PASSE from UTILISATEURS Where UPPER(NOM) = :NOM"),
        {{QStringLiteral("NOM"), Nom.toUpper()}});
    return !stocke.isNull() && MotDePasseCorrespond(Tape, stocke.toString());
}

void ChangeMotDePasse(TdmMain &dm, const QString &Nom, const QString &Nouveau)
{
    const QString protege = PasswordHash::make(Nouveau.toUpper());
    if (protege.isEmpty())
        throw DatabaseError(QStringLiteral("Le mot de passe ne peut pas être protégé."));
    SqlDataSet update(QStringLiteral("Update UTILISATEURS Set MOT_DE_PASSE = :MOT_DE_PASSE Where NOM = :NOM"), nullptr);
    dm.AttachDataSet(&update);
    update.setParam(QStringLiteral("MOT_DE_PASSE"), protege);
    update.setParam(QStringLiteral("NOM"), Nom);
    // The connection counts the rows found, changed or not.
    if (update.execSql() == 0)
        throw DatabaseError(QStringLiteral("L'utilisateur %1 n'existe pas.").arg(Nom));
}
