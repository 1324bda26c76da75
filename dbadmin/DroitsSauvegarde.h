#pragma once
// The grants of a database's application account, as a backup keeps them after
// its dump and a restore gives them back. A backup keeps the account's grants on
// its database, its read grant on the server's table of routines and its global
// line, and is refused unless they are the grants of a working application
// account. A restore takes back only lines of the forms a backup writes, for
// that account on that database, and rebuilds each statement from its checked
// parts: an image never gets a statement of its own run with the
// administration account's rights.

#include <QString>
#include <QStringList>
#include <optional>

namespace Ostrel {

// One grant of the account.
struct Droit
{
    enum class Objet { Serveur, Base, TableRoutines, Procedure, Fonction };
    Objet objet = Objet::Serveur;
    QStringList privileges;   // upper case, in the listing's order
    QString routine;          // Procedure and Fonction
    QString empreinte;        // the account's password hash, on the Serveur line when given
};

// A GRANT line (its ";" left out) read for the account `compte`@'%' and the
// database `base` (written as it is or escaped as GRANT reads it, in any case);
// nothing when the line is of no form a backup writes.
std::optional<Droit> LitDroit(const QString &ligne, const QString &base, const QString &compte);

// The GRANT statement, in the listing's own form, built from the grant's parts.
QString TexteDroit(const Droit &droit, const QString &base, const QString &compte);

// The listing of the account's grants (its header line, then one GRANT a line)
// turned into what the backup appends to its dump: grants on other databases
// dropped, the header made a comment, ";" after each grant, blank lines gone.
// False when the rest is not one global line, the read grant on the database
// (and the one on `mysql`.`proc` when the account has it), at least `proc`
// EXECUTE grants, and only lines that LitDroit takes.
bool FiltreDroits(QStringList &lignes, const QString &base, const QString &compte, int proc);

// The lines after a dump's completion comment, read back for a restore: blank
// lines, the listing's header comment and grants of the account alone, at most
// one of them global. Nothing when any other line stands there.
std::optional<QList<Droit>> LitDroitsImage(const QStringList &lignes, const QString &base, const QString &compte);

// What a restore of these grants would give the account beyond its own
// database, given the account's grants on the server now (SHOW GRANTS, one
// line each; nothing when the account does not exist): a French reason when
// the image asks for a privilege the account does not already hold outside
// the database, or when the account does not exist and the image does not
// give its password; empty when the image asks for nothing more. The account's password is never the
// image's to change: a hash of an existing account is not looked at.
QString DemandeEnTrop(const QList<Droit> &image, const std::optional<QStringList> &actuels, const QString &compte);

// True when one of the account's grant lines is on the database as a whole.
bool DroitSurBase(const QStringList &actuels, const QString &base);

// True when one of an image's grants is on its database or one of its routines.
bool DonneDroitsSurBase(const QList<Droit> &image);

// The lines of the account's grant listing (SHOW GRANTS, as the server writes
// them) that are on the database or one of its routines, in the same order.
QStringList DroitsSurLaBase(const QStringList &lignes, const QString &base, const QString &compte);
// The REVOKE that takes back what one of those lines gives.
QString RevocationDe(const QString &ligne);

} // namespace Ostrel
