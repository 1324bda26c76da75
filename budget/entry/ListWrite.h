#pragma once
// The write of a list window through its stored procedure, with what the
// family says about it: the outcome logged (success as information, failure
// as error, with the operation's detail) and a failure shown to the user.

#include <QString>
#include <QVariantMap>
#include <functional>

class SqlStoredProc;

struct ListWriteMessages
{
    // Texts that carry the procedure's COD_ERROR.
    using Coded = std::function<QString(int codError)>;

    QString detail;             // the operation, as the log's detail
    Coded doneLog;              // information when COD_ERROR is 0
    QString duplicateBox;       // warning for COD_ERROR 1, nothing logged; empty: 1 is a failure
    Coded failureLog;           // error for any other COD_ERROR...
    QString failureBox;         // ...and its box
    QString raisedLog;          // error when the call itself fails...
    QString raisedBox;          // ...and its box
};

// What the texts of a list's writes name: its table ("CHAPITRES") and the
// noun of one row ("chapitre").
struct ListWriteSubject
{
    QString table;
    QString noun;
};

// The family's texts for a creation, a modification (an existing key is a
// failure like the others there) and a deletion (refused while in use).
ListWriteMessages InsertionMessages(const ListWriteSubject &subject, const QString &code, const QString &libelle);
ListWriteMessages ModificationMessages(const ListWriteSubject &subject, const QString &code, const QString &libelle);
ListWriteMessages SuppressionMessages(const ListWriteSubject &subject, const QString &code);

// Runs the procedure with the parameters already set. True only when the
// procedure answered 0; every other outcome has been logged and shown.
bool RunListWrite(SqlStoredProc &proc, const ListWriteMessages &messages);

// The texts of a write made by one statement rather than a procedure.
struct StatementWriteMessages
{
    QString detail;             // the log's detail
    QString doneLog;            // information once the statement ran
    QString failureBox;         // error box when the server refused it...
    QString failureLog;         // ...and its error entry
};

// Runs the statement on the connection, its values bound. True when it ran;
// a refusal of the server has been shown and logged.
bool RunStatementWrite(const QString &connection, const QString &sql, const QVariantMap &params,
                       const StatementWriteMessages &messages);
