/*
 * Makes, opens and closes the account under which an image's statements run. The constructor only
 * draws a password; Ouvre sets it on the server and grants the rights, after which Parametres
 * gives usable credentials. Ferme ends the account's use, and the destructor does so when FOuvert
 * says it is still due. The AccesServeur is held by reference and must outlive the object.
 */
#include "CompteImage.h"

#include "AccesServeur.h"
#include "ServerLog.h"
#include "SqlNames.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace Ostrel {

namespace {

// EstCompteTemporaire repeats this prefix and the length of 12 in its pattern: change them
// together.
const QString kPrefixeTemporaire = QStringLiteral("vekrest_");

QString aleatoire(int longueur)
{
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzACDEFGHJKLMNPQRTUVWXYZ234679";
    QString texte;
    // The size less one leaves out the terminating null, and bounded() excludes its upper limit.
    for (int i = 0; i < longueur; ++i)
        texte += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    return texte;
}

} // namespace

QString NomCompteTemporaire() { return kPrefixeTemporaire + aleatoire(12); }

bool EstCompteTemporaire(const QString &nom)
{
    static const QRegularExpression forme(QStringLiteral("^vekrest_[A-Za-z0-9]{12}$"));
    return forme.match(nom).hasMatch();
}

void FermeCompteImage(const AccesServeur &serveur, const QString &nom, bool temporaire, bool garde)
{
    const QString compte = SqlNames::account(nom);
    // Only a lasting account with `garde` set is locked instead of dropped: views and routines
    // that name it as definer need it to exist. IF EXISTS lets either statement pass when the
    // account is already gone.
    if (temporaire || !garde)
        serveur.Execute(QStringLiteral("DROP USER IF EXISTS ") + compte);
    else
        serveur.Execute(QStringLiteral("ALTER USER IF EXISTS %1 IDENTIFIED BY %2 ACCOUNT LOCK")
                            .arg(compte, SqlNames::literal(aleatoire(24))));
}

CompteImage::CompteImage(const AccesServeur &serveur, QString nom, bool temporaire)
    : FServeur(serveur), FNom(std::move(nom)), FMotDePasse(aleatoire(24)), FTemporaire(temporaire)
{
}

CompteImage::~CompteImage()
{
    if (!FOuvert)
        return;
    // An exception leaving a destructor could end the program, so the failure stops here.
    try {
        Ferme();
    } catch (const VekError &e) {
        Journal::Erreur(QStringLiteral("Ostrel : Erreur lors de la fermeture du compte de restauration %1 : %2")
                            .arg(FNom, e.message()),
                        QStringLiteral("TdmSauvRest.Restauration"));
    }
}

void CompteImage::Ouvre(const QString &base)
{
    const QString compte = SqlNames::account(FNom);
    // Set before the first statement, so that the destructor also closes an account that a later
    // failure leaves half made.
    FOuvert = true;
    try {
        FServeur.Execute(QStringLiteral("CREATE USER IF NOT EXISTS ") + compte);
        FServeur.Execute(QStringLiteral("ALTER USER %1 IDENTIFIED BY %2 ACCOUNT UNLOCK")
                             .arg(compte, SqlNames::literal(FMotDePasse)));
        // Whatever it held before goes: its rights are the database's alone.
        FServeur.Execute(QStringLiteral("REVOKE ALL PRIVILEGES, GRANT OPTION FROM ") + compte);
        FServeur.Execute(
            QStringLiteral("GRANT ALL PRIVILEGES ON %1.* TO %2").arg(SqlNames::grantDatabase(base), compte));
    } catch (const VekError &e) {
        throw VekError(
            QStringLiteral("Erreur lors de l'exécution de la restauration : le compte de restauration ne peut "
                           "pas être créé : ")
            + e.message());
    }
}

void CompteImage::Ferme()
{
    // Cleared first: if closing throws, the caller gets the error and the destructor does not try
    // again.
    FOuvert = false;
    FermeCompteImage(FServeur, FNom, FTemporaire, true);
}

ConnectionSettings CompteImage::Parametres() const
{
    ConnectionSettings parametres = FServeur.Admin();
    parametres.user = FNom;
    parametres.password = FMotDePasse;
    return parametres;
}

} // namespace Ostrel
