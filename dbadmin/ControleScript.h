#pragma once
// What a backup of this family writes, and nothing more. Each statement of an
// image's script is taken only when it is of a form that mariadb-dump writes
// for one database: session settings, that database dropped, made and used,
// its tables, their rows as plain values, and its routines, triggers and
// views. Anything else (an event, an account or a grant, a password, a
// setting of the whole server, another database, a call, a client command) is
// refused by name before anything runs. A definer the image names is never
// honoured: it must be one a genuine image names, and it is left out of the
// text, so that what the image makes is defined by the account it runs as.
// For a database whose code the program carries, the image's routines and
// triggers are left out (the program's replace them) and a view is refused.

#include "LecteurScript.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace Ostrel {

// What a restore knows of an image before reading it.
struct RegleImage
{
    QString base;               // the database restored, which the image must be of
    bool codeProgramme = false; // its routines and triggers are the program's
    QStringList definisseurs;   // "user@host" a genuine image may name as definer
};

// A statement once checked.
struct Examen
{
    enum class Genre { Session, Base, Utilisation, Table, Donnees, Code, Vue };
    Genre genre = Genre::Session;
    QString objet;                               // "TABLE x", "PROCEDURE x", "VIEW x"...
    bool laissee = false;                        // not run: the program's code replaces it
    QList<QPair<qsizetype, qsizetype>> retraits; // bytes of its text left out: a definer
    QByteArray moteur;                           // of a CREATE TABLE, in capitals
};

class ControleScript
{
public:
    // `modeServeur`: the server's SQL mode, the one a new session starts in.
    ControleScript(RegleImage regle, const QByteArray &modeServeur);

    // VekError in French, naming what is refused and its line, for a
    // statement that no backup writes.
    Examen Examine(const Instruction &instruction);

    // How the next statement is read, given the SQL mode the session has now.
    ModeLecture Mode() const;

private:
    Examen ExamineReglage(const Instruction &instruction);
    void NoteReglage(const Jeton &cible, const Jeton &valeur);

    RegleImage FRegle;
    QByteArray FModeServeur;
    QByteArray FModeSql;
    QHash<QByteArray, QByteArray> FVariables; // user variables holding an SQL mode
};

} // namespace Ostrel
