// TfrmSAHAssist: the users' contribution table. Its lines follow the totals
// of the other tables; the rates and some amounts are typed, the deductions
// on meals come from their dialogs, and the values typed stay attached to
// their line across the rebuilds.
#include "sah_assist.h"

#include "ErrorSAH.h"
#include "FocusReturn.h"
#include "Main.h"
#include "MessageVek.h"
#include "SAHDialogDRC.h"
#include "SAHDialogDRD.h"
#include "SAHDialogDRF.h"
#include "SAHDialogDRI.h"
#include "SaisieGrilleSAH.h"
#include "StringGridMod1.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UdmSAH.h"

#include <QLabel>
#include <QStackedWidget>

namespace {

// Indexed directly by line code, so slot 0 only pads it. BuildPCCTable reads entries 1 to 11, and
// the switches and tables below use the same numbers; a new code has to be added to all of them.
const char *const kLibellesPCC[] = {"",
                                    "Internat",
                                    "A ajouter : Interne...",
                                    "A déduire repas achetés INT",
                                    "Demi-pension",
                                    "A ajouter : Demi-pension...",
                                    "A déduire repas achetés DP",
                                    "A déduire",
                                    "Commensaux",
                                    "A déduire repas achetés CM",
                                    "Repas vendus",
                                    "A déduire repas vendus"};

// On these lines the user types the rate in column 1 and ComputePCC derives the amount in column
// 3. On the other lines the amount itself is the value kept, which is why StorePCCValues and
// RestorePCCValues choose their column with this test.
bool EstLigneDeTaux(int Code)
{
    return Code == 1 || Code == 4 || Code == 8 || Code == 10;
}

// Lines that ComputePCC subtracts from the total; the remaining codes are added.
bool EstDeduction(int Code)
{
    return Code == 3 || Code == 6 || Code == 7 || Code == 9 || Code == 11;
}

// A deduction line on meals: its dialog, the rate line it follows and the
// message when that rate is missing.
struct DeductionRepas
{
    int Code;
    // Key into FDialogues; it must equal what the dialog's Code() returns, since CreateDialogs
    // files the dialogs under that.
    const char *Dialogue;
    int LigneDeTaux;
    const char *SansTaux;
};

// Code 7 is a deduction too but has no entry, because its amount comes from DeductionExterieure
// and not from a dialog.
const DeductionRepas kDeductionsRepas[] = {
    {3, "DRI", 1, "Vous devez d'abord saisir le taux pour l'internat."},
    {6, "DRD", 4, "Vous devez d'abord saisir le taux pour la demi-pension."},
    {9, "DRC", 8, "Vous devez d'abord saisir le taux pour les commensaux."},
    {11, "DRF", 10, "Vous devez d'abord saisir le taux pour les repas vendus."},
};

// Null for a line without a dialog; StringGridMod61CellClick relies on that to ignore the click.
const DeductionRepas *DeductionDeLaLigne(int Code)
{
    for (const DeductionRepas &d : kDeductionsRepas)
        if (d.Code == Code)
            return &d;
    return nullptr;
}

} // namespace

void TfrmSAHAssist::ConnectPCC()
{
    TStringGridMod6 *grid = StringGridMod61;
    // Lines nobody has typed in yet start at "0". RestorePCCValues skips empty strings, so an
    // empty start would leave their cells blank.
    FPCCValues.fill(QStringLiteral("0"));
    for (const int col : {1, 3})
        grid->GetColumn(col)->SetDecimals(FdmSAH.NbDecimales());
    connect(grid, &TStringGridMod::OnCalculCell, this, [this](QObject *, Montant) { ComputePCC(); });
    // Only the rate and the amount are checked, each against its own ceiling. An empty text
    // passes, so that a cell can be cleared before a new value is typed.
    connect(grid, &TStringGridMod::OnSetEditText, this, [this, grid](QObject *, int col, int, const QString &value) {
        if ((col == 1 || col == 3) && !value.isEmpty())
            SaisieGrilleSAH::ControleCellule(grid, value, FdmSAH.NbDecimales(),
                                             col == 1 ? SaisieGrilleSAH::PlafondTaux()
                                                      : SaisieGrilleSAH::PlafondMontant());
    });
    connect(grid, &TStringGridMod::OnCellChange, this, [this](QObject *, int col, int row, bool &can) {
        StringGridMod61CellChange(col, row, can);
    });
    connect(grid, &TStringGridMod::OnExit, this, [this](QObject *) { StringGridMod61Exit(); });
    connect(grid, &TStringGridMod6::OnCellClick, this,
            [this](QObject *, TGridColumn *) { RunGuarded([this] { StringGridMod61CellClick(); }); });
}

