// TfrmSAHAssist: the window, the navigation over the tables shown, the
// reading of a table the first time its page shows and the two recaps.
#include "sah_assist.h"

#include "DonneesAssistantSAH.h"
#include "DataModuleHelpers.h"
#include "HelpTopic.h"
#include "Main.h"
#include "MessageVek.h"
#include "NumberEdit.h"
#include "SqlDataSet.h"
#include "StringGridMod1.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UdmSAH.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace DataModuleHelpers;

namespace {

const QString kTitre = QStringLiteral("Assistant Service Annexe d'Hébergement");
// Used for the window, and for each page whose own help context is 0.
constexpr int kHelpContext = 71;

// The pages prepared again at each visit: the expenses built from the
// receipts, and the users' contribution.
bool PrepareeAChaqueVisite(int page)
{
    // The range test relies on the numbering in PageSAH: a page inserted between TRS and
    // DPECharges would also be prepared again at each visit.
    return (page >= PageSAH::TRS && page <= PageSAH::DPECharges) || page == PageSAH::PCC;
}

} // namespace

TfrmSAHAssist::TfrmSAHAssist(TdmMain &dm, TdmSAH &sah, QWidget *parent)
    : QDialog(parent), FdmMain(dm), FdmSAH(sah), FDonnees(new DonneesAssistantSAH(dm, sah, this))
{
    setObjectName(QStringLiteral("frmSAHAssist"));
    setWindowTitle(kTitre);
    setProperty(kHelpContextProperty, kHelpContext);
    SetFormFont(this, PoliceEcran);
    nbPages = new QStackedWidget(this);
    nbPages->setObjectName(QStringLiteral("nbPages"));
    BuildPages();
    ConnectTotals();
    ConnectRules();
    ConnectExpenses();
    CreateDialogs();
    ConnectPCC();
    // The two amount edits must exist by now, so this has to stay after BuildPages.
    const int decimales = FdmSAH.NbDecimales();
    edMontFCSH->SetDecimalCount(decimales);
    edMontRPI->SetDecimalCount(decimales);

    auto *milieu = new QHBoxLayout;
    milieu->addWidget(BuildLeftPanel());
    milieu->addWidget(nbPages, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(milieu, 1);
    layout->addLayout(BuildButtons());
    // Connected last on purpose. A stacked widget makes its first page current when it is added
    // and emits currentChanged, and the handler uses the buttons and the labels of the left panel,
    // which are created just above.
    connect(nbPages, &QStackedWidget::currentChanged, this,
            [this](int page) { RunGuarded([this, page] { nbPagesPageChanged(page); }); });
    resize(860, 560);
}

TfrmSAHAssist::~TfrmSAHAssist()
{
    // The dataset belongs to FdmSAH, which outlives the assistant, and LoadTable leaves it open
    // after reading.
    FdmSAH.tqGetLignesSAH->close();
}

QWidget *TfrmSAHAssist::BuildLeftPanel()
{
    pnHelp = new QWidget(this);
    pnHelp->setObjectName(QStringLiteral("pnHelp"));
    pnHelp->setFixedWidth(170);
    stLib = new QLabel(pnHelp);
    stLib->setObjectName(QStringLiteral("stLib"));
    QFont gras = stLib->font();
    gras.setBold(true);
    gras.setPointSizeF(gras.pointSizeF() * 1.3);
    stLib->setFont(gras);
    auto *image = new QLabel(pnHelp);
    image->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(48, 48));
    stRubrique = new QLabel(pnHelp);
    stRubrique->setObjectName(QStringLiteral("stRubrique"));
    stRubrique->setWordWrap(true);
    auto *layout = new QVBoxLayout(pnHelp);
    layout->addWidget(stLib);
    layout->addWidget(image);
    layout->addWidget(stRubrique);
    layout->addStretch();
    return pnHelp;
}

