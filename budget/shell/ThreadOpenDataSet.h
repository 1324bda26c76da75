#pragma once
// Deferred opening of a data set: the opening, reopening or refreshing of a
// table or query (with its parameter values, its current row kept or a row to
// find) runs at the next turn of the GUI thread's event loop, after the
// handler that asked for it has returned, so that a window shows before its
// list is filled. All database work stays on the GUI thread. The opener frees
// itself once its completion handler has run.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <functional>

class SqlDataSet;

class TThreadOpenDataSet : public QObject
{
    Q_OBJECT
public:
    // The arguments in the order the family gives them. The data set must
    // outlive the opener; one destroyed before it runs is treated as none.
    TThreadOpenDataSet(bool createSuspended, SqlDataSet *dataSet, const QVariantList &paramValues,
                       const QString &keyFields, const QVariantList &keyValues, bool keepBookmark,
                       bool doLocate, std::function<void()> onTerminate = {});

    // Queues the work (once); a suspended opener waits for it.
    void Resume();
    // The work itself, on the GUI thread. No exception leaves it.
    void OpenDataSet();

    QPointer<SqlDataSet> DataSet;
    QVariantList ParamValues;
    QString KeyFields;
    QVariantList KeyValues;
    bool KeepBookmark;
    bool DoLocate;          // false whenever KeepBookmark is true

private:
    void run();
    void reopen(SqlDataSet &dataSet);
    void firstOpening(SqlDataSet &dataSet);

    std::function<void()> FOnTerminate;
    bool FQueued = false;
};

// The usual call: created and started at once.
void OpenDeferred(SqlDataSet *dataSet, const QVariantList &paramValues = {}, const QString &keyFields = {},
                  const QVariantList &keyValues = {}, bool keepBookmark = false, bool doLocate = false,
                  std::function<void()> onTerminate = {});
