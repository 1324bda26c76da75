#pragma once
// The budget-database side of the migration's small corrections: the chart
// type of a migrated establishment. Its data sets are on the shared
// connection, so that they join the migration's transaction.

#include <QChar>
#include <QObject>
#include <QString>

class SqlDataSet;
class TdmMain;

class TdmMigrateVek : public QObject
{
    Q_OBJECT
public:
    explicit TdmMigrateVek(TdmMain &dm, QObject *owner = nullptr);
    ~TdmMigrateVek() override;

    // Sets TYPE_SACD of the establishment's row; a failure shows "Impossible
    // de mettre à jour TYPE_SACD." and is otherwise ignored.
    void UpdateTypeSACD(QChar Value, const QString &Etab);

    SqlDataSet *tqUpdateTYPE_SACD = nullptr;

private:
    TdmMain &FdmMain;
};

// The module of the migration under way (the main window's command makes
// it); null outside a migration.
extern TdmMigrateVek *dmMigrateVek;
