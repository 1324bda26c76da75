/*
 * Gathers what the piece headers and section totals print: one function copies an establishment's
 * identity from the data module, the other turns the current forecast row into two years of
 * figures.
 */
#include "PiecesContext.h"

#include "SqlDataSet.h"
#include "UdmMain.h"

// ligneSacd stays empty, so an annex has to set it afterwards.
PieceIdentity ReadPieceIdentity(TdmMain &dm, const QString &etab, const QString &libelle, int exercice)
{
    PieceIdentity id;
    id.ministere = dm.GetNomMinistere(etab);
    id.academie = dm.GetLibelleAcademie(etab);
    dm.GetCollectiviteRattachement(etab, id.collectiviteCode, id.collectiviteLibelle);
    id.etablissement = etab;
    id.libelle = libelle;
    id.adresse = dm.GetAdresse(etab);
    id.codePostal = dm.GetCodePostal(etab);
    id.ville = dm.GetVille(etab);
    id.telephone = dm.GetTelephone(etab);
    id.exercice = exercice;
    return id;
}

std::array<SectionFigures, 2> ReadSectionFigures(const SqlDataSet &forecast)
{
    if (forecast.isEmpty())
        return {};
    const auto figures = [&forecast](char year) {
        const auto amount = [&forecast, year](const char *name) {
            // The digit completes the column name: "DELTAFR" with '2' reads DELTAFR2.
            return forecast.field(QString::fromLatin1(name) + QLatin1Char(year)).asMontant();
        };
        return SectionFigures{amount("AEXCEDENT"), amount("DELTAFR"), amount("TOTAL")};
    };
    return {figures('1'), figures('2')};
}