// Row of the line holding this code, or 0 when the table has no such line. Row 0 is never
// searched, so 0 cannot be mistaken for a line and callers test it as a boolean.
int TfrmSAHAssist::LigneDuCode(int Code) const
{
    for (int r = 1; r < StringGridMod61->RowCount(); ++r)
        if (StringGridMod61->LineCode(0, r) == Code)
            return r;
    return 0;
}

// A line that is not in the table counts as a zero rate, so whatever is computed from it comes to
// zero without a special case.
Montant TfrmSAHAssist::TauxPCC(int Code) const
{
    const int r = LigneDuCode(Code);
    return r ? StringGridMod61->GetCellValue(1, r) : Montant();
}

Montant TfrmSAHAssist::MontantPCC(int Code) const
{
    const int r = LigneDuCode(Code);
    return r ? StringGridMod61->GetCellValue(3, r) : Montant();
}

// Does nothing when the line is absent, so callers can set an amount without first checking that
// the table has its line.
void TfrmSAHAssist::EcritMontantPCC(int Code, const Montant &Value)
{
    if (const int r = LigneDuCode(Code))
        StringGridMod61->SetCells(3, r, Value.toShortString());
}

// The users' contribution included in the payments for the pupils hosted
// elsewhere, less the shared charges those establishments keep.
Montant TfrmSAHAssist::ExternalDeduction(const Montant &DF1, const Montant &DT1, const Montant &IN1,
                                         const Montant &RateDP, const Montant &RateINT) const
{
    const int n = FdmSAH.NbDecimales();
    // Boarders and day boarders are rounded separately, then added. With two decimals, IN1 = 1000
    // at 35 and DT1 + DF1 = 500 at 25 give 350 + 125 = 475. If the option is on and the two column
    // sums are 40 and 10, 425 remains.
    Montant deduction = ArrondiProduit(n, IN1, RateINT, 100) + ArrondiProduit(n, DT1 + DF1, RateDP, 100);
    if (FOptions.PCCPart == u"O")
        deduction = deduction - StringGridMod51->ColumnSum(5) - StringGridMod52->ColumnSum(5);
    return deduction;
}

// Takes both rates from the grid, so after a rebuild it is right only once RestorePCCValues has
// put them back.
Montant TfrmSAHAssist::DeductionExterieure() const
{
    return ExternalDeduction(Lu(stTotalDF1), Lu(stTotalDT1), Lu(stTotalIN1), TauxPCC(4), TauxPCC(1));
}

void TfrmSAHAssist::SetLineCode(TStringGridMod *Grid, int Row, int Code)
{
    // The code goes on every cell of the row, because readers ask for it through different
    // columns: LigneDuCode through column 0, the cell click through column 3.
    for (int c = 0; c < Grid->ColCount(); ++c)
        Grid->SetLignePCC(c, Row, Code);
    Grid->viewport()->update();
}

