#pragma once
// The source side of the migration: a connection of its own to the
// budget-accounting application's database of the running year, never the
// budget database's shared one, the list of its establishments, and the
// checks that decide whether an establishment can be migrated.
//
// The source is found as an installation leaves it: the registry value
// INI_ZELK_2010 names an INI file whose [ZELK2010] SRV is the server. The
// port is the family's port setting; the database, the account and its
// password are settings (VEK_MIGRATION_DB_NAME "vek2010",
// VEK_MIGRATION_DB_USER "VEKUSER2010", VEK_MIGRATION_DB_PASSWORD "zqv"):
// the password goes to the driver only, never to a log or a message.

#include "ConnectionSettings.h"

#include <QChar>
#include <QObject>
#include <QString>
#include <memory>

class SqlDataSet;
class SqlBatchInsert;
class TdmMain;

class TdmMigrateVuloMy : public QObject
{
    Q_OBJECT
public:
    explicit TdmMigrateVuloMy(TdmMain &dm, QObject *owner = nullptr);
    ~TdmMigrateVuloMy() override;

    // The connection's settings from the registry and the INI file:
    // 0 installation incomplete (logged, warning box), 1 set up, 2 failed (error box).
    int CreationCnxWindows();
    // Closes the connection and opens it again; false after the error box.
    bool ConnexionSource();
    bool IsConnected() const;
    // The Qt SQL connection of the source.
    const QString &MyConnectionZelk() const { return FConnectionName; }
    const ConnectionSettings &SourceSettings() const { return FSettings; }

    // Follows the establishment grid's current row: true when that
    // establishment is already migrated into the budget database (the
    // warning is then logged). False without a row.
    bool dsEtabVudUridChange();
    // ETABLISSEMENT_ID of the grid's current row, as the source spells it;
    // empty without one.
    QString EtabSelectionne() const;
    // The number a source establishment has in the budget database: in
    // capitals, as the budget database's procedures take it.
    static QString EtabBudget(const QString &EtabSource);

    // What the checks of an establishment end in.
    enum class TControle {
        Reussi,        // every check passed; the currency settings are written
        Refuse,        // a check failed: its box was shown, the wizard ends
        EchecSource,   // the source failed while checking: logged, the wizard stays
    };
    // The checks of the wizard's options page, each on the source; Sah tells
    // whether the source establishment runs a boarding service.
    TControle ControleEtablissement(const QString &Etab, bool &Sah);

    // The source's establishments that use the budget-accounting application.
    SqlDataSet *qrEtabMy = nullptr;
    // Work query of the checks and of the run.
    SqlDataSet *qrTravail = nullptr;
    // The rows of one kind of data during the run.
    SqlDataSet *tqSourceMy = nullptr;
    // The statement that writes the rows during the run, on the budget
    // database's shared connection so that it joins the caller's transaction;
    // replaced for each kind.
    std::unique_ptr<SqlBatchInsert> tqInsertion;

    // The source's settings for the driver; the password is never logged.
    static QString NomBaseSource();
    static QString UtilisateurSource();
    static QString MotDePasseSource();

private:
    bool ControleExercice();
    bool ControleImputations(const QString &Etab);
    bool ControleOperations(const QString &Etab);
    bool ControleSah(const QString &Etab);
    bool ControleMonnaie();
    QVariant Valeur(const QString &Sql, const QString &Etab = QString());

    TdmMain &FdmMain;
    QString FConnectionName;
    ConnectionSettings FSettings;
    bool FConfigured = false;
};

// The source module of the migration under way (the main window's command
// makes it); null outside a migration.
extern TdmMigrateVuloMy *dmMigrateVuloMy;
