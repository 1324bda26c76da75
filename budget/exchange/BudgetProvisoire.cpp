/*
 * Reads chapters, accounts and lines of the provisional budget, and inserts, changes or deletes
 * single rows of LIGNES_PROVISOIRES. The establishment and year come from the globals EtabCourant
 * and AnneeExercice at the moment of each call, so the caller passes only chapter, account, type
 * and code. A typical path goes from Chapitres to Comptes to Lignes, each taking keys the previous
 * one returned. Codes are trimmed on the way out and padded again by Code5 on the way into a
 * statement. Reads let database errors reach the caller, while the three write methods turn a
 * VekError into a message, a log entry and false.
 */
#include "BudgetProvisoire.h"

#include "DataModuleHelpers.h"
#include "Globales.h"
#include "SqlDataSet.h"
#include "Tools.h"
#include "UdmMain.h"
#include "WaitCursor.h"

using namespace DataModuleHelpers;

namespace {

const QString kDetail = QStringLiteral("Modification du budget provisoire");
const QStringList kReserves{QStringLiteral("/CAP/"), QStringLiteral("!CAP!"), QStringLiteral("$CAP$"),
                            QStringLiteral("/PAR/"), QStringLiteral("!PAR!"), QStringLiteral("$PAR$")};

// Distinct because a chapter has one row per account and management code; a chapter used under
// both types still gives two rows. The left join keeps a chapter that has no CHAPITRES row for the
// year, with an empty label.
const char kChapitres[] =
    "select distinct L.CHAPITRE_ID, L.TYPE_CHAPITRE, C.LIBELLE from LIGNES_PROVISOIRES L "
    "left join CHAPITRES C on C.ETABLISSEMENT_ID = L.ETABLISSEMENT_ID and C.CHAPITRE_ID = L.CHAPITRE_ID "
    "and C.ANNEE = L.ANNEE where L.ETABLISSEMENT_ID = :AEtab and L.ANNEE = :AYear "
    "order by L.TYPE_CHAPITRE, L.CHAPITRE_ID";
// The procedure's result set is read by position in Comptes: account, label, amount. A change in
// its column order would go unnoticed by the compiler.
const char kComptes[] =
    "call spcalculprovisoire(:AETAB, :AYEAR, :ACURRENTYEAR, :ACHAP, :ATYPE, :ACOL, :AACA, :ATYPE_ETABLISSEMENT)";
// A line whose code has no row in CODE_GESTIONS still shows, without label.
const char kLignes[] =
    "select A.GESTION_ID, B.LIBELLE, A.MONTANT from LIGNES_PROVISOIRES A "
    "left join CODE_GESTIONS B on B.ETABLISSEMENT_ID = A.ETABLISSEMENT_ID and B.GESTION_ID = A.GESTION_ID "
    "where A.ETABLISSEMENT_ID = :AEtab and A.ANNEE = :AYear and A.CHAPITRE_ID = :AChap and A.COMPTE_ID = :ACompte "
    "and A.TYPE_CHAPITRE = :AType order by A.GESTION_ID";
const char kInsertion[] =
    "insert into LIGNES_PROVISOIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT, "
    "DATE_SAISIE, TYPE_CHAPITRE) values (:AEtab, :AYear, :AChap, :ACompte, :ACode, :AMontant, :ADate, :AType)";
// ACode is the code to write and AOldCode the one that finds the row, so changing only the amount
// means passing the same code for both. DATE_SAISIE is not in the set list and keeps the value
// given at insertion.
const char kModification[] =
    "update LIGNES_PROVISOIRES set GESTION_ID = :ACode, MONTANT = :AMontant where ETABLISSEMENT_ID = :AEtab "
    "and ANNEE = :AYear and CHAPITRE_ID = :AChap and COMPTE_ID = :ACompte and GESTION_ID = :AOldCode "
    "and TYPE_CHAPITRE = :AType";
const char kSuppression[] =
    "delete from LIGNES_PROVISOIRES where ETABLISSEMENT_ID = :AEtab and ANNEE = :AYear and CHAPITRE_ID = :AChap "
    "and COMPTE_ID = :ACompte and GESTION_ID = :ACode and TYPE_CHAPITRE = :AType";
// The five blanks are the null code, which is left out of the list offered to the user.
const char kCodes[] =
    "select GESTION_ID, LIBELLE from CODE_GESTIONS where ETABLISSEMENT_ID = :AEtab and GESTION_ID <> '     ' "
    "order by GESTION_ID";
// There is no condition on TYPE_CHAPITRE: a code already used by the account under either type
// counts as used.
const char kCodesUtilises[] =
    "select GESTION_ID from LIGNES_PROVISOIRES where ETABLISSEMENT_ID = :AEtab and ANNEE = :AYear "
    "and CHAPITRE_ID = :AChap and COMPTE_ID = :ACompte";
const char kCodeExiste[] = "select count(*) from code_gestions where etablissement_id = :AEtab and gestion_id = :ACode";

// Codes are kept padded to five characters, the null code as five blanks.
QString Code5(const QString &code)
{
    // "12" becomes "12" followed by three blanks, and an empty code becomes five blanks.
    // leftJustified does not truncate by default, so a code longer than five characters goes
    // through at its full length.
    return code.trimmed().leftJustified(5, u' ');
}

} // namespace

