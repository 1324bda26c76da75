// TfrmSAHAssist: the pages, their grids with the columns of each table, their
// totals and the two recaps.
#include "sah_assist.h"

#include "Globales.h"
#include "NumberEdit.h"
#include "StringGridMod1.h"
#include "Tools.h"
#include "UdmSAH.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// One column of a grid, listed in display order. The members are filled by position in the brace
// lists below, so changing their order here means changing each list.
struct Colonne
{
    // Read as UTF-8, which the accented captions need, whereas Field is read as Latin-1 and should
    // stay plain ASCII.
    const char *Caption;
    // Empty for the columns filled by code, such as the product in Montant or the gross amount in
    // Brut.
    const char *Field;
    bool ReadOnly;
    TGridColumnType Type;
    int Width;
};

// Short names for ReadOnly, so that the column lists can be read as tables. Produit and Cotisation
// also pass RO and RW as plain bool arguments.
constexpr bool RO = true;
constexpr bool RW = false;

// Replaces the grid's columns with the given list. The position in the list becomes the column
// number, and the expense code addresses columns by number (2 for the typed rate, 3 for the
// amount), so inserting a column shifts what that code reads.
void SetColumns(TStringGridMod *grid, std::initializer_list<Colonne> colonnes)
{
    grid->Columns().Clear();
    // Text columns go to the left and the integer and float ones to the right, so that figures
    // line up.
    for (const Colonne &c : colonnes)
        grid->Columns().AddColumn(QString::fromUtf8(c.Caption), QString::fromLatin1(c.Field), c.ReadOnly, c.Width,
                                  c.Type, c.Type == ctString ? Qt::AlignLeft : Qt::AlignRight);
}

// Libellé, Nombre and Tarif, and their product.
TStringGridMod1 *Produit(const char *name, const char *nombre = "Nombre", const char *tarif = "Tarif",
              const char *libelle = "Libellé", bool libelleRO = true, bool nombreRO = false)
{
    // BuildRateGrid finds its source columns from the end: with the four columns here the amount
    // is column 3 (ColCount() - 1) and the count column 1 (two before it). CheckTrousseaux also
    // relies on 1 being the count and 2 the tariff. Keep the amount last and the count two places
    // before it.
    auto *grid = new TStringGridMod1;
    grid->setObjectName(QLatin1String(name));
    SetColumns(grid, {{libelle, "LIBELLE", libelleRO, ctString, 250},
                      {nombre, "MONTANT_1", nombreRO, ctInteger, 90},
                      {tarif, "MONTANT_2", RW, ctFloat, 120},
                      {"Montant", "", RO, ctFloat, 140}});
    return grid;
}

// Same as Produit with the establishment added in column 1, which moves the count to 2, the tariff
// to 3 and the amount to 4. Counting from the end still works: 5 columns give 4 for the amount and
// 2 for the count. BuildExternalLists takes the host's name from column 1.
TStringGridMod2 *Heberge(const char *name)
{
    auto *grid = new TStringGridMod2;
    grid->setObjectName(QLatin1String(name));
    SetColumns(grid, {{"Libellé", "LIBELLE", RO, ctString, 190},
                      {"Etablissement", "ETABLISSEMENT", RO, ctString, 100},
                      {"Nombre", "MONTANT_1", RW, ctInteger, 80},
                      {"Tarif", "MONTANT_2", RW, ctFloat, 110},
                      {"Montant", "", RO, ctFloat, 130}});
    return grid;
}

// The columns come from the grid class itself; this sets only the widths of the first three, so
// the class must supply at least that many.
TStringGridMod3 *Accueilli(const char *name)
{
    auto *grid = new TStringGridMod3;
    grid->setObjectName(QLatin1String(name));
    for (int c = 0; c < 3; ++c)
        grid->Columns().GetItem(c)->SetWidth(c == 0 ? 120 : 200);
    return grid;
}

// Like Accueilli, keeps the columns the class defines and adjusts just the widths of the first
// two.
TStringGridMod4 *Libre(const char *name)
{
    auto *grid = new TStringGridMod4;
    grid->setObjectName(QLatin1String(name));
    grid->Columns().GetItem(0)->SetWidth(380);
    grid->Columns().GetItem(1)->SetWidth(150);
    return grid;
}

