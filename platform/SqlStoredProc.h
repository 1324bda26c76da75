#pragma once
// A stored procedure that changes rows, called by the family's convention:
// parameters by name in the procedure's order, the output parameters read
// back through session variables of the same name, as the driver reads no OUT
// parameter of a prepared CALL. On MariaDB the call and the reading of its
// outputs go in one exchange, the inputs written in as typed literals:
// "CALL P(<values>, @COD_ERROR); SELECT @COD_ERROR AS COD_ERROR". An input
// without a literal form is bound instead ("CALL P(?, ?, @COD_ERROR)", then
// the SELECT). Every result of the call is drained before the next statement.
// A procedure whose rows are read is a SqlDataSet opened on "CALL p(:A, ...)".

#include "SqlDataSet.h"

#include <QSqlError>
#include <optional>

class SqlStoredProc : public SqlDataSet
{
    Q_OBJECT
public:
    enum class Direction { In, Out };
    // What the caller does with COD_ERROR: 0 done, 1 the row exists, anything else a failure.
    enum class Outcome { Done, Duplicate, Failed };

    explicit SqlStoredProc(QObject *owner = nullptr);
    // Inputs then outputs, each list in the procedure's order.
    SqlStoredProc(const QString &procName, const QStringList &inputs,
                  const QStringList &outputs, QObject *owner);

    void setProcName(const QString &name);
    const QString &procName() const { return m_procName; }
    // Declares the next parameter of the procedure. Forgets the values set so far.
    void addParam(const QString &name, Direction direction = Direction::In);
    QString description() const override { return m_procName; }

    // Runs the procedure; a refusal of the server throws DatabaseError
    // (a procedure's SIGNAL: number 1644 and its "$*$" sentence).
    void execProc();
    // The call with its inputs written in and its outputs read after it, as one
    // text for callInOneExchange; nothing where execProc would bind an input.
    std::optional<QString> literalCall() const;
    // What a run of literal calls gave: the outputs of each call in order, up
    // to the first refusal of the server (`error`), after which none ran.
    struct Outputs
    {
        QList<QHash<QString, QVariant>> calls;   // upper-case names
        std::optional<QSqlError> error;
    };
    // Several literal calls, of procedures that return no rows of their own,
    // sent one after the other in a single exchange on this procedure's connection.
    Outputs callInOneExchange(const QStringList &literalCalls) const;
    // COD_ERROR among the outputs of a call; -1 when missing or NULL.
    static int codErrorOf(const QHash<QString, QVariant> &outputs);
    QVariant output(const QString &name) const;
    // COD_ERROR of the last call; -1 when the procedure left it NULL.
    int codError() const;
    Outcome outcome() const;

protected:
    bool readsProcedureRows() const override { return false; }

private:
    void rebuildStatement();
    void readOutputs();

    QString m_procName;
    QList<QPair<QString, Direction>> m_declared;
    QHash<QString, QVariant> m_outputs;   // upper-case name
};
