/*
 * Lets the user spread shared charges over four establishments in a grid and saves the result once
 * it passes the checks. Charge lays out the headings and the stored rows; the grid's events then
 * keep the 'G' row in step with the details above it. OK checks the date, reads the rows, compares
 * participations with open credits and only then saves. Two pieces of state tie this together:
 * FTotalSaisi tells, by column, whether 'G' was typed rather than totalled, and FEnregistre tells
 * done() whether the dialog may close without a question.
 */
#include "ChargesCommunes.h"

#include "AddChapitres.h"
#include "CommandRegistry.h"
#include "DatePicker.h"
#include "DialogLayout.h"
#include "FocusReturn.h"
#include "FormatSettings.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "Main.h"
#include "SqlDataSet.h"
#include "StringGridMod1.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"
#include "ValeurSaisie.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kLargeurChapitre = 55;
constexpr int kLargeurMontant = 120;
const QString kSansDecimales = QStringLiteral("%15.0f");

// Read from the current settings at each call, so typed keys and parsed texts are judged by the
// same separator.
QChar separateur()
{
    return FormatSettings::current().decimalSeparator;
}

} // namespace

TfrmChargesCommunes::TfrmChargesCommunes(TdmMain &dm, QWidget *parent)
    : QDialog(parent), FdmMain(dm), FData(new ChargesCommunesData(dm, this))
{
    setObjectName(QStringLiteral("frmChargesCommunes"));
    setWindowTitle(QStringLiteral("Ventilation des charges communes"));
    setProperty(kHelpContextProperty, kHelpContext);
    SetFormFont(this, PoliceEcran);
    // Must come before CreeGrille, which sets the decimals of the columns from it through
    // DecimalesPermises; otherwise they would be built with the member's default of 2.
    FNbDecimales = FdmMain.GetNbDecimales();

    dtConvention = new TDatePicker(this);
    dtConvention->setObjectName(QStringLiteral("dtConvention"));
    dtConvention->setCalendarPopup(true);
    dtConvention->OnExit = [this] { RunGuarded([this] { dtConventionChange(); }); };
    ApplyDateFormat(this);
    CreeGrille();
    btOK = new TBoutonOK(this);
    btCancel = new TBoutonAnnuler(this);
    btHelp = new TBoutonAide(this);

    auto *lbConvention = new QLabel(QStringLiteral("Date de la convention"), this);
    lbConvention->setBuddy(dtConvention);
    auto *date = new QHBoxLayout;
    date->addWidget(lbConvention);
    date->addWidget(dtConvention);
    date->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(date);
    layout->addWidget(SGM5, 1);
    layout->addLayout(RightAlignedButtons({btOK, btCancel, btHelp}));
    // Every column whole, its caption too, beside a vertical scroll bar.
    SGM5->FitColumnsToCaptions();
    const int marges = layout->contentsMargins().left() + layout->contentsMargins().right();
    // The width is measured after the columns are fitted to their captions, so it covers them as
    // widened.
    resize(SGM5->ColumnsWidth() + 2 * SGM5->frameWidth() + SGM5->verticalScrollBar()->sizeHint().width() + marges + 4,
           260);

    connect(btOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { btOKClick(); }); });
}

TfrmChargesCommunes::~TfrmChargesCommunes() = default;

