// The catering export of TdmExport: the figures KELVAR takes, its one-record
// file FTKELVAR.DBF and the report that shows the same figures.

#include "UdmExport.h"

#include "DbfWriter.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "KelvarReport.h"
#include "MessageVek.h"
#include "ReportPipeline.h"
#include "SqlDataSet.h"
#include "Tools.h"
#include "UdmMain.h"
#include "WaitCursor.h"

#include <QDir>
#include <QFile>

using namespace DataModuleHelpers;

namespace {

const QString kDetailFichier = QStringLiteral("Assistant d'exportation");

// The receipts whose net value FTKELVAR.DBF gives: the gross value less the
// weighted sums of its categories and the users' contribution at its rate.
struct Net
{
    // Pointers to members rather than amounts, so that one static table serves whatever values
    // Kelvar holds at the time of a call.
    Montant TValeursKelvar::*net;
    Montant TValeursKelvar::*brut;
    QStringList categories;
    // LIGNE_PCC of the line whose rate, applied to the gross value, gives the contribution to take
    // off.
    int lignePCC;
};

} // namespace

// Refills Kelvar in three passes, each behind its own OpenSAHInfo: totals by SAH_ID, detail lines,
// then a single sum. The second pass starts from the gross values of the first, so their order
// matters. CreateFichierKelvar and PrepareKelvarReport only read the result, so this has to run
// before them.
void TdmExport::CalculValeursKelvar(bool Provisoire)
{
    TValeursKelvar &v = Kelvar;
    // Starts from a fresh value, so that a pass skipped below cannot leave amounts of an earlier
    // call.
    v = TValeursKelvar();
    v.TypeBudgetKelvar = Provisoire ? u'P' : u'E';
    const auto total = [this](const char *code) {
        return GetValeurSAH(QStringLiteral("SAH_ID='%1'").arg(QLatin1String(code)), QStringLiteral("MONTANT_TOTAL"));
    };
    const auto pcc = [](int ligne) { return QStringLiteral("SAH_ID='PCC' AND LIGNE_PCC=%1").arg(ligne); };
    if (OpenSAHInfo(TInfoSAH::Totaux)) {
        v.InternatB = total("IN0") + total("IN1");
        v.DP_ForfB = total("DF0") + total("DF1");
        v.DP_HForfB = total("DT0") + total("DT1");
        v.CM_B = total("CM");
        v.RP_B = total("RP");
        v.ONILAIT = total("ONIL");
        // The ONIL total is taken out of AR because it has its own field: with AR at 500 and ONIL
        // at 120, AR becomes 380 and ONILAIT 120, and CNGLOBAL, which adds both, counts 500 and
        // not 620.
        v.AR = total("AR") - total("ONIL");
        v.MGlobFCSH = total("FCSH");
        v.MGlobRPI = total("RPI");
        v.MglobPCC = total("PCC");
        v.Vers_ForfN = total("IN2") + total("DP2");
        v.PAIR = total("PAIR");
        v.TROUSSEAUX = total("TRS");
        v.REPAS = total("REPA");
        v.VERS_FORFD = total("INE") + total("DPE");
    }
    if (OpenSAHInfo(TInfoSAH::Lignes)) {
        for (int ligne : {2, 5})
            v.PCCAJOU += GetMontant2SAH(pcc(ligne));
        for (int ligne : {3, 6, 7, 9, 11})
            v.PCCDED += GetMontant2SAH(pcc(ligne));
        v.Vers_ForfB = SommeLignesSAH(QStringLiteral("SAH_ID='IN2'"), false)
            + SommeLignesSAH(QStringLiteral("SAH_ID='DP2'"), false);
        static const Net nets[] = {
            {&TValeursKelvar::InternatN, &TValeursKelvar::InternatB, {QStringLiteral("IN0"), QStringLiteral("IN1")}, 1},
            {&TValeursKelvar::DP_ForfN, &TValeursKelvar::DP_ForfB, {QStringLiteral("DF0"), QStringLiteral("DF1")}, 4},
            {&TValeursKelvar::DP_HForfN, &TValeursKelvar::DP_HForfB, {QStringLiteral("DT0"), QStringLiteral("DT1")}, 4},
            {&TValeursKelvar::CM_N, &TValeursKelvar::CM_B, {QStringLiteral("CM")}, 8},
            {&TValeursKelvar::RP_N, &TValeursKelvar::RP_B, {QStringLiteral("RP")}, 10},
        };
        // For a gross value of 1000, category sums of 200 and 100 and a contribution of 50, the
        // net is 650. The contribution is worked out on the full gross value, not on what the
        // categories leave.
        for (const Net &n : nets) {
            Montant valeur = v.*n.brut;
            for (const QString &categorie : n.categories)
                valeur -= SommeLignesSAH(QStringLiteral("CATEGORIE='%1'").arg(categorie), true);
            valeur -= GetMontantTauxSAH(pcc(n.lignePCC), v.*n.brut);
            v.*n.net = valeur;
        }
        // One line marked 'G' is enough to leave the five net fields of the file blank; the net
        // amounts are computed all the same.
        v.MontantGlobal = IsLigneSAH(QStringLiteral("TAUX_MONTANT_GLOBAL='G'"));
    }
    // Uses amounts of the first pass only, so it stays outside the blocks and does not depend on
    // the detail lines having opened.
    v.CNGLOBAL = (v.InternatB + v.DP_ForfB + v.DP_HForfB + v.CM_B + v.RP_B + v.Vers_ForfN + v.ONILAIT + v.AR)
        - (v.PAIR + v.TROUSSEAUX + v.REPAS + v.VERS_FORFD + v.MGlobFCSH + v.MGlobRPI + v.MglobPCC);
    // Going through text brings the sum to two decimals: 12.5 is printed as 12.50 padded to 15
    // characters, hence the trim before parsing. Text that does not parse gives a default Montant.
    if (OpenSAHInfo(TInfoSAH::Somme6011))
        v.CN6011 = Montant::parse(Montant::fromSqlValue(tqGetSAHInfo->value(0)).formatPrintf(u"%15.2f").trimmed())
                       .value_or(Montant());
}

