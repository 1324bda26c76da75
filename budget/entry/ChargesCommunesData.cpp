/*
 * Reads and saves the shared-charges rows of an establishment through data sets and one stored
 * procedure. Each read closes its data set, sets the parameters, opens it and copies the rows out,
 * so callers never hold an open query. Enregistrer drives the write: for each row it works out the
 * credits, then EcritLigne runs the procedure, all inside one transaction. A non-zero code is
 * turned into an exception, because leaving the transaction body by a throw is how a refusal
 * undoes the rows before it.
 */
#include "ChargesCommunesData.h"

#include "DataModuleHelpers.h"
#include "ServerLog.h"
#include "SqlStoredProc.h"
#include "UdmMain.h"

using DataModuleHelpers::ClosedAfter;
using DataModuleHelpers::LogError;
using DataModuleHelpers::LogInfo;
using DataModuleHelpers::TrimRight;

namespace {

// Columns read back by LignesEnregistrees. Position i here, in kParametres and in Participations
// means the same establishment, so the three must keep one order.
const char *const kParticipations[TLigneCharges::kEtablissements] = {"PARTICIPATION_SUPPORT", "PARTICIPATION_ET1",
                                                                       "PARTICIPATION_ET2", "PARTICIPATION_ET3"};
const char *const kParametres[TLigneCharges::kEtablissements] = {"APART_SUPPORT", "APART_ET1", "APART_ET2",
                                                                   "APART_ET3"};
const QString kDetailEchec = QStringLiteral("Insertion des Charges Communes de l'établissement");

// A row the procedure refused: the transaction goes back like on a failure.
class LigneRefusee : public VekError
{
public:
    explicit LigneRefusee(int code)
        : VekError(QStringLiteral("Impossible d'insérer dans Charges_Communes (Code:%1)").arg(code))
    {
    }
};

} // namespace

// The data sets and the procedure are children of this object, which deletes them. AttachDataSets
// comes last, once the data sets it is to deal with exist.
ChargesCommunesData::ChargesCommunesData(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    spInsertUpdateChargesCommunes = new SqlStoredProc(
        QStringLiteral("SPINSERTUPDATECHARGESCOMMUNES"),
        {QStringLiteral("SETAB"), QStringLiteral("ACHAP"), QStringLiteral("APART_SUPPORT"), QStringLiteral("APART_ET1"),
         QStringLiteral("APART_ET2"), QStringLiteral("APART_ET3"), QStringLiteral("ADATE_CONVENTION"),
         QStringLiteral("ACREDITS_OUVERTS")},
        {QStringLiteral("COD_ERROR")}, this);
    // The credits of the fiscal year only: the running year's amounts, kept in
    // the same table, are not open credits of the budget being prepared.
    tqGetCredit_ouverts = new SqlDataSet(
        QStringLiteral("select sum(montant_total) from chapitres_montants A, Chapitre_defauts B "
                       "where A.etablissement_id = :AEtab and B.Chapitre_immo = :AChap and A.annee = :AYear "
                       "and A.chapitre_id = B.Chapitre_id"),
        this);
    tqChapImmo = new SqlDataSet(QStringLiteral("select distinct Chapitre_immo from chapitre_defauts "
                                               "where immobilier = 1 order by Chapitre_immo"),
                                this);
    FdmMain.AttachDataSets(this);
}

// Children are deleted after this body has run, so the data sets still exist when they are closed
// here.
ChargesCommunesData::~ChargesCommunesData()
{
    FdmMain.CloseDataSets(this);
}

// The SQL distinct compares the codes as stored. Two that differ in trailing blanks alone become
// equal once trimmed, hence the second duplicate check; blank codes are dropped.
QStringList ChargesCommunesData::Rubriques()
{
    SqlDataSet &query = *tqChapImmo;
    query.close();
    ClosedAfter closer(&query);
    query.open();
    QStringList rubriques;
    for (query.first(); !query.eof(); query.next()) {
        const QString code = TrimRight(query.field(0).asString());
        if (!code.isEmpty() && !rubriques.contains(code))
            rubriques << code;
    }
    return rubriques;
}