void TfrmChargesCommunes::CreeGrille()
{
    SGM5 = new TStringGridMod5(this);
    SGM5->setObjectName(QStringLiteral("SGM5"));
    SGM5->SetDivisor(1);
    TGridColumns &columns = SGM5->Columns();
    columns.Clear();
    TGridColumn *chapitre = columns.AddColumn(QStringLiteral("Chapitre"), QStringLiteral("Chapitre_id"), true,
                                              kLargeurChapitre, ctString, Qt::AlignLeft);
    chapitre->Calcul = false;
    chapitre->CanCreate = false;
    // The order of these pairs fixes the column numbers. The chapter is column 0, so the support
    // establishment is column 1 (kPremiereColonne) and the fourth is column 4 (kDerniereColonne).
    // Elsewhere the column minus 1 indexes Participations, so a change of order here moves amounts
    // to another establishment.
    const std::pair<const char *, const char *> montants[] = {
        {"Etablissement Support", "Participation_Support"},
        {"Second Etablissement", "Participation_ET1"},
        {"Troisième Etablissement", "Participation_ET2"},
        {"Quatrième Etablissement", "Participation_ET3"}};
    // Amounts without decimals take whole numbers only.
    const TGridColumnType type = FormatMontant == kSansDecimales ? ctInteger : ctFloat;
    for (const auto &[caption, field] : montants) {
        TGridColumn *column = columns.AddColumn(QString::fromUtf8(caption), QLatin1String(field), false,
                                                kLargeurMontant, type, Qt::AlignRight);
        // The grid computes nothing here: the totals are the dialog's.
        column->Calcul = false;
        column->CanCreate = false;
        column->SetDecimals(DecimalesPermises());
    }
    // Five flags for columns 0 to 4, so that a column number indexes them directly; the entry of
    // the chapter column is not used.
    FTotalSaisi = QVector<bool>(kDerniereColonne + 1, false);

    connect(SGM5, &TStringGridMod::OnCellChange, this,
            [this](QObject *, int c, int r, bool &canChange) { SGM5CellChange(c, r, canChange); });
    connect(SGM5, &TStringGridMod::OnSelectCell, this,
            [this](QObject *, int c, int r, bool &canSelect) { SGM5SelectCell(c, r, canSelect); });
    connect(SGM5, &TStringGridMod::OnSetEditText, this,
            [this](QObject *, int c, int r, const QString &value) { SGM5SetEditText(c, r, value); });
    connect(SGM5, &TStringGridMod::OnKeyPress, this, [this](QObject *, QChar &key) { SGM5KeyPress(key); });
    connect(SGM5, &TStringGridMod::OnExit, this, [this](QObject *) { SGM5Exit(); });
}

// --- Opening -----------------------------------------------------------------------

void TfrmChargesCommunes::Charge()
{
    // Goes in as the working date; LignesEnregistrees may replace it with the date of the stored
    // rows.
    QDateTime convention = DateTravail;
    const QList<TLigneCharges> enregistrees = FData->LignesEnregistrees(EtabCourant, convention);
    dtConvention->setDate(convention.date());

    const QStringList rubriques = FData->Rubriques();
    // Two rows beyond the headings: the captions in row 0 and 'G' at the end. Three headings make
    // 5 rows, with the headings in 1 to 3 and 'G' in 4. LigneG() depends on this count, so it is
    // set before any use of that method.
    SGM5->SetRowCount(int(rubriques.size()) + 2);
    for (int r = 1; r < SGM5->RowCount(); ++r)
        for (int c = 0; c <= kDerniereColonne; ++c)
            SGM5->SetCells(c, r, QString());
    for (qsizetype i = 0; i < rubriques.size(); ++i)
        SGM5->SetCells(0, int(i) + 1, rubriques.at(i));
    SGM5->SetCells(0, LigneG(), ChargesCommunesData::kLigneG);

    // Each row written goes to the row of its heading.
    const int decimales = GrilleSansDecimales() ? 0 : 2;
    for (const TLigneCharges &ligne : enregistrees) {
        const int row = ligne.Chapitre == ChargesCommunesData::kLigneG ? LigneG()
                                                                       : int(rubriques.indexOf(ligne.Chapitre)) + 1;
        // A chapter that is not among the headings gives -1 + 1 = 0, the caption row, and is
        // passed over; one at index 2 goes to row 3.
        if (row <= 0)
            continue;
        for (int c = kPremiereColonne; c <= kDerniereColonne; ++c)
            SGM5->SetCells(c, row, ligne.Participations[c - kPremiereColonne].toString(decimales));
    }
    // The stored rows do not say whether 'G' was typed, so it is deduced: details that sum to zero
    // beside a 'G' of 500 mean a typed amount. Without this mark the next EcritTotal would replace
    // the 500 with 0.
    for (int c = kPremiereColonne; c <= kDerniereColonne; ++c)
        FTotalSaisi[c] = TotalColonne(c).isZero() && !CellToFloat(SGM5->Cells(c, LigneG())).isZero();
    SGM5->Loaded();
}

int TfrmChargesCommunes::LigneG() const
{
    return SGM5->RowCount() - 1;
}

// --- Totals and credits ----------------------------------------------------------------

Montant TfrmChargesCommunes::TotalColonne(int ACol) const
{
    Montant total;
    // Stops before the 'G' row, so that a total already written there is not added to itself.
    for (int r = 1; r < LigneG(); ++r)
        total += CellToFloat(SGM5->Cells(ACol, r));
    return total;
}