// Writes one record from Kelvar as it stands. A failure is shown and logged and gives false, with
// separate messages for creating the file and for filling it.
bool TdmExport::CreateFichierKelvar(const QString &Folder, const QString &FileName)
{
    const TValeursKelvar &v = Kelvar;
    // Both the field list and the record are built from this table, so a name and its amount
    // cannot drift apart. Names must stay within the ten characters of a DBF field name;
    // TROUSSEAUX already uses them all.
    const std::pair<const char *, const Montant *> valeurs[] = {
        {"InternatB", &v.InternatB}, {"DP_ForfB", &v.DP_ForfB}, {"DP_HForfB", &v.DP_HForfB}, {"CM_B", &v.CM_B},
        {"RP_B", &v.RP_B}, {"Vers_ForfB", &v.Vers_ForfB}, {"InternatN", &v.InternatN}, {"DP_ForfN", &v.DP_ForfN},
        {"DP_HForfN", &v.DP_HForfN}, {"CM_N", &v.CM_N}, {"RP_N", &v.RP_N}, {"Vers_ForfN", &v.Vers_ForfN},
        {"ONILAIT", &v.ONILAIT}, {"AR", &v.AR}, {"PAIR", &v.PAIR}, {"TROUSSEAUX", &v.TROUSSEAUX},
        {"REPAS", &v.REPAS}, {"VERS_FORFD", &v.VERS_FORFD}, {"MGlobFCSH", &v.MGlobFCSH}, {"MGlobRPI", &v.MGlobRPI},
        {"MglobPCC", &v.MglobPCC}, {"PCCAJOU", &v.PCCAJOU}, {"PCCDED", &v.PCCDED}, {"CNGLOBAL", &v.CNGLOBAL},
        {"CN6011", &v.CN6011},
    };
    // These must be spelled exactly as in the table above, since they are compared as text.
    // Vers_ForfN is not among them and is written even under a global amount.
    static const QStringList nets{QStringLiteral("InternatN"), QStringLiteral("DP_ForfN"), QStringLiteral("DP_HForfN"),
                                  QStringLiteral("CM_N"), QStringLiteral("RP_N")};
    QList<DbfField> fields{DbfField::character(QStringLiteral("ETAB"), 8), DbfField::numeric(QStringLiteral("ANEX"), 11),
                           DbfField::character(QStringLiteral("BUDGET"), 1)};
    for (const auto &[nom, valeur] : valeurs)
        fields << DbfField::numeric(QString::fromLatin1(nom), 20, 4);

    WaitCursor wait;
    const QString path = QDir(Folder).filePath(FileName);
    // The result is ignored because there may be no earlier file to remove.
    QFile::remove(path);
    DbfWriter writer;
    try {
        writer.create(path, fields);
        LogInfo(QStringLiteral("Création du fichier %1 réussie").arg(path), kDetailFichier);
    } catch (const VekError &e) {
        // The normal cursor comes back before the box, which waits for the user.
        wait.restore();
        MsgError(QStringLiteral("Impossible de créer le fichier %1").arg(path));
        LogError(QStringLiteral("Impossible de créer le fichier %1").arg(path), e.message());
        return false;
    }
    try {
        writer.setValue(QStringLiteral("ETAB"), EtabCourant);
        writer.setValue(QStringLiteral("ANEX"), AnneeExercice);
        writer.setValue(QStringLiteral("BUDGET"), QString(v.TypeBudgetKelvar));
        for (const auto &[nom, valeur] : valeurs) {
            const QString champ = QString::fromLatin1(nom);
            // Under a global amount the net receipts are not given: blank.
            writer.setValue(champ, v.MontantGlobal && nets.contains(champ) ? QVariant() : QVariant::fromValue(*valeur));
        }
        // Posting and closing stay inside the try, so that an error while the record is being
        // written out is also reported as a failed insertion.
        writer.post();
        writer.close();
        LogInfo(QStringLiteral("Insertion des données dans le fichier %1 réussie").arg(path), kDetailFichier);
        return true;
    } catch (const VekError &e) {
        wait.restore();
        MsgError(QStringLiteral("Impossible d'insérer des données dans le fichier %1").arg(path));
        LogError(QStringLiteral("Impossible d'insérer des données dans le fichier %1").arg(path), e.message());
        return false;
    }
}

