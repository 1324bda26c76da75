/*
 * Runs a modal table in which receipts and a rate are typed for each origin listed in a source
 * grid, and keeps the total of the resulting deductions. Execute stores the limits, realigns the
 * rows with the source through LoadRows, then shows the dialog; the grid's signals filter keys,
 * check entries against those limits and refresh the total. Lignes and Remplit copy the typed
 * values out of the grid and back, which serves both the realignment and the undoing of a
 * cancelled opening. The total label is also the store that Total reads, so whatever changes the
 * rows has to refresh it.
 */
#include "SAHDialog.h"

#include "DialogLayout.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "SaisieGrilleSAH.h"
#include "StringGridMod1.h"
#include "Tools.h"
#include "UBoutonsVek.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace SaisieGrilleSAH;

namespace {

// Positions in the grid, column 0 being the origin. They must follow the order of the `colonne`
// calls in the constructor.
constexpr int kRecettes = 1;
constexpr int kTaux = 2;
constexpr int kDeduction = 3;

QLabel *Montre(const QString &text, QWidget *parent, const char *name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QString Texte(const Montant &value)
{
    return TexteFormatMontant(value).trimmed();
}

// The currency's decimals, which both typed columns take.
int Decimales()
{
    // Only the format without decimals gives 0; another format counts as two decimals.
    return FormatMontant.trimmed() == u"%15.0f" ? 0 : 2;
}

} // namespace

TfrmSAHDialog::TfrmSAHDialog(const QString &Code, TStringGridMod *SourceGrid, const QString &Title, int HelpContext,
                             QWidget *parent)
    : QDialog(parent), FCode(Code), FSourceGrid(SourceGrid), FTableLabel(Title)
{
    setObjectName(QStringLiteral("frmSAHDialog") + Code);
    setWindowTitle(QStringLiteral("Saisie du tableau"));
    setProperty(kHelpContextProperty, HelpContext);
    SetFormFont(this, PoliceEcran);
    pnLibTableau = Montre(QString(), this, "pnLibTableau");
    QFont gras = pnLibTableau->font();
    gras.setBold(true);
    pnLibTableau->setFont(gras);
    pnLibTableau->setFrameShape(QFrame::StyledPanel);
    pnLibTableau->setMargin(6);

    SGM = new TStringGridMod1(this);
    SGM->setObjectName(QStringLiteral("SGM"));
    SGM->Columns().Clear();
    const auto colonne = [this](const char *caption, const char *field, bool ro, TGridColumnType type, int width) {
        SGM->Columns().AddColumn(QString::fromUtf8(caption), QString::fromLatin1(field), ro, width, type,
                                 type == ctString ? Qt::AlignLeft : Qt::AlignRight);
    };
    colonne("Origine", "LIBELLE", true, ctString, 220);
    colonne("Recettes", "MONTANT_1", false, ctFloat, 110);
    colonne("Taux à déduire", "MONTANT_2", false, ctFloat, 100);
    // This column has no field name and is read-only: its figures come from the grid's
    // calculation, and this class only reads their sum.
    colonne("Déduction", "", true, ctFloat, 110);
    SGM->SetDivisor(100);
    // The label starts with a formatted zero, not empty, so Total() has an amount to parse even
    // before the first opening.
    stTotalSGM = Montre(Texte(Montant()), this, "stTotalSGM");
    stTotalSGM->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    stTotalSGM->setFrameShape(QFrame::Panel);
    stTotalSGM->setFrameShadow(QFrame::Sunken);
    stTotalSGM->setMinimumWidth(120);
    SGM->SetLabelTotal(stTotalSGM);
    SGM->Loaded();

    stLibMontantRec = Montre(QStringLiteral("Montant Total des recettes "), this, "stLibMontantRec");
    stMontantRec = Montre(QString(), this, "stMontantRec");
    stLibTauxPCC = Montre(QStringLiteral("Contribution des usagers aux charges de fonctionnement"), this, "stLibTauxPCC");
    stTauxPcc = Montre(QString(), this, "stTauxPcc");
    BtOK = new TBoutonOK(this);
    BtOK->SetModalResult(mrNone); // OK asks Validate first
    BtCancel = new TBoutonAnnuler(this);
    BtHelp = new TBoutonAide(this);

    connect(SGM, &TStringGridMod::OnCalculCell, this,
            [this](QObject *, Montant) { stTotalSGM->setText(Texte(SGM->ColumnSum(kDeduction))); });
    connect(SGM, &TStringGridMod::OnCellChange, this,
            [this](QObject *, int col, int row, bool &can) { SGMCellChange(col, row, can); });
    // A rate is meaningless without receipts, so its cell cannot be entered while the receipts of
    // that row are zero. Other cells keep the answer `can` came with.
    connect(SGM, &TStringGridMod::OnSelectCell, this, [this](QObject *, int col, int row, bool &can) {
        if (col == kTaux && SGM->GetCellValue(kRecettes, row).isZero())
            can = false;
    });
    connect(SGM, &TStringGridMod::OnSetEditText, this,
            [this](QObject *, int col, int row, const QString &value) { SGMSetEditText(col, row, value); });
    // The key is passed on by reference, which lets the filter act on it before the grid uses it.
    connect(SGM, &TStringGridMod::OnKeyPress, this, [this](QObject *, QChar &key) {
        FiltreTouche(SGM, key, Decimales());
    });
    connect(BtOK, &QPushButton::clicked, this, &TfrmSAHDialog::btOKClick);
    connect(BtHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(property(kHelpContextProperty).toInt()); });

