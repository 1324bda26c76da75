/*
 * Reads and writes the RECAP_EMPLOIS rows of the establishment in EtabCourant. One data set holds
 * the list, which is opened with Parametres and read through HasRow and Courant; the other is
 * reused for the writes. Ajouter, Modifier and Supprimer build a statement, its values and its
 * error message, and ExecuteRequete runs it, reports a failure and answers whether it succeeded.
 * Nothing here rereads the list after a write; that is left to the caller.
 */
#include "RecapEmploisData.h"

#include "DataModuleHelpers.h"
#include "SqlDataSet.h"
#include "SqlErrors.h"
#include "UdmMain.h"

using DataModuleHelpers::IsBlank;
using DataModuleHelpers::LogError;
using DataModuleHelpers::LogInfo;
using DataModuleHelpers::TrimRight;

namespace {

const QString kDetail = QStringLiteral("Récapitulatif des emplois");

} // namespace

RecapEmploisData::RecapEmploisData(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    tqRecapEmplois = new SqlDataSet(QStringLiteral("select * from recap_emplois\n"
                                                   "where etablissement_id = :AEtab\n"
                                                   "order by emploi_id"),
                                    this);
    tqRecapEmplois->setKeyFields({QStringLiteral("EMPLOI_ID")});
    // Has no statement of its own: ExecuteRequete gives it one for each write.
    tqDynamicRequest = new SqlDataSet(this);
    FdmMain.AttachDataSets(this);
}

RecapEmploisData::~RecapEmploisData()
{
    // The data sets are children of this object, deleted by the QObject destructor after this
    // body, so they still exist when they are closed here.
    FdmMain.CloseDataSets(this);
}

QVariantList RecapEmploisData::Parametres() const
{
    // The value for :AEtab, read at the time of the call: a list opened after a change of
    // establishment gets the new one.
    return {EtabCourant};
}

bool RecapEmploisData::HasRow() const
{
    return tqRecapEmplois->isOpen() && !tqRecapEmplois->isEmpty();
}

// Call it only when HasRow is true, since the fields are read here without checking for a current
// row. Trailing blanks are cut from both texts.
TEmploi RecapEmploisData::Courant() const
{
    const SqlDataSet &list = *tqRecapEmplois;
    return {int(list.field(QStringLiteral("EMPLOI_ID")).asInteger()),
            TrimRight(list.field(QStringLiteral("NATURE")).asString()),
            TrimRight(list.field(QStringLiteral("COMMENTAIRE")).asString()),
            list.field(QStringLiteral("NOMBRE")).asMontant()};
}

bool RecapEmploisData::ExecuteRequete(const QString &Requete, const QVariantMap &Params, const QString &MessageErreur,
                                      bool needsRow)
{
    const QString quoted = u'"' + Requete + u'"';
    QString reason;
    try {
        // The statement comes first, then its values by name; the keys of Params must match the
        // names after the colons in Requete.
        tqDynamicRequest->setSql(Requete);
        for (auto it = Params.cbegin(); it != Params.cend(); ++it)
            tqDynamicRequest->setParam(it.key(), it.value());
        // Zero rows is a failure only with needsRow. Modifier on a post that is gone ends with
        // "Aucune ligne trouvée.", while Supprimer on the same post answers true, as there is
        // nothing left to delete.
        if (tqDynamicRequest->execSql() > 0 || !needsRow) {
            LogInfo(QStringLiteral("Succés de ") + quoted, kDetail);
            return true;
        }
        reason = QStringLiteral("Aucune ligne trouvée.");
    } catch (const DatabaseError &error) {
        // Tested before the general case: a duplicate gets its own warning and leaves at once, so
        // neither MessageErreur nor a log entry follows.
        if (isDuplicateKey(error)) {
            MsgWarning(QStringLiteral("Cet emplois existe déjà."));
            return false;
        }
        reason = error.message();
    }
    MsgError(MessageErreur);
    LogError(MessageErreur + QStringLiteral(" - Impossible d'exécuter ") + quoted, reason);
    return false;
}

bool RecapEmploisData::Ajouter(const QString &Nature, const QString &Commentaire, Montant Nombre)
{
    // Capitals are applied before both uses, so the message names the post as it would be stored.
    const QString nature = Nature.toUpper();
    return ExecuteRequete(QStringLiteral("insert into RECAP_EMPLOIS (EMPLOI_ID, ETABLISSEMENT_ID, NATURE, COMMENTAIRE, "
                                         "NOMBRE) values (0, :AEtab, :ANature, :ACommentaire, :ANombre)"),
                          {{QStringLiteral("AEtab"), EtabCourant},
                           {QStringLiteral("ANature"), nature},
                           {QStringLiteral("ACommentaire"), Commentaire},
                           {QStringLiteral("ANombre"), QVariant::fromValue(Nombre)}},
                          QStringLiteral("Impossible d'insérer %1 dans la table récapitulatif des emplois").arg(nature));
}

// A post another user removed meanwhile is not written back: that is a failure.
bool RecapEmploisData::Modifier(int Id, const QString &Nature, const QString &Commentaire, Montant Nombre)
{
    const QString nature = Nature.toUpper();
    return ExecuteRequete(QStringLiteral("update RECAP_EMPLOIS set NATURE = :ANature, NOMBRE = :ANombre, "
                                         "COMMENTAIRE = :ACommentaire "
                                         "where ETABLISSEMENT_ID = :AEtab and EMPLOI_ID = :AId"),
                          {{QStringLiteral("AEtab"), EtabCourant},
                           {QStringLiteral("AId"), Id},
                           {QStringLiteral("ANature"), nature},
                           {QStringLiteral("ACommentaire"), Commentaire},
                           {QStringLiteral("ANombre"), QVariant::fromValue(Nombre)}},
                          QStringLiteral("Impossible de mettre à jour %1 dans la table récapitulatif des emplois")
                              .arg(nature),
                          true);
}

bool RecapEmploisData::Supprimer(int Id, const QString &Nature)
{
    // The establishment is part of the condition along with the id, so a post of another
    // establishment is never deleted from here.
    return ExecuteRequete(QStringLiteral("delete from RECAP_EMPLOIS where ETABLISSEMENT_ID = :AEtab and EMPLOI_ID = :AId"),
                          {{QStringLiteral("AEtab"), EtabCourant}, {QStringLiteral("AId"), Id}},
                          QStringLiteral("Impossible de supprimer %1.").arg(Nature));
}

// The later stage is tested first: with both results recorded the answer is 2, with only result 0
// it is 1, and with neither it is 0.
int RecapEmploisData::DocTypeB14()
{
    if (!IsBlank(FdmMain.GetResultat(EtabCourant, 1)))
        return 2;
    if (!IsBlank(FdmMain.GetResultat(EtabCourant, 0)))
        return 1;
    return 0;
}
