#pragma once
// The MySQL client programs as the database manager runs them. Each is found
// beside the program, then in the MySQL folder that the registry names or the
// one of Program Files, then on PATH. A run gets an argument list, never a
// shell; the account's password only reaches it through an option file of the
// work folder that its owner alone may read, given as its first argument and
// deleted after the run. Server, port and TCP are those of the program's own
// connection. Everything runs on the main thread, which waits.

#include "ConnectionSettings.h"

#include <QString>
#include <QStringList>

namespace Ostrel {

inline const QString kProgrammeDump = QStringLiteral("mariadb-dump");
inline const QString kProgrammeClient = QStringLiteral("mariadb");

// The full path of a client program, empty when none is found.
QString ChercheProgrammeMySQL(const QString &name);

// How long a dump may run: the setting VEK_DUMP_TIMEOUT_MS, ten minutes by default.
int DelaiSauvegardeMs();

struct ResultatClient
{
    bool demarre = false;   // the program started
    bool termine = false;   // it ended by itself, within its time limit
    int codeSortie = -1;
    QString erreur;         // why it could not start, in French

    bool reussi() const { return demarre && termine && codeSortie == 0; }
};

class ClientMySQL
{
public:
    // `compte`: the server, port, account and password of the runs; `dossier`:
    // the work folder that receives the option file.
    ClientMySQL(const ConnectionSettings &compte, const QString &dossier);

    // Runs the program with the arguments after its option file: standard
    // input from `entree` (nothing when empty), standard output and error into
    // `sortie`. Past `delaiMs` (-1: no limit) the program is killed.
    ResultatClient Execute(const QString &programme, const QStringList &arguments, const QString &sortie,
                           const QString &entree = {}, int delaiMs = -1) const;

private:
    QString EcritFichierOptions(QString *erreur) const;

    ConnectionSettings FCompte;
    QString FDossier;
};

} // namespace Ostrel
