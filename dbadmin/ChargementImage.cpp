/*
 * Runs an image's scripts on the server, checks which objects the database then holds, and
 * installs the program's own scripts. ChargeImage uses the credentials of a CompteImage that must
 * already be open, while the other two work through the administration account. VerifieObjets
 * belongs between them, because it refuses an object whose definer is not the image's account. The
 * first failure leaves each of them as an exception, with the remaining work not done.
 */
#include "ChargementImage.h"

#include "AccesServeur.h"
#include "CompteImage.h"
#include "ContenuImage.h"
#include "VekError.h"

namespace Ostrel {

void ChargeImage(const AccesServeur &serveur, const ContenuImage &contenu, const CompteImage &compte,
                 const Avancement &avancement)
{
    const ConnectionSettings parametres = compte.Parametres();
    const int total = int(contenu.parties.size());
    for (int i = 0; i < total; ++i) {
        // A failed part throws before its progress is reported: with three parts, a failure in the
        // second leaves 1 of 3 as the last report.
        serveur.LanceScript(parametres, contenu.parties[i]);
        if (avancement)
            avancement(EtapeRestauration::Donnees, i + 1, total);
    }
}

void VerifieObjets(const AccesServeur &serveur, const QString &base, const QStringList &objets,
                   const QString &compteImage)
{
    const QList<QStringList> lignes = serveur.Lignes(
        QStringLiteral(
            "SELECT 'EVENT', EVENT_NAME, DEFINER FROM information_schema.EVENTS WHERE EVENT_SCHEMA = ? "
            "UNION ALL SELECT ROUTINE_TYPE, ROUTINE_NAME, DEFINER FROM information_schema.ROUTINES "
            "WHERE ROUTINE_SCHEMA = ? "
            "UNION ALL SELECT 'TRIGGER', TRIGGER_NAME, DEFINER FROM information_schema.TRIGGERS "
            "WHERE TRIGGER_SCHEMA = ? "
            "UNION ALL SELECT 'VIEW', TABLE_NAME, DEFINER FROM information_schema.VIEWS WHERE TABLE_SCHEMA = ?"),
        {base, base, base, base});
    // The catalogue gives a definer as user@host without quotes, hence the plain text comparison.
    const QString definisseur = compteImage + QStringLiteral("@%");
    for (const QStringList &ligne : lignes) {
        // A procedure named calcul gives "PROCEDURE calcul", the form the declared list must use;
        // case is ignored.
        const QString objet = ligne.value(0) + u' ' + ligne.value(1);
        if (ligne.value(0) == QStringLiteral("EVENT") || !objets.contains(objet, Qt::CaseInsensitive)
            || ligne.value(2) != definisseur)
            throw VekError(QStringLiteral("Erreur lors de l'exécution de la restauration : la base contient %1, "
                                          "défini par %2, qu'aucune sauvegarde ne contient.")
                               .arg(objet, ligne.value(2)));
    }
}

void InstalleCode(const AccesServeur &serveur, const QString &base, const QList<QByteArray> &routines,
                  const Avancement &avancement)
{
    const int total = int(routines.size());
    for (int i = 0; i < total; ++i) {
        serveur.LanceDansLaBase(base, routines[i]);
        if (avancement)
            avancement(EtapeRestauration::Routines, i + 1, total);
    }
}

} // namespace Ostrel
