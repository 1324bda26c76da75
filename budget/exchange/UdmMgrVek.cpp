/*
 * Changes the TYPE_SACD of one establishment through a single parameterised update, prepared in
 * the constructor and run by UpdateTypeSACD with the value and the establishment it is given.
 */
#include "UdmMgrVek.h"

#include "KeyRegistry.h"
#include "SqlDataSet.h"
#include "Tools.h"
#include "UdmMain.h"
#include "VekError.h"
#include "WaitCursor.h"

TdmMigrateVek *dmMigrateVek = nullptr;

TdmMigrateVek::TdmMigrateVek(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    tqUpdateTYPE_SACD = new SqlDataSet(QStringLiteral("update etablissements\n"
                                                      "set TYPE_SACD= :AValue\n"
                                                      "where etablissement_id = :AEtab"),
                                       this);
    FdmMain.AttachDataSets(this);
    // The parameter file may be absent; its current key is then left alone.
    if (FdmMain.KeyIniFile)
        FdmMain.KeyIniFile->SetKey(QStringLiteral("VEK\\Migrate"));
}

TdmMigrateVek::~TdmMigrateVek()
{
    FdmMain.CloseDataSets(this);
}

void TdmMigrateVek::UpdateTypeSACD(QChar Value, const QString &Etab)
{
    WaitCursor wait;
    try {
        tqUpdateTYPE_SACD->setParam(QStringLiteral("AEtab"), Etab);
        tqUpdateTYPE_SACD->setParam(QStringLiteral("AValue"), QString(Value));
        tqUpdateTYPE_SACD->execSql();
    } catch (const VekError &) {
        // The error stops here, so a caller goes on as after a success and cannot tell the
        // difference.
        wait.restore();
        MsgError(QStringLiteral("Impossible de mettre à jour TYPE_SACD."));
    }
}