void TfrmChargesCommunes::EcritTotal(int ACol)
{
    if (!IsColonneMontant(ACol))
        return;
    const Montant total = TotalColonne(ACol);
    // A zero total does not overwrite a typed 'G'. Once details exist, say 100 and 50, 'G' becomes
    // 150 and the mark is cleared; if they are then emptied, 'G' goes to 0 because it is no longer
    // a typed amount.
    if (total.isZero() && FTotalSaisi[ACol])
        return;
    FTotalSaisi[ACol] = false;
    SGM5->SetCells(ACol, LigneG(), total.toString(GrilleSansDecimales() ? 0 : 2));
}

bool TfrmChargesCommunes::IsDepassementCredits(bool Avertir)
{
    Montant participations, credits;
    // Participations come from the 'G' row alone and credits from the heading rows, so the answer
    // is only as current as the totals in 'G'.
    for (int r = 1; r < SGM5->RowCount(); ++r) {
        const QString chapitre = SGM5->Cells(0, r);
        if (chapitre == ChargesCommunesData::kLigneG) {
            for (int c = kPremiereColonne; c <= kDerniereColonne; ++c)
                participations += CellToFloat(SGM5->Cells(c, r));
        } else if (!chapitre.isEmpty()) {
            credits += FData->Credits_ouverts(EtabCourant, chapitre);
        }
    }
    // Equality is allowed. A 'G' row of 100 and 50 against credits of 80 and 60 compares 150 with
    // 140 and is refused; credits of 80 and 70 cover it exactly.
    if (participations <= credits)
        return false;
    const QString message = QStringLiteral("Le total des participations n'est pas couvert par les crédits ouverts");
    if (Avertir)
        MsgWarning(message);
    DataModuleHelpers::LogWarning(message, QStringLiteral("Ventilation des Charges Communes de l'établissement"));
    return true;
}

// --- The grid's events -------------------------------------------------------------------

bool TfrmChargesCommunes::IsColonneMontant(int ACol) const
{
    return ACol >= kPremiereColonne && ACol <= kDerniereColonne;
}

int TfrmChargesCommunes::DecimalesPermises() const
{
    // Any currency with decimals gets two here, whatever their number.
    return FNbDecimales == 0 ? 0 : 2;
}

void TfrmChargesCommunes::SGM5CellChange(int ACol, int ARow, bool &CanChange)
{
    if (!IsColonneMontant(ACol))
        return;
    const QString text = SGM5->Cells(ACol, ARow);
    // Tested before parsing, so that "-5" gets this message and not the conversion one.
    if (text.startsWith(u'-')) {
        MsgWarning(QStringLiteral("Vous devez saisir un nombre positif"));
        CanChange = false;
        return;
    }
    // A text that reads as no amount is not left behind.
    if (!text.isEmpty() && !Montant::parse(text, separateur())) {
        // Called for its message only; the value is dropped.
        StrToMontant(text);
        CanChange = false;
        return;
    }
    // A change in the 'G' row itself triggers no total, which leaves a typed amount in place.
    if (ARow < LigneG())
        EcritTotal(ACol);
}

// A column's 'G' cell is typed only while the column has no detail.
void TfrmChargesCommunes::SGM5SelectCell(int ACol, int ARow, bool &CanSelect)
{
    if (ARow == LigneG() && IsColonneMontant(ACol))
        CanSelect = TotalColonne(ACol).isZero();
}

// A refused value, typed or pasted, leaves the cell as it was.
void TfrmChargesCommunes::SGM5SetEditText(int ACol, int ARow, const QString &Value)
{
    if (!IsColonneMontant(ACol))
        return;
    if (!Value.isEmpty() && !ControleValeur(Value, DecimalesPermises(), ChapitreMontant::Plafond()))
        SGM5->RefuseEdit();
    // Read back from the cell, not from Value, since a refused edit does not leave Value there.
    // Emptying 'G' clears the mark, and EcritTotal may then write the column's total again.
    if (ARow == LigneG())
        FTotalSaisi[ACol] = !SGM5->Cells(ACol, ARow).isEmpty();
}

// Without currency decimals the separator itself is refused, and said so.
void TfrmChargesCommunes::SGM5KeyPress(QChar &Key)
{
    if (DecimalesPermises() == 0 && Key == separateur() && IsColonneMontant(SGM5->Col())) {
        AvertitDecimalesIncorrectes();
        // The null character replaces the key so that the separator is not typed.
        Key = QChar();
    }
}

void TfrmChargesCommunes::SGM5Exit()
{
    // The current column is totalled as focus leaves the grid, because the credit check adds up
    // only the 'G' row. The chapter column is turned away inside EcritTotal.
    EcritTotal(SGM5->Col());
}