// The date is looked for while the list is still empty, that is on the first row. If that row has
// a null date, DateConvention keeps the caller's value even when later rows have one.
QList<TLigneCharges> ChargesCommunesData::LignesEnregistrees(const QString &Etab, QDateTime &DateConvention)
{
    SqlDataSet &query = *FdmMain.tqChargesCommunes;
    query.close();
    ClosedAfter closer(&query);
    query.setParam(QStringLiteral("AEtab"), Etab);
    query.open();
    QList<TLigneCharges> lignes;
    for (query.first(); !query.eof(); query.next()) {
        if (lignes.isEmpty() && !query.field(QStringLiteral("DATE_CONVENTION")).isNull())
            DateConvention = query.field(QStringLiteral("DATE_CONVENTION")).value().toDateTime();
        TLigneCharges ligne;
        ligne.Chapitre = TrimRight(query.field(QStringLiteral("CHAPITRE_ID")).asString());
        for (int i = 0; i < TLigneCharges::kEtablissements; ++i)
            ligne.Participations[i] = query.field(QLatin1String(kParticipations[i])).asMontant();
        lignes << ligne;
    }
    return lignes;
}

Montant ChargesCommunesData::Credits_ouverts(const QString &Etab, const QString &Chap)
{
    SqlDataSet &query = *tqGetCredit_ouverts;
    try {
        query.close();
        ClosedAfter closer(&query);
        query.setParam(QStringLiteral("AEtab"), Etab);
        query.setParam(QStringLiteral("AChap"), Chap);
        query.setParam(QStringLiteral("AYear"), AnneeExercice);
        query.open();
        // The result is built before the guard goes out of scope, so the value is read while the
        // query is still open.
        return query.isEmpty() ? Montant() : Montant::fromSqlValue(query.value(0));
    } catch (const VekError &) {
        return {};
    }
}

// The establishment comes from EtabCourant, not from the row. Every parameter is set again on each
// call because the same procedure object serves all the rows. The return value is COD_ERROR, where
// 0 means written; the caller decides what a refusal leads to.
int ChargesCommunesData::EcritLigne(const TLigneCharges &Ligne, const QDateTime &DateConvention, Montant Credits)
{
    SqlStoredProc &proc = *spInsertUpdateChargesCommunes;
    proc.setParam(QStringLiteral("SETAB"), EtabCourant);
    proc.setParam(QStringLiteral("ACHAP"), Ligne.Chapitre);
    for (int i = 0; i < TLigneCharges::kEtablissements; ++i)
        proc.setParam(QLatin1String(kParametres[i]), QVariant::fromValue(Ligne.Participations[i]));
    // The date travels as text in a fixed year-first form, which does not depend on the locale of
    // the workstation. An invalid QDateTime gives an empty text.
    proc.setParam(QStringLiteral("ADATE_CONVENTION"), DateConvention.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    proc.setParam(QStringLiteral("ACREDITS_OUVERTS"), QVariant::fromValue(Credits));
    proc.execProc();
    return proc.codError();
}

bool ChargesCommunesData::Enregistrer(const QList<TLigneCharges> &Lignes, const QDateTime &DateConvention)
{
    QList<int> ecrites;
    try {
        FdmMain.InOwnTransaction([&] {
            // Running total of the heading rows met so far. With headings at 100 and 250 followed
            // by 'G', the rows are written with 100, 250 and 350. A 'G' row placed first would get
            // 0, so the order of Lignes matters.
            Montant cumul;
            for (const TLigneCharges &ligne : Lignes) {
                Montant credits = cumul;
                if (ligne.Chapitre != kLigneG) {
                    credits = Credits_ouverts(EtabCourant, ligne.Chapitre);
                    cumul += credits;
                }
                const int code = EcritLigne(ligne, DateConvention, credits);
                // Throwing, rather than returning, is what tells InOwnTransaction that the work
                // failed.
                if (code != 0)
                    throw LigneRefusee(code);
                ecrites << code;
            }
        });
    } catch (const LigneRefusee &refus) {
        LogError(refus.message(), kDetailEchec);
        MsgError(QStringLiteral("Erreur de création de la ventilation des charges communes"));
        return false;
    } catch (const VekError &error) {
        LogError(QStringLiteral("Impossible d'insérer dans Charges_Communes : %1").arg(FilterMessage(error.message())),
                 kDetailEchec);
        MsgError(QStringLiteral("Erreur de création de la ventilation des charges communes"));
        return false;
    }
    // Told once the rows are kept: a row written before a refusal went back.
    for (int code : ecrites)
        LogInfo(QStringLiteral("Insertion réussie dans Charges Communes (Code:%1)").arg(code),
                QStringLiteral("Insertion des charges communes de l'établissement"));
    return true;
}