BudgetProvisoire::BudgetProvisoire(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm) {}

BudgetProvisoire::~BudgetProvisoire() = default;

bool BudgetProvisoire::CodeReserve(const QString &Code)
{
    return kReserves.contains(Code.trimmed());
}

QList<TChapitreProvisoire> BudgetProvisoire::Chapitres()
{
    SqlDataSet query(QString::fromLatin1(kChapitres), nullptr);
    query.setConnectionName(FdmMain.MyConnection());
    query.setParam(QStringLiteral("AEtab"), EtabCourant);
    query.setParam(QStringLiteral("AYear"), AnneeExercice);
    query.open();
    QList<TChapitreProvisoire> chapitres;
    // The values fill the structure in declaration order, so the column order of kChapitres and
    // the member order of TChapitreProvisoire must change together.
    for (query.first(); !query.eof(); query.next())
        chapitres.append({TrimRight(query.value(0).toString()), TrimRight(query.value(1).toString()),
                          TrimRight(query.value(2).toString())});
    return chapitres;
}

QList<TCompteProvisoire> BudgetProvisoire::Comptes(const QString &Chapitre, const QString &Type)
{
    SqlDataSet query(QString::fromLatin1(kComptes), nullptr);
    query.setConnectionName(FdmMain.MyConnection());
    query.setParam(QStringLiteral("AETAB"), EtabCourant);
    query.setParam(QStringLiteral("AYEAR"), AnneeExercice);
    query.setParam(QStringLiteral("ACURRENTYEAR"), AnneeEnCours);
    query.setParam(QStringLiteral("ACHAP"), Chapitre);
    query.setParam(QStringLiteral("ATYPE"), Type);
    // Col and Aca are public members read at this point: the caller sets them before calling
    // Comptes, and accounts fetched earlier do not follow a later change.
    query.setParam(QStringLiteral("ACOL"), QString(Col));
    query.setParam(QStringLiteral("AACA"), QString(Aca));
    query.setParam(QStringLiteral("ATYPE_ETABLISSEMENT"), QString(TypeSACDEtabCourant));
    query.open();
    QList<TCompteProvisoire> comptes;
    for (query.first(); !query.eof(); query.next())
        comptes.append({TrimRight(query.value(0).toString()), TrimRight(query.value(1).toString()),
                        Montant::fromSqlValue(query.value(2))});
    return comptes;
}

QList<TLigneProvisoire> BudgetProvisoire::Lignes(const QString &Chapitre, const QString &Compte, const QString &Type)
{
    SqlDataSet query(QString::fromLatin1(kLignes), nullptr);
    query.setConnectionName(FdmMain.MyConnection());
    // These values carry no names, so they must stay in the order in which kLignes mentions its
    // parameters: establishment, year, chapter, account, type.
    query.setParamValues({EtabCourant, AnneeExercice, Chapitre, Compte, Type});
    query.open();
    QList<TLigneProvisoire> lignes;
    for (query.first(); !query.eof(); query.next())
        lignes.append({query.value(0).toString().trimmed(), TrimRight(query.value(1).toString()),
                       Montant::fromSqlValue(query.value(2))});
    return lignes;
}

// Adds one line dated with the working date DateTravail. It does not go through Executer because
// it has its own log detail and messages, and it does not check the code first: CodeReserve and
// CodeExiste are separate calls left to the caller.
bool BudgetProvisoire::InsererLigne(const QString &Chapitre, const QString &Compte, const QString &Type,
                                    const QString &Code, const Montant &Montant_)
{
    const QString detail = QStringLiteral("Mise à jour de la table LIGNES_PROVISOIRES. Transfert Budget Provisoire");
    try {
        ExecStatement(FdmMain.MyConnection(), QString::fromLatin1(kInsertion),
                      {{QStringLiteral("AEtab"), EtabCourant}, {QStringLiteral("AYear"), AnneeExercice},
                       {QStringLiteral("AChap"), Chapitre}, {QStringLiteral("ACompte"), Compte},
                       {QStringLiteral("ACode"), Code5(Code)}, {QStringLiteral("AMontant"), QVariant::fromValue(Montant_)},
                       {QStringLiteral("ADate"), DateTravail.date()}, {QStringLiteral("AType"), Type}});
        LogInfo(QStringLiteral("Insertion de l'enregistrement %1 dans LIGNES_PROVISOIRES réussie").arg(EtabCourant),
                detail);
        return true;
    } catch (const VekError &e) {
        MsgError(QStringLiteral("Impossible d'insérer l'enregistrement %1 dans LIGNES_PROVISOIRES.").arg(EtabCourant));
        LogError(QStringLiteral("Impossible d'insérer l'enregistrement %1 dans LIGNES_PROVISOIRES.").arg(EtabCourant),
                 detail + QStringLiteral(" : ") + e.message());
        return false;
    }
}