    auto *infos = new QGridLayout;
    infos->addWidget(stLibMontantRec, 0, 0);
    infos->addWidget(stMontantRec, 0, 1);
    infos->addWidget(stLibTauxPCC, 1, 0);
    infos->addWidget(stTauxPcc, 1, 1);
    auto *total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(new QLabel(QStringLiteral("Total :"), this));
    total->addWidget(stTotalSGM);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnLibTableau);
    layout->addLayout(infos);
    layout->addWidget(SGM, 1);
    layout->addLayout(total);
    layout->addLayout(RightAlignedButtons({BtOK, BtCancel, BtHelp}));
    resize(620, 380);
}

// The limits are stored before exec() because showEvent displays them and the entry checks compare
// with them.
bool TfrmSAHDialog::Execute(const Montant &Base, const Montant &Rate)
{
    SGM->SetMoveTabKey(ToucheDeplacement == 1 ? tkTab : tkReturn);
    FRate = Rate;
    FBase = Base;
    LoadRows();
    // Taken after LoadRows, so cancelling undoes what was typed but keeps the rows aligned with
    // the source: a rate of 10 changed to 12 goes back to 10, while an origin gone from the source
    // stays gone.
    const QList<Ligne> avant = Lignes();
    if (exec() != QDialog::Accepted) {
        // A cancelled opening leaves the table as it was.
        Remplit(avant);
        return false;
    }
    return true;
}

// Parsed back from the label, so the caller gets exactly the amount displayed, at the precision of
// its format, and can ask for it while the dialog is closed.
Montant TfrmSAHDialog::Total() const
{
    return StrToMontant(stTotalSGM->text().trimmed());
}

// Rows follow the source's origins, not their positions: an origin keeps its
// values wherever it moves, a new one starts empty.
void TfrmSAHDialog::LoadRows()
{
    QList<Ligne> anciennes = Lignes();
    QList<Ligne> lignes;
    // The source's amounts are taken from its last column, whatever the number of columns before
    // it.
    const int montant = FSourceGrid->ColCount() - 1;
    for (int r = 1; r < FSourceGrid->RowCount(); ++r) {
        Ligne ligne{FSourceGrid->Cells(0, r), QString(), QString()};
        for (qsizetype i = 0; i < anciennes.size(); ++i)
            if (anciennes[i].Origine == ligne.Origine) {
                // Taking the row out of the old list means that two source rows with the same
                // origin receive two different old rows, in order. With old rows A and B and a
                // source now listing B and C, B keeps its values, C starts empty and A is dropped.
                ligne = anciennes.takeAt(i);
                break;
            }
        // Done after the match on purpose: the receipts always follow the source here, and only
        // the typed rate survives from the old row.
        if (FRecettesDeLaSource)
            ligne.Recettes = FSourceGrid->Cells(montant, r);
        lignes << ligne;
    }
    Remplit(lignes);
}

