// TfrmSAHAssist: what each receipt and expense grid takes from the keyboard,
// the caps of its columns, and the establishment codes of the pupils of other
// establishments hosted here.
#include "sah_assist.h"

#include "FocusReturn.h"
#include "Globales.h"
#include "SaisieGrilleSAH.h"
#include "StringGridMod1.h"
#include "Tools.h"
#include "UdmSAH.h"

using namespace SaisieGrilleSAH;

namespace {

const QString kOnilait = QStringLiteral("ONILAIT");
const QString kEtablissementObligatoire = QStringLiteral("La saisie du numéro d'établissement est obligatoire.");

bool EstOnilait(const QString &Label)
{
    return Label.trimmed().toUpper() == kOnilait;
}

} // namespace

void TfrmSAHAssist::ConnectRules()
{
    const int n = FdmSAH.NbDecimales();
    const Montant montant = PlafondMontant(), nombre = PlafondNombre(), taux = PlafondTaux();
    const QList<RegleColonne> produit{{1, nombre, n}, {2, montant, n}};
    for (TStringGridMod *grid : std::initializer_list<TStringGridMod *>{
             StringGridMod11, StringGridMod12, StringGridMod13, StringGridMod14, StringGridMod15, StringGridMod16,
             StringGridMod17, StringGridMod112, StringGridMod19, StringGridMod114})
        FRegles.insert(grid, produit);
    for (TStringGridMod *grid : {StringGridMod21, StringGridMod22, StringGridMod23})
        FRegles.insert(grid, {{2, nombre, n}, {3, montant, n}});
    for (TStringGridMod *grid : {StringGridMod31, StringGridMod32})
        FRegles.insert(grid, {{1, montant, n}, {2, montant, n}});
    for (TStringGridMod *grid : {StringGridMod42, StringGridMod43})
        FRegles.insert(grid, {{1, montant, n}});
    // The contribution rates keep two decimals whatever the currency's.
    for (TStringGridMod *grid : {StringGridMod18, StringGridMod113})
        FRegles.insert(grid, {{1, montant, n}, {2, taux, 2}});
    for (TStringGridMod *grid : {StringGridMod110, StringGridMod111})
        FRegles.insert(grid, {{2, montant, n}, {3, montant, n}});
    for (TStringGridMod *grid : {StringGridMod51, StringGridMod52})
        FRegles.insert(grid, {{2, montant, n}, {3, montant, n}, {4, taux, n}});

    if (FormatMontant.trimmed() == u"%15.0f")
        UseIntegerColumns();
    // The editor of each cell takes its column's decimals and no more, pasted as typed.
    for (auto it = FRegles.cbegin(); it != FRegles.cend(); ++it)
        for (const RegleColonne &regle : it.value())
            it.key()->GetColumn(regle.Colonne)->SetDecimals(regle.Decimales);
    for (TStringGridMod *grid : FRegles.keys()) {
        connect(grid, &TStringGridMod::OnSetEditText, this,
                [this, grid](QObject *, int col, int row, const QString &value) { SetEditText(grid, col, row, value); });
    }
    for (TStringGridMod *grid : FRegles.keys())
        connect(grid, &TStringGridMod::OnKeyPress, this, [this, grid](QObject *, QChar &key) {
            FiltreTouche(grid, key, DecimalesColonne(grid, grid->Col()));
        });
    // A key on a deduction line's amount opens its dialog.
    connect(StringGridMod61, &TStringGridMod::OnKeyPress, this, [this](QObject *, QChar &key) {
        if (!StringGridMod61->HasButton(StringGridMod61->Col(), StringGridMod61->Row()))
            FiltreTouche(StringGridMod61, key, DecimalesColonne(StringGridMod61, StringGridMod61->Col()));
    });
    for (TStringGridMod *grid : {StringGridMod31, StringGridMod32})
        connect(grid, &TStringGridMod::OnCellChange, this,
                [this, grid](QObject *, int col, int row, bool &canChange) {
                    StringGridMod31CellChange(grid, col, row, canChange);
                });
    connect(StringGridMod42, &TStringGridMod::OnSelectCell, this, [this](QObject *, int col, int row, bool &can) {
        if (col == 0 && row == 1 && EstOnilait(StringGridMod42->Cells(0, 1)))
            can = false;
    });
    connect(StringGridMod31, &TStringGridMod::OnClick, this, [this](QObject *) { StringGridMod31Click(); });
    connect(StringGridMod31, &TStringGridMod::OnExit, this, [this](QObject *) { StringGridMod31Exit(); });
}

