/*
 * Answers questions about the boarding service of EtabCourant with single queries, changing no
 * data. The two predicates log their answer and pass the case that may stop the caller to Report:
 * the missing entry for IsSAHSaisi, the generation already done for IsGenerationEffectuee. The
 * opposite answer is logged as information, without a box. The two amount readers log nothing and
 * turn the first value of their query into a Montant.
 */
#include "SAHStatus.h"

#include "DataModuleHelpers.h"
#include "UdmMain.h"

using namespace DataModuleHelpers;

namespace {

const QString kDetailGeneration = QStringLiteral("Génération auto du SAH");

// The message logged as a warning beside its box, or as information alone.
void Report(const QString &box, const QString &log, bool ShowMessage)
{
    // ShowMessage decides the log level as well as the box: a silent check leaves only an
    // information line.
    if (ShowMessage) {
        MsgWarning(box);
        LogWarning(log, kDetailGeneration);
    } else {
        LogInfo(log, kDetailGeneration);
    }
}

} // namespace

bool IsSAHSaisi(TdmMain &dm, bool ShowMessage)
{
    // The helper answers "empty", hence the negation: rows present mean the entry was made.
    if (!dm.IsLignesSAHVides(QString())) {
        LogInfo(QStringLiteral("Le SAH de l'établissement %1 a été saisi.").arg(EtabCourant), DetailControles);
        return true;
    }
    Report(QStringLiteral("Le Service Annexe d'Hébergement n'a pas été saisi."),
           QStringLiteral("Le SAH n'a pas été saisi"), ShowMessage);
    return false;
}

bool IsGenerationEffectuee(TdmMain &dm, bool ShowMessage)
{
    // An aggregate without group by gives one row even when nothing matches, so no lines reads as
    // 0. The year is part of the filter: lines generated for another year do not count.
    const qint64 lignes = FirstValue(dm.MyConnection(),
                                     QStringLiteral("select count(*) from lignes_budgetaires where etablissement_id = "
                                                    ":aEtab and annee= :aYear and generation_auto = :aGene"),
                                     {{QStringLiteral("aEtab"), EtabCourant},
                                      {QStringLiteral("aYear"), AnneeExercice},
                                      {QStringLiteral("aGene"), QStringLiteral("B4")}})
                              .toLongLong();
    if (lignes == 0) {
        LogInfo(QStringLiteral("Début de la génération des lignes budgétaires du SAH"), kDetailGeneration);
        return false;
    }
    Report(QStringLiteral("La génération du Service Annexe d'Hébergement a déjà été effectuée."),
           QStringLiteral("La génération du SAH a déjà été effectuée"), ShowMessage);
    return true;
}

Montant GetMontantTotalSAH(TdmMain &dm, const QString &CodeSAH)
{
    // Filtered by establishment and code only; unlike the generation check, no year is involved.
    return Montant::fromSqlValue(FirstValue(
        dm.MyConnection(),
        QStringLiteral("select Montant_Total from Total_SAH where etablissement_id = :AEtab and SAH_id = :Code_SAH"),
        {{QStringLiteral("AEtab"), EtabCourant}, {QStringLiteral("Code_SAH"), CodeSAH}}));
}

Montant GetTotalChSoc(TdmMain &dm)
{
    // The database does the multiplication: 1200.50 and 2 come back as 2401.00. A NULL in either
    // factor makes the whole product NULL.
    return Montant::fromSqlValue(FirstValue(dm.MyConnection(),
                                            QStringLiteral("select MONTANT_1*MONTANT_2 as MONTANT_TOTAL from LIGNES_SAH "
                                                           "where sah_id ='PAIR' and LIGNE_PCC=3 and etablissement_id = :AEtab"),
                                            {{QStringLiteral("AEtab"), EtabCourant}}));
}
