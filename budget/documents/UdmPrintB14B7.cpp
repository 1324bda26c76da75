/*
 * Prints two budget pieces, each from one query bound to the working establishment and fed to its
 * report through a pipeline. The constructor builds the data sets, the pipelines over them and the
 * reports over the pipelines, then publishes the prints as callbacks in the documents registry,
 * which the destructor empties again. A print reopens its data set, settles the recipient and the
 * document name, fills the header and only then hands the report to the common output step. The
 * recipient line is a global shared by both prints.
 */
#include "UdmPrintB14B7.h"

#include "DataSetPipeline.h"
#include "DocumentServices.h"
#include "FormatSettings.h"
#include "Globales.h"
#include "PiecesB14B7Reports.h"
#include "Print.h"
#include "SqlDataSet.h"
#include "UdmMain.h"

#include <QDate>
#include <QScopeGuard>

namespace {

const char kRecapEmplois[] = "select * from recap_emplois where etablissement_id = :AEtab order by emploi_id";
// The comparison sorts first: it is false for ordinary chapters and true for 'G', so chapters A,
// G, H come out as A, H, G.
const char kChargesCommunes[] =
    "select * from charges_communes where etablissement_id = :AEtab order by chapitre_id = 'G', chapitre_id";

// The recipient line and the document name's suffix of a DocType; false for
// a DocType that changes neither.
bool Destinataire(int DocType, QString &suffixe)
{
    switch (DocType) {
    case 0:
        DestinataireCommandePublique = QStringLiteral("Avant le C.A.");
        suffixe = QStringLiteral("-avant CA");
        return true;
    case 1:
        DestinataireCommandePublique = QStringLiteral("Pour le C.A.");
        suffixe = QStringLiteral("-pour CA");
        return true;
    case 2:
        DestinataireCommandePublique = QStringLiteral("Pour les A.C.");
        suffixe = QStringLiteral("-pour AC");
        return true;
    default:
        return false;
    }
}

// The notice is a local object that lives exactly as long as the print call, so it also goes when
// the print throws. Any other destination sets the amount mask and stops there.
void Imprime(Report &report, int Destination, const QString &piece)
{
    report.setAmountMask(ProgramAmountMask());
    if (Destination == Report::Printer) {
        const PrintNotice notice(report, piece);
        report.print(Report::Printer);
    } else if (Destination == Report::Screen) {
        report.print(Report::Screen);
    }
}

} // namespace

TdmPrintB14B7::TdmPrintB14B7(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    tqSelectRecapEmplois = new SqlDataSet(QString::fromLatin1(kRecapEmplois), this);
    tqChargesCommunes = new SqlDataSet(QString::fromLatin1(kChargesCommunes), this);
    FRecapRows = std::make_unique<DataSetPipeline>(*tqSelectRecapEmplois);
    FChargesRows = std::make_unique<DataSetPipeline>(*tqChargesCommunes);
    ppReportRecapEmplois = new RecapEmploisReport(*FRecapRows, this);
    ppReportChargesCommunes = new ChargesCommunesReport(*FChargesRows, this);
    FdmMain.AttachDataSets(this);

    BudgetDocuments &registry = BudgetDocumentsRegistry();
    // These callbacks capture this, so they are valid only while the module lives; the destructor
    // must reset each of them.
    registry.ReportRecapEmplois = [this]() -> Report & { return *ppReportRecapEmplois; };
    registry.ReportChargesCommunes = [this]() -> Report & { return *ppReportChargesCommunes; };
    registry.PrintPieceB14 = [this](int Destination, int DocType, bool NomSaisie) {
        PrintPieceB14(Destination, DocType, NomSaisie);
    };
    registry.PrintPieceB7 = [this](int Destination, int DocType) { PrintPieceB7(Destination, DocType); };
}

TdmPrintB14B7::~TdmPrintB14B7()
{
    // The data sets are children of this object and still exist here; QObject's destructor deletes
    // them afterwards.
    FdmMain.CloseDataSets(this);
    BudgetDocuments &registry = BudgetDocumentsRegistry();
    registry.ReportRecapEmplois = nullptr;
    registry.ReportChargesCommunes = nullptr;
    registry.PrintPieceB14 = nullptr;
    registry.PrintPieceB7 = nullptr;
}

// Always bound again: a data set left open would show another establishment's rows.
void TdmPrintB14B7::Reopen(SqlDataSet &dataSet)
{
    dataSet.close();
    dataSet.setParam(QStringLiteral("AEtab"), EtabCourant);
    dataSet.open();
}

void TdmPrintB14B7::FillHeader(PiecesContext &context)
{
    context.identite = ReadPieceIdentity(FdmMain, EtabCourant, LibelleEtabCourant, AnneeExercice);
    context.destinataire = DestinataireCommandePublique;
}

void TdmPrintB14B7::PrintPieceB14(int Destination, int DocType, bool NomSaisie)
{
    // Declared before the reopening, so a failure in the query or in any later step also closes
    // the data set.
    const auto closing = qScopeGuard([this] { tqSelectRecapEmplois->close(); });
    Reopen(*tqSelectRecapEmplois);
    QString suffixe;
    // The result is not needed: B14's name is rewritten at each print, so DocType 7 gives plain
    // "Piece B14", where B7 would keep its previous name.
    Destinataire(DocType, suffixe);
    RecapEmploisReport &report = *ppReportRecapEmplois;
    report.setDocumentName(NomSaisie ? QStringLiteral("Recapitulatif des emplois") : QStringLiteral("Piece B14") + suffixe);
    FillHeader(report.Context);
    report.NomChefEtab = FdmMain.GetNomChefEtab(EtabCourant);
    report.DateSignature = QDate::currentDate().toString(FormatSettings::current().qtShortDateFormat());
    Imprime(report, Destination, QStringLiteral("B14"));
}

void TdmPrintB14B7::PrintPieceB7(int Destination, int DocType)
{
    const auto closing = qScopeGuard([this] { tqChargesCommunes->close(); });
    Reopen(*tqChargesCommunes);
    ChargesCommunesReport &report = *ppReportChargesCommunes;
    QString suffixe;
    if (Destinataire(DocType, suffixe))
        report.setDocumentName(QStringLiteral("Piece B7") + suffixe);
    // Must follow Destinataire, because the header copies the global recipient line as it stands
    // at that moment.
    FillHeader(report.Context);
    // Read by a query of its own: the rows being printed stay where they are.
    report.DateConvention = FdmMain.GetDateConvention(EtabCourant);
    Imprime(report, Destination, QStringLiteral("B7"));
}
