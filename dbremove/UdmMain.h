#pragma once
// The removal tool's data module: its input (the command line's key=value
// pairs, or the INI file beside the program), its connection as the
// administration account QobInst, and the existence, single-use and removal
// steps on the one database named there. It writes nothing; the removal logs
// why it keeps an account that serves other databases.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Quorvix {

// The administration account the tool connects as.
inline const QString kAdministrateur = QStringLiteral("QobInst");

// The input file of a start without arguments: the program's path with its
// first ".exe" (any case) replaced by ".INI", or ".INI" appended.
QString FichierEntrees(const QString &programPath);

class TdmMain
{
public:
    // `arguments`: the command line without the program's name. Only the first
    // four are read; without any, the lines of FichierEntrees(programPath).
    TdmMain(const QStringList &arguments, const QString &programPath);
    ~TdmMain();
    TdmMain(const TdmMain &) = delete;
    TdmMain &operator=(const TdmMain &) = delete;

    // Why the input could not be read; empty when it was.
    const QString &ErreurEntrees() const { return FErreurEntrees; }
    // The value of a key of the input, keys compared without regard to case;
    // empty when the key is missing.
    QString Valeur(const QString &cle) const;
    QString Base() const { return Valeur(QStringLiteral("BASE")); }
    QString Compte() const { return Valeur(QStringLiteral("USER")); }

    // Opens the connection when closed. DatabaseError with the French cause
    // when no password can be derived from CHEMIN (none is sent then) or the
    // server refuses.
    void OuvreConnexion();
    QSqlDatabase MyConnection() const;

    bool BaseExiste();
    // True when no connection of the server works on BASE.
    bool JeSuisSeul();
    // VekError when BASE or USER may never be removed.
    void VerifieNoms();
    // Drops BASE then the account USER, one statement at a time, under the
    // hourglass. Why the account stays when it serves another database;
    // empty otherwise.
    QString SupprimeBase();

private:
    QStringList FEntrees;
    QString FErreurEntrees;
    QString FConnectionName;
};

} // namespace Quorvix
