/*
 * Checks and changes a user's password held in the UTILISATEURS table. A check reads the stored
 * value through the query belonging to dm, then compares it with what was typed, by hash or as
 * plain text depending on the form of the stored value. A change derives the hash first and only
 * then runs the update.
 */
#include "UserPassword.h"

#include "DataModuleHelpers.h"
#include "PasswordHash.h"
#include "UdmMain.h"

bool MotDePasseCorrespond(const QString &Tape, const QString &Stocke)
{
    const QString stocke = DataModuleHelpers::TrimRight(Stocke);
    // Without this test an empty entry would equal an empty stored value in the last comparison
    // and be accepted.
    if (Tape.isEmpty() || stocke.isEmpty())
        return false;
    if (PasswordHash::hasScheme(stocke))
        return PasswordHash::verify(Tape, stocke);
    return stocke.toUpper() == Tape.toUpper();
}

std::optional<MotDePasseStocke> LitMotDePasse(TdmMain &dm, const QString &Nom)
{
    SqlDataSet *query = dm.tqSelectMotdePasse;
    query->close();
    DataModuleHelpers::ClosedAfter closer(query);
    query->setParam(QStringLiteral("NOM"), Nom.toUpper());
    query->open();
    if (query->isEmpty())
        return std::nullopt;
    return MotDePasseStocke{query->value(QStringLiteral("UTILISATEUR_ID")),
                            DataModuleHelpers::TrimRight(query->field(QStringLiteral("MOT_DE_PASSE")).asString())};
}

bool VerifieMotDePasse(TdmMain &dm, const QString &Nom, const QString &Tape)
{
    const std::optional<MotDePasseStocke> stocke = LitMotDePasse(dm, Nom);
    return stocke && MotDePasseCorrespond(Tape, stocke->Valeur);
}

void ChangeMotDePasse(TdmMain &dm, const QString &Nom, const QString &Nouveau)
{
    // Upper-casing before hashing drops the case of Nouveau, since a hash cannot be compared
    // loosely afterwards.
    const std::optional<QString> protege = PasswordHash::make(Nouveau.toUpper());
    if (!protege)
        throw VekError(PasswordHash::kDerivationFailed + QStringLiteral(" Le mot de passe n'est pas changé."));
    SqlDataSet update(QStringLiteral("Update UTILISATEURS Set MOT_DE_PASSE = :MOT_DE_PASSE Where NOM = :NOM"), nullptr);
    dm.AttachDataSet(&update);
    update.setParam(QStringLiteral("MOT_DE_PASSE"), *protege);
    update.setParam(QStringLiteral("NOM"), Nom);
    // The connection counts the rows found, changed or not.
    if (update.execSql() == 0)
        throw DatabaseError(QStringLiteral("L'utilisateur %1 n'existe pas.").arg(Nom));
}
