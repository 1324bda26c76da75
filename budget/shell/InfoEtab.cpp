/*
 * Builds and drives the four-tab dialog that edits one establishment's row. The constructor
 * creates the controls, opens the transaction, locks what may not change, then loads the row. From
 * then on each user action runs a small rule method, which adjusts the dependent controls and
 * usually ends in MajOK, the one place that can enable OK. The locks FLectureSeule,
 * FSaisieAutorisee and FVerrouLignes are set before the row is loaded, because the loading code
 * reads them to decide which controls are enabled. ShowInfoEtab wraps the whole life of the dialog
 * for a caller that only wants the resulting name.
 */
#include "InfoEtab.h"

#include "DataSetModel.h"
#include "DialogLayout.h"
#include "DataModuleHelpers.h"
#include "HelpTopic.h"
#include "MavoDBGrid.h"
#include "ParametresEtablissement.h"
#include "RadioGroup.h"
#include "SqlDataSet.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"
#include "UpperCaseEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace DataModuleHelpers;

namespace {

// These two words are the values compared with COLLECTIVITE_RAT, and they also serve as the kind
// passed to RemplitCollectivites. Any other non-empty value is treated as free text.
const QString kDepartement = QStringLiteral("DEPARTEMENT");
const QString kRegion = QStringLiteral("REGION");
const QString kMinistereParDefaut = QStringLiteral("Dranvel");
// Codes of the radio groups, by item.
const QString kStatuts = QStringLiteral("123");
const QString kTypes = QStringLiteral("123");
const QString kOuiNon = QStringLiteral("ON");

QLineEdit *Edit(QWidget *parent, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    return edit;
}

// Turns a stored code into a radio item by its position in codes: with "ON", a value starting with
// "N" gives 1, which is Non. Only the first character counts. An empty or unknown value gives -1,
// meaning that no item is chosen.
int IndexDuCode(const QString &codes, const QString &value)
{
    return value.isEmpty() ? -1 : int(codes.indexOf(value.at(0)));
}

} // namespace

// Building the controls comes first because the branches below already touch BtOK and btCancel,
// and because the status grid is bound to a query of FDonnees.
TfrmInfoEtab::TfrmInfoEtab(TdmMain &dm, QWidget *parent)
    : QDialog(parent), FdmMain(dm), FDonnees(new ParametresEtablissement(dm, EtabCourant, this)), FEtab(EtabCourant)
{
    setWindowTitle(QStringLiteral("Paramètres établissement"));
    BuildControls();
    // The dialog's transaction: everything written while it is open is kept
    // or undone together. Another one open already makes the dialog a viewer.
    FLectureSeule = FdmMain.InTransaction();
    if (FLectureSeule) {
        BtOK->hide();
        btCancel->setText(QStringLiteral("Fermer"));
    } else {
        FdmMain.StartTrans();
    }
    // When a constructor throws, the destructor of that class does not run, so the transaction
    // opened above has to be rolled back here before the error goes on to the caller.
    try {
        SetFormFont(this, PoliceEcran);
        AppliqueTerritoire();
        AppliqueSaisieAutorisee();
        PageControl->setCurrentWidget(tsGeneral);
        ChargeLigne();
        // The first tab is already current, so selecting tsGeneral emits no currentChanged. This
        // direct call sets the dialog's help context for the page shown at opening.
        PageControlChange(PageControl->currentIndex());
    } catch (...) {
        if (!FLectureSeule)
            FdmMain.Rollback();
        throw;
    }
}

// Rolls back only a transaction that this dialog started and that is still open, so a viewer
// leaves the other one alone. A failed rollback is logged and not rethrown, since an exception
// leaving a destructor would end the program.
TfrmInfoEtab::~TfrmInfoEtab()
{
    if (!FLectureSeule && FdmMain.InTransaction()) {
        try {
            FdmMain.Rollback();
        } catch (const VekError &e) {
            LogError(QStringLiteral("KWEN : Annulation de la transaction impossible"), e.message());
        }
    }
}

// --- Building ---------------------------------------------------------------