// The lines the other tables' totals call for, in code order, with the
// values typed put back by code.
void TfrmSAHAssist::BuildPCCTable()
{
    // The cells are blanked during the rebuild, so a typed value comes back only through
    // FPCCValues, which StorePCCValues fills from the grid.
    TStringGridMod6 *grid = StringGridMod61;
    const auto non0 = [](std::initializer_list<const QLabel *> labels) { return !Somme(labels).isZero(); };
    const bool internat = non0({stTotalIN0, stTotalIN1});
    const bool demiPension = non0({stTotalDF0, stTotalDT0, stTotalDF1, stTotalDT1});
    const bool repas = non0({stTotalREPA}) && FOptions.PCRepAch == u"O";
    const bool cm = non0({stTotalCM}), rp = non0({stTotalRP});
    // Indexed by line code, like the captions. A deduction on meals needs both its users and its
    // option: code 3, for instance, requires a boarders' total, a total of meals bought and
    // PCRepAch set to "O".
    const std::array<bool, 12> existe{false,
                                      internat,
                                      non0({stTotalIN2_1, stTotalIN2_2}),
                                      internat && repas,
                                      demiPension,
                                      non0({stTotalDP2_1, stTotalDP2_2}),
                                      demiPension && repas,
                                      non0({stTotalINE_1, stTotalINE_2, stTotalDPE_1, stTotalDPE_2}),
                                      cm,
                                      cm && repas,
                                      rp,
                                      rp && FOptions.PCRepFou == u"O"};
    // The row advances only for lines that exist, so rows and codes differ: with only boarders and
    // code 8 present, codes 1 and 8 sit on rows 1 and 2. Find a line by its code, never by a fixed
    // row.
    int row = 1;
    for (int code = 1; code <= 11; ++code) {
        if (!existe[std::size_t(code)])
            continue;
        if (row >= grid->RowCount())
            grid->SetRowCount(row + 1);
        grid->SetCells(0, row, QString::fromUtf8(kLibellesPCC[code]));
        // The row may have held another line before the rebuild, whose figures would otherwise
        // stay under the new caption.
        for (int c = 1; c < grid->ColCount(); ++c)
            grid->SetCells(c, row, QString());
        SetLineCode(grid, row, code);
        ++row;
    }
    // Rows left over from a longer table go, but the header and one line always remain.
    grid->SetRowCount(qMax(2, row));
    // With no line to show, the remaining row is blanked and given code 0, which the store, the
    // restore and the computation all skip.
    if (row == 1) {
        for (int c = 0; c < grid->ColCount(); ++c)
            grid->SetCells(c, 1, QString());
        SetLineCode(grid, 1, 0);
    }
    // Has to come before the additions and the external deduction below, which read the rates from
    // the grid.
    RestorePCCValues();
    const int n = FdmSAH.NbDecimales();
    FBoarderAddition = ArrondiProduit(n, Lu(stTotalIN2_2), TauxPCC(1), 100);
    if (MontantPCC(2).isZero())
        EcritMontantPCC(2, FBoarderAddition);
    FDayBoarderAddition = ArrondiProduit(n, Lu(stTotalDP2_2), TauxPCC(4), 100);
    if (MontantPCC(5).isZero())
        EcritMontantPCC(5, FDayBoarderAddition);
    // Unlike the additions, this line is recomputed at each rebuild, over the amount just
    // restored. The stored value is brought into step so that a later restore gives the same
    // figure.
    if (LigneDuCode(7)) {
        FExternalDeduction = DeductionExterieure();
        EcritMontantPCC(7, FExternalDeduction);
        FPCCValues[7] = FExternalDeduction.toShortString();
    }
    // The deductions must be in column 3 before ComputePCC, which reads them there for the total.
    SetDeductionLines();
    ComputePCC();
    // The navigation is blocked on a bad rate in either case, but the message appears only if the
    // user is on this page.
    CheckPCCRates(nbPages->currentIndex() == PageSAH::PCC);
}

// Each deduction on meals is its dialog's total, once the dialog's rows have
// followed its source: an origin renamed or removed there takes its
// deduction with it.
void TfrmSAHAssist::SetDeductionLines()
{
    for (const DeductionRepas &d : kDeductionsRepas)
        if (TfrmSAHDialog *dialogue = FDialogues.value(QLatin1String(d.Dialogue))) {
            // Total() is read after the rows are reloaded; the other way round, the line would
            // keep the amount of rows that have since changed.
            dialogue->LoadRows();
            EcritMontantPCC(d.Code, dialogue->Total());
        }
}

// Only the lines now in the table are stored. A line that has disappeared keeps its earlier value
// in FPCCValues and finds it again if a later rebuild brings it back.
void TfrmSAHAssist::StorePCCValues()
{
    TStringGridMod6 *grid = StringGridMod61;
    for (int r = 1; r < grid->RowCount(); ++r) {
        const int code = grid->LineCode(0, r);
        if (code >= 1 && code <= 11)
            FPCCValues[std::size_t(code)] = grid->Cells(EstLigneDeTaux(code) ? 1 : 3, r);
    }
}