QList<TfrmSAHDialog::Ligne> TfrmSAHDialog::Lignes() const
{
    QList<Ligne> lignes;
    // Row 0 holds the captions. The deduction is not copied, since Remplit has it calculated
    // again.
    for (int r = 1; r < SGM->RowCount(); ++r)
        lignes << Ligne{SGM->Cells(0, r), SGM->Cells(kRecettes, r), SGM->Cells(kTaux, r)};
    return lignes;
}

void TfrmSAHDialog::Remplit(const QList<Ligne> &lignes)
{
    // One row more than the list, for the captions. An empty list never enters the filling loop,
    // so the first data row is blanked beforehand to keep old values from showing.
    SGM->SetRowCount(int(lignes.size()) + 1);
    for (int c = 0; c < SGM->ColCount(); ++c)
        SGM->SetCells(c, 1, QString());
    for (int r = 1; r <= lignes.size(); ++r) {
        SGM->SetCells(0, r, lignes[r - 1].Origine);
        SGM->SetCells(kRecettes, r, lignes[r - 1].Recettes);
        SGM->SetCells(kTaux, r, lignes[r - 1].Taux);
    }
    // The recalculation must precede the sum. The label is then set explicitly, so Total() is
    // right without relying on a cell signal.
    SGM->Recalc();
    stTotalSGM->setText(Texte(SGM->ColumnSum(kDeduction)));
}

// These settings depend on the limits given to Execute and on the currency format, so they are
// applied at showing time rather than in the constructor.
void TfrmSAHDialog::showEvent(QShowEvent *event)
{
    setWindowTitle(QStringLiteral("Saisie d'un tableau annexe du Service"));
    pnLibTableau->setText(u' ' + FTableLabel);
    stMontantRec->setText(Texte(FBase));
    // The rate keeps two decimals even when amounts are shown without any.
    stTauxPcc->setText(FRate.formatPrintf(u"%15.2f").trimmed());
    if (FormatMontant.trimmed() == u"%15.0f") {
        SGM->GetColumn(kRecettes)->SetColumnType(ctInteger);
        SGM->GetColumn(kDeduction)->SetColumnType(ctInteger);
    }
    for (const int col : {kRecettes, kTaux})
        SGM->GetColumn(col)->SetDecimals(Decimales());
    QDialog::showEvent(event);
}

// Setting CanChange to false refuses the entry. The limit itself is accepted: with a base of 1000,
// 1000 passes and 1000.01 is refused.
void TfrmSAHDialog::SGMCellChange(int ACol, int ARow, bool &CanChange)
{
    if (ACol == kRecettes && SGM->GetCellValue(kRecettes, ARow) > FBase) {
        MsgWarning(QStringLiteral("Le montant doit être inférieur au total des recettes (%1).").arg(DeuxDecimales(FBase)));
        CanChange = false;
    } else if (ACol == kTaux && SGM->GetCellValue(kTaux, ARow) > FRate) {
        MsgWarning(QStringLiteral("Le taux doit être inférieur au taux de participation (%1).").arg(DeuxDecimales(FRate)));
        CanChange = false;
    }
}

void TfrmSAHDialog::SGMSetEditText(int ACol, int, const QString &Value)
{
    // An empty text is let through so that a cell can be cleared while typing.
    if ((ACol != kRecettes && ACol != kTaux) || Value.isEmpty())
        return;
    ControleCellule(SGM, Value, Decimales(), ACol == kRecettes ? FBase : FRate);
}

// The dialog closes only through accept(), so a derived table whose Validate returns false stays
// open with its entries.
void TfrmSAHDialog::btOKClick()
{
    if (Validate())
        accept();
}
