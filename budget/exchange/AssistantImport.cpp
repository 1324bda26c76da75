/*
 * Guides the user through choosing an establishment and its migration options, then stores those
 * choices in the settings under VEK\MIGRATE. AllerA is the centre: it records the page in FPage,
 * shows it and runs its entry step, while the button handlers merely choose the next page. The
 * chosen establishment is fixed in FEtab on entering Installation, and the options check and the
 * final save both use that copy. FTermine marks a wizard that may close without the confirmation
 * asked by done().
 */
#include "AssistantImport.h"

#include "DataSetGridLink.h"
#include "DataSetModel.h"
#include "DialogLayout.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "KeyRegistry.h"
#include "MavoDBGrid.h"
#include "MessageVek.h"
#include "RadioGroup.h"
#include "SqlDataSet.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"
#include "UdmMgrVuloMy.h"
#include "VekError.h"
#include "WaitCursor.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

using DataModuleHelpers::LogError;

namespace {

const QString kMigration = QStringLiteral("Migration");
const QString kDetailAssistant = QStringLiteral("Assistant migration");

// The switch has no default, so a compiler can warn when a new page lacks a help number; the final
// 0 covers values outside the enum.
int AideDe(TfrmAssistImport::TPage page)
{
    switch (page) {
    case TfrmAssistImport::Accueil: return 171;
    case TfrmAssistImport::Etablissement: return 173;
    case TfrmAssistImport::Installation: return 174;
    case TfrmAssistImport::Options: return 175;
    case TfrmAssistImport::Fin: return 176;
    }
    return 0;
}

QLabel *Texte(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

TfrmAssistImport::TfrmAssistImport(TdmMain &dm, TdmMigrateVuloMy &source, QWidget *parent)
    : QDialog(parent), FdmMain(dm), FSource(source)
{
    setObjectName(QStringLiteral("frmAssistImport"));
    SetFormFont(this, PoliceEcran);
    nbPages = new QStackedWidget(this);
    nbPages->setObjectName(QStringLiteral("nbPages"));

    auto *accueil = NouvellePage(Accueil, QStringLiteral("Bienvenue dans l'assistant de migration"));
    accueil->layout()->addWidget(
        Texte(QStringLiteral("Cet assistant va vous guider pour récupérer le budget de l'exercice en cours, "
                             "établissement par établissement. Cette étape est obligatoire pour préparer un nouveau "
                             "budget."),
              accueil));
    ConstruitEtablissement(NouvellePage(Etablissement, QStringLiteral("Choix de l'établissement")));
    ConstruitInstallation(NouvellePage(Installation, QStringLiteral("Options d'installation")));
    ConstruitOptions(NouvellePage(Options, QStringLiteral("Options de migration")));
    ConstruitFin(NouvellePage(Fin, QStringLiteral("Fin de l'assistant")));

    BtPrevious = new TBoutonPrecedent(this);
    BtPrevious->setText(QStringLiteral("&Précédent"));
    BtNext = new TBoutonSuivant(this);
    BtCancel = new TBoutonAnnuler(this);
    BtCancel->setText(QStringLiteral("A&nnuler"));
    BtHelp = new TBoutonAide(this);
    connect(BtNext, &QPushButton::clicked, this, &TfrmAssistImport::BtNextClick);
    connect(BtPrevious, &QPushButton::clicked, this, &TfrmAssistImport::BtPreviousClick);

    auto *ligne = new QFrame(this);
    ligne->setFrameShape(QFrame::HLine);
    ligne->setFrameShadow(QFrame::Sunken);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(nbPages, 1);
    layout->addWidget(ligne);
    layout->addLayout(RightAlignedButtons({BtPrevious, BtNext, BtCancel, BtHelp}));
    resize(560, 400);

    // Page 4 shows the installation as it is.
    cbNomenclature->setChecked(IsNomenclatureRef);
    // The position of the letter is the radio index, so "MDTE" must keep the order of the choices
    // built in ConstruitInstallation. For example "T" gives 2, the TOM entry.
    rgTerritoire->SetItemIndex(QStringLiteral("MDTE").indexOf(CodeMetropole));
    edDecimales->setText(FdmMain.GetNbDecimalesStr());
    // Comes last because AllerA needs the pages, the buttons and the labels to exist.
    AllerA(Accueil);
}

// Adds the page to the stack and its identifier to FPages in the same call, so both lists share
// their positions and AllerA can turn a TPage into a stack index. Adding a widget to nbPages by
// another way would shift them apart.
QWidget *TfrmAssistImport::NouvellePage(TPage page, const QString &titre)
{
    auto *widget = new QWidget(nbPages);
    auto *layout = new QVBoxLayout(widget);
    auto *heading = new QLabel(titre, widget);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    nbPages->addWidget(widget);
    FPages.append(page);
    return widget;
}

void TfrmAssistImport::ConstruitEtablissement(QWidget *page)
{
    DBGridEtab = new TMavoDBGrid(page);
    DBGridEtab->setObjectName(QStringLiteral("DBGridEtab"));
    auto *link = new DataSetGridLink(DBGridEtab, FSource.qrEtabMy);
    link->Model()->setColumnTitle(QStringLiteral("ETABLISSEMENT_ID"), QStringLiteral("Numéro"));
    link->Model()->setColumnTitle(QStringLiteral("PATRONYME"), QStringLiteral("Nom"));
    DBGridEtab->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEtab->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEtab->horizontalHeader()->setStretchLastSection(true);
    DBGridEtab->verticalHeader()->hide();
    // Hidden again each time rows are shown, since the query is opened later, on entry to the
    // page. The index counts from 0 and depends on the column order of the query.
    connect(link, &DataSetGridLink::rowsShown, this, [this] {
        DBGridEtab->setColumnHidden(2, true);   // TYPE_SACD
    });
    // Moving through the grid refreshes the tick and the Next button. The signal can also come
    // while the query is being reopened, which FChargement filters out.
    connect(FSource.qrEtabMy, &SqlDataSet::currentRowChanged, this, &TfrmAssistImport::LigneChange);
    cbDejaMigre = new QCheckBox(QStringLiteral("Cet établissement a déjà été migré."), page);
    cbDejaMigre->setObjectName(QStringLiteral("cbDejaMigre"));
    // The box reports a state and must not be changed by the user. Blocking mouse and focus does
    // this without the greyed look of a disabled control.
    cbDejaMigre->setAttribute(Qt::WA_TransparentForMouseEvents);
    cbDejaMigre->setFocusPolicy(Qt::NoFocus);
    lbPatienterEtab = new QLabel(QStringLiteral("Veuillez patienter..."), page);
    lbPatienterEtab->hide();
    page->layout()->addWidget(Texte(QStringLiteral("Choisissez l'établissement dont le budget est à récupérer."), page));
    page->layout()->addWidget(DBGridEtab);
    page->layout()->addWidget(cbDejaMigre);
    page->layout()->addWidget(lbPatienterEtab);
}

void TfrmAssistImport::ConstruitInstallation(QWidget *page)
{
    cbNomenclature = new QCheckBox(QStringLiteral("Utilisation des nomenclatures de référence"), page);
    rgTerritoire = new TRadioGroup(QStringLiteral("Territoire"),
                                   {QStringLiteral("Métropole"), QStringLiteral("DOM (Département d'Outre Mer)"),
                                    QStringLiteral("TOM (Territoire d'Outre Mer)"), QStringLiteral("Etranger")},
                                   page);
    edDecimales = new QLineEdit(page);
    edDecimales->setReadOnly(true);
    // These controls show the current installation for information; Terminer saves none of them.
    for (QWidget *control : {static_cast<QWidget *>(cbNomenclature), static_cast<QWidget *>(rgTerritoire)})
        control->setEnabled(false);
    auto *decimales = new QHBoxLayout;
    decimales->addWidget(new QLabel(QStringLiteral("Nombre de décimales de la monnaie locale"), page));
    decimales->addWidget(edDecimales);
    // The cast holds because NouvellePage gives each page a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    layout->addWidget(cbNomenclature);
    layout->addWidget(rgTerritoire);
    layout->addLayout(decimales);
    layout->addStretch();
}

void TfrmAssistImport::ConstruitOptions(QWidget *page)
{
    cbConstantes = new QCheckBox(QStringLiteral("Constantes"), page);
    cbCodeGestion = new QCheckBox(QStringLiteral("Codes de gestion"), page);
    cbSousCategories = new QCheckBox(QStringLiteral("Sous-catégories d'hébergement"), page);
    lbSousCategories = Texte(QStringLiteral("Reprend les sous-catégories du service annexe d'hébergement de "
                                            "l'établissement."),
                             page);
    // Default choices. The first two stay as the user leaves them, while EntreeOptions sets the
    // sub-categories box from its check.
    for (QCheckBox *box : {cbConstantes, cbCodeGestion, cbSousCategories})
        box->setChecked(true);
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    layout->addWidget(cbConstantes);
    layout->addWidget(Texte(QStringLiteral("Reprend l'adresse, les autorités, le nombre de membres du conseil "
                                           "d'administration et les établissements rattachés."),
                            page));
    layout->addWidget(cbCodeGestion);
    layout->addWidget(Texte(QStringLiteral("Reprend tous les codes de gestion de l'établissement, et non seulement "
                                           "ceux que son budget utilise."),
                            page));
    layout->addWidget(cbSousCategories);
    layout->addWidget(lbSousCategories);
    layout->addStretch();
}

void TfrmAssistImport::ConstruitFin(QWidget *page)
{
    lbTerminer = Texte(QStringLiteral("Cliquez sur Terminer pour effectuer le traitement."), page);
    lbEchec = Texte(QStringLiteral("Migration impossible. La comptabilité budgétaire n'est pas installée correctement."),
                    page);
    lbPatienter = Texte(QStringLiteral("Veuillez patienter..."), page);
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    // All three start hidden, and EntreeOptions decides which one is shown.
    for (QLabel *label : {lbTerminer, lbEchec, lbPatienter}) {
        label->hide();
        layout->addWidget(label);
    }
    layout->addStretch();
}

// --- Navigation --------------------------------------------------------------

void TfrmAssistImport::Titre(const QString &complement)
{
    // Both markers are replaced in one call, so a percent sign inside the complement is not taken
    // for a marker. With "- [12]" the title reads "Assistant Migration - [12]".
    setWindowTitle(QStringLiteral("Assistant %1 %2").arg(kMigration, complement));
}

void TfrmAssistImport::AllerA(TPage page)
{
    // Set before the entry step runs, because LigneChange ignores calls made while FPage is not
    // Etablissement.
    FPage = page;
    nbPages->setCurrentIndex(int(FPages.indexOf(page)));
    setProperty(kHelpContextProperty, AideDe(page));
    BtPrevious->setEnabled(page != Accueil);
    BtNext->setText(page == Fin ? QStringLiteral("&Terminer") : QStringLiteral("&Suivant"));
    switch (page) {
    case Accueil:
        Titre(QString());
        BtNext->setEnabled(true);
        // Going back to the start drops the earlier choice, so no establishment is held until one
        // is picked again.
        FEtab.clear();
        break;
    case Etablissement: EntreeEtablissement(); break;
    case Installation:
        // The choice is copied here, on leaving the grid page. Later steps use FEtab and no longer
        // depend on the current row of the query.
        FEtab = FSource.EtabSelectionne();
        Titre(QStringLiteral("- [%1]").arg(FEtab));
        break;
    case Options: EntreeOptions(); break;
    case Fin: break;
    }
    // Placed after the switch so that the wait label goes away whichever way EntreeEtablissement
    // returns, errors included.
    lbPatienterEtab->hide();
}

void TfrmAssistImport::BtNextClick()
{
    switch (FPage) {
    case Accueil: AllerA(Etablissement); break;
    case Etablissement: AllerA(Installation); break;
    case Installation: AllerA(Options); break;
    case Options: AllerA(Fin); break;
    case Fin: Terminer(); break;
    }
}

void TfrmAssistImport::BtPreviousClick()
{
    switch (FPage) {
    case Accueil: break;
    case Etablissement: AllerA(Accueil); break;
    case Installation: AllerA(Etablissement); break;
    case Options: AllerA(Installation); break;
    case Fin: AllerA(Options); break;
    }
}

void TfrmAssistImport::EntreeEtablissement()
{
    Titre(QString());
    FEtab.clear();
    cbDejaMigre->setChecked(false);
    // An open connection is reused. If connecting fails, Next is disabled but Previous still
    // works, and coming back to this page tries again.
    if (!FSource.IsConnected() && !FSource.ConnexionSource()) {
        BtNext->setEnabled(false);
        return;
    }
    WaitCursor wait;
    lbPatienterEtab->show();
    try {
        // The row is followed once the grid shows it, below.
        FChargement = true;
        // Closing first forces a fresh read of the list on each entry to the page.
        FSource.qrEtabMy->close();
        FSource.qrEtabMy->open();
        FChargement = false;
    } catch (const VekError &) {
        // The flag must be cleared on the failure path too. Left set, it would make LigneChange
        // return early on every later row change.
        FChargement = false;
        FSource.qrEtabMy->close();
        wait.restore();
        LogError(QStringLiteral("KWEN : Impossible d'ouvrir la table ETABLISSSEMENT"), kDetailAssistant);
        BtNext->setEnabled(false);
        return;
    }
    DBGridEtab->setFocus();
    // Row changes during the opening were ignored, so the first row is handled by this direct
    // call, which also sets the Next button.
    LigneChange();
}

// The grid's row: an establishment already migrated cannot be chosen again.
void TfrmAssistImport::LigneChange()
{
    // Leaves the tick and the button alone while the list is loading, when it is closed, or when
    // another page is current.
    if (FChargement || !FSource.qrEtabMy->isOpen() || FPage != Etablissement)
        return;
    const bool migre = FSource.dsEtabVudUridChange();
    cbDejaMigre->setChecked(migre);
    // Next needs both a row not yet migrated and a non-empty identifier, so an empty selection
    // cannot lead to the following pages.
    BtNext->setEnabled(!migre && !FSource.EtabSelectionne().isEmpty());
}

void TfrmAssistImport::EntreeOptions()
{
    // Next stays off during the check and comes back only if it succeeds, so Fin cannot be reached
    // with an establishment that did not pass.
    BtNext->setEnabled(false);
    lbTerminer->hide();
    lbEchec->hide();
    lbPatienter->show();
    WaitCursor wait;
    bool sah = false;
    // Gives its verdict as the return value and sets sah by reference; sah starts false and counts
    // only together with Reussi.
    const TdmMigrateVuloMy::TControle controle = FSource.ControleEtablissement(FEtab, sah);
    wait.restore();
    lbPatienter->hide();
    // A refusal ends the whole wizard. FTermine is set and the base done() is called directly, so
    // the user is not asked to confirm leaving.
    if (controle == TdmMigrateVuloMy::TControle::Refuse) {
        FTermine = true;
        QDialog::done(mrCancel);
        return;
    }
    const bool reussi = controle == TdmMigrateVuloMy::TControle::Reussi;
    // Sub-categories need both a successful check and sah. With Reussi and sah false, the box is
    // unticked and greyed while Next is still enabled.
    cbSousCategories->setChecked(reussi && sah);
    cbSousCategories->setEnabled(reussi && sah);
    lbSousCategories->setEnabled(reussi && sah);
    BtNext->setEnabled(reussi);
    lbTerminer->setVisible(reussi);
    lbEchec->setVisible(!reussi);
}

void TfrmAssistImport::Terminer()
{
    try {
        // Tested before the pointer is dereferenced just below, so a missing settings file stops
        // the save before anything is written.
        if (!FdmMain.KeyIniFile)
            throw FileError(QStringLiteral("Aucun fichier de paramètres n'est ouvert."));
        TKeyIniFile &settings = *FdmMain.KeyIniFile;
        // Selects the key that the following WriteValue calls write under, so it has to come
        // before them.
        settings.SetKey(QStringLiteral("VEK\\MIGRATE"));
        settings.WriteValue(QStringLiteral("DOS\\Windows"), QStringLiteral(" Windows"));
        settings.WriteValue(QStringLiteral("EtabToMigrate"), FEtab);
        settings.WriteValue(QStringLiteral("CodeGestion"), BoolToON(cbCodeGestion->isChecked()));
        settings.WriteValue(QStringLiteral("Constante"), BoolToON(cbConstantes->isChecked()));
        settings.WriteValue(QStringLiteral("SousCategories"), BoolToON(cbSousCategories->isChecked()));
        // Done after the options are written: if one of those writes throws, the migrated mark is
        // left as it was. The identifier goes through EtabBudget first.
        FdmMain.SetMigrated(TdmMigrateVuloMy::EtabBudget(FEtab), false);
    } catch (const VekError &e) {
        MsgError(DataModuleHelpers::ErreursLog);
        LogError(QStringLiteral("KWEN : Enregistrement des options de migration impossible"), e.message());
        // The wizard also ends after a failed save, with mrCancel, so the caller does not receive
        // an establishment whose options were not stored.
        FTermine = true;
        QDialog::done(mrCancel);
        return;
    }
    FTermine = true;
    QDialog::done(mrOk);
}

// Escape and the window's close button reach this override through QDialog::reject(). Unless
// FTermine is set, the user must confirm, with No as the default, and returning without calling
// the base keeps the dialog open.
void TfrmAssistImport::done(int result)
{
    if (!FTermine
        && MessageDlgVek(QStringLiteral("Quitter l'assistant de %1 avant de terminer l'opération en cours ?").arg(kMigration),
                         mkConfirmation, mbYes | mbNo, 0, mbNo)
               != mrYes)
        return;
    // mrOk passes only when FTermine is set; an accept arriving earlier, once confirmed, is
    // reported as mrCancel.
    QDialog::done(result == mrOk && FTermine ? mrOk : mrCancel);
}

int ShowAssistImport(TdmMain &dm, TdmMigrateVuloMy &source, QString &Etab, QWidget *parent)
{
    TfrmAssistImport wizard(dm, source, parent);
    const int result = wizard.exec();
    // Etab is overwritten in both cases, so after a cancel the caller gets an empty string rather
    // than its previous value.
    Etab = result == mrOk ? wizard.EtabChoisi() : QString();
    return result;
}