// FCSH or reversal by rate ('T', divisor 100) or by unit amount ('M').
TStringGridMod1 *Cotisation(const char *name, bool taux)
{
    // Label and base are read-only in both forms because BuildRateGrid copies them from the
    // receipt tables, which leaves column 2 to be typed.
    auto *grid = taux ? Produit(name, "Base", "Taux(%)", "Libellé", RO, RO)
                      : Produit(name, "Nombre", "Montant unitaire", "Libellé", RO, RO);
    // With a rate the base is the receipt itself, so column 1 must accept decimals instead of the
    // integer count Produit declares. The divisor turns the typed figure into a percentage: a base
    // of 1500 at 2 gives 30, not 3000.
    if (taux) {
        grid->GetColumn(1)->SetColumnType(ctFloat);
        grid->SetDivisor(100);
    }
    return grid;
}

// Payments for pupils hosted elsewhere, first layout: nothing computed.
TStringGridMod1 *Versement(const char *name)
{
    // All four columns start read-only. BuildPaymentGrid writes them, then unlocks column 2 or 3
    // when the FCSH or the reversal is a global amount to be shared out by hand.
    auto *grid = new TStringGridMod1;
    grid->setObjectName(QLatin1String(name));
    SetColumns(grid, {{"Libellé", "LIBELLE", RO, ctString, 190},
                      {"Brut", "", RO, ctFloat, 120},
                      {"Montant FCSH", "MONTANT_1", RO, ctFloat, 120},
                      {"Montant Rev.Coll.Terr.", "MONTANT_2", RO, ctFloat, 150}});
    // In Produit's grids this class puts the product of columns 1 and 2 in column 3. Here column 3
    // holds the reversal amount, which such a product would overwrite.
    for (int c = 0; c < 4; ++c)
        grid->GetColumn(c)->Calcul = false;
    return grid;
}

// The same with the rate of shared charges kept, the only column typed.
TStringGridMod5 *VersementChargesF(const char *name, const char *derniere)
{
    // Columns 0 to 3 match those of Versement, so BuildPaymentGrid can fill either layout with the
    // same column numbers. Column 5, whose caption the caller chooses, is the extra amount
    // ComputeNetAmount deducts for these two grids.
    auto *grid = new TStringGridMod5;
    grid->setObjectName(QLatin1String(name));
    SetColumns(grid, {{"Libelle", "LIBELLE", RO, ctString, 150},
                      {"Brut", "", RO, ctFloat, 100},
                      {"Montant FCSH", "MONTANT_1", RO, ctFloat, 100},
                      {"Montant Rev.Coll.Terr.", "MONTANT_2", RO, ctFloat, 130},
                      {"Taux Ch.F", "MONTANT_3", RW, ctFloat, 80},
                      {derniere, "", RO, ctFloat, 110}});
    // The rate in column 4 is typed as a percentage, so 10 stands for a tenth.
    grid->SetDivisor(100);
    return grid;
}

QLabel *Caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// "Total :" and its amount, right-aligned under the grid.
QGridLayout *TotalsLayout(const QList<std::pair<QString, QLabel *>> &totals, QWidget *parent)
{
    auto *layout = new QGridLayout;
    // The empty column 0 takes all the spare width, which pushes the captions and amounts to the
    // right edge.
    layout->setColumnStretch(0, 1);
    int row = 0;
    for (const auto &[caption, label] : totals) {
        layout->addWidget(Caption(caption, parent), row, 1);
        layout->addWidget(label, row, 2);
        ++row;
    }
    return layout;
}

} // namespace