void TfrmInfoEtab::BuildControls()
{
    DBEdit1 = Edit(this, 8);
    DBEdit1->setReadOnly(true);
    DBEdit1->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    DBEdit2 = Edit(this, 30);
    SetUpperCase(DBEdit2);
    // textChanged also fires when ChargeLigne fills the field, so FLibelle follows both loading
    // and typing.
    connect(DBEdit2, &QLineEdit::textChanged, this, [this](const QString &text) {
        FLibelle = text.trimmed();
        MajOK();
    });
    auto *haut = new QFormLayout;
    haut->addRow(QStringLiteral("Numéro"), DBEdit1);
    haut->addRow(QStringLiteral("&Patronyme "), DBEdit2);

    PageControl = new QTabWidget(this);
    // Each row ties a page field to the method that builds it, so that one loop can create, store
    // and add the four tabs. The help numbers lie between 221 and 225, a range that
    // HelpWindow::PageOf maps to the single page 221.
    struct Page { QWidget *TfrmInfoEtab::*page; QWidget *(TfrmInfoEtab::*build)(); const char *caption; int help; };
    const Page pages[] = {
        {&TfrmInfoEtab::tsGeneral, &TfrmInfoEtab::BuildGeneral, "Informations générales", 221},
        {&TfrmInfoEtab::tsComplement, &TfrmInfoEtab::BuildComplement, "Rattachement", 222},
        {&TfrmInfoEtab::tsStatut, &TfrmInfoEtab::BuildStatut, "Statut", 225},
        {&TfrmInfoEtab::tsOthers, &TfrmInfoEtab::BuildOthers, "Autres", 223},
    };
    for (const Page &page : pages) {
        QWidget *widget = (this->*page.build)();
        widget->setProperty(kHelpContextProperty, page.help);
        this->*page.page = widget;
        PageControl->addTab(widget, QString::fromUtf8(page.caption));
    }
    // Connected only after the loop: adding the first tab makes it current and emits
    // currentChanged, and PageControlChange would then use btSAHProperty and tabs that are not
    // built yet.
    connect(PageControl, &QTabWidget::currentChanged, this, &TfrmInfoEtab::PageControlChange);

    BtOK = new TBoutonOK(this);
    btCancel = new TBoutonAnnuler(this);
    btHelp = new TBoutonAide(this);
    connect(BtOK, &QPushButton::clicked, this, &TfrmInfoEtab::BtOKClick);

    auto *main = new QVBoxLayout(this);
    main->addLayout(haut);
    main->addWidget(PageControl);
    main->addLayout(RightAlignedButtons({BtOK, btCancel, btHelp}));
}

// The page has no parent at first; addTab in BuildControls gives it one. The maximum lengths limit
// typing, and QLineEdit also cuts any longer text that is loaded into the field.
QWidget *TfrmInfoEtab::BuildGeneral()
{
    auto *page = new QWidget;
    DBEdit3 = Edit(page, 30);
    DBEdit4 = Edit(page, 30);
    DBEdit5 = Edit(page, 5);
    DBEdit6 = Edit(page, 30);
    DBEdit7 = Edit(page, 20);
    DBEdit8 = Edit(page, 20);
    DBEdit9 = Edit(page, 60);
    DBEdit11 = Edit(page, 30);
    DBEdit12 = Edit(page, 30);
    DBEdit13 = Edit(page, 30);
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("Adresse"), DBEdit3);
    form->addRow(QString(), DBEdit4);
    form->addRow(QStringLiteral("Code postal"), DBEdit5);
    form->addRow(QStringLiteral("Ville"), DBEdit6);
    form->addRow(QStringLiteral("Téléphone"), DBEdit7);
    form->addRow(QStringLiteral("Télécopie"), DBEdit8);
    form->addRow(QStringLiteral("E-mail"), DBEdit9);
    form->addRow(QStringLiteral("Chef d'établissement"), DBEdit11);
    form->addRow(QStringLiteral("Agent comptable"), DBEdit12);
    form->addRow(QStringLiteral("Titre de l'agent comptable"), DBEdit13);
    return page;
}