// Common path of the update and the delete. The SQL text goes to the log, while the user sees only
// echec, the sentence prepared by the caller.
bool BudgetProvisoire::Executer(const QString &sql, const QVariantMap &params, const QString &echec)
{
    try {
        // A statement that matches no row raises no database error by itself. The exception makes
        // it a failure like the others, so the caller gets false when the line it wanted to change
        // or delete is no longer there.
        if (ExecStatement(FdmMain.MyConnection(), sql, params) == 0)
            throw DatabaseError(QStringLiteral("Aucune ligne à mettre à jour."));
        LogInfo(QStringLiteral("Succés de la requête \"%1\"").arg(sql), kDetail);
        return true;
    } catch (const VekError &e) {
        MsgError(echec);
        LogError(QStringLiteral("%1 - %2").arg(echec, sql), kDetail + QStringLiteral(" : ") + e.message());
        return false;
    }
}

// The old code is part of the row's key here and must be the one currently stored. Both codes are
// padded by Code5, so the trimmed Gestion value returned by Lignes can be passed as it is,
// including the empty string for the null code.
bool BudgetProvisoire::ModifierLigne(const QString &Chapitre, const QString &Compte, const QString &Type,
                                     const QString &NouveauCode, const QString &AncienCode, const Montant &Montant_)
{
    return Executer(QString::fromLatin1(kModification),
                    {{QStringLiteral("ACode"), Code5(NouveauCode)}, {QStringLiteral("AMontant"), QVariant::fromValue(Montant_)},
                     {QStringLiteral("AEtab"), EtabCourant}, {QStringLiteral("AYear"), AnneeExercice},
                     {QStringLiteral("AChap"), Chapitre}, {QStringLiteral("ACompte"), Compte},
                     {QStringLiteral("AOldCode"), Code5(AncienCode)}, {QStringLiteral("AType"), Type}},
                    QStringLiteral("Impossible de mettre à jour le code de gestion %1").arg(NouveauCode));
}

// Chapter, account, type and code all take part in the condition, so the same code under another
// account or the other type is left alone.
bool BudgetProvisoire::SupprimerLigne(const QString &Chapitre, const QString &Compte, const QString &Type,
                                      const QString &Code)
{
    return Executer(QString::fromLatin1(kSuppression),
                    {{QStringLiteral("AEtab"), EtabCourant}, {QStringLiteral("AYear"), AnneeExercice},
                     {QStringLiteral("AChap"), Chapitre}, {QStringLiteral("ACompte"), Compte},
                     {QStringLiteral("ACode"), Code5(Code)}, {QStringLiteral("AType"), Type}},
                    QStringLiteral("Impossible de supprimer la ligne budgétaire (code de gestion %1)").arg(Code));
}

QStringList BudgetProvisoire::Codes(const QString &Chapitre, const QString &Compte, bool Ajout)
{
    QStringList utilises;
    // The codes in use matter only when adding. When a line is being modified its own code must
    // stay in the list, so neither the used codes nor the reserved ones are filtered out.
    if (Ajout) {
        SqlDataSet used(QString::fromLatin1(kCodesUtilises), nullptr);
        used.setConnectionName(FdmMain.MyConnection());
        used.setParamValues({EtabCourant, AnneeExercice, Chapitre, Compte});
        used.open();
        for (used.first(); !used.eof(); used.next())
            utilises << used.value(0).toString().trimmed();
    }
    SqlDataSet query(QString::fromLatin1(kCodes), nullptr);
    query.setConnectionName(FdmMain.MyConnection());
    query.setParam(QStringLiteral("AEtab"), EtabCourant);
    query.open();
    QStringList codes;
    for (query.first(); !query.eof(); query.next()) {
        const QString code = query.value(0).toString().trimmed();
        // Both sides of the comparison are trimmed; the padding is put back only when the entry is
        // built below.
        if (Ajout && (CodeReserve(code) || utilises.contains(code)))
            continue;
        // Fixed layout: the code fills the first five characters, " - " the next three, and the
        // label starts at index 8, padded to 30. Code "AB1" thus gives "AB1", two blanks, " - "
        // and its label, 38 characters in all when neither part exceeds its width.
        codes << code.leftJustified(5, u' ') + QStringLiteral(" - ") + TrimRight(query.value(1).toString()).leftJustified(30, u' ');
    }
    return codes;
}

// Counts the rows of the establishment with the padded code, so "12" finds the code stored with
// three trailing blanks, and an empty Code asks about the null code.
bool BudgetProvisoire::CodeExiste(const QString &Code)
{
    return Silent([&] {
        return FirstValue(FdmMain.MyConnection(), QString::fromLatin1(kCodeExiste),
                          {{QStringLiteral("AEtab"), EtabCourant}, {QStringLiteral("ACode"), Code5(Code)}})
                   .toInt()
            != 0;
    }, false);
}