// Without currency decimals the amounts are whole numbers; the rates keep
// theirs.
void TfrmSAHAssist::UseIntegerColumns()
{
    const auto entiers = [](std::initializer_list<TStringGridMod *> grids, std::initializer_list<int> cols) {
        for (TStringGridMod *grid : grids)
            for (const int c : cols)
                grid->GetColumn(c)->SetColumnType(ctInteger);
    };
    entiers({StringGridMod11, StringGridMod12, StringGridMod13, StringGridMod14, StringGridMod15, StringGridMod16,
             StringGridMod17, StringGridMod112},
            {2, 3});
    entiers({StringGridMod21, StringGridMod22, StringGridMod23}, {3, 4});
    entiers({StringGridMod31, StringGridMod32}, {1, 2});
    entiers({StringGridMod42, StringGridMod43}, {1});
    entiers({StringGridMod18, StringGridMod113}, {1, 3});
    entiers({StringGridMod19, StringGridMod114}, {1, 2, 3});
    entiers({StringGridMod110, StringGridMod111}, {1, 2, 3});
    entiers({StringGridMod51, StringGridMod52}, {1, 2, 3, 5});
    entiers({StringGridMod61}, {2, 3});
}

// The decimals a number column takes: none in a whole-number column.
int TfrmSAHAssist::DecimalesColonne(TStringGridMod *Grid, int ACol) const
{
    const TGridColumn *column = Grid->GetColumn(ACol);
    if (column && column->ColumnType() == ctInteger)
        return 0;
    for (const RegleColonne &regle : FRegles.value(Grid))
        if (regle.Colonne == ACol)
            return regle.Decimales;
    return FdmSAH.NbDecimales();
}

void TfrmSAHAssist::SetEditText(TStringGridMod *Grid, int ACol, int ARow, const QString &Value)
{
    if (RefuseOnilait(Grid, ACol, ARow, Value))
        return;
    for (const RegleColonne &regle : FRegles.value(Grid))
        if (regle.Colonne == ACol && !Value.isEmpty()) {
            ControleCellule(Grid, Value, regle.Decimales, regle.Plafond);
            break;
        }
    // The payments' amounts shared out by hand change their net amount.
    if (Grid == StringGridMod110 || Grid == StringGridMod111 || Grid == StringGridMod51 || Grid == StringGridMod52)
        ComputeNetAmount(Grid);
}

// The AR table's first line is the fixed ONILAIT line; no other takes its name.
bool TfrmSAHAssist::RefuseOnilait(TStringGridMod *Grid, int ACol, int ARow, const QString &Value)
{
    if (Grid != StringGridMod42 || ACol != 0 || ARow == 1 || !EstOnilait(Value))
        return false;
    MsgWarning(QStringLiteral("Vous ne pouvez pas saisir ONILAIT."));
    Grid->SetCells(ACol, ARow, QString());
    return true;
}

// The fixed first line of the AR table, never typed over.
void TfrmSAHAssist::PrepareOnilait()
{
    TStringGridMod *grid = StringGridMod42;
    if (grid->Cells(0, 1).trimmed().isEmpty())
        grid->SetCells(0, 1, kOnilait);
    if (grid->Col() == 0 && grid->Row() == 1)
        grid->SetCol(1);
}

