// TfrmSAHAssist: the expense tables built from the receipt tables: au-pair
// costs, linen kits, the FCSH contribution and the reversal by rate or by
// unit amount, their global amounts, and the payments for the pupils hosted
// in other establishments.
#include "sah_assist.h"

#include "ErrorSAH.h"
#include "FocusReturn.h"
#include "NumberEdit.h"
#include "SaisieGrilleSAH.h"
#include "StringGridMod1.h"
#include "Tools.h"
#include "UdmSAH.h"
#include "ValeurSaisie.h"
#include "VekError.h"

using namespace SaisieGrilleSAH;

#include <QLabel>
#include <memory>

namespace {

const QString kInternat = QStringLiteral("Internat");
const QString kDemiPension = QStringLiteral("Demi-pension");

// The rows a receipt table lists: a table the options do not list keeps one
// empty placeholder row, which counts nowhere.
QList<int> LignesDeRecette(const TStringGridMod *Grid)
{
    QList<int> lignes;
    for (int r = 1; r < Grid->RowCount(); ++r)
        if (!Grid->Cells(0, r).trimmed().isEmpty())
            lignes << r;
    return lignes;
}

void VideLigne(TStringGridMod *Grid, int ARow)
{
    for (int c = 0; c < Grid->ColCount(); ++c)
        Grid->SetCells(c, ARow, QString());
}

} // namespace

// The receipt tables in the order of the contribution grids' rows.
QList<std::pair<QString, TStringGridMod *>> TfrmSAHAssist::TablesDeRecettes() const
{
    return {{QStringLiteral("IN0"), StringGridMod11}, {QStringLiteral("IN1"), StringGridMod21},
            {QStringLiteral("DF0"), StringGridMod12}, {QStringLiteral("DF1"), StringGridMod22},
            {QStringLiteral("DT0"), StringGridMod13}, {QStringLiteral("DT1"), StringGridMod23},
            {QStringLiteral("CM"), StringGridMod14},  {QStringLiteral("RP"), StringGridMod15}};
}

void TfrmSAHAssist::ConnectExpenses()
{
    for (const auto &[taux, montant] : {std::pair{StringGridMod18, StringGridMod19},
                                        std::pair{StringGridMod113, StringGridMod114}}) {
        connect(taux, &TStringGridMod::OnSelectCell, this,
                [montant](QObject *, int col, int row, bool &can) { can = can && ParTauxOuMontant(montant, col, row); });
        connect(montant, &TStringGridMod::OnSelectCell, this,
                [taux](QObject *, int col, int row, bool &can) { can = can && ParTauxOuMontant(taux, col, row); });
        connect(montant, &TStringGridMod::OnCellChange, this,
                [this, taux, montant](QObject *, int col, int row, bool &can) {
                    if (col == 2 && !MontantDansLaRecette(taux, montant, row))
                        can = false;
                });
        connect(montant, &TStringGridMod::OnExit, this, [this, taux, montant](QObject *) {
            const int row = montant->Row();
            if (montant->Col() != 2 || MontantDansLaRecette(taux, montant, row))
                return;
            montant->SetCells(2, row, QStringLiteral("0"));
            montant->Recalc();
            FocusReturn::TakeBack(montant);
        });
    }
    for (TStringGridMod *grid : {static_cast<TStringGridMod *>(StringGridMod110), static_cast<TStringGridMod *>(StringGridMod111),
                                 static_cast<TStringGridMod *>(StringGridMod51), static_cast<TStringGridMod *>(StringGridMod52)})
        connect(grid, &TStringGridMod::OnCalculCell, this, [this, grid](QObject *, Montant) { ComputeNetAmount(grid); });
    // A refused value gives the edit back the text it held before.
    for (TNumberEdit *edit : {edMontFCSH, edMontRPI}) {
        auto avant = std::make_shared<QString>(edit->text());
        connect(edit, &QLineEdit::textChanged, this, [edit, avant] { *avant = edit->text(); });
        connect(edit, &QLineEdit::textEdited, this, [this, edit, avant] {
            if (!ControleValeur(edit->text(), FdmSAH.NbDecimales(), PlafondMontant()))
                edit->setText(*avant);
        });
    }
}

// A row is charged by a rate of its receipt or by a unit amount, not both.
bool TfrmSAHAssist::ParTauxOuMontant(const TStringGridMod *Autre, int ACol, int ARow)
{
    return ACol != 2 || ARow >= Autre->RowCount() || Autre->GetCellValue(2, ARow).isZero();
}

// The unit amounts of a row cannot exceed its receipt.
bool TfrmSAHAssist::MontantDansLaRecette(const TStringGridMod *Taux, const TStringGridMod *Montants, int ARow)
{
    if (Montants->GetCellValue(3, ARow) <= Taux->GetCellValue(1, ARow))
        return true;
    MsgWarning(QStringLiteral("Vous devez saisir un nombre inférieur à la recette..."));
    return false;
}

// --- Preparation of the expense pages --------------------------------------------------