QWidget *TfrmInfoEtab::BuildComplement()
{
    auto *page = new QWidget;
    rgEtablissement = new TRadioGroup(QString(),
                                      {QStringLiteral("Métropole"), QStringLiteral("DOM (Département d'Outre Mer)"),
                                       QStringLiteral("TOM (Territoire d'Outre Mer)"), QStringLiteral("Etranger")},
                                      page);
    // Shows the territory derived from CodeMetropole; the user cannot change it here.
    rgEtablissement->setEnabled(false);
    DBRGCollectivite = new TRadioGroup(QStringLiteral("Collectivité de rattachement"),
                                       {QStringLiteral("&Département"), QStringLiteral("&Région")}, page);
    connect(DBRGCollectivite, &TRadioGroup::Clicked, this, &TfrmInfoEtab::DBRGCollectiviteClick);
    DBEdCollectivite = Edit(page, 11);
    SetUpperCase(DBEdCollectivite);
    // textEdited fires for typing only. With textChanged, the clear() in DBRGCollectiviteClick
    // would come back here and undo the radio choice just made.
    connect(DBEdCollectivite, &QLineEdit::textEdited, this, &TfrmInfoEtab::DBEdCollectiviteEdited);
    Label13 = new QLabel(QStringLiteral("&Autre :"), page);
    Label13->setBuddy(DBEdCollectivite);
    cbCollectivite = new QComboBox(page);
    cbCollectivite->setEditable(true);
    // Without NoInsert, pressing Enter would add the typed text to the list, and MajOK would then
    // accept it as a known entry.
    cbCollectivite->setInsertPolicy(QComboBox::NoInsert);
    cbCollectivite->lineEdit()->setMaxLength(30);
    SetUpperCase(cbCollectivite->lineEdit());
    connect(cbCollectivite, &QComboBox::editTextChanged, this, &TfrmInfoEtab::cbCollectiviteChange);
    DBEdit10 = Edit(page, 80);
    DBLookupComboBox2 = new QComboBox(page);

    auto *autre = new QHBoxLayout;
    autre->addWidget(Label13);
    autre->addWidget(DBEdCollectivite);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Collectivité"), cbCollectivite);
    form->addRow(QStringLiteral("Ministère"), DBEdit10);
    form->addRow(QStringLiteral("Académie"), DBLookupComboBox2);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(rgEtablissement);
    layout->addWidget(DBRGCollectivite);
    layout->addLayout(autre);
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QWidget *TfrmInfoEtab::BuildStatut()
{
    auto *page = new QWidget;
    DBRGStatutJuridique = new TRadioGroup(
        QStringLiteral("Statut juridique"),
        {QStringLiteral("&EPLE Autonome"), QStringLiteral("Support de &SACD"), QStringLiteral("SA&CD")}, page);
    auto *explication = new QLabel(
        QStringLiteral("Seuls sont concernés les Services A Comptabilité Distincte sans personnalité juridique."), page);
    explication->setWordWrap(true);
    DBRGTypeEtab = new TRadioGroup(QStringLiteral("Type établissement"),
                                   {QStringLiteral("S&tandard"), QStringLiteral("E&REA"), QStringLiteral("ER&PD")}, page);
    for (TRadioGroup *group : {DBRGStatutJuridique, DBRGTypeEtab})
        connect(group, &TRadioGroup::Clicked, this, [this] { ReglesStatut(); });

    dsEtabSACD = new DataSetModel(FDonnees->tqEtabSACD, this);
    dsEtabSACD->setColumnTitle(QStringLiteral("ETAB_ID"), QStringLiteral("Numéro"));
    dsEtabSACD->setColumnTitle(QStringLiteral("PATRONYME"), QStringLiteral("Patronyme"));
    DBGridSACD = new TMavoDBGrid(page);
    DBGridSACD->setModel(dsEtabSACD);
    DBGridSACD->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridSACD->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridSACD->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridSACD->verticalHeader()->hide();
    // The SACD's number and name show, not the rest of what the query reads.
    const auto colonnesSACD = [this] {
        const SqlDataSet *donnees = FDonnees->tqEtabSACD;
        for (int colonne = 0; colonne < dsEtabSACD->columnCount(); ++colonne) {
            // Field names are put in capitals before the test, so the case in which the database
            // reports them does not matter.
            const QString champ = donnees->fieldInfo(colonne).name.toUpper();
            DBGridSACD->setColumnHidden(colonne, champ != QLatin1String("ETAB_ID") && champ != QLatin1String("PATRONYME"));
        }
        DBGridSACD->horizontalHeader()->setStretchLastSection(true);
    };
    // A reset may bring other columns, so the hiding is applied again after each one. The direct
    // call that follows covers the columns present now.
    connect(dsEtabSACD, &QAbstractItemModel::modelReset, this, colonnesSACD);
    colonnesSACD();
    btAdd = new QPushButton(QStringLiteral("Ajo&uter..."), page);
    btDelete = new QPushButton(QStringLiteral("Suppri&mer"), page);
    btDeleteAll = new QPushButton(QStringLiteral("&Tout supprimer"), page);
    connect(btAdd, &QPushButton::clicked, this, &TfrmInfoEtab::btAddClick);
    connect(btDelete, &QPushButton::clicked, this, &TfrmInfoEtab::btDeleteClick);
    // The button passes true, whereas ReglesStatut passes false because it has already put its own
    // question to the user.
    connect(btDeleteAll, &QPushButton::clicked, this, [this] { btDeleteAllClick(true); });

    auto *boutons = new QVBoxLayout;
    boutons->addWidget(btAdd);
    boutons->addWidget(btDelete);
    boutons->addWidget(btDeleteAll);
    boutons->addStretch();
    auto *sacd = new QHBoxLayout;
    sacd->addWidget(DBGridSACD, 1);
    sacd->addLayout(boutons);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(DBRGStatutJuridique);
    layout->addWidget(explication);
    layout->addLayout(sacd);
    layout->addWidget(DBRGTypeEtab);
    return page;
}

QWidget *TfrmInfoEtab::BuildOthers()
{
    auto *page = new QWidget;
    DBRGSupport = new TRadioGroup(QStringLiteral("Support ensemble i&mmobilier"),
                                  {QStringLiteral("O&ui"), QStringLiteral("&Non")}, page);
    connect(DBRGSupport, &TRadioGroup::Clicked, this, &TfrmInfoEtab::DBRGSupportChange);
    DBRGSAH = new TRadioGroup(QStringLiteral("Service Annexe d'&Hébergement"),
                              {QStringLiteral("Ou&i"), QStringLiteral("N&on")}, page);
    connect(DBRGSAH, &TRadioGroup::Clicked, this, &TfrmInfoEtab::DBRGSAHChange);
    DBLCBChapCours = new QComboBox(page);
    DBLCBChapPrepa = new QComboBox(page);
    DBCB_EPCP = new QCheckBox(QStringLiteral("Suivi de la commande publique"), page);
    btSAHProperty = new QPushButton(QStringLiteral("&Propriétés du SAH..."), page);
    // Hidden until PageControlChange finds this page current.
    btSAHProperty->setVisible(false);
    connect(btSAHProperty, &QPushButton::clicked, this, &TfrmInfoEtab::btSAHPropertyClick);

    auto *cours = new QLabel(QStringLiteral("Chapitre restauration de l'e&xercice en cours :"), page);
    cours->setBuddy(DBLCBChapCours);
    auto *prepa = new QLabel(QStringLiteral("Chapi&tre restauration de l'exercice en préparation :"), page);
    prepa->setBuddy(DBLCBChapPrepa);
    auto *grid = new QGridLayout(page);
    grid->addWidget(DBRGSupport, 0, 0);
    grid->addWidget(DBRGSAH, 0, 1);
    grid->addWidget(btSAHProperty, 1, 1);
    grid->addWidget(cours, 2, 0);
    grid->addWidget(DBLCBChapCours, 2, 1);
    grid->addWidget(prepa, 3, 0);
    grid->addWidget(DBLCBChapPrepa, 3, 1);
    grid->addWidget(DBCB_EPCP, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    return page;
}

// --- Creation ---------------------------------------------------------------

void TfrmInfoEtab::AppliqueTerritoire()
{
    // The item is the position of the code in "MDTE": 'D' gives 1, the DOM item. A null code is
    // looked up as a space, which is not found and gives -1, so no item is chosen.
    rgEtablissement->SetItemIndex(QStringLiteral("MDTE").indexOf(CodeMetropole.isNull() ? u' ' : CodeMetropole));
    const bool metropoleOuDom = CodeMetropole == u'M' || CodeMetropole == u'D';
    // For codes M and D the free text is closed, which leaves the radio group as the way to choose
    // the attachment.
    DBEdCollectivite->setEnabled(!metropoleOuDom);
    Label13->setEnabled(!metropoleOuDom);
    if (CodeMetropole == u'T' || CodeMetropole == u'E') {
        DBRGCollectivite->SetItemIndex(-1);
        DBRGCollectivite->setEnabled(true);
    }
    // Abroad the local authority is typed, and there is no academy.
    DBLookupComboBox2->setEnabled(CodeMetropole != u'E');
    PageControl->setTabVisible(PageControl->indexOf(tsStatut), CodeMetropole != u'E');
}

// Tells whether lines exist: those of the boarding service when sah is true, otherwise the budget
// lines of AnneeExercice. A VekError is shown and logged but goes no further, so the dialog can
// still open.
bool TfrmInfoEtab::CompteLignes(bool sah)
{
    try {
        return sah ? FDonnees->HasLignesSAH() : FDonnees->HasLignesBudgetaires(AnneeExercice);
    } catch (const VekError &) {
        const QString message = sah ? QStringLiteral("Impossible de sélectionner les lignes du SAH")
                                    : QStringLiteral("Impossible de sélectionner les lignes budgétaires");
        MsgError(message);
        LogError(message + QLatin1Char('.'), QStringLiteral("Impossible d'exécuter la requête."));
        // Lines that could not be counted may exist: what they fix stays locked.
        return true;
    }
}

void TfrmInfoEtab::AppliqueSaisieAutorisee()
{
    FSaisieAutorisee = FdmMain.IsSaisieAutorisee(FEtab);
    if (FSaisieAutorisee) {
        // Both counts are stored before they are combined. Written directly inside the ||, the
        // second query would be skipped as soon as the first found lines, and its failure would go
        // unreported.
        const bool lignesBudget = CompteLignes(false);
        const bool lignesSAH = CompteLignes(true);
        FVerrouLignes = lignesBudget || lignesSAH || FLectureSeule;
        try {
            FLignesCours = FDonnees->HasLignesBudgetaires(AnneeEnCours);
        } catch (const VekError &) {
            // If this count fails, the running year is taken to have no lines, which keeps its
            // restaurant chapter closed in AppliqueChapitres.
            FLignesCours = false;
        }
    } else {
        // Without the right to enter the budget nothing is counted, so only read-only mode closes
        // the attachment tab.
        FVerrouLignes = FLectureSeule;
    }
    tsGeneral->setEnabled(!FLectureSeule);
    tsComplement->setEnabled(!FVerrouLignes);
    // Without the right to enter the budget, and in a viewer, the status and
    // the other options stay as they are.
    tsStatut->setEnabled(FSaisieAutorisee && !FLectureSeule);
    tsOthers->setEnabled(FSaisieAutorisee && !FLectureSeule);
}

// Copies the row into the controls. The lists must be filled first, because the chapters and the
// academy are selected by searching the items. The rule methods come last, once the choices they
// read are in place.
void TfrmInfoEtab::ChargeLigne()
{
    FDonnees->ChargeLigne();
    FDonnees->RouvreSACD();
    ChargeListes();

    const struct { QLineEdit *edit; const char *colonne; } champs[] = {
        {DBEdit1, "ETABLISSEMENT_ID"}, {DBEdit2, "PATRONYME"},     {DBEdit3, "ADRESSE1"},
        {DBEdit4, "ADRESSE2"},         {DBEdit5, "CODE_POSTAL"},   {DBEdit6, "VILLE"},
        {DBEdit7, "TELEPHONE"},        {DBEdit8, "TELECOPIE"},     {DBEdit9, "EMAIL"},
        {DBEdit10, "NOM_MINISTERE"},   {DBEdit11, "NOM_CHEF_ETAB"}, {DBEdit12, "NOM_AG_COMP"},
        {DBEdit13, "LIB_AG_COMP"},
    };
    for (const auto &champ : champs)
        champ.edit->setText(FDonnees->Texte(QString::fromLatin1(champ.colonne)));
    FLibelle = DBEdit2->text();
    // An empty ministry shows the default name, which from then on is ordinary text in the field.
    if (DBEdit10->text().isEmpty())
        DBEdit10->setText(kMinistereParDefaut);

    DBRGStatutJuridique->SetItemIndex(IndexDuCode(kStatuts, FDonnees->Texte(QStringLiteral("STATUT_JURIDIQUE"))));
    DBRGTypeEtab->SetItemIndex(IndexDuCode(kTypes, FDonnees->Texte(QStringLiteral("TYPE_ETAB"))));
    DBRGSupport->SetItemIndex(IndexDuCode(kOuiNon, FDonnees->Texte(QStringLiteral("SUPPORT_IMMOBILIER"))));
    DBRGSAH->SetItemIndex(IndexDuCode(kOuiNon, FDonnees->Texte(QStringLiteral("SAH"))));
    DBCB_EPCP->setChecked(FDonnees->Texte(QStringLiteral("EPCP")).startsWith(u'O'));
    // A missing or unknown code for these two groups is shown as Oui; the status and the type, by
    // contrast, stay unchosen and keep OK disabled.
    for (TRadioGroup *group : {DBRGSupport, DBRGSAH})
        if (group->ItemIndex() < 0)
            group->SetItemIndex(Oui);
    const struct { QComboBox *box; const char *colonne; } chapitres[] = {
        {DBLCBChapCours, "CHAP_COURS"}, {DBLCBChapPrepa, "CHAP_PREPA"}};
    for (const auto &chapitre : chapitres) {
        const QString valeur = FDonnees->Texte(QString::fromLatin1(chapitre.colonne));
        // An empty value selects the blank entry at 0. A chapter absent from the list makes
        // findText return -1, which leaves the box without a selection.
        chapitre.box->setCurrentIndex(valeur.isEmpty() ? 0 : chapitre.box->findText(valeur));
    }
    const int academie = DBLookupComboBox2->findData(FDonnees->Texte(QStringLiteral("CODE_ACADEMIE")));
    DBLookupComboBox2->setCurrentIndex(academie);

    ChargeCollectivite();
    MajEtatsStatut();
    // False keeps the chapters just loaded. The boxes start out enabled, so true would blank those
    // that are about to be closed.
    AppliqueChapitres(false);
    btSAHProperty->setEnabled(DBRGSAH->ItemIndex() == Oui && !FLectureSeule);
    MajOK();
}

void TfrmInfoEtab::ChargeListes()
{
    // Trailing blanks are removed from the codes below because ChargeLigne finds them again by
    // exact comparison.
    FDonnees->OuvreListes();
    DBLookupComboBox2->clear();
    SqlDataSet *academies = FDonnees->tqAcademies;
    for (academies->first(); !academies->eof(); academies->next())
        DBLookupComboBox2->addItem(TrimRight(academies->field(QStringLiteral("LIBELLE")).asString()),
                                   TrimRight(academies->field(QStringLiteral("ACAD_ID")).asString()));
    const struct { QComboBox *box; SqlDataSet *list; } chapitres[] = {
        {DBLCBChapCours, FDonnees->tqChapCours}, {DBLCBChapPrepa, FDonnees->tqChapPrepa}};
    for (const auto &chapitre : chapitres) {
        chapitre.box->clear();
        // The blank entry stands for no chapter. It must stay first, since AppliqueChapitres
        // clears a box by selecting index 0.
        chapitre.box->addItem(QString());
        for (chapitre.list->first(); !chapitre.list->eof(); chapitre.list->next())
            chapitre.box->addItem(TrimRight(chapitre.list->field(QStringLiteral("CHAPITRE_ID")).asString()));
    }
}

// Spreads the stored attachment over two controls: the two known words select a radio item, except
// abroad, and any other non-empty value goes into the free text.
void TfrmInfoEtab::ChargeCollectivite()
{
    const QString collectivite = FDonnees->Texte(QStringLiteral("COLLECTIVITE_RAT"));
    if (CollectiviteLiee()) {
        if (collectivite == kDepartement)
            DBRGCollectivite->SetItemIndex(0);
        else if (collectivite == kRegion)
            DBRGCollectivite->SetItemIndex(1);
    }
    if (!collectivite.isEmpty() && collectivite != kDepartement && collectivite != kRegion)
        DBEdCollectivite->setText(collectivite);
    // The list is filled before the name is set, because setting the name triggers
    // cbCollectiviteChange, which compares it with the items.
    RemplitCollectivites(collectivite);
    cbCollectivite->setEditText(FDonnees->Texte(QStringLiteral("LIB_COL_RAT")));
}

// Replaces the suggestions for a kind of authority and keeps what the user typed. Clearing and
// refilling an editable box changes its text, so the text is saved and put back. Signals are
// blocked meanwhile, otherwise cbCollectiviteChange would judge a half-filled list and could take
// the focus. The two input handlers that call this therefore run MajOK themselves.
void TfrmInfoEtab::RemplitCollectivites(const QString &genre)
{
    const QSignalBlocker blocker(cbCollectivite);
    const QString texte = cbCollectivite->currentText();
    cbCollectivite->clear();
    cbCollectivite->addItems(FDonnees->Collectivites(genre));
    cbCollectivite->setEditText(texte);
}

// --- Rules ------------------------------------------------------------------

bool TfrmInfoEtab::CollectiviteLiee() const
{
    // Abroad the radio group is not tied to the row.
    return CodeMetropole != u'E';
}

// OK needs a status, a type, a name, an authority name and an attachment, and is refused in
// read-only mode. The whole rule is recomputed from the controls at each call, so it can be called
// at any time once they are built.
void TfrmInfoEtab::MajOK()
{
    const bool metropoleOuDom = CodeMetropole == u'M' || CodeMetropole == u'D';
    const QString collectivite = cbCollectivite->currentText();
    bool valide = !FLectureSeule && DBRGStatutJuridique->ItemIndex() >= 0 && !DBEdit2->text().trimmed().isEmpty()
                  && DBRGTypeEtab->ItemIndex() >= 0 && !collectivite.trimmed().isEmpty();
    // For codes M and D the authority must match the start of a listed item, ignoring case: "loi"
    // passes if the list holds "LOIRE". An empty list refuses everything.
    if (valide && metropoleOuDom) {
        bool debutItem = false;
        for (int i = 0; i < cbCollectivite->count() && !debutItem; ++i)
            debutItem = cbCollectivite->itemText(i).startsWith(collectivite, Qt::CaseInsensitive);
        valide = debutItem;
    }
    // The attachment is either typed or picked in the radio group. Abroad, a radio choice does not
    // count and the text is required.
    valide = valide
             && (!DBEdCollectivite->text().trimmed().isEmpty()
                 || (CollectiviteLiee() && DBRGCollectivite->ItemIndex() >= 0));
    BtOK->setEnabled(valide);
}

// Picking an item replaces the typed attachment, so that only one of the two remains. The list of
// names then follows the chosen kind, with item 0 giving the departments.
void TfrmInfoEtab::DBRGCollectiviteClick()
{
    DBEdCollectivite->clear();
    RemplitCollectivites(DBRGCollectivite->ItemIndex() == 0 ? kDepartement : kRegion);
    MajOK();
    if (BtOK->isEnabled())
        BtOK->setFocus();
}

// The reverse of DBRGCollectiviteClick: typing drops the radio choice. It must be dropped before
// MajOK, which would otherwise count it as the attachment.
void TfrmInfoEtab::DBEdCollectiviteEdited()
{
    DBRGCollectivite->SetItemIndex(-1);
    RemplitCollectivites(QString());
    MajOK();
}

void TfrmInfoEtab::cbCollectiviteChange()
{
    const QString texte = cbCollectivite->currentText();
    bool debutItem = false;
    for (int i = 0; i < cbCollectivite->count() && !debutItem; ++i)
        debutItem = cbCollectivite->itemText(i).startsWith(texte, Qt::CaseInsensitive);
    // An empty text is the start of any item, so with a filled list it also takes this branch, and
    // MajOK then refuses it as blank. Outside codes M and D, names that are not listed are
    // accepted.
    if (debutItem || (CodeMetropole != u'D' && CodeMetropole != u'M')) {
        MajOK();
        if (BtOK->isEnabled())
            BtOK->setDefault(true);
        return;
    }
    // No item starts with the text, so the focus is kept in the box until it is corrected.
    cbCollectivite->setFocus();
    BtOK->setEnabled(false);
}

// Attached establishments can be added only under the support status and while the status tab is
// enabled; deleting also needs at least one row in the list.
void TfrmInfoEtab::MajBoutonsSACD()
{
    const bool support = DBRGStatutJuridique->ItemIndex() == SupportSACD && tsStatut->isEnabled();
    const bool liste = !FDonnees->tqEtabSACD->isEmpty();
    btAdd->setEnabled(support);
    btDelete->setEnabled(support && liste);
    btDeleteAll->setEnabled(support && liste);
}

void TfrmInfoEtab::ReglesStatut()
{
    // The steps below change the status group and may delete rows; the flag makes a nested call
    // return at once, so the question is not asked twice.
    if (FStatutEnCours)
        return;
    FStatutEnCours = true;
    const int statut = DBRGStatutJuridique->ItemIndex();
    // Leaving the support status while establishments are still attached needs the user's consent,
    // and No is the default answer.
    if (statut != SupportSACD && !FDonnees->tqEtabSACD->isEmpty()) {
        const auto reponse = MessageDlgVek(
            QStringLiteral("L'établissement %1 gère un (ou des) établissement(s) SACD. Voulez-vous les supprimer ?")
                .arg(FEtab),
            mkConfirmation, TMsgDlgButtons(mbYes) | mbNo, 0, mbNo);
        if (reponse == mrYes)
            btDeleteAllClick(false);
        // The status goes back to support when the user refuses, and also when rows remain after
        // the deletion. Attached rows are thus not left under another status.
        if (reponse != mrYes || !FDonnees->tqEtabSACD->isEmpty())
            DBRGStatutJuridique->SetItemIndex(SupportSACD);
    }
    // A SACD cannot be a real-estate support, so the answer is forced here, before MajEtatsStatut
    // disables the group.
    if (DBRGStatutJuridique->ItemIndex() == SACD)
        DBRGSupport->SetItemIndex(Non);
    MajEtatsStatut();
    AppliqueRegleSAH();
    FStatutEnCours = false;
    MajOK();
}

void TfrmInfoEtab::MajEtatsStatut()
{
    MajBoutonsSACD();
    const bool sacd = DBRGStatutJuridique->ItemIndex() == SACD;
    // FSupportImmoPossible starts as true and gets its real value at the first visit to the last
    // tab.
    DBRGSupport->setEnabled(!sacd && !FVerrouLignes && FSupportImmoPossible);
    DBRGSAH->setEnabled(!sacd && IsNomenclatureRef && !FVerrouLignes);
    MajOK();
}

void TfrmInfoEtab::AppliqueRegleSAH()
{
    // Once lines exist the choice is frozen as it stands, even if the status would now forbid it.
    if (FVerrouLignes) {
        DBRGSAH->setEnabled(false);
        return;
    }
    const bool possible = DBRGStatutJuridique->ItemIndex() != SACD && IsNomenclatureRef;
    DBRGSAH->setEnabled(possible);
    // Forcing Non calls the handler directly, so that the chapters and the properties button
    // follow the new value.
    if (!possible && DBRGSAH->ItemIndex() != Non) {
        DBRGSAH->SetItemIndex(Non);
        DBRGSAHChange();
    }
}

// Opens the restaurant chapters according to the boarding service. With Oui, no lock and no lines
// in the running year, only the chapter of the year in preparation can be chosen.
void TfrmInfoEtab::AppliqueChapitres(bool viderDesactives)
{
    const bool sah = DBRGSAH->ItemIndex() == Oui;
    const bool prepa = sah && !FVerrouLignes;
    const bool cours = sah && FLignesCours && !FVerrouLignes;
    // Only a box going from enabled to disabled is blanked. One that was already closed, by itself
    // or through its tab, keeps its value. The tests must therefore come before the setEnabled
    // calls below.
    if (viderDesactives) {
        // A chapter that can no longer be chosen is no longer the restaurant's.
        if (!prepa && DBLCBChapPrepa->isEnabled())
            DBLCBChapPrepa->setCurrentIndex(0);
        if (!cours && DBLCBChapCours->isEnabled())
            DBLCBChapCours->setCurrentIndex(0);
    }
    DBLCBChapPrepa->setEnabled(prepa);
    DBLCBChapCours->setEnabled(cours);
}

void TfrmInfoEtab::DBRGSAHChange()
{
    // The group may not stay without an answer: no choice becomes Oui, as when the row is loaded.
    if (DBRGSAH->ItemIndex() < 0)
        DBRGSAH->SetItemIndex(Oui);
    btSAHProperty->setEnabled(DBRGSAH->ItemIndex() == Oui && !FLectureSeule);
    AppliqueChapitres(true);
}

void TfrmInfoEtab::DBRGSupportChange()
{
    if (DBRGSupport->ItemIndex() < 0)
        DBRGSupport->SetItemIndex(Oui);
}

void TfrmInfoEtab::VerifieSupportImmo()
{
    // Only a result of 0 allows real-estate support. Starting at -1 makes a failed call count as a
    // refusal; the error is logged without a message box.
    int code = -1;
    try {
        code = FDonnees->SupportImmo(AnneeExercice);
    } catch (const VekError &e) {
        LogError(QStringLiteral("Erreur de procédure stockée spSupportImmo"),
                 QStringLiteral("Support Immobilier : ") + e.message());
    }
    FSupportImmoPossible = code == 0;
    // A refusal replaces the loaded answer with Non.
    if (!FSupportImmoPossible)
        DBRGSupport->SetItemIndex(Non);
    DBRGSupport->setEnabled(FSupportImmoPossible && DBRGStatutJuridique->ItemIndex() != SACD && !FVerrouLignes);
}

void TfrmInfoEtab::PageControlChange(int index)
{
    QWidget *page = PageControl->widget(index);
    // The index is -1 when no tab is current, and there is then no page to read.
    if (!page)
        return;
    // The dialog takes over the help number of the page on show.
    setProperty(kHelpContextProperty, page->property(kHelpContextProperty));
    FLibelle = DBEdit2->text().trimmed();
    const bool autres = page == tsOthers;
    btSAHProperty->setVisible(autres);
    if (!autres || !tsOthers->isEnabled())
        return;
    // The stored procedure is called once per dialog, at the first visit where the tab is enabled;
    // later visits use the remembered result.
    if (FPremiereVisiteAutres) {
        FPremiereVisiteAutres = false;
        VerifieSupportImmo();
    }
    // ChargeLigne shows the stored boarding answer unchanged, so an Oui that the status or the
    // nomenclature rules out is turned into Non here.
    AppliqueRegleSAH();
}

bool ShowInfoEtab(TdmMain &dm, QString &Libelle, QWidget *parent)
{
    // Cleared first, so a caller gets an empty name when the dialog is cancelled or cannot be
    // built.
    Libelle.clear();
    // The dialog lives on the stack: leaving this function runs its destructor, which undoes a
    // transaction of its own still open. The name is copied out before that.
    TfrmInfoEtab dialog(dm, parent);
    if (dialog.exec() != mrOk)
        return false;
    Libelle = dialog.Libelle();
    return true;
}
