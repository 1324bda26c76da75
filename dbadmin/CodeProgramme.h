#pragma once
// The code of an application that the database manager carries for that
// application's databases (the list's key ROUTINES): the stored routines and
// triggers of this build, made again after an image's data by every restore
// and initialisation, and the rights the application's account needs on its
// database, given when an image holds none. The routines are the program's
// code, not data: a database backed up before a routine existed gets it back.
// Only the budget program's ("KWEN", from db/) is carried.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace Ostrel {

struct CodeProgramme
{
    // Scripts of the client program, run in the database one after the other
    // (DELIMITER lines included), each in the session its first file sets.
    QList<QByteArray> Routines;
    QByteArray Droits;   // reads the account's name from @vek_app_user
};

// The application's code; nothing for an application this build does not carry.
std::optional<CodeProgramme> CodeDuProgramme(const QString &application);

} // namespace Ostrel
