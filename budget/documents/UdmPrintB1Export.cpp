// The board's figures files, read from the general pieces' own data sets.
#include "UdmPrintB1.h"

#include "FichiersChiffresCA.h"
#include "Globales.h"
#include "SqlDataSet.h"
#include "UdmMain.h"
#include "WaitCursor.h"

#include <QDir>
#include <QScopeGuard>

namespace {

// The first field fills the first amount of the pair. The column numbers do not follow that order
// everywhere: the B1 rows pass MONTANT2 then MONTANT1, the B2 to B9 rows AMONTANT1 then AMONTANT2.
Montants AmountsOf(const SqlDataSet &row, const char *rappel, const char *propos)
{
    return {row.field(QString::fromLatin1(rappel)).asMontant(), row.field(QString::fromLatin1(propos)).asMontant()};
}

QString TextOf(const SqlDataSet &row, const char *field)
{
    return row.field(QString::fromLatin1(field)).asString();
}

QList<ChapitreB1> Chapitres(SqlDataSet &rows)
{
    QList<ChapitreB1> chapitres;
    for (rows.first(); !rows.eof(); rows.next())
        chapitres.append({TextOf(rows, "ACHAP"), TextOf(rows, "ALIB"), TextOf(rows, "ACODESERVICE"),
                          AmountsOf(rows, "MONTANT2", "MONTANT1")});
    return chapitres;
}

// Only the first row counts; a query without rows gives no value instead of a pair of zeros.
std::optional<Montants> Capital(SqlDataSet &rows)
{
    rows.first();
    return rows.eof() ? std::nullopt : std::optional<Montants>(AmountsOf(rows, "MONTANT2", "MONTANT1"));
}

QList<LigneBX> LignesBX(SqlDataSet &rows)
{
    QList<LigneBX> lignes;
    for (rows.first(); !rows.eof(); rows.next())
        lignes.append({TextOf(rows, "ACHAP"), TextOf(rows, "ACHAPLIB"), TextOf(rows, "ACOMPTE"),
                       TextOf(rows, "ACOMPTELIB"), AmountsOf(rows, "AMONTANT1", "AMONTANT2")});
    return lignes;
}

} // namespace

void TdmPrintB1::ExportFPB1(const QString &Folder)
{
    // An FPB1 written before and never completed by its FDVP goes.
    FFichiersCA.discard();
    auto discardOnFailure = qScopeGuard([this] { FFichiersCA.discard(); });
    const auto closing = qScopeGuard([this] { CloseDataSets(); });
    WaitCursor wait;

    // The cumulated figures are read only for a legal status that shows these lines; otherwise the
    // line builders receive no value.
    const std::optional<CumulsSacd> cumuls =
        LignesSacdVisibles(FdmMain.GetStatutJuridique(EtabCourant)) ? std::optional(ReadCumuls()) : std::nullopt;
    // The section figures as the print reads them: from the capital call's one row.
    const std::array<SectionFigures, 2> figures = ReadSectionFigures(Reopened(*tqB1DepensesCapital));
    QList<ChiffreB1> lignes;
    // Expenses come before receipts, and within each the first section before the second. The
    // expenses capital query runs a second time here; the figures taken from its first run are
    // held by value and stay valid.
    for (const bool recettes : {false, true}) {
        lignes += LignesPremiereSection(recettes, Chapitres(Reopened(recettes ? *tqB1RecettesStd : *tqB1DepensesStd)),
                                        figures, cumuls);
        lignes += LignesDeuxiemeSection(
            recettes, Capital(Reopened(recettes ? *tqB1RecettesCapital : *tqB1DepensesCapital)), figures, cumuls);
    }
    EcritFPB1(FFichiersCA.stage(QDir(Folder).filePath(NomFichierCA(QStringLiteral("FPB1"), EtabCourant))), lignes);
    // The file is staged but not yet in place: dismissing the guard keeps it waiting for the
    // commit in ExportFDVP.
    discardOnFailure.dismiss();
}

void TdmPrintB1::ExportFDVP(const QString &Folder)
{
    auto discardOnFailure = qScopeGuard([this] { FFichiersCA.discard(); });
    const auto closing = qScopeGuard([this] { CloseDataSets(); });
    WaitCursor wait;

    // Paired by position with PiecesFDVP(): entry i there is read from data set i here, so both
    // lists must keep the same order and length.
    SqlDataSet *const pieces[] = {tqB2, tqB3, tqB5, tqB6, tqB8, tqB9};
    QList<ChiffreBX> lignes;
    for (int i = 0; i < PiecesFDVP().size(); ++i) {
        const PieceFDVP &piece = PiecesFDVP().at(i);
        lignes += LignesFDVP(piece.code, piece.libelle, LignesBX(Reopened(*pieces[i])));
    }
    EcritFDVP(FFichiersCA.stage(QDir(Folder).filePath(NomFichierCA(QStringLiteral("FDVP"), EtabCourant))), lignes);
    FFichiersCA.commit();
    // Dismissed only after the commit, so a commit that throws still discards the staged files.
    discardOnFailure.dismiss();
}