void TfrmSAHAssist::RestorePCCValues()
{
    TStringGridMod6 *grid = StringGridMod61;
    for (int r = 1; r < grid->RowCount(); ++r) {
        const int code = grid->LineCode(0, r);
        // For a rate line only the rate comes back; its amount stays blank until ComputePCC
        // derives it.
        if (code >= 1 && code <= 11 && !FPCCValues[std::size_t(code)].isEmpty())
            grid->SetCells(EstLigneDeTaux(code) ? 1 : 3, r, FPCCValues[std::size_t(code)]);
    }
}

// Bases and amounts of the rate lines, and the total: additions less
// deductions.
void TfrmSAHAssist::ComputePCC()
{
    TStringGridMod6 *grid = StringGridMod61;
    const int n = FdmSAH.NbDecimales();
    FExternalDeduction = DeductionExterieure();
    Montant total;
    for (int r = 1; r < grid->RowCount(); ++r) {
        const int code = grid->LineCode(0, r);
        if (code < 1)
            continue;
        // Stays at zero for lines without a rate, whose column 2 therefore shows a zero base.
        Montant base;
        switch (code) {
        case 1: base = Somme({stTotalIN0, stTotalIN1}); break;
        case 4: base = Somme({stTotalDF0, stTotalDF1, stTotalDT0, stTotalDT1}); break;
        case 8: base = Somme({stTotalCM}); break;
        case 10: base = Somme({stTotalRP}); break;
        default: break;
        }
        grid->SetCells(2, r, base.toShortString());
        if (EstLigneDeTaux(code))
            grid->SetCells(3, r, ArrondiProduit(n, grid->GetCellValue(1, r), base, 100).toShortString());
        const Montant montant = grid->GetCellValue(3, r);
        total = EstDeduction(code) ? total - montant : total + montant;
    }
    stTotalPCC->setText(Affiche(total));
    grid->viewport()->update();
}

// The rate lines' rates lie between 0 and 100; until they do, the
// navigation stays off. False on the first rate outside, once told.
bool TfrmSAHAssist::CheckPCCRates(bool Warn)
{
    for (int r = 1; r < StringGridMod61->RowCount(); ++r)
        if (!TauxPCCValide(r)) {
            btNext->setEnabled(false);
            btPrevious->setEnabled(false);
            if (Warn)
                MsgWarning(QStringLiteral("Le taux doit être compris entre %1 et %2.")
                               .arg(SaisieGrilleSAH::DeuxDecimales(Montant()),
                                    SaisieGrilleSAH::DeuxDecimales(SaisieGrilleSAH::PlafondTaux())));
            return false;
        }
    return true;
}

// Both bounds are accepted, and a line that carries no rate is valid whatever its column 1 holds.
bool TfrmSAHAssist::TauxPCCValide(int Row) const
{
    if (!EstLigneDeTaux(StringGridMod61->LineCode(0, Row)))
        return true;
    const Montant taux = StringGridMod61->GetCellValue(1, Row);
    return !taux.isNegative() && taux <= SaisieGrilleSAH::PlafondTaux();
}

void TfrmSAHAssist::StringGridMod61CellChange(int ACol, int ARow, bool &CanChange)
{
    (void)ACol;
    // The rate of the row is tested whichever column is being left; refusing the change keeps the
    // user on the line until it is corrected.
    if (!TauxPCCValide(ARow)) {
        CheckPCCRates(true);
        CanChange = false;
        return;
    }
    TauxAccepte(ARow);
    ComputePCC();
}

void TfrmSAHAssist::StringGridMod61Exit()
{
    TStringGridMod6 *grid = StringGridMod61;
    const int row = grid->Row();
    if (TauxPCCValide(row)) {
        TauxAccepte(row);
        return;
    }
    CheckPCCRates(true);
    // The refused entry is replaced by zero and the focus comes back to the grid, so the user has
    // to give the rate again or leave the zero.
    grid->SetCells(grid->Col(), row, QStringLiteral("0"));
    FocusReturn::TakeBack(grid);
    ComputePCC();
}

