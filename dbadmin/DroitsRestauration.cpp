#include "DroitsRestauration.h"

#include "AccesServeur.h"
#include "SqlNames.h"
#include "VekError.h"

namespace Ostrel {

namespace {

bool surRoutine(const Droit &droit)
{
    return droit.objet == Droit::Objet::Procedure || droit.objet == Droit::Objet::Fonction;
}

QString genreRoutine(const Droit &droit)
{
    return droit.objet == Droit::Objet::Procedure ? QStringLiteral("PROCEDURE") : QStringLiteral("FUNCTION");
}

} // namespace

DroitsRestauration::DroitsRestauration(const AccesServeur &serveur, QString base, QString compte, QList<Droit> image,
                                       std::optional<QByteArray> regle, const QStringList &objetsImage)
    : FServeur(serveur),
      FBase(std::move(base)),
      FCompte(std::move(compte)),
      FImage(std::move(image)),
      FRegle(std::move(regle))
{
    if (FCompte.isEmpty())
        return;
    try {
        FActuels = LitCompte();
    } catch (const VekError &e) {
        throw VekError(QStringLiteral("Erreur lors de la lecture des droits du compte : ") + e.message());
    }
    const QString raison = DemandeEnTrop(FImage, FActuels, FCompte);
    if (!raison.isEmpty())
        throw VekError(QStringLiteral("La sauvegarde demande plus que les droits sur sa base : ") + raison);
    if (FRegle)
        return;
    // Without the application's rule the account must be left rights on the
    // database: the image's, on what the image makes, or its own.
    QList<Droit> donnes;
    for (const Droit &droit : std::as_const(FImage))
        if (!surRoutine(droit) || objetsImage.contains(genreRoutine(droit) + u' ' + droit.routine, Qt::CaseInsensitive))
            donnes << droit;
    if (!DonneDroitsSurBase(donnes) && !(FActuels && DroitSurBase(*FActuels, FBase)))
        throw VekError(QStringLiteral("La sauvegarde ne donne aucun droit sur la base au compte %1, qui n'en a pas : "
                                      "l'application ne pourrait plus s'y connecter.")
                           .arg(FCompte));
}

std::optional<QStringList> DroitsRestauration::LitCompte() const
{
    if (!FServeur.Existe(QStringLiteral("SELECT 1 FROM mysql.user WHERE User = ? AND Host = '%'"), {FCompte}))
        return std::nullopt;
    QStringList lignes;
    for (const QStringList &ligne : FServeur.Lignes(QStringLiteral("SHOW GRANTS FOR ") + SqlNames::account(FCompte)))
        lignes << ligne.value(0);
    return lignes;
}

QStringList DroitsRestauration::DroitsSurLaBase() const
{
    return FActuels ? Ostrel::DroitsSurLaBase(*FActuels, FBase, FCompte) : QStringList();
}

bool DroitsRestauration::RoutineExiste(const Droit &droit) const
{
    return FServeur.Existe(QStringLiteral("SELECT 1 FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = ? "
                                          "AND ROUTINE_NAME = ? AND ROUTINE_TYPE = ?"),
                           {FBase, droit.routine, genreRoutine(droit)});
}

void DroitsRestauration::Donne(const std::function<void()> &entreDeux) const
{
    if (FCompte.isEmpty())
        return;
    const QString compte = SqlNames::account(FCompte);
    bool detenus = false;
    QList<Droit> applicables;
    try {
        // What lies beyond the database was checked as held already.
        for (const Droit &droit : FImage)
            if (droit.objet != Droit::Objet::Serveur && droit.objet != Droit::Objet::TableRoutines
                && (!surRoutine(droit) || RoutineExiste(droit)))
                applicables << droit;
        const bool imageDonne = DonneDroitsSurBase(applicables);
        const std::optional<QStringList> actuels = LitCompte();
        detenus = actuels && DroitSurBase(*actuels, FBase);
        if (!actuels) {
            for (const Droit &droit : FImage)
                if (droit.objet == Droit::Objet::Serveur)
                    FServeur.Execute(QStringLiteral("CREATE USER ") + compte
                                     + QStringLiteral(" IDENTIFIED BY PASSWORD ") + SqlNames::literal(droit.empreinte));
        } else if (imageDonne && detenus) {
            FServeur.Execute(QStringLiteral("REVOKE ALL PRIVILEGES ON ") + SqlNames::grantDatabase(FBase)
                             + QStringLiteral(".* FROM ") + compte);
            detenus = false;
        }
        if (entreDeux)
            entreDeux();
        for (const Droit &droit : std::as_const(applicables))
            FServeur.Execute(TexteDroit(droit, FBase, FCompte));
        detenus = detenus || DonneDroitsSurBase(applicables);
    } catch (const VekError &e) {
        throw VekError(QStringLiteral("Erreur lors de la restauration des droits : ") + e.message());
    }
    if (!detenus && FRegle)
        FServeur.LanceDansLaBase(FBase, "SET @vek_app_user = " + SqlNames::literal(FCompte).toUtf8() + ";\n" + *FRegle);
}

} // namespace Ostrel
