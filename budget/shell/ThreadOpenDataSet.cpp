/*
 * Opens or refreshes a data set from a zero-delay timer instead of inside the caller's handler.
 * Resume() queues run(), which does the database work, calls the completion handler and then
 * schedules the object's own deletion. An open data set goes through reopen(), which can restore
 * or find a row; a closed one goes through firstOpening(), the one place where the parameter
 * values are applied.
 */
#include "ThreadOpenDataSet.h"

#include "DataModuleHelpers.h"
#include "Globales.h"
#include "SqlTable.h"
#include "Tools.h"
#include "VekError.h"
#include "WaitCursor.h"

#include <QTimer>

TThreadOpenDataSet::TThreadOpenDataSet(bool createSuspended, SqlDataSet *dataSet, const QVariantList &paramValues,
                                       const QString &keyFields, const QVariantList &keyValues, bool keepBookmark,
                                       bool doLocate, std::function<void()> onTerminate)
    : DataSet(dataSet), ParamValues(paramValues), KeyFields(keyFields), KeyValues(keyValues),
      KeepBookmark(keepBookmark), DoLocate(doLocate && !keepBookmark), FOnTerminate(std::move(onTerminate))
{
    if (!createSuspended)
        Resume();
}

void TThreadOpenDataSet::Resume()
{
    // FQueued is never reset: a second call cannot queue another run on an object that deletes
    // itself after the first.
    if (FQueued)
        return;
    FQueued = true;
    QTimer::singleShot(0, this, &TThreadOpenDataSet::run);
}

void TThreadOpenDataSet::run()
{
    OpenDataSet();
    // Called after a failed opening too, since the errors are caught below, and even when the data
    // set is gone; the handler cannot take its call as a sign of success.
    if (FOnTerminate)
        FOnTerminate();
    deleteLater();
}

void TThreadOpenDataSet::OpenDataSet()
{
    const WaitCursor wait;
    if (SqlDataSet *dataSet = DataSet) {
        if (dataSet->isOpen())
            reopen(*dataSet);
        else
            firstOpening(*dataSet);
    }
}

void TThreadOpenDataSet::reopen(SqlDataSet &dataSet)
{
    try {
        // The mark has to be taken before the refresh or the close, while the current row is still
        // known.
        SqlDataSet::Bookmark mark;
        if (KeepBookmark)
            mark = dataSet.bookmark();
        if (qobject_cast<SqlTable *>(&dataSet)) {
            dataSet.refresh();
        } else {
            dataSet.close();
            dataSet.open();
        }
        if (KeepBookmark)
            dataSet.gotoBookmark(mark);
        if (DoLocate)
            dataSet.locate(KeyFields, KeyValues);
    } catch (const std::exception &) {
        MsgError(QStringLiteral("Impossible de réouvrir %1").arg(dataSet.description()));
    }
}

void TThreadOpenDataSet::firstOpening(SqlDataSet &dataSet)
{
    if (qobject_cast<SqlTable *>(&dataSet)) {
        try {
            dataSet.open();
        } catch (const std::exception &) {
            // A table that fails to open is only logged here, whereas a query's failure is shown
            // to the user.
            DataModuleHelpers::LogError(QStringLiteral("Erreur dans l'ouverture des données"),
                                   QStringLiteral("Ouverture d'une table ou requête"));
        }
        return;
    }
    if (dataSet.sql().trimmed().isEmpty()) {
        MsgError(QStringLiteral("Aucune requête"));
        return;
    }
    try {
        const QStringList names = dataSet.paramNames();
        // With two names, one value throws and ends in the message below; three values pass this
        // check.
        if (ParamValues.size() < names.size())
            throw DatabaseError(QStringLiteral("Valeur de paramètre manquante"));
        dataSet.setParamValues(ParamValues);
        dataSet.open();
    } catch (const std::exception &) {
        dataSet.close();
        MsgError(QStringLiteral("Impossible d'exécuter %1)").arg(dataSet.sql()));
    }
}

void OpenDeferred(SqlDataSet *dataSet, const QVariantList &paramValues, const QString &keyFields,
                  const QVariantList &keyValues, bool keepBookmark, bool doLocate, std::function<void()> onTerminate)
{
    // Created without a parent, so nothing else owns it: run() frees it.
    auto *opener = new TThreadOpenDataSet(true, dataSet, paramValues, keyFields, keyValues, keepBookmark, doLocate,
                                          std::move(onTerminate));
    opener->Resume();
}