// A rate within its range gives the navigation back, and the boarders' and
// day boarders' rates set the additions and the external deduction again.
void TfrmSAHAssist::TauxAccepte(int Row)
{
    // Tests every line, not just this one: a bad rate elsewhere in the table keeps the navigation
    // off.
    if (CheckPCCRates(false))
        UpdateButtons();
    const int code = StringGridMod61->LineCode(0, Row);
    if (code != 1 && code != 4)
        return;
    const int n = FdmSAH.NbDecimales();
    // The deduction combines both rates, so a change to either one recomputes it in full, whereas
    // each addition below depends on a single rate.
    FExternalDeduction = DeductionExterieure();
    EcritMontantPCC(7, FExternalDeduction);
    FPCCValues[7] = FExternalDeduction.toShortString();
    if (code == 1) {
        FBoarderAddition = ArrondiProduit(n, Lu(stTotalIN2_2), TauxPCC(1), 100);
        // Written without the zero test of BuildPCCTable: accepting the rate replaces the amount
        // already on the line.
        EcritMontantPCC(2, FBoarderAddition);
    } else {
        FDayBoarderAddition = ArrondiProduit(n, Lu(stTotalDP2_2), TauxPCC(4), 100);
        EcritMontantPCC(5, FDayBoarderAddition);
    }
}

void TfrmSAHAssist::StringGridMod61CellClick()
{
    TStringGridMod6 *grid = StringGridMod61;
    const int row = grid->Row();
    const DeductionRepas *deduction = DeductionDeLaLigne(grid->LineCode(3, row));
    TfrmSAHDialog *dialogue = deduction ? FDialogues.value(QLatin1String(deduction->Dialogue)) : nullptr;
    if (!dialogue)
        return;
    // May be 0 when the rate line is absent, but TauxPCC is then zero too, so the message branch
    // is taken and this row is not read.
    const int ligneDeTaux = LigneDuCode(deduction->LigneDeTaux);
    if (TauxPCC(deduction->LigneDeTaux).isZero()) {
        ShowPlainMessage(QString::fromUtf8(deduction->SansTaux));
    } else if (dialogue->Execute(grid->GetCellValue(2, ligneDeTaux), TauxPCC(deduction->LigneDeTaux))) {
        // Reached only when Execute returns true; otherwise the line keeps its previous amount.
        grid->SetCells(3, row, dialogue->Total().toShortString());
    }
    ComputePCC();
}

// --- The check before the save -----------------------------------------------------------

