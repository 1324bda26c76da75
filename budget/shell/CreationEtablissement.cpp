/*
 * Creates an establishment by running a fixed series of stored procedures inside one transaction,
 * and reports the step that failed. Cree drives the private step methods in order; they read the
 * territory from the global CodeMetropole, and Cree gives them the two years. CodeExiste and
 * EtablissementDuPatronyme are separate lookups that Cree does not call, so a caller who wants to
 * refuse a duplicate code or name must ask them first.
 */
#include "CreationEtablissement.h"

#include "DataModuleHelpers.h"
#include "SqlStoredProc.h"
#include "UdmMain.h"

namespace {

// Runs a procedure without outcome on the module's connection: its failures
// come as database errors.
void Appelle(TdmMain &dm, const QString &procedure, const QStringList &noms, const QVariantList &valeurs)
{
    // The values are listed in the same order as the names, and the procedure needs the module's
    // connection attached before it runs.
    SqlStoredProc proc(procedure, noms, {}, nullptr);
    dm.AttachDataSet(&proc);
    proc.setParamValues(valeurs);
    proc.execProc();
}

} // namespace

// Whatever is not 'E', a null character included, gives 'A'.
QChar CreationEtablissement::TypePlan(QChar codeMetropole)
{
    return codeMetropole == u'E' ? u'E' : u'A';
}

bool CreationEtablissement::CodeExiste(const QString &numero)
{
    return DataModuleHelpers::FirstValue(FdmMain.MyConnection(),
                                    QStringLiteral("select count(*) from ETABLISSEMENTS where ETABLISSEMENT_ID = :sEtab"),
                                    {{QStringLiteral("sEtab"), numero}})
               .toLongLong()
        > 0;
}

QString CreationEtablissement::EtablissementDuPatronyme(const QString &patronyme)
{
    // Both sides are put in upper case, the column by the server and the name by Qt. If several
    // rows match, the first one returned is used.
    const QVariant code = DataModuleHelpers::FirstValue(
        FdmMain.MyConnection(),
        QStringLiteral("Select ETABLISSEMENT_ID FROM ETABLISSEMENTS WHERE UPPER(PATRONYME) = :sPatro"),
        {{QStringLiteral("sPatro"), patronyme.toUpper()}});
    return DataModuleHelpers::TrimRight(code.toString());
}

void CreationEtablissement::InsereEtablissement(const QString &numero, const QString &patronyme)
{
    // Abroad, the academy is the fixed pair "00" and "HORS-ACADEMIE"; otherwise both go in as null
    // strings.
    const bool etranger = CodeMetropole == u'E';
    Appelle(FdmMain, QStringLiteral("SPINSERTETABLISSEMENT"),
            {QStringLiteral("ANUMERO"), QStringLiteral("APATRONYME"), QStringLiteral("ACODE_ACADEMIE"),
             QStringLiteral("ALIBELLE_ACADEMIE"), QStringLiteral("ACODE_METROPOLE")},
            {numero, patronyme, etranger ? QStringLiteral("00") : QString(),
             etranger ? QStringLiteral("HORS-ACADEMIE") : QString(), QString(CodeMetropole)});
}

void CreationEtablissement::InserePlanComptes(int annee)
{
    // Takes a year and a chart type but no establishment number, unlike InsereChapitres.
    Appelle(FdmMain, QStringLiteral("SPINSERTFROMPLANCOMPTEREF"), {QStringLiteral("AYEAR"), QStringLiteral("ATYPEETAB")},
            {annee, QString(TypePlan(CodeMetropole))});
}

void CreationEtablissement::InsereChapitres(const QString &numero, int annee)
{
    Appelle(FdmMain, QStringLiteral("SPINSERTFROMCHAPITRESREF"),
            {QStringLiteral("ANUMERO"), QStringLiteral("AYEAR"), QStringLiteral("ATYPEETAB")},
            {numero, annee, QString(TypePlan(CodeMetropole))});
}

void CreationEtablissement::CreeCodeGestionNul(const QString &numero)
{
    Appelle(FdmMain, QStringLiteral("SPCREATENULLGESTION"), {QStringLiteral("AETAB")}, {numero});
}

std::optional<CreationEtablissement::Echec> CreationEtablissement::Cree(const QString &numero,
                                                                        const QString &patronyme)
{
    // Declared outside the lambda so that the catch block can read it. It moves on just before
    // each step: if the chapters fail for the second year, it still says Chapitres.
    Etape etape = Etape::Etablissement;
    try {
        FdmMain.InOwnTransaction([&] {
            InsereEtablissement(numero, patronyme);
            etape = Etape::PlanComptes;
            InserePlanComptes(AnneeEnCours);
            InserePlanComptes(AnneeExercice);
            etape = Etape::Chapitres;
            InsereChapitres(numero, AnneeEnCours);
            InsereChapitres(numero, AnneeExercice);
            etape = Etape::CodeGestionNul;
            CreeCodeGestionNul(numero);
            etape = Etape::Migration;
            FdmMain.SetMigrated(numero, true);
            // Set once the body has no work left, so an error raised after it returns, while the
            // transaction is being completed, is reported as Validation.
            etape = Etape::Validation;
        });
        // Only a VekError is turned into an Echec; other exceptions go on to the caller.
        return std::nullopt;
    } catch (const VekError &e) {
        return Echec{etape, e.message()};
    }
}