// Copies Kelvar and the current establishment's details into the report; both print methods call
// it first, so that the report never shows the figures of an earlier calculation.
void TdmExport::PrepareKelvarReport()
{
    KelvarReport &r = *ppReportExport;
    r.Etab = EtabCourant;
    r.Libelle = LibelleEtabCourant;
    r.Adresse = FdmMain.GetAdresse(EtabCourant);
    r.CodePostal = FdmMain.GetCodePostal(EtabCourant);
    r.Ville = FdmMain.GetVille(EtabCourant);
    r.DateTravail = DateTravail.date();
    r.Exercice = AnneeExercice;
    r.Executoire = Kelvar.TypeBudgetKelvar == u'E';
    r.MontantGlobal = Kelvar.MontantGlobal;
    r.EnvoiEleves = FdmMain.IsEnvoiEleves(EtabCourant);
    r.setAmountMask(MasqueMontant);
    plKelvar->close();   // the next run reads the new lines
    // EnvoiEleves is an input of the lines, so it has to be set on the report before this call.
    plKelvar->setRows(KelvarReport::Lignes(Kelvar, r.EnvoiEleves));
}

void TdmExport::PrintKelvar(QWidget *parent)
{
    PrepareKelvarReport();
    ppReportExport->print(Report::Screen, parent);
}

void TdmExport::PrintKelvarPdf(const QString &fileName)
{
    PrepareKelvarReport();
    ppReportExport->printToPdf(fileName);
}
