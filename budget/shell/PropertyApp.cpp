/*
 * Builds and runs the modal dialog of the application's parameters. The constructor makes five
 * pages, then fills them from CONSTANTES, the migration settings and the program's globals; the
 * list of establishments waits until its page is first shown. OK goes through Enregistre, which
 * checks a password change, saves date format and password in one transaction, then writes the
 * migration settings and sets the working date. Two actions do not wait for OK: a chosen date
 * format is shown at once, and btRemoveClick deletes an establishment once the user confirms. An
 * open SaisieBudget window disables that removal and the date picker.
 */
#include "PropertyApp.h"

#include "CommandRegistry.h"
#include "DataSetModel.h"
#include "DialogLayout.h"
#include "FormatSettings.h"
#include "DataModuleHelpers.h"
#include "GlobalEuro.h"
#include "HelpTopic.h"
#include "Install.h"
#include "KeyRegistry.h"
#include "Main.h"
#include "MavoDBGrid.h"
#include "RadioGroup.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"
#include "UserPassword.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace DataModuleHelpers;

namespace {

// Longest password that can be typed; MotDePasse applies it to the old, new and confirmation
// fields alike.
constexpr int kMotDePasseMax = 10;
const QString kSectionMigration = QStringLiteral("VEK\\MIGRATE");

// One line of text above a page's controls, as every page begins.
QLabel *EnTete(const QString &text, QWidget *page)
{
    auto *label = new QLabel(text, page);
    label->setWordWrap(true);
    return label;
}

QLineEdit *MotDePasse(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setMaxLength(kMotDePasseMax);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// The mask of the list in the program's notation: d, M, y.
QString FormatProgramme(const QString &masque)
{
    // Qt reads m as minutes and M as months, so dd/mm/yyyy has to become dd/MM/yyyy.
    QString format = TraduitFormatDate(masque);
    return format.replace(u'm', u'M');
}

} // namespace

TfrmProperty::TfrmProperty(TdmMain &dm, QWidget *parent) : QDialog(parent), FdmMain(dm)
{
    setWindowTitle(QStringLiteral("Paramètres de Préparation Budgétaire"));
    // Made before the pages, because BuildEtabs gives it to the grid's model. It is not opened
    // here: pcPropertyChange does that when its page is first shown.
    tbEtabs = new SqlDataSet(QStringLiteral("select ETABLISSEMENT_ID, PATRONYME from ETABLISSEMENTS "
                                            "order by ETABLISSEMENT_ID"),
                             this);
    tbEtabs->setKeyFields({QStringLiteral("ETABLISSEMENT_ID")});
    FdmMain.AttachDataSets(this);

    pcProperty = new QTabWidget(this);
    // Every tab shows at once: the dialog is as wide as its tabs.
    pcProperty->tabBar()->setUsesScrollButtons(false);
    pcProperty->tabBar()->setElideMode(Qt::ElideNone);
    struct Page { QWidget *TfrmProperty::*page; QWidget *(TfrmProperty::*build)(); const char *caption; int help; };
    // One row per tab, in tab order: the field that receives the page, the method that builds it,
    // its caption and its help context. The controls that the constructor fills further down are
    // created by these builders, so the loop has to run before them.
    const Page pages[] = {
        {&TfrmProperty::tsGeneral, &TfrmProperty::BuildGeneral, "Général", 231},
        {&TfrmProperty::tsMigrate, &TfrmProperty::BuildMigrate, "Migration", 232},
        {&TfrmProperty::tsEtabs, &TfrmProperty::BuildEtabs, "Etablissements disponibles", 233},
        {&TfrmProperty::tsDate, &TfrmProperty::BuildDate, "Date", 234},
        {&TfrmProperty::tsUtilisateur, &TfrmProperty::BuildUtilisateur, "Utilisateur", 235},
    };
    for (const Page &page : pages) {
        QWidget *widget = (this->*page.build)();
        widget->setProperty(kHelpContextProperty, page.help);
        this->*page.page = widget;
        pcProperty->addTab(widget, QString::fromUtf8(page.caption));
    }
    // The hidden page is still built, because LitMigration fills its fields and EcritMigration
    // reads them back.
    pcProperty->setTabVisible(pcProperty->indexOf(tsMigrate), false);
    // Connected after the tabs are added, so that adding the first one does not call
    // pcPropertyChange while the dialog is half built.
    connect(pcProperty, &QTabWidget::currentChanged, this, &TfrmProperty::pcPropertyChange);

    btOK = new TBoutonOK(this);
    btCancel = new TBoutonAnnuler(this);
    btHelp = new TBoutonAide(this);
    connect(btOK, &QPushButton::clicked, this, &TfrmProperty::btOKClick);
    auto *main = new QVBoxLayout(this);
    main->addWidget(pcProperty);
    main->addLayout(RightAlignedButtons({btOK, btCancel, btHelp}));

    ApplyDateFormat(this);
    SetFormFont(this, PoliceEcran);
    pcProperty->setCurrentWidget(tsGeneral);
    // Called by hand, since tsGeneral is already the current page and no signal comes; it gives
    // the dialog the help context of that page.
    pcPropertyChange(pcProperty->currentIndex());
    LitConstantes();
    cbZoneEuro->setChecked(GlobalEuro && GlobalEuro->MonnaieNationale());
    LitMigration();
    // The names of days and months are French whatever the system's language: 1 January 2024 gives
    // "lundi 01 janvier 2024".
    edActualDate->setText(QLocale(QLocale::French, QLocale::France).toString(QDate::currentDate(),
                                                                             QStringLiteral("dddd dd MMMM yyyy")));
    InitBornesDate();
    DateTimePicker1->setDate(DateTravail.isValid() ? DateTravail.date() : QDate::currentDate());
    edName->setText(NomUtilisateur);
}

TfrmProperty::~TfrmProperty()
{
    // Qt deletes the children after this body has run, so tbEtabs still exists when the data sets
    // are closed.
    FdmMain.CloseDataSets(this);
}

QWidget *TfrmProperty::BuildGeneral()
{
    auto *page = new QWidget;
    auto *groupe = new QGroupBox(QStringLiteral("Paramètres de l'application"), page);
    cbUseNomenclature = new QCheckBox(QStringLiteral("Utilisation des nomenclatures de référence"), groupe);
    rgEtablissement = new TRadioGroup(QStringLiteral("Type d'établissement"),
                                      {QStringLiteral("Métropole"), QStringLiteral("DOM (Département d'Outre Mer)"),
                                       QStringLiteral("TOM (Territoire d'Outre Mer)"), QStringLiteral("Etranger")},
                                      groupe);
    auto *monnaie = new QGroupBox(QStringLiteral(" Monnaie locale "), groupe);
    edDecimal = new QLineEdit(monnaie);
    edDecimal->setFixedWidth(32);
    cbZoneEuro = new QCheckBox(QStringLiteral("Zone Euro"), monnaie);
    cbZoneEuro->setVisible(false);
    auto *monnaieLayout = new QHBoxLayout(monnaie);
    monnaieLayout->addWidget(new QLabel(QStringLiteral("Nombre de décimales"), monnaie));
    monnaieLayout->addWidget(edDecimal);
    monnaieLayout->addStretch();
    monnaieLayout->addWidget(cbZoneEuro);
    // What the installation fixed is shown, not changed.
    SetEnabled({cbUseNomenclature, rgEtablissement, edDecimal, cbZoneEuro}, false);
    auto *groupeLayout = new QVBoxLayout(groupe);
    groupeLayout->addWidget(cbUseNomenclature);
    groupeLayout->addWidget(rgEtablissement);
    groupeLayout->addWidget(monnaie);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(EnTete(QStringLiteral("Paramètres généraux de l'application Préparation Budgétaire."), page));
    layout->addWidget(groupe);
    layout->addStretch();
    return page;
}

QWidget *TfrmProperty::BuildMigrate()
{
    auto *page = new QWidget;
    cbCloseWindow = new QCheckBox(QStringLiteral("Fermer l'assistant après la migration"), page);
    cbConstantes = new QCheckBox(QStringLiteral("Reprendre les constantes"), page);
    cbCodeGestion = new QCheckBox(QStringLiteral("Reprendre les codes de gestion"), page);
    edCCompta = new QLineEdit(page);
    edECompta = new QLineEdit(page);
    edRequest = new QLineEdit(page);
    edAliasVEK = new QLineEdit(page);
    edAliasVULO = new QLineEdit(page);
    auto *form = new QFormLayout(page);
    form->addRow(cbCloseWindow);
    form->addRow(QStringLiteral("Fichier CCompta"), edCCompta);
    form->addRow(QStringLiteral("Fichier ECompta"), edECompta);
    form->addRow(QStringLiteral("Fichier de requêtes"), edRequest);
    form->addRow(QStringLiteral("Alias VEK"), edAliasVEK);
    form->addRow(QStringLiteral("Alias VULO"), edAliasVULO);
    form->addRow(cbConstantes);
    form->addRow(cbCodeGestion);
    return page;
}

QWidget *TfrmProperty::BuildEtabs()
{
    auto *page = new QWidget;
    dsEtabs = new DataSetModel(tbEtabs, this);
    dsEtabs->setColumnTitle(QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("Numéro"));
    dsEtabs->setColumnTitle(QStringLiteral("PATRONYME"), QStringLiteral("Patronyme"));
    DBGridEtab = new TMavoDBGrid(page);
    DBGridEtab->setModel(dsEtabs);
    DBGridEtab->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEtab->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEtab->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEtab->horizontalHeader()->setStretchLastSection(true);
    DBGridEtab->verticalHeader()->hide();
    // setModel gives the grid its selection model, so this connection has to come after it.
    connect(DBGridEtab->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { MajRemove(); });
    // A model reset drops the current row without sending currentRowChanged, so the button is
    // brought up to date separately.
    connect(dsEtabs, &QAbstractItemModel::modelReset, this, [this] { MajRemove(); });
    btRemove = new QPushButton(QStringLiteral("&Enlever"), page);
    btRemove->setEnabled(false);
    connect(btRemove, &QPushButton::clicked, this, &TfrmProperty::btRemoveClick);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(EnTete(QStringLiteral("Liste des établissements disponibles."), page));
    layout->addWidget(DBGridEtab);
    layout->addWidget(btRemove, 0, Qt::AlignRight);
    return page;
}

QWidget *TfrmProperty::BuildDate()
{
    auto *page = new QWidget;
    edActualDate = new QLineEdit(page);
    edActualDate->setReadOnly(true);
    DateTimePicker1 = new QDateEdit(page);
    DateTimePicker1->setCalendarPopup(true);
    cmbFormatDates = new QComboBox(page);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Date actuelle"), edActualDate);
    form->addRow(QStringLiteral("Sélection de la date de saisie"), DateTimePicker1);
    form->addRow(QStringLiteral("Format des dates"), cmbFormatDates);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(EnTete(QStringLiteral("Date de saisie."), page));
    layout->addLayout(form);
    layout->addStretch();
    return page;
}

QWidget *TfrmProperty::BuildUtilisateur()
{
    auto *page = new QWidget;
    edName = new QLineEdit(page);
    edName->setReadOnly(true);
    auto *groupe = new QGroupBox(QStringLiteral("Modification du mot de passe"), page);
    edOldMotPasse = MotDePasse(groupe);
    edNewMotPasse = MotDePasse(groupe);
    edConfMotPasse = MotDePasse(groupe);
    lbNewMotPasse = new QLabel(QStringLiteral("Nouveau"), groupe);
    lbConfMotPasse = new QLabel(QStringLiteral("Confirmation"), groupe);
    // Locked until something is typed as the old password: edMotPasseChange unlocks them.
    SetEnabled({edNewMotPasse, edConfMotPasse, lbNewMotPasse, lbConfMotPasse}, false);
    connect(edOldMotPasse, &QLineEdit::textChanged, this, &TfrmProperty::edMotPasseChange);
    auto *motsDePasse = new QFormLayout(groupe);
    motsDePasse->addRow(QStringLiteral("Ancien"), edOldMotPasse);
    motsDePasse->addRow(lbNewMotPasse, edNewMotPasse);
    motsDePasse->addRow(lbConfMotPasse, edConfMotPasse);
    auto *nom = new QFormLayout;
    nom->addRow(QStringLiteral("Nom"), edName);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(EnTete(QStringLiteral("Changement du mot de passe de l'utilisateur de l'application.    "
                                            "(Saisir d'abord l'ancien mot de passe)"),
                             page));
    layout->addLayout(nom);
    layout->addWidget(groupe);
    layout->addStretch();
    return page;
}

void TfrmProperty::LitConstantes()
{
    cmbFormatDates->addItems(MasquesDates());
    SqlDataSet query(QStringLiteral("Select NOMENCLATURE_REFERENCE, CODE_METROPOLE, NB_DECIMALES, FORMAT_DATE "
                                    "From CONSTANTES"),
                     nullptr);
    FdmMain.AttachDataSet(&query);
    query.open();
    const QString format = TrimRight(query.field(QStringLiteral("FORMAT_DATE")).asString());
    // TraduitFormatDate serves in both directions: here from the stored format to a mask of the
    // list, in Enregistre from the mask to the format to store. The match takes the whole text
    // without regard to case; a format that is not in the list gives -1, which leaves the combo
    // box without a selection.
    FIndexFormatDate = cmbFormatDates->findText(TraduitFormatDate(format), Qt::MatchFixedString);
    cmbFormatDates->setCurrentIndex(FIndexFormatDate);
    const QChar territoire = FirstChar(query.field(QStringLiteral("CODE_METROPOLE")).asString());
    // The format can be changed only where the code is E, the choice "Etranger"; elsewhere it is
    // just shown.
    cmbFormatDates->setEnabled(territoire == u'E');
    // Connected after the index is set, so that showing the stored format is not taken for a
    // choice by the user.
    connect(cmbFormatDates, &QComboBox::currentIndexChanged, this, &TfrmProperty::cmbFormatDatesChange);
    cbUseNomenclature->setChecked(query.field(QStringLiteral("NOMENCLATURE_REFERENCE")).asString().startsWith(u'O'));
    edDecimal->setText(query.field(QStringLiteral("NB_DECIMALES")).asString().left(1));
    // The position of the letter in MDTE is the position of the choice in the group: D gives 1,
    // the DOM. A null character becomes a blank, which is not among the four letters and gives -1.
    rgEtablissement->SetItemIndex(QStringLiteral("MDTE").indexOf(territoire.isNull() ? u' ' : territoire));
}

void TfrmProperty::LitMigration()
{
    TKeyIniFile *settings = FdmMain.KeyIniFile;
    // Without a settings store the page keeps its empty fields, and EcritMigration writes nothing
    // either.
    if (!settings)
        return;
    settings->SetKey(kSectionMigration);
    // Each reading starts from an empty text, so a name for which ReadValue sets nothing leaves
    // its field empty or its box unticked.
    const auto texte = [settings](const char *name) {
        QString value;
        settings->ReadValue(QString::fromLatin1(name), value);
        return value;
    };
    cbCodeGestion->setChecked(texte("CodeGestion") == QLatin1String("O"));
    cbConstantes->setChecked(texte("Constante") == QLatin1String("O"));
    cbCloseWindow->setChecked(texte("CloseAfterMigrate") == QLatin1String("O"));
    edAliasVEK->setText(texte("AliasVEK"));
    edAliasVULO->setText(texte("AliasVULO"));
    edCCompta->setText(texte("CCompta"));
    edECompta->setText(texte("ECompta"));
    edRequest->setText(texte("Requete"));
}

// Writes four of the eight values that LitMigration reads; CodeGestion, Constante, AliasVEK and
// AliasVULO are not written here.
void TfrmProperty::EcritMigration()
{
    TKeyIniFile *settings = FdmMain.KeyIniFile;
    if (!settings)
        return;
    settings->SetKey(kSectionMigration);
    settings->WriteValue(QStringLiteral("CloseAfterMigrate"), BoolToON(cbCloseWindow->isChecked()));
    settings->WriteValue(QStringLiteral("CCompta"), edCCompta->text());
    settings->WriteValue(QStringLiteral("ECompta"), edECompta->text());
    settings->WriteValue(QStringLiteral("Requete"), edRequest->text());
}

void TfrmProperty::InitBornesDate()
{
    // With AnneeExercice at 2025 the picker goes from 1 January 2024 to 31 December 2025.
    // QDateEdit brings a date outside the range back to the nearer bound, and that bound is then
    // what OK stores in DateTravail.
    DateTimePicker1->setDateRange(QDate(AnneeExercice - 1, 1, 1), QDate(AnneeExercice, 12, 31));
}

bool TfrmProperty::SaisieBudgetOuverte() const
{
    return frmMain && frmMain->Instance(TFenetre::SaisieBudget);
}

void TfrmProperty::showEvent(QShowEvent *event)
{
    // Tested when the dialog is shown, as the answer depends on the windows open at that moment.
    DateTimePicker1->setEnabled(!SaisieBudgetOuverte());
    MajRemove();
    QDialog::showEvent(event);
}

void TfrmProperty::MajRemove()
{
    // FEtabsCharges is tested first, so that tbEtabs is not questioned before the page has asked
    // for its opening.
    btRemove->setEnabled(FEtabsCharges && !tbEtabs->isEmpty() && DBGridEtab->currentIndex().isValid()
                         && !SaisieBudgetOuverte());
}

void TfrmProperty::RouvreEtablissements()
{
    tbEtabs->close();
    tbEtabs->setFiltered(false);
    tbEtabs->open();
    // The first row becomes current so that the button has a target. The call of MajRemove below
    // also covers an empty list, where there is no row to select.
    if (!tbEtabs->isEmpty())
        DBGridEtab->setCurrentIndex(dsEtabs->index(0, 0));
    MajRemove();
}

void TfrmProperty::pcPropertyChange(int index)
{
    QWidget *page = pcProperty->widget(index);
    if (!page)
        return;
    setProperty(kHelpContextProperty, page->property(kHelpContextProperty));
    if (page == tsEtabs && !FEtabsCharges) {
        // Raised before the list is opened: MajRemove, called from there, tests it, and a list
        // that failed to open is not tried again at each return to the page.
        FEtabsCharges = true;
        try {
            RouvreEtablissements();
        } catch (const VekError &e) {
            LogError(QStringLiteral("KWEN : Impossible d'ouvrir la liste des établissements"), e.message());
            MsgError(QStringLiteral("Erreurs, consulter le log."));
        }
    }
}

void TfrmProperty::cmbFormatDatesChange(int index)
{
    if (index < 0)
        return;
    // The program shows the chosen format at once; CONSTANTES keeps it only on OK.
    FormatSettings::current().setShortDateFormatFrom(FormatProgramme(cmbFormatDates->itemText(index)));
    ApplyDateFormat(this);
}

void TfrmProperty::edMotPasseChange(const QString &text)
{
    // The old password is checked once, on OK: checking it at each key would
    // answer, key after key, whether what is typed is right.
    const bool saisi = !text.isEmpty();
    // Emptying the old password gives up the change: what was typed in the other two fields must
    // not come back when an old password is typed again.
    if (!saisi) {
        edNewMotPasse->clear();
        edConfMotPasse->clear();
    }
    SetEnabled({edNewMotPasse, edConfMotPasse, lbNewMotPasse, lbConfMotPasse}, saisi);
}

bool TfrmProperty::MotDePasseValide()
{
    // Brings up the page and the field concerned before the message, and returns false so that a
    // failed check can end with this call.
    const auto refuse = [this](QLineEdit *edit, const QString &warning) {
        pcProperty->setCurrentWidget(tsUtilisateur);
        edit->setFocus();
        MsgWarning(warning);
        return false;
    };
    if (!VerifieMotDePasse(FdmMain, NomUtilisateur, edOldMotPasse->text()))
        return refuse(edOldMotPasse, QStringLiteral("Ancien mot de passe incorrect."));
    // Case does not count: "Abc" and "ABC" agree, and the text of edNewMotPasse is the one saved.
    // An empty field beside a filled one differs, so a change needs both.
    if (edNewMotPasse->text().toUpper() != edConfMotPasse->text().toUpper())
        return refuse(edNewMotPasse, QStringLiteral("La confirmation est différente du nouveau mot de passe."));
    return true;
}

bool TfrmProperty::Enregistre()
{
    // An old password typed alone asks for no change and is not checked. One filled field of the
    // other two is enough to ask for one, so that a forgotten confirmation is refused by
    // MotDePasseValide instead of being ignored.
    const bool changeMotDePasse = !edOldMotPasse->text().isEmpty()
                                  && (!edNewMotPasse->text().isEmpty() || !edConfMotPasse->text().isEmpty());
    const int indexFormat = cmbFormatDates->currentIndex();
    try {
        if (changeMotDePasse && !MotDePasseValide())
            return false;
        // The date format and the password are kept together or not at all.
        const bool changeFormat = indexFormat != FIndexFormatDate && indexFormat >= 0;
        // No transaction is opened when neither changed. Going from index 0 to 2 is a change of
        // format; an index of -1, nothing selected, is not.
        if (changeFormat || changeMotDePasse)
            FdmMain.InOwnTransaction([&] {
                if (changeFormat)
                    FdmMain.SetFormatDate(TraduitFormatDate(cmbFormatDates->itemText(indexFormat)));
                if (changeMotDePasse)
                    ChangeMotDePasse(FdmMain, NomUtilisateur, edNewMotPasse->text());
            });
        // Comes after the transaction: when that throws, the migration settings are not written.
        EcritMigration();
    } catch (const VekError &e) {
        LogError(QStringLiteral("KWEN : Impossible d'enregistrer les paramètres de l'application"), e.message());
        MsgError(QStringLiteral("Impossible d'enregistrer les paramètres de l'application :\r")
                 + FilterMessage(e.message()));
        return false;
    }
    if (changeMotDePasse)
        LogInfo(QStringLiteral("Changement du mot de passe de %1 réussi").arg(NomUtilisateur),
                QStringLiteral("Paramètres application"));
    // Everything is saved from here on; this index becomes the one a later OK compares with.
    FIndexFormatDate = indexFormat;
    // The picker gives the day alone: the time of DateTravail is kept, or midnight is taken when
    // it was not valid.
    DateTravail = QDateTime(DateTimePicker1->date(), DateTravail.isValid() ? DateTravail.time() : QTime(0, 0));
    // Through textChanged this also makes edMotPasseChange clear the new password and its
    // confirmation and lock both fields.
    edOldMotPasse->clear();
    return true;
}

void TfrmProperty::btOKClick()
{
    // After a refused or failed save the modal result is put back to mrNone, which keeps the
    // dialog open with what was typed.
    if (!Enregistre())
        SetFormModalResult(btOK, mrNone);
}

void TfrmProperty::btRemoveClick()
{
    const QModelIndex current = DBGridEtab->currentIndex();
    if (!current.isValid())
        return;
    // The row of the grid's model serves as the row of tbEtabs, and column 0 is ETABLISSEMENT_ID,
    // first in the select. The identifier is copied now, because RouvreEtablissements closes the
    // list before reading it again.
    const QString etab = TrimRight(tbEtabs->valueAt(current.row(), 0).toString());
    if (MessageDlgVek(QStringLiteral("Voulez-vous supprimer l'établissement %1 de votre préparation budgétaire ?")
                          .arg(etab),
                      mkConfirmation, TMsgDlgButtons(mbYes) | mbNo, 0, mbNo)
        != mrYes)
        return;
    // Decided before the deletion, since EtabCourant is emptied after it.
    const bool courant = etab == EtabCourant;
    try {
        // A document window that refuses to close keeps its establishment.
        if (courant && frmMain && !frmMain->FermeFenetres())
            return;
        // The deletion is the left operand, so it also runs for an establishment that is not the
        // current one. The globals and the main window's titles are emptied only when it returns
        // true for the current one, so that they no longer name an establishment just removed.
        if (FdmMain.SupprimeEtablissement(etab) && courant) {
            EtabCourant.clear();
            LibelleEtabCourant.clear();
            StatutEtabCourant = QChar();
            TypeSACDEtabCourant = QChar();
            IsEPCPEtabCourant = false;
            if (frmMain) {
                frmMain->SetEtab(QString());
                frmMain->SetLibelleEtab(QString());
            }
        }
        // Reached whichever value SupprimeEtablissement returned, so the grid shows again what the
        // table holds.
        RouvreEtablissements();
    } catch (const VekError &e) {
        LogError(QStringLiteral("Une erreur est surevenue sur la suppression de l'établissement %1.").arg(etab),
                 e.message());
        MsgError(QStringLiteral("Une erreur est surevenue sur la suppression de l'établissement %1.").arg(etab));
    }
}

int ShowProperty(TdmMain &dm, QWidget *parent)
{
    // The wait cursor covers the constructor, which reads the database, and is restored before
    // exec so that the user does not work in the dialog under it.
    WaitCursor wait;
    TfrmProperty dialog(dm, parent);
    wait.restore();
    return dialog.exec();
}