// --- The date ----------------------------------------------------------------------------

bool TfrmChargesCommunes::IsDateValide()
{
    // Only the days are compared: the working date itself is accepted, whatever its time of day.
    if (dtConvention->date() <= DateTravail.date())
        return true;
    MsgWarning(QStringLiteral("Date postérieure à la date du jour."));
    FocusReturn::TakeBack(dtConvention);
    return false;
}

// Leaving for Cancel abandons the allocation, and OK checks the date itself:
// no warning here then.
void TfrmChargesCommunes::dtConventionChange()
{
    // Taken as the widget that focus is moving to. When it is null, as when no widget of the
    // application has focus, it differs from both buttons and the date is checked.
    const QWidget *next = QApplication::focusWidget();
    if (next != btCancel && next != btOK)
        IsDateValide();
}

// --- OK and the way out ---------------------------------------------------------------------

bool TfrmChargesCommunes::LitLignes(QList<TLigneCharges> &Lignes)
{
    // The 'G' row is read like the others, so it is saved as a line of its own beside the
    // headings.
    for (int r = 1; r < SGM5->RowCount(); ++r) {
        TLigneCharges ligne;
        ligne.Chapitre = SGM5->Cells(0, r);
        if (ligne.Chapitre.isEmpty())
            continue;
        for (int c = kPremiereColonne; c <= kDerniereColonne; ++c) {
            const QString text = SGM5->Cells(c, r);
            if (!text.isEmpty() && !Montant::parse(text, separateur())) {
                StrToMontant(text);
                // Lignes may already hold the rows before this one; btOKClick drops the whole list
                // when the answer is false.
                return false;
            }
            // An empty cell is a participation of 0.
            ligne.Participations[c - kPremiereColonne] = CellToFloat(text);
        }
        Lignes << ligne;
    }
    return true;
}

// Enter saves from the date picker without leaving it: the date is checked
// again here. An allocation the credits do not cover is not saved and the
// way out asks first; a failed save keeps the dialog open as it was.
void TfrmChargesCommunes::btOKClick()
{
    QList<TLigneCharges> lignes;
    // The date is tested first, so a wrong date shows its own warning and the cells are not read.
    // Resetting the modal result keeps the dialog open for a correction.
    if (!IsDateValide() || !LitLignes(lignes)) {
        SetFormModalResult(this, mrNone);
        return;
    }
    // Unlike the other two refusals, this one leaves the modal result alone. The dialog goes on to
    // done(), which finds FEnregistre still false, asks the user, and turns a yes into mrCancel.
    if (IsDepassementCredits(true))
        return;
    if (!FData->Enregistrer(lignes, dtConvention->dateTime())) {
        SetFormModalResult(this, mrNone);
        return;
    }
    // Set only after the write has succeeded; done() then closes without a question and lets the
    // OK result through.
    FEnregistre = true;
}

void TfrmChargesCommunes::done(int result)
{
    // Anything but a yes returns without reaching QDialog::done, so the dialog stays open with its
    // entries. A yes forces mrCancel, whichever button started the closing.
    if (!FEnregistre) {
        if (MessageDlgVek(QStringLiteral("Quitter \"%1\" sans achever l'opération en cours ?").arg(windowTitle()),
                          mkConfirmation, mbYes | mbNo, 0, mbNo)
            != mrYes)
            return;
        result = mrCancel;
    }
    QDialog::done(result);
}

// Escape and the window's close button arrive here in Qt, and so get the same question as Cancel.
void TfrmChargesCommunes::reject()
{
    done(mrCancel);
}

int ShowChargesCommunes(TdmMain &dm)
{
    TfrmChargesCommunes dialog(dm, QApplication::activeWindow());
    dialog.Charge();
    const int result = dialog.exec();
    // The dataset is closed whatever the result, once the dialog no longer needs it.
    dm.tqChargesCommunes->close();
    return result == mrOk && dialog.Enregistre() ? mrOk : mrCancel;
}

void RegisterChargesCommunes(TdmMain &dm)
{
    TdmMain *module = &dm;
    // The command keeps a pointer and runs later, so the data module must outlive its
    // registration.
    CommandRegistry::RegisterCommand(TCommande::Ventilation, [module] {
        if (ShowChargesCommunes(*module) != mrOk)
            return;
        module->tqChargesCommunes->close();
        // Without a main window there are no menus to refresh, so the pointer is tested first.
        if (frmMain)
            frmMain->MajMenus();
    });
}
