// The removal of an establishment from the budget database, with the data
// shared by all establishments once none is left.
#include "UdmMain.h"

#include "DataModuleHelpers.h"
#include "MessageVek.h"
#include "SqlStoredProc.h"

using namespace DataModuleHelpers;

namespace {

const QString kDetailProcedure = QStringLiteral("Procédure stockée");

// The detail of a failure: where it happened and what the server said.
QString FailureDetail(const VekError &error)
{
    return kDetailProcedure + QStringLiteral(" : ") + FilterMessage(error.message());
}

} // namespace

bool TdmMain::SupprimeEtablissement(const QString &Etab)
{
    WaitCursor wait;
    // The rows and the migration mark go together or not at all: a removal
    // that stops half-way would leave an establishment the migration takes
    // for a new one while its rows are still there.
    try {
        InOwnTransaction([this, &Etab] {
            SqlStoredProc clear(QStringLiteral("SPCLEARETABLISSEMENT"), {QStringLiteral("SETAB")}, {}, nullptr);
            AttachDataSet(&clear);
            clear.setParam(QStringLiteral("SETAB"), Etab);
            clear.execProc();
            SetMigrated(Etab, false);
        });
    } catch (const VekError &e) {
        wait.restore();
        LogError(QStringLiteral("Impossible de supprimer l'établissement %1").arg(Etab), FailureDetail(e));
        MsgError(QStringLiteral("Impossible de supprimer %1").arg(Etab));
        return false;
    }
    SignaleBudgetModifie(Etab);
    LogInfo(QStringLiteral("Suppression réussie de %1.").arg(Etab), kDetailProcedure);

    bool aucunEtablissement = false;
    try {
        aucunEtablissement = FirstValue(MyConnection(), QStringLiteral("select count(*) from ETABLISSEMENTS"), {})
                                 .toLongLong()
                             == 0;
    } catch (const VekError &) {
        // Without the count nobody is asked to remove the common data.
    }
    if (!aucunEtablissement)
        return true;
    wait.restore();
    const auto answer = MessageDlgVek(
        QStringLiteral("Il n'existe plus d'établissement dans votre base de données. Voulez-vous supprimer les "
                       "données communes (Tables de références, etc...) ?"),
        mkConfirmation, TMsgDlgButtons(mbYes) | mbNo, 0, mbNo);
    if (answer != mrYes)
        return true;
    try {
        InOwnTransaction([this] {
            SqlStoredProc common(QStringLiteral("SPCLEARCOMMON"), {}, {}, nullptr);
            AttachDataSet(&common);
            common.execProc();
        });
        LogInfo(QStringLiteral("Suppression réussie des tables de références et de travails. (%1)")
                    .arg(QStringLiteral("Données communes")),
                kDetailProcedure);
    } catch (const VekError &e) {
        const QString message = QStringLiteral("Impossible de supprimer les données communes PLAN_COMPTES");
        LogError(message, FailureDetail(e));
        MsgError(message);
    }
    return true;
}