bool TfrmSAHAssist::CheckPCC()
{
    TStringGridMod6 *grid = StringGridMod61;
    const int n = FdmSAH.NbDecimales();
    // The progress window is hidden first because the check runs in the middle of a save. It
    // returns false so that a case can report and leave in one statement.
    const auto erreur = [this](const QString &comment, const QString &summary) {
        HideProgress();
        ShowErrorSAH(comment, summary);
        return false;
    };
    const QString chargesCommunes =
        QStringLiteral("Le taux de charges communes conservées ne peut être supérieur au taux de participation de "
                       "l'établissement.");
    const QString bases = QStringLiteral("Le total des bases de calcul de la déduction est supérieur au total des "
                                         "recettes %1.");
    bool suite = true;
    for (int r = 1; r < grid->RowCount(); ++r) {
        const int code = grid->LineCode(0, r);
        const Montant montant = grid->GetCellValue(3, r), taux = grid->GetCellValue(1, r);
        const int avant = r > 1 ? grid->LineCode(0, r - 1) : 0;
        switch (code) {
        case 1:
        case 4:
            // The user rate must reach the highest rate in column 4 of the matching table: 35
            // against a maximum of 40 is refused, 40 against 40 passes.
            if (FOptions.PCCPart == u"O" && taux < (code == 1 ? StringGridMod51 : StringGridMod52)->ColumnMax(4))
                return erreur(code == 1 ? QStringLiteral("Contribution des usagers et Internes Versement forfaitaire")
                                        : QStringLiteral("Contribution des usagers et Demi-pension Versement "
                                                         "forfaitaire"),
                              chargesCommunes);
            break;
        case 2:
        case 5: {
            const bool internes = code == 2;
            if (Somme(internes ? std::initializer_list<const QLabel *>{stTotalIN2_1, stTotalIN2_2}
                               : std::initializer_list<const QLabel *>{stTotalDP2_1, stTotalDP2_2})
                    .isZero())
                break;
            const Montant defaut = Montant::fromUnits(internes ? 35 : 25);
            const Montant r100 = avant == (internes ? 1 : 4) ? grid->GetCellValue(1, r - 1) : defaut;
            const Montant plafond = ArrondiProduit(n, Lu(internes ? stTotalIN2_2 : stTotalDP2_2), r100, 100);
            // Both sides are rounded to the same decimals, so an amount equal to the ceiling is
            // not refused over a fraction that would not be kept.
            if (Arrondi(n, montant) > plafond)
                return erreur(internes ? QStringLiteral("Contribution des usagers et Internes")
                                       : QStringLiteral("Contribution des usagers et Demi-pension"),
                              QStringLiteral("Le montant %1 à ajouter de la contribution des usagers est supérieur au "
                                             "total autorisé : %2")
                                  .arg(internes ? QStringLiteral("Internat") : QStringLiteral("Demi-pension"),
                                       plafond.toShortString()));
            break;
        }
        case 3:
            if (!BasesDeDeduction("DRI", Somme({stTotalIN0, stTotalIN1})))
                return erreur(QStringLiteral("Déduction Repas achetés Internat et Internat"), bases.arg(u"internat"));
            break;
        case 6:
            if (!BasesDeDeduction("DRD", Somme({stTotalDF0, stTotalDF1, stTotalDT0, stTotalDT1})))
                return erreur(QStringLiteral("Déduction Repas achetés Demi-pension et Demi-pension"),
                              bases.arg(u"Demi-pension"));
            break;
        case 7: {
            const Montant nets = Somme({stTotalINE_1, stTotalINE_2, stTotalDPE_1, stTotalDPE_2});
            const QString comment =
                QStringLiteral("Contribution des usagers et Versement forfaitaire (Internat et Demi-pension)");
            if (montant > nets)
                return erreur(comment, QStringLiteral("Le montant à déduire de la contribution des usagers est "
                                                      "supérieur au total des versements forfaitaires dus."));
            // Compared as displayed, so a difference the user could not see raises no question. A
            // user who typed another amount on purpose may confirm it.
            if (!nets.isZero() && Affiche(montant) != Affiche(FExternalDeduction)) {
                HideProgress();
                suite = ConfirmErrorSAH(comment, QStringLiteral("Le montant à déduire de contribution des usagers "
                                                                "est différent du total des charges communes "
                                                                "reversées pour les élèves hébergés à "
                                                                "l'extérieur."));
                // Restored whatever the answer, since the remaining lines are still checked; after
                // a refusal it is hidden again at the end.
                ShowProgress();
            }
            break;
        }
        case 9:
            if (!BasesDeDeduction("DRC", Somme({stTotalCM})))
                return erreur(QStringLiteral("Déduction Repas achetés Commensaux et Commensaux"),
                              bases.arg(u"commensaux"));
            break;
        default:
            break;
        }
    }
    if (!suite)
        HideProgress();
    return suite;
}

// True when the bases do not exceed the receipts, equality included, and also when the dialog does
// not exist.
bool TfrmSAHAssist::BasesDeDeduction(const char *Dialogue, const Montant &Recettes) const
{
    const TfrmSAHDialog *dialogue = FDialogues.value(QLatin1String(Dialogue));
    return !dialogue || Arrondi(FdmSAH.NbDecimales(), dialogue->SGM->ColumnSum(1)) <= Recettes;
}

// --- The deduction dialogs -------------------------------------------------------------------

void TfrmSAHAssist::CreateDialogs()
{
    // The dialogs on meals bought share one source grid, while DRF, on meals sold, has its own.
    const QList<TfrmSAHDialog *> dialogues{new TfrmSAHDialogDRI(StringGridMod112, this),
                                           new TfrmSAHDialogDRD(StringGridMod112, this),
                                           new TfrmSAHDialogDRC(StringGridMod112, this),
                                           new TfrmSAHDialogDRF(StringGridMod15, this)};
    for (TfrmSAHDialog *dialogue : dialogues) {
        FDialogues.insert(dialogue->Code(), dialogue);
        // The same grids under the same codes, so that SaveDeductionTables can write an annex
        // without going through its dialog.
        FGrillesDeduction.insert(dialogue->Code(), dialogue->SGM);
    }
}

// Each table as last saved, with its origins: its rows are matched to the
// source's by origin.
void TfrmSAHAssist::LoadDialogs()
{
    // The const view keeps the loop from detaching the Qt container, which would copy it if it
    // were shared.
    for (TfrmSAHDialog *dialogue : std::as_const(FDialogues))
        LoadTable(dialogue->Code(), dialogue->SGM);
}