QLayout *TfrmSAHAssist::BuildButtons()
{
    btPrevious = new TBoutonPrecedent(this);
    btPrevious->setText(QStringLiteral("&Précédent"));
    btNext = new TBoutonSuivant(this);
    btNext->setText(QStringLiteral("&Suivant"));
    btClose = new QPushButton(QStringLiteral("&Enregistrer et fermer"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    btCancel = new TBoutonAnnuler(this);
    btHelp = new TBoutonAide(this);
    connect(btPrevious, &QPushButton::clicked, this, [this] { RunGuarded([this] { btPreviousClick(); }); });
    connect(btNext, &QPushButton::clicked, this, [this] { RunGuarded([this] { btNextClick(); }); });
    connect(btClose, &QPushButton::clicked, this, &TfrmSAHAssist::btCloseClick);
    connect(btHelp, &QPushButton::clicked, this, &TfrmSAHAssist::btHelpClick);
    auto *layout = new QHBoxLayout;
    layout->addStretch();
    const QList<QPushButton *> boutons{btPrevious, btNext, btClose, btCancel, btHelp};
    for (QPushButton *bouton : boutons)
        layout->addWidget(bouton);
    return layout;
}

void TfrmSAHAssist::FormShow()
{
    // The options come first because the table list is built from them.
    FOptions = FDonnees->LitOptions(EtabCourant);
    ShowRubrique(PageSAH::Introduction);
    FTables = BuildTableList(FOptions);
    LoadDialogs();
    // Reset before the page changes, since UpdateButtons compares the position with the end of the
    // list.
    FPosition = 0;
    // setCurrentIndex emits nothing when the index stays the same, so the handler is called
    // directly in that case. Either way it runs for the introduction.
    if (nbPages->currentIndex() == PageSAH::Introduction)
        nbPagesPageChanged(PageSAH::Introduction);
    else
        nbPages->setCurrentIndex(PageSAH::Introduction);
}

TStringGridMod *TfrmSAHAssist::GridOfPage(int Page) const
{
    // A page number outside the table range gives null, just like a page without a grid.
    TStringGridMod *grid = Page >= 0 && Page < kNbTablesSAH ? FPages.at(std::size_t(Page)).Grille : nullptr;
    if (grid)
        grid->SetMoveTabKey(ToucheDeplacement == 1 ? tkTab : tkReturn);
    return grid;
}

void TfrmSAHAssist::done(int result)
{
    // Accepting, rejecting and closing the window all end up in done, so this single test keeps
    // the assistant open during a save.
    if (FSaving)
        return;
    if (!FDone) {
        const QString question =
            QStringLiteral("Quitter \"%1\" sans achever l'opération en cours ?").arg(windowTitle());
        // "No" is the default button, and any answer other than "Yes" keeps the assistant open.
        if (MessageDlgVek(question, mkConfirmation, TMsgDlgButtons(mbYes) | mbNo, 0, mbNo) != mrYes)
            return;
    }
    QDialog::done(result);
}

// --- Navigation --------------------------------------------------------------------

int TfrmSAHAssist::MoveInList(bool Forward)
{
    // The position is an index in FTables, not a page number; the page is looked up from it. It
    // stops at both ends: with 5 tables, going forward from 4 stays at 4 and going back from 0
    // stays at 0. The list must not be empty.
    FPosition = qBound(0, FPosition + (Forward ? 1 : -1), int(FTables.size()) - 1);
    return FTables.at(FPosition).Page;
}

void TfrmSAHAssist::ShowRubrique(int Page)
{
    stRubrique->setText(SAHRubriques(Page));
}

void TfrmSAHAssist::UpdateButtons()
{
    btPrevious->setEnabled(nbPages->currentIndex() != PageSAH::Introduction);
    btNext->setEnabled(FPosition < FTables.size() - 1);
    // Evaluated after Next because it depends on it: saving is offered only where Next is off, at
    // the end of the list, and only if the receipts total shown is not zero.
    btClose->setEnabled(!btNext->isEnabled() && !Lu(stTotalRecettes).isZero());
}

void TfrmSAHAssist::nbPagesPageChanged(int Page)
{
    UpdateButtons();
    const int aide = TableSAH(Page).AideContexte;
    setProperty(kHelpContextProperty, aide ? aide : kHelpContext);
    // Relies on the page order: after the introduction, pages up to the receipts recap are
    // receipts and all later ones are expenses.
    stLib->setText(Page == PageSAH::Introduction ? QString()
                   : Page <= PageSAH::Recettes ? QStringLiteral("Recettes")
                                               : QStringLiteral("Dépenses"));
    stLib->setVisible(Page != PageSAH::Introduction);
    ShowRubrique(Page);
    // A page of lines is loaded and prepared at its first visit, and afterwards prepared again
    // only if PrepareeAChaqueVisite says so. Reloading it would replace what was typed with the
    // stored rows. The other pages are prepared at every visit.
    if (EstTableDeLignes(Page)) {
        if (FLoaded[std::size_t(Page)]) {
            if (PrepareeAChaqueVisite(Page))
                PreparePage(Page);
        } else {
            // The rate and unit-amount grids of one contribution go together.
            for (const int jumelle : {PageSAH::FCSHMontant, PageSAH::RPIMontant})
                if (Page == jumelle - 1 && !FLoaded[std::size_t(jumelle)]) {
                    // The test expects each unit-amount page to be numbered just after its rate
                    // page. The twin is loaded before the rate page is prepared, because
                    // SelectPairRow and the rules work across both grids.
                    LoadTable(jumelle);
                    FLoaded[std::size_t(jumelle)] = true;
                }
            LoadTable(Page);
            // Set after the load, so a load that throws leaves the table unmarked and the next
            // visit reads it again.
            FLoaded[std::size_t(Page)] = true;
            PreparePage(Page);
        }
    } else {
        PreparePage(Page);
    }
    // Both recaps are refreshed at each page change, as the page just left may have altered a
    // total. Receipts go first because the expenses recap reads stTotalRecettes.
    ComputeReceiptsRecap();
    ComputeExpensesRecap();
    if (TStringGridMod *grid = GridOfPage(Page); grid && grid->isEnabled())
        grid->setFocus();
}

void TfrmSAHAssist::btNextClick()
{
    const int page = nbPages->currentIndex();
    // Must happen before the page changes: BuildPCCTable runs at every visit to this page, so what
    // was typed has to be kept outside the grid.
    if (page == PageSAH::PCC)
        StorePCCValues();
    if (page == PageSAH::AR || page == PageSAH::ARN || page == PageSAH::REPA)
        RemoveEmptyRows(GridOfPage(page));
    nbPages->setCurrentIndex(MoveInList(true));
}

void TfrmSAHAssist::btPreviousClick()
{
    if (nbPages->currentIndex() == PageSAH::PCC)
        StorePCCValues();
    nbPages->setCurrentIndex(MoveInList(false));
}

void TfrmSAHAssist::btHelpClick()
{
    // The property follows the page shown, as nbPagesPageChanged updates it.
    ShowHelpTopic(property(kHelpContextProperty).toInt());
}

void TfrmSAHAssist::RemoveEmptyRows(TStringGridMod *Grid)
{
    // Goes from the bottom up so that a deletion does not shift rows still to be tested. With rows
    // 2 and 3 empty, deleting 2 first would move 3 into its place and an upward loop would skip
    // it. Row 0 is left alone.
    for (int r = Grid->RowCount() - 1; r >= 1; --r)
        if (Grid->Cells(0, r).isEmpty())
            Grid->DeleteRow(r);
}

void TfrmSAHAssist::btAddClick(int Page)
{
    TStringGridMod *grid = GridOfPage(Page);
    // Inserting at RowCount appends: with 4 rows the new one gets index 4, which is RowCount - 1
    // once it is there. The page must have a grid.
    grid->InsertRow(grid->RowCount());
    grid->SetRow(grid->RowCount() - 1);
    grid->setFocus();
}

void TfrmSAHAssist::btRemoveClick(int Page)
{
    TStringGridMod *grid = GridOfPage(Page);
    if (Page == PageSAH::AR && !PeutSupprimerLigneAR())
        return;
    const int rang = grid->Row();
    grid->DeleteRow(rang);
    // The selection keeps its rank and so lands on the row that followed. If the last of 5 rows,
    // index 4, is deleted, it falls back to index 3.
    grid->SetRow(qMin(rang, grid->RowCount() - 1));
    grid->setFocus();
}

// --- Tables ----------------------------------------------------------------------------

void TfrmSAHAssist::LoadTable(int Table)
{
    LoadTable(SAHCodes(Table), GridOfPage(Table));
}

void TfrmSAHAssist::LoadTable(const QString &Code, TStringGridMod *Grid)
{
    // This table has no grid. It holds up to two amounts, each read only when its contribution is
    // set to a global amount.
    if (Code == u"MONT") {
        if (FOptions.FCSHGlobal())
            LoadGlobalAmount(QStringLiteral("FCSH|G"), edMontFCSH);
        if (FOptions.RPIGlobal())
            LoadGlobalAmount(QStringLiteral("RPI|G"), edMontRPI);
        return;
    }
    // The rate and unit-amount grids of a contribution are told apart by a letter added to the
    // filter, T for rates and M for amounts, so code FCSH with StringGridMod18 would open
    // "FCSH|T". The other grids add no letter.
    QString lettre;
    if (Grid == StringGridMod18 || Grid == StringGridMod113)
        lettre = QStringLiteral("T");
    else if (Grid == StringGridMod19 || Grid == StringGridMod114)
        lettre = QStringLiteral("M");
    FdmSAH.OuvreLignesSAH(Code + u'|' + lettre);
    if (Grid)
        Grid->LoadFromQuery(Grid == StringGridMod61, *FdmSAH.tqGetLignesSAH);
    // The values just read are stored at once, because PreparePage rebuilds this grid straight
    // after its first load.
    if (Grid == StringGridMod61)
        StorePCCValues();
}

// A stored global amount comes back into an edit that holds none, whatever
// the currency's decimals.
void TfrmSAHAssist::LoadGlobalAmount(const QString &Filter, TNumberEdit *Edit)
{
    FdmSAH.OuvreLignesSAH(Filter);
    SqlDataSet &lignes = *FdmSAH.tqGetLignesSAH;
    lignes.first();
    // An amount already in the edit wins over the stored one, and with no stored row the edit
    // stays as it is.
    if (Edit->Value().isZero() && !lignes.eof())
        Edit->SetValue(lignes.field(QStringLiteral("MONTANT_2")).asMontant());
}

// Each table's own preparation once it is loaded, and at each visit of the
// pages built from other tables.
void TfrmSAHAssist::PreparePage(int Page)
{
    switch (Page) {
    case PageSAH::AR:
        PrepareOnilait();
        break;
    case PageSAH::Recettes:
        BuildExternalLists();
        ComputeReceiptsRecap();
        break;
    case PageSAH::PAIR:
        PrepareAuPair();
        break;
    case PageSAH::TRS:
        PrepareTrousseaux();
        break;
    case PageSAH::FCSHTaux:
        BuildRateGrid(StringGridMod18, u'T', true);
        // The first grid is the one moved; the other is passed as const and only gives the row to
        // match.
        SelectPairRow(StringGridMod18, StringGridMod19);
        break;
    case PageSAH::FCSHMontant:
        BuildRateGrid(StringGridMod19, u'M', false);
        SelectPairRow(StringGridMod19, StringGridMod18);
        break;
    case PageSAH::MONT:
        PrepareMont();
        break;
    case PageSAH::RPITaux:
        // The FCSH rate page always passes true for Collect, whereas this one does so only when
        // CotFCSH is "N".
        BuildRateGrid(StringGridMod113, u'T', FOptions.CotFCSH == u"N");
        SelectPairRow(StringGridMod113, StringGridMod114);
        break;
    case PageSAH::RPIMontant:
        BuildRateGrid(StringGridMod114, u'M', false);
        SelectPairRow(StringGridMod114, StringGridMod113);
        break;
    case PageSAH::INE:
    case PageSAH::INECharges:
        // Both pages are built from the same three parallel lists, where one index stands for one
        // host, its row and its gross amount.
        BuildPaymentGrid(GridOfPage(Page), FHostsIN1, FRowsIN1, FGrossIN1);
        break;
    case PageSAH::DPE:
    case PageSAH::DPECharges:
        BuildPaymentGrid(GridOfPage(Page), FHostsDF1, FRowsDF1, FGrossDF1);
        break;
    case PageSAH::PCC:
        BuildPCCTable();
        break;
    case PageSAH::Depenses:
        ComputeExpensesRecap();
        break;
    default:
        break;
    }
}

void TfrmSAHAssist::StringGridMod11CalculCell(QObject *Sender)
{
    auto *grid = qobject_cast<TStringGridMod *>(Sender);
    // The total is always taken from the last column, whatever the grid's width. A sender that is
    // not such a grid, or a grid without a total label, is ignored.
    if (grid && grid->LabelTotal())
        grid->LabelTotal()->setText(Affiche(grid->ColumnSum(grid->ColCount() - 1)));
}

void TfrmSAHAssist::StringGridMod31CalculCell(QObject *Sender)
{
    // Any sender other than StringGridMod31 is treated as StringGridMod32. Columns 1 and 2 each
    // have their own total.
    const bool internat = Sender == StringGridMod31;
    TStringGridMod3 *grid = internat ? StringGridMod31 : StringGridMod32;
    (internat ? stTotalIN2_1 : stTotalDP2_1)->setText(Affiche(grid->ColumnSum(1)));
    (internat ? stTotalIN2_2 : stTotalDP2_2)->setText(Affiche(grid->ColumnSum(2)));
}

// Each line is the sum of its tables' totals as they show; the total is the
// sum of the lines as they show.
void TfrmSAHAssist::ComputeReceiptsRecap()
{
    // The entries must keep the order of the lines in lvRecettes, since AfficheLignes matches them
    // by index alone.
    const QList<Montant> lignes{Somme({stTotalIN0, stTotalIN1, stTotalDF0, stTotalDF1}),
                                Somme({stTotalDT0, stTotalDT1}),
                                Somme({stTotalIN2_1, stTotalDP2_1}),
                                Somme({stTotalCM}),
                                Somme({stTotalRP}),
                                Somme({stTotalAR, stTotalARN})};
    stTotalRecettes->setText(Affiche(AfficheLignes(lvRecettes, lignes)));
}

void TfrmSAHAssist::ComputeExpensesRecap()
{
    // These seven entries fill items 0 to 6 of lvDepenses by index. A contribution entered as a
    // global amount takes its value from the edit, otherwise from the sum of its rate and
    // unit-amount totals.
    const QList<Montant> lignes{
        Somme({stTotalPAIR}),
        Somme({stTotalTRS}),
        FOptions.FCSHGlobal() ? edMontFCSH->Value() : Somme({stTotalFCSHTx, stTotalFCSHMontant}),
        FOptions.RPIGlobal() ? edMontRPI->Value() : Somme({stTotalRPITx, stTotalRPIMontant}),
        Somme({stTotalINE_1, stTotalINE_2, stTotalDPE_1, stTotalDPE_2}),
        Somme({stTotalREPA}),
        Somme({stTotalPCC, stTotalARN})};
    // The total goes to item 8, past the seven lines; item 7 is not written here.
    lvDepenses->topLevelItem(8)->setText(1, Affiche(AfficheLignes(lvDepenses, lignes)));
    // What the receipts leave once the listed expenses are deducted: 1000 received and 850 spent
    // give 150. The expenses are read back from the item, so the result agrees with the figures on
    // screen.
    stCreditNourriture->setText(Affiche(Lu(stTotalRecettes) - Lu(lvDepenses->topLevelItem(8)->text(1))));
    // The grand total equals the receipts because the credit makes up the difference: 850 + 150 =
    // 1000.
    stTotalDepenses->setText(stTotalRecettes->text());
}

// The recap's lines as they show, and their sum as they show.
Montant TfrmSAHAssist::AfficheLignes(QTreeWidget *List, const QList<Montant> &Lignes)
{
    Montant total;
    for (int i = 0; i < Lignes.size(); ++i) {
        // The list must hold at least as many top-level items as there are lines, as the item is
        // used without a null test.
        QTreeWidgetItem *item = List->topLevelItem(i);
        item->setText(1, Affiche(Lignes[i]));
        // Adds the amount as displayed, not as computed. With a two-decimal display, two lines of
        // 1.004 show 1.00 each and add up to 2.00, where the exact sum of 2.008 would show 2.01.
        total += Lu(item->text(1));
    }
    return total;
}

Montant TfrmSAHAssist::Lu(const QString &Text)
{
    return StrToMontant(Text.trimmed());
}

Montant TfrmSAHAssist::Lu(const QLabel *Label)
{
    return Lu(Label->text());
}

Montant TfrmSAHAssist::Somme(std::initializer_list<const QLabel *> Labels)
{
    Montant somme;
    for (const QLabel *label : Labels)
        somme += Lu(label);
    return somme;
}

QString TfrmSAHAssist::Affiche(Montant Value)
{
    // Lu has to be able to read back what this produces, since the totals are carried from label
    // to label as text.
    return TexteFormatMontant(Value).trimmed();
}
