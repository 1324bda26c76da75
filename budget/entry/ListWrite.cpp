/*
 * Prepares the log and box texts of a list's writes, then runs the write and reports its outcome
 * with them. A caller sets the procedure's parameters, builds the messages for its operation and
 * passes both to RunListWrite, which turns COD_ERROR or an exception into a log entry, a box and a
 * boolean. Texts that quote COD_ERROR are functions because the number is known only after the
 * call. RunStatementWrite does the same for a plain SQL statement, where an exception is the only
 * sign of refusal.
 */
#include "ListWrite.h"

#include "DataModuleHelpers.h"
#include "SqlStoredProc.h"

using DataModuleHelpers::LogError;
using DataModuleHelpers::LogInfo;

namespace {

// Appended to the texts for a call that threw, where there is no COD_ERROR to quote.
const QString kNotRun = QStringLiteral("Impossible de lancer la requête.");

QString CodeText(int codError)
{
    return QString::number(codError);
}

} // namespace

ListWriteMessages InsertionMessages(const ListWriteSubject &subject, const QString &code, const QString &libelle)
{
    const QString table = subject.table;
    ListWriteMessages messages;
    messages.detail = QStringLiteral("Insertion d'un %1").arg(subject.noun);
    // The lambda outlives this call inside the returned messages, so it copies code, label and
    // table instead of referring to the parameters.
    messages.doneLog = [=](int cod) {
        // Passing all values to one arg() call replaces the markers in a single pass: a label
        // containing "%3" is printed as typed, where chained calls would substitute the table into
        // it.
        return QStringLiteral("Insertion de %1, %2 réussie dans %3 (Code:%4)").arg(code, libelle, table, CodeText(cod));
    };
    // Filling this text is what makes COD_ERROR 1 a duplicate warning in RunListWrite.
    messages.duplicateBox = QStringLiteral("Ce %1 existe déjà.").arg(subject.noun);
    messages.failureLog = [=](int cod) {
        return QStringLiteral("Impossible d'insérer %1, %2 dans %3 (Code:%4)").arg(code, libelle, table, CodeText(cod));
    };
    messages.failureBox = QStringLiteral("Erreur de création du nouveau %1").arg(subject.noun);
    messages.raisedLog = QStringLiteral("Impossible d'insérer %1, %2 dans %3. %4 ").arg(code, libelle, table, kNotRun);
    messages.raisedBox = QStringLiteral("Erreur de création du nouveau %1. %2").arg(subject.noun, kNotRun);
    return messages;
}

ListWriteMessages ModificationMessages(const ListWriteSubject &subject, const QString &code, const QString &libelle)
{
    const QString table = subject.table;
    ListWriteMessages messages;
    messages.detail = QStringLiteral("Modification d'un %1").arg(subject.noun);
    messages.doneLog = [=](int cod) {
        return QStringLiteral("Modification de %1, %2 réussie dans %3 (Code: %4)")
            .arg(code, libelle, table, CodeText(cod));
    };
    // duplicateBox stays empty for a modification, so COD_ERROR 1 takes this failure path and is
    // logged like any other refusal.
    messages.failureLog = [=](int cod) {
        return QStringLiteral("Impossible de modifier %1, %2 dans %3 (Code: %4)").arg(code, libelle, table, CodeText(cod));
    };
    messages.failureBox = QStringLiteral("Erreur de modification du %1").arg(subject.noun);
    messages.raisedLog = QStringLiteral("Impossible de modifier %1, %2 dans %3. %4 ").arg(code, libelle, table, kNotRun);
    messages.raisedBox = QStringLiteral("Erreur de modification du %1. %2").arg(subject.noun, kNotRun);
    return messages;
}

ListWriteMessages SuppressionMessages(const ListWriteSubject &subject, const QString &code)
{
    const QString table = subject.table;
    ListWriteMessages messages;
    messages.detail = QStringLiteral("Suppression d'un %1").arg(subject.noun);
    messages.doneLog = [=](int cod) {
        return QStringLiteral("Suppression de %1 réussie dans %2 (Code: %3)").arg(code, table, CodeText(cod));
    };
    messages.failureLog = [=](int cod) {
        return QStringLiteral("Impossible de supprimer %1 dans %2 (Code: %3)").arg(code, table, CodeText(cod));
    };
    // One box serves every nonzero COD_ERROR of a deletion; the actual number appears only in the
    // log.
    messages.failureBox = QStringLiteral("Impossible de supprimer ce %1. (Utiliser par une ligne budgétaire)").arg(subject.noun);
    messages.raisedLog = QStringLiteral("Impossible de supprimer %1 dans %2. %3 ").arg(code, table, kNotRun);
    messages.raisedBox = QStringLiteral("Impossible de supprimer ce %1. %2").arg(subject.noun, kNotRun);
    return messages;
}

bool RunListWrite(SqlStoredProc &proc, const ListWriteMessages &messages)
{
    int codError = 0;
    try {
        proc.execProc();
        codError = proc.codError();
    } catch (const VekError &) {
        LogError(messages.raisedLog, messages.detail);
        MsgError(messages.raisedBox);
        return false;
    }
    if (codError == 0) {
        LogInfo(messages.doneLog(codError), messages.detail);
        return true;
    }
    // With COD_ERROR 1, an insertion warns that the row exists and logs nothing, while a
    // modification or deletion falls through to the error log and failure box.
    if (codError == 1 && !messages.duplicateBox.isEmpty()) {
        MsgWarning(messages.duplicateBox);
        return false;
    }
    LogError(messages.failureLog(codError), messages.detail);
    MsgError(messages.failureBox);
    return false;
}

bool RunStatementWrite(const QString &connection, const QString &sql, const QVariantMap &params,
                       const StatementWriteMessages &messages)
{
    try {
        DataModuleHelpers::ExecStatement(connection, sql, params);
    } catch (const DatabaseError &) {
        // The box comes before the log entry here, so the entry is written once the message call
        // returns.
        MsgError(messages.failureBox);
        LogError(messages.failureLog, messages.detail);
        return false;
    }
    LogInfo(messages.doneLog, messages.detail);
    return true;
}