// The label also holds the total for later reading: PrepareTrousseaux and CheckTrousseaux get it
// back through Lu and test it for zero. It therefore starts as a formatted zero instead of an
// empty text.
QLabel *TfrmSAHAssist::TotalLabel(const char *Name)
{
    auto *label = new QLabel(TexteFormatMontant(Montant()).trimmed(), this);
    label->setObjectName(QLatin1String(Name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(130);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

// Creates the pages in the order of their PageSAH numbers, since a page's place in nbPages must
// equal its number. A new page has to be added at the position its number gives. The grids and
// labels exist only after this has run, so the code that connects or fills them comes later.
void TfrmSAHAssist::BuildPages()
{
    namespace P = PageSAH;
    const QString total = QStringLiteral("Total :");
    const QString net = QStringLiteral("Montant net reversé :");
    NewPage(P::Introduction, BuildIntroduction());

    StringGridMod11 = Produit("StringGridMod11");
    AddGridPage(P::IN0, StringGridMod11, {{total, stTotalIN0 = TotalLabel("stTotalIN0")}});
    StringGridMod21 = Heberge("StringGridMod21");
    AddGridPage(P::IN1, StringGridMod21, {{total, stTotalIN1 = TotalLabel("stTotalIN1")}});
    StringGridMod31 = Accueilli("StringGridMod31");
    // The first label of the pair is the one AddGridPage hands to the grid as its total. The
    // second belongs to this table's own calculation, connected in ConnectTotals.
    AddGridPage(P::IN2, StringGridMod31,
                {{QStringLiteral("Total versements forfaitaires reçus :"), stTotalIN2_1 = TotalLabel("stTotalIN2_1")},
                 {QStringLiteral("Total montants bruts :"), stTotalIN2_2 = TotalLabel("stTotalIN2_2")}},
                true);
    StringGridMod12 = Produit("StringGridMod12");
    AddGridPage(P::DF0, StringGridMod12, {{total, stTotalDF0 = TotalLabel("stTotalDF0")}});
    StringGridMod22 = Heberge("StringGridMod22");
    AddGridPage(P::DF1, StringGridMod22, {{total, stTotalDF1 = TotalLabel("stTotalDF1")}});
    StringGridMod13 = Produit("StringGridMod13");
    AddGridPage(P::DT0, StringGridMod13, {{total, stTotalDT0 = TotalLabel("stTotalDT0")}});
    StringGridMod23 = Heberge("StringGridMod23");
    AddGridPage(P::DT1, StringGridMod23, {{total, stTotalDT1 = TotalLabel("stTotalDT1")}});
    StringGridMod32 = Accueilli("StringGridMod32");
    AddGridPage(P::DP2, StringGridMod32,
                {{QStringLiteral("Total versements forfaitaires reçus :"), stTotalDP2_1 = TotalLabel("stTotalDP2_1")},
                 {QStringLiteral("Total montants bruts :"), stTotalDP2_2 = TotalLabel("stTotalDP2_2")}},
                true);
    StringGridMod14 = Produit("StringGridMod14");
    AddGridPage(P::CM, StringGridMod14, {{total, stTotalCM = TotalLabel("stTotalCM")}});
    StringGridMod15 = Produit("StringGridMod15");
    AddGridPage(P::RP, StringGridMod15, {{total, stTotalRP = TotalLabel("stTotalRP")}});
    // RPE and SUB keep their numbers, but no option lists them.
    nbPages->addWidget(new QWidget);
    StringGridMod42 = Libre("StringGridMod42");
    AddGridPage(P::AR, StringGridMod42, {{total, stTotalAR = TotalLabel("stTotalAR")}}, true);
    StringGridMod43 = Libre("StringGridMod43");
    AddGridPage(P::ARN, StringGridMod43, {{total, stTotalARN = TotalLabel("stTotalARN")}}, true);
    stTotalRecettes = TotalLabel("stTotalRecettes");
    NewPage(P::Recettes,
            BuildRecap(lvRecettes, {QStringLiteral("Type de recettes"), QStringLiteral("Montant")},
                       {QStringLiteral("Produits scolaires - Forfait"), QStringLiteral("Produits scolaires - Hors forfait"),
                        QStringLiteral("Produits scolaires - Reversement forfaitaire"),
                        QStringLiteral("Commensaux hébergés"), QStringLiteral("Repas vendus"),
                        QStringLiteral("Autres recettes")},
                       {{QStringLiteral("Total général des prévisions de recettes :"), stTotalRecettes}}));
    lvRecettes->setObjectName(QStringLiteral("lvRecettes"));

    StringGridMod16 = Produit("StringGridMod16", "Nombre", "Coût unitaire", "Libellé", RO, RO);
    // The header and the three cost rows that PrepareAuPair labels. It does so while the cell at
    // row 1, column 0 is empty, so the labels must not be set here.
    StringGridMod16->SetRowCount(4);
    AddGridPage(P::PAIR, StringGridMod16, {{total, stTotalPAIR = TotalLabel("stTotalPAIR")}});
    // The number stays editable, unlike that of the au-pair grid: PrepareTrousseaux proposes the
    // total head count only when the cell is empty, so a typed number is kept.
    StringGridMod17 = Produit("StringGridMod17", "Nombre", "Coût unitaire");
    AddGridPage(P::TRS, StringGridMod17, {{total, stTotalTRS = TotalLabel("stTotalTRS")}});
    // This grid and StringGridMod19 work as a pair, as do StringGridMod113 and StringGridMod114.
    // BuildRateGrid gives both the same rows in the same order, so a row number means the same
    // receipt in each, and BuildPaymentGrid adds their column 3 row by row.
    StringGridMod18 = Cotisation("StringGridMod18", true);
    AddGridPage(P::FCSHTaux, StringGridMod18, {{total, stTotalFCSHTx = TotalLabel("stTotalFCSHTx")}});
    StringGridMod19 = Cotisation("StringGridMod19", false);
    AddGridPage(P::FCSHMontant, StringGridMod19, {{total, stTotalFCSHMontant = TotalLabel("stTotalFCSHMontant")}});
    NewPage(P::MONT, BuildMont());
    StringGridMod113 = Cotisation("StringGridMod113", true);
    AddGridPage(P::RPITaux, StringGridMod113, {{total, stTotalRPITx = TotalLabel("stTotalRPITx")}});
    StringGridMod114 = Cotisation("StringGridMod114", false);
    AddGridPage(P::RPIMontant, StringGridMod114, {{total, stTotalRPIMontant = TotalLabel("stTotalRPIMontant")}});
    StringGridMod110 = Versement("StringGridMod110");
    AddGridPage(P::INE, StringGridMod110, {{net, stTotalINE_1 = TotalLabel("stTotalINE_1")}});
    StringGridMod51 = VersementChargesF("StringGridMod51", "Montant Ch. F");
    AddGridPage(P::INECharges, StringGridMod51, {{net, stTotalINE_2 = TotalLabel("stTotalINE_2")}});
    StringGridMod111 = Versement("StringGridMod111");
    AddGridPage(P::DPE, StringGridMod111, {{net, stTotalDPE_1 = TotalLabel("stTotalDPE_1")}});
    StringGridMod52 = VersementChargesF("StringGridMod52", "Déduction Ch.F");
    AddGridPage(P::DPECharges, StringGridMod52, {{net, stTotalDPE_2 = TotalLabel("stTotalDPE_2")}});
    // The label is editable here because the user adds the rows with the buttons; no receipt table
    // supplies them.
    StringGridMod112 = Produit("StringGridMod112", "Nombre", "Tarif", "Origine", RW);
    AddGridPage(P::REPA, StringGridMod112, {{total, stTotalREPA = TotalLabel("stTotalREPA")}}, true);
    StringGridMod61 = new TStringGridMod6;
    StringGridMod61->setObjectName(QStringLiteral("StringGridMod61"));
    StringGridMod61->GetColumn(3)->Field = QStringLiteral("MONTANT_2");
    AddGridPage(P::PCC, StringGridMod61, {{total, stTotalPCC = TotalLabel("stTotalPCC")}});

    stTotalDepenses = TotalLabel("stTotalDepenses");
    stCreditNourriture = TotalLabel("stCreditNourriture");
    NewPage(P::Depenses,
            BuildRecap(lvDepenses, {QStringLiteral("Libellé"), QStringLiteral("Montant")},
                       {QStringLiteral("Coût des maîtres au pair"), QStringLiteral("Trousseaux"),
                        QStringLiteral("Cotisation au FCSH"), QStringLiteral("Reversement à la collectivité territoriale"),
                        QStringLiteral("Versement forfaitaire (hébergements extérieurs)"),
                        QStringLiteral("Repas achetés"),
                        QStringLiteral("Contribution des usagers aux charges de fonctionnement"), QString(),
                        QStringLiteral("Total")},
                       {{QStringLiteral("Crédit nourriture (Recettes - Dépenses) :"), stCreditNourriture},
                        {QStringLiteral("Total général des dépenses :"), stTotalDepenses}}));
    lvDepenses->setObjectName(QStringLiteral("lvDepenses"));
    // Takes a place in the stack without going through NewPage, so it has no title and no widget
    // recorded in FPages.
    nbPages->addWidget(new QWidget);
    // The blank line before the total has no amount.
    lvDepenses->topLevelItem(7)->setText(1, QString());
}

// Puts the content under a bold title taken from TableSAH, records the page in FPages and appends
// it to the stack. The content may arrive without a parent, as the page adopts it.
QWidget *TfrmSAHAssist::NewPage(int Table, QWidget *content)
{
    auto *page = new QWidget;
    // The number keeps the names distinct even if two tables share a code.
    page->setObjectName(QStringLiteral("ts") + SAHCodes(Table) + QString::number(Table));
    auto *titre = new QLabel(QString::fromUtf8(TableSAH(Table).Titre), page);
    titre->setObjectName(QStringLiteral("stTitre"));
    titre->setWordWrap(true);
    QFont gras = titre->font();
    gras.setBold(true);
    titre->setFont(gras);
    titre->setFrameShape(QFrame::StyledPanel);
    titre->setMargin(6);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(titre);
    content->setParent(page);
    layout->addWidget(content, 1);
    FPages[std::size_t(Table)].Widget = page;
    // The count before the insertion is the index the page will get: with five pages in the stack,
    // the new one is number 5. The check runs in debug builds only; in a release build a wrong
    // order would go on silently, with FPages and the stack disagreeing.
    Q_ASSERT(nbPages->count() == Table);
    nbPages->addWidget(page);
    return page;
}

// Lays out the grid above its buttons and totals, finishes setting up the grid, then passes the
// whole to NewPage. The grid must already have its columns, and Totals needs at least one entry
// because its first label is read without a test.
void TfrmSAHAssist::AddGridPage(int Table, TStringGridMod *Grid, const QList<std::pair<QString, QLabel *>> &Totals,
                                bool Buttons)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    Grid->setParent(content);
    layout->addWidget(Grid, 1);
    auto *bas = new QHBoxLayout;
    Page &page = FPages[std::size_t(Table)];
    if (Buttons) {
        // The letter after the ampersand is the shortcut: Alt+A on RPE and Alt+O elsewhere, with
        // Alt+U for Supprimer.
        page.Ajouter = new QPushButton(Table == PageSAH::RPE ? QStringLiteral("&Ajouter") : QStringLiteral("Aj&outer"),
                                       content);
        page.Supprimer = new QPushButton(QStringLiteral("S&upprimer"), content);
        page.Ajouter->setObjectName(QStringLiteral("btAdd") + SAHCodes(Table));
        page.Supprimer->setObjectName(QStringLiteral("btRemove") + SAHCodes(Table));
        // Table is captured by value because the button is clicked long after this call has
        // returned.
        connect(page.Ajouter, &QPushButton::clicked, this, [this, Table] { btAddClick(Table); });
        connect(page.Supprimer, &QPushButton::clicked, this, [this, Table] { btRemoveClick(Table); });
        bas->addWidget(page.Ajouter, 0, Qt::AlignTop);
        bas->addWidget(page.Supprimer, 0, Qt::AlignTop);
    }
    bas->addLayout(TotalsLayout(Totals, content), 1);
    layout->addLayout(bas);
    Grid->SetLabelTotal(Totals.first().second);
    // Called by hand since the grid is created in code, and after the columns and the total label
    // have been set.
    Grid->Loaded();
    page.Grille = Grid;
    NewPage(Table, content);
}

QWidget *TfrmSAHAssist::BuildIntroduction()
{
    mmIntroduction = new QPlainTextEdit;
    mmIntroduction->setObjectName(QStringLiteral("mmIntroduction"));
    mmIntroduction->setReadOnly(true);
    mmIntroduction->setPlainText(QStringLiteral(
        "Cet assistant va vous guider pour renseigner le Service Annexe d'Hébergement de votre établissement.\n\n"
        "Une fois le Service Annexe d'Hébergement renseigné, vous n'aurez plus accès à la modification de "
        "certains paramètres établissement.\n\n"
        "Cliquez sur Annuler pour sortir ou sur Suivant pour commencer la saisie."));
    return mmIntroduction;
}

// List is passed by reference and set here, so the caller can use the member, for instance to name
// it, only after the call.
QWidget *TfrmSAHAssist::BuildRecap(QTreeWidget *&List, const QStringList &Captions, const QStringList &Lines,
                                   const QList<std::pair<QString, QLabel *>> &Totals)
{
    auto *content = new QWidget;
    List = new QTreeWidget(content);
    List->setRootIsDecorated(false);
    List->setSelectionMode(QAbstractItemView::NoSelection);
    List->setHeaderLabels(Captions);
    List->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Without this Qt would stretch the last section, and the width of 160 set below would not
    // hold.
    List->header()->setStretchLastSection(false);
    List->header()->resizeSection(1, 160);
    for (const QString &line : Lines) {
        // Passing List as parent appends the item, so a line's index in the tree is its position
        // in Lines.
        auto *item = new QTreeWidgetItem(List, {line, TexteFormatMontant(Montant()).trimmed()});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(List, 1);
    layout->addLayout(TotalsLayout(Totals, content));
    return content;
}

// Both panels are always built; PrepareMont then shows the one or two whose amount is entered
// globally.
QWidget *TfrmSAHAssist::BuildMont()
{
    auto *content = new QWidget;
    // The panel and edit pointers are taken by reference so that one lambda can fill both pairs of
    // members.
    const auto panneau = [content](const QString &titre, QWidget *&panel, TNumberEdit *&edit, const char *name) {
        panel = new QWidget(content);
        panel->setObjectName(QLatin1String(name));
        auto *label = new QLabel(titre, panel);
        edit = new TNumberEdit(panel);
        // Derives the edit's name from the panel's: PanelFCSH gives edMontFCSH.
        edit->setObjectName(QString::fromLatin1(name).replace(QLatin1String("Panel"), QLatin1String("edMont")));
        edit->setMaximumWidth(160);
        auto *layout = new QHBoxLayout(panel);
        layout->addWidget(label, 1);
        layout->addWidget(edit);
    };
    panneau(QStringLiteral("Cotisation au FCSH"), PanelFCSH, edMontFCSH, "PanelFCSH");
    panneau(QStringLiteral("Reversement à la collectivité territoriale (autre que FCSH)"), PanelRPI, edMontRPI,
            "PanelRPI");
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(PanelFCSH);
    layout->addWidget(PanelRPI);
    // Keeps the panels at the top of the page, also when one of them is hidden.
    layout->addStretch();
    return content;
}

// Every total but those of IN2 and DP2 and the payments' net amounts is the
// sum of the grid's last column.
void TfrmSAHAssist::ConnectTotals()
{
    // Must run after BuildPages, which creates these grids. The payment grids are left out because
    // ConnectExpenses ties them to ComputeNetAmount, whose result is a net amount and not a column
    // sum.
    const QList<TStringGridMod *> sommes{StringGridMod11, StringGridMod12, StringGridMod13, StringGridMod14,
                                         StringGridMod15, StringGridMod21, StringGridMod22, StringGridMod23,
                                         StringGridMod42, StringGridMod43, StringGridMod16, StringGridMod17,
                                         StringGridMod18, StringGridMod19, StringGridMod113, StringGridMod114,
                                         StringGridMod112};
    for (TStringGridMod *grid : sommes)
        connect(grid, &TStringGridMod::OnCalculCell, this, [this](QObject *sender, Montant) {
            StringGridMod11CalculCell(sender);
        });
    // These two tables show two totals each, so they have a handler of their own.
    for (TStringGridMod3 *grid : {StringGridMod31, StringGridMod32})
        connect(grid, &TStringGridMod::OnCalculCell, this, [this](QObject *sender, Montant) {
            StringGridMod31CalculCell(sender);
        });
}