void TfrmSAHAssist::PrepareAuPair()
{
    TStringGridMod *grid = StringGridMod16;
    if (grid->Cells(0, 1).isEmpty()) {
        const QStringList libelles{QStringLiteral("Rémunérations"), QStringLiteral("Impôts et taxes"),
                                   QStringLiteral("Charges sociales")};
        grid->SetRowCount(int(libelles.size()) + 1);
        for (int r = 1; r <= libelles.size(); ++r) {
            grid->SetCells(0, r, libelles[r - 1]);
            grid->SetCells(1, r, QString::number(FOptions.NbMaitre));
        }
    }
    grid->Recalc();
}

void TfrmSAHAssist::PrepareTrousseaux()
{
    TStringGridMod *grid = StringGridMod17;
    int r = 1;
    if (!Lu(stTotalIN0).isZero()) {
        if (grid->Cells(0, 1) == kDemiPension)
            grid->InsertRow(1);
        grid->SetCells(0, 1, kInternat);
        if (grid->Cells(1, 1).isEmpty())
            grid->SetCells(1, 1, StringGridMod11->ColumnSum(1).toShortString());
        r = 2;
    } else if (grid->Cells(0, 1) == kInternat) {
        grid->DeleteRow(1);
        if (grid->Cells(0, 1) == kInternat)
            VideLigne(grid, 1);
    }
    const bool forfait = !Lu(stTotalDF0).isZero(), ticket = !Lu(stTotalDT0).isZero();
    if (forfait || ticket) {
        if (grid->RowCount() <= r)
            grid->SetRowCount(r + 1);
        grid->SetCells(0, r, kDemiPension);
        if (!ticket && grid->Cells(1, r).isEmpty())
            grid->SetCells(1, r, StringGridMod12->ColumnSum(1).toShortString());
    } else if (r < grid->RowCount() && grid->Cells(0, r) == kDemiPension) {
        if (grid->RowCount() > 2)
            grid->DeleteRow(r);
        else
            VideLigne(grid, r);
    }
    grid->Recalc();
}

void TfrmSAHAssist::PrepareMont()
{
    const bool fcsh = FOptions.FCSHGlobal(), rpi = FOptions.RPIGlobal();
    PanelFCSH->setVisible(fcsh);
    PanelRPI->setVisible(rpi);
    if (fcsh != rpi)
        stRubrique->setText(fcsh ? QStringLiteral("Cotisation FCSH") : QStringLiteral("Reversement à la Collectivité"));
}

// One row for each receipt row, in the order of the receipt tables, with its
// receipt ('T') or its count of people ('M'); the values typed in column 2
// stay on their row.
void TfrmSAHAssist::BuildRateGrid(TStringGridMod *Grid, QChar Kind, bool Collect)
{
    if (Collect && Kind == u'T')
        BuildExternalLists();
    FCategories.clear();
    int row = 0;
    for (const auto &[code, source] : TablesDeRecettes()) {
        const int montant = source->ColCount() - 1;
        const int colonne = Kind == u'T' ? montant : montant - 2;
        for (const int r : LignesDeRecette(source)) {
            if (++row >= Grid->RowCount())
                Grid->SetRowCount(row + 1);
            Grid->SetCells(0, row, source->Cells(0, r));
            Grid->SetCells(1, row, source->GetCellValue(colonne, r).toShortString());
            FCategories << code;
        }
    }
    Grid->SetRowCount(row + 1);
    if (row == 0)
        VideLigne(Grid, 1);
    Grid->Recalc();
}

// The grid takes its first row the other grid of the pair does not charge;
// it is off when the other charges every row.
void TfrmSAHAssist::SelectPairRow(TStringGridMod *Grid, const TStringGridMod *Other)
{
    for (int r = 1; r < Other->RowCount(); ++r)
        if (Other->GetCellValue(2, r).isZero()) {
            Grid->setEnabled(true);
            Grid->SetCurrentCell(2, r);
            return;
        }
    Grid->setEnabled(false);
}

// The IN1 and DF1 rows, with their row in the contribution grids: the rows
// BuildRateGrid lists before them, and their own rank.
void TfrmSAHAssist::BuildExternalLists()
{
    FHostsIN1.clear(), FRowsIN1.clear(), FGrossIN1.clear();
    FHostsDF1.clear(), FRowsDF1.clear(), FGrossDF1.clear();
    int avant = 0;
    for (const auto &[code, source] : TablesDeRecettes()) {
        const QList<int> lignes = LignesDeRecette(source);
        const bool in1 = code == u"IN1";
        if (in1 || code == u"DF1")
            for (int i = 0; i < lignes.size(); ++i) {
                (in1 ? FHostsIN1 : FHostsDF1) << source->Cells(1, lignes[i]).trimmed();
                (in1 ? FRowsIN1 : FRowsDF1) << avant + i + 1;
                (in1 ? FGrossIN1 : FGrossDF1) << source->GetCellValue(source->ColCount() - 1, lignes[i]);
            }
        avant += int(lignes.size());
    }
}