// Neither the ONILAIT line nor the table's last line can be removed.
bool TfrmSAHAssist::PeutSupprimerLigneAR() const
{
    const TStringGridMod *grid = StringGridMod42;
    if (grid->RowCount() > 2 && !EstOnilait(grid->Cells(0, grid->Row())))
        return true;
    MsgError(QStringLiteral("Impossible de supprimer cette ligne"));
    return false;
}

// --- Pupils of other establishments hosted here ------------------------------------

void TfrmSAHAssist::StringGridMod31CellChange(TStringGridMod *Grid, int ACol, int ARow, bool &CanChange)
{
    if (ACol == 0 && !CodeEtablissementValide(Grid, ARow))
        CanChange = false;
}

// An empty code passes here; the amounts of its row ask for one.
bool TfrmSAHAssist::CodeEtablissementValide(TStringGridMod *Grid, int ARow)
{
    const QString code = Grid->Cells(0, ARow).trimmed().toUpper();
    if (code != Grid->Cells(0, ARow))
        Grid->SetCells(0, ARow, code);
    const QString erreur = ErreurEtablissement(code, false);
    if (!erreur.isEmpty())
        MsgWarning(erreur);
    return erreur.isEmpty();
}

// Why the code of a hosted pupils' row is refused; empty when it is not.
QString TfrmSAHAssist::ErreurEtablissement(const QString &Code, bool Obligatoire)
{
    if (Code.isEmpty())
        return Obligatoire ? kEtablissementObligatoire : QString();
    if (!IsValidNumEtab(Code))
        return QStringLiteral("Le numéro %1 est incorrect.").arg(Code);
    if (Code == EtabCourant)
        return QStringLiteral("Numéro incorrect, il correspond à votre établissement de constatation.");
    return {};
}

void TfrmSAHAssist::StringGridMod31Click()
{
    TStringGridMod *grid = StringGridMod31;
    if (grid->Col() == 0 || !grid->Cells(0, grid->Row()).trimmed().isEmpty())
        return;
    MsgWarning(kEtablissementObligatoire);
    grid->SetCurrentCell(0, grid->Row());
}

// Whatever was typed stays: the cursor goes to the code to give or correct.
void TfrmSAHAssist::StringGridMod31Exit()
{
    TStringGridMod *grid = StringGridMod31;
    const int row = grid->Row();
    if (grid->Col() == 0) {
        if (!CodeEtablissementValide(grid, row))
            FocusReturn::TakeBack(grid);
        return;
    }
    if (const int sans = LigneSansEtablissement(grid)) {
        MsgWarning(kEtablissementObligatoire);
        grid->SetCurrentCell(0, sans);
        FocusReturn::TakeBack(grid);
    }
}

// The first row with an amount and no establishment; 0 when none.
int TfrmSAHAssist::LigneSansEtablissement(const TStringGridMod *Grid)
{
    for (int r = 1; r < Grid->RowCount(); ++r)
        if (Grid->Cells(0, r).trimmed().isEmpty()
            && (!Grid->GetCellValue(1, r).isZero() || !Grid->GetCellValue(2, r).isZero()))
            return r;
    return 0;
}

// Before the save: every row with an amount has a valid code of another
// establishment, or it would count in the food credit without being saved.
bool TfrmSAHAssist::CheckEtablissements(TStringGridMod *Grid)
{
    for (int r = 1; r < Grid->RowCount(); ++r) {
        const QString code = Grid->Cells(0, r).trimmed().toUpper();
        const bool montant = !Grid->GetCellValue(1, r).isZero() || !Grid->GetCellValue(2, r).isZero();
        const QString erreur = ErreurEtablissement(code, montant);
        if (!erreur.isEmpty()) {
            HideProgress();
            MsgWarning(erreur);
            return false;
        }
    }
    return true;
}