// One row per host (consecutive rows of one establishment), with its gross
// amount and, by sub-category, the FCSH and reversal amounts of its rows.
void TfrmSAHAssist::BuildPaymentGrid(TStringGridMod *Grid, const QStringList &Hosts, const QList<int> &Rows,
                                     const QList<Montant> &Gross)
{
    const bool fcsh = FOptions.FCSHParSousCategorie(), rpi = FOptions.RPIParSousCategorie();
    const auto somme = [&Rows](const TStringGridMod *a, const TStringGridMod *b, qsizetype i) {
        return a->GetCellValue(3, Rows[i]) + b->GetCellValue(3, Rows[i]);
    };
    int row = 0;
    Montant brut, cotisation, reversement;
    for (qsizetype i = 0; i < Hosts.size(); ++i) {
        if (i == 0 || Hosts[i] != Hosts[i - 1]) {
            if (++row >= Grid->RowCount())
                Grid->SetRowCount(row + 1);
            Grid->SetCells(0, row, Hosts[i]);
            brut = cotisation = reversement = Montant();
        }
        brut += Gross[i];
        cotisation += somme(StringGridMod18, StringGridMod19, i);
        reversement += somme(StringGridMod113, StringGridMod114, i);
        Grid->SetCells(1, row, brut.toShortString());
        if (fcsh)
            Grid->SetCells(2, row, cotisation.toShortString());
        if (rpi)
            Grid->SetCells(3, row, reversement.toShortString());
    }
    Grid->SetRowCount(row + 1);
    if (row == 0)
        VideLigne(Grid, 1);
    // A global amount is shared out by hand.
    Grid->GetColumn(2)->SetReadOnly(!FOptions.FCSHGlobal());
    Grid->GetColumn(3)->SetReadOnly(!FOptions.RPIGlobal());
    if (FOptions.RPIGlobal())
        Grid->SetCol(3);
    else if (FOptions.FCSHGlobal())
        Grid->SetCol(2);
    Grid->Recalc();
    ComputeNetAmount(Grid);
}

// Gross less FCSH and reversal, and less the shared charges kept in the
// second layout; 0 when it cannot be computed.
void TfrmSAHAssist::ComputeNetAmount(TStringGridMod *Grid)
{
    QLabel *label = Grid == StringGridMod110 ? stTotalINE_1
        : Grid == StringGridMod51           ? stTotalINE_2
        : Grid == StringGridMod111          ? stTotalDPE_1
                                            : stTotalDPE_2;
    Montant net;
    try {
        net = Grid->ColumnSum(1) - Grid->ColumnSum(2) - Grid->ColumnSum(3);
        if (Grid == StringGridMod51 || Grid == StringGridMod52)
            net = net - Grid->ColumnSum(5);
    } catch (const ConversionError &) {
        net = Montant();
    }
    label->setText(Affiche(net));
}

// --- Checks before the save ------------------------------------------------------------

bool TfrmSAHAssist::CheckAuPair()
{
    const TStringGridMod *grid = StringGridMod16;
    if (grid->GetCellValue(1, 1).isZero())
        return true;
    for (int r = 1; r <= 3 && r < grid->RowCount(); ++r)
        if (!grid->GetCellValue(2, r).isZero())
            return true;
    HideProgress();
    MsgWarning(QStringLiteral("Le coût des maîtres au pair n'a pas été saisi."));
    return false;
}

bool TfrmSAHAssist::CheckTrousseaux()
{
    const TStringGridMod *grid = StringGridMod17;
    const int n = FdmSAH.NbDecimales();
    const auto erreur = [this](const char *comment, const char *summary) {
        HideProgress();
        ShowErrorSAH(QString::fromUtf8(comment), QString::fromUtf8(summary));
        return false;
    };
    int r = 1;
    if (grid->Cells(0, 1) == kInternat) {
        if (grid->GetCellValue(1, 1) > Arrondi(n, StringGridMod11->ColumnSum(1)))
            return erreur("Trousseaux et Internes",
                          "Le nombre d'internes en Trousseaux est supérieur au total du nombre d'éleves du tableau "
                          "Internes.");
        if (grid->GetCellValue(2, 1) > StringGridMod11->ColumnMin(2))
            return erreur("Trousseaux et Internes",
                          "Le coût unitaire du Trousseaux internat doit être inférieur à tous les tarifs d'internat.");
        r = 2;
    }
    if (r >= grid->RowCount() || grid->Cells(0, r) != kDemiPension)
        return true;
    if (!Lu(stTotalDT0).isZero() && grid->GetCellValue(1, r) > Arrondi(n, StringGridMod12->ColumnSum(1)))
        return erreur("Trousseaux et DP Forfait",
                      "Le nombre de demi-pensionnaires en Trousseaux est supérieur au total du nombre d'éleves du "
                      "tableau DP Forfait.");
    if (grid->GetCellValue(2, r) > StringGridMod12->ColumnMin(2))
        return erreur("Trousseaux et DP Forfait",
                      "Le coût unitaire du Trousseaux demi-pension doit être inférieur à tous les tarifs du tableau DP "
                      "Forfait.");
    return true;
}
