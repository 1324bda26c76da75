/*
 * Runs the dialog for the options of the boarding service and the sub-category lists that depend
 * on them. The two follow different paths: sub-category changes go to FDonnees as they are made
 * and are kept or undone as a whole when the window closes, while the options stay in the widgets
 * until ShowPropertySAH hands them to its caller. Turning off an option whose lists hold rows asks
 * first, then deletes them. FLecture silences those questions while the stored options load, and
 * FTermine records that the changes have been settled, so that they are not undone a second time.
 */
#include "PropertySAH.h"

#include "DataSetModel.h"
#include "DialogLayout.h"
#include "DataModuleHelpers.h"
#include "HelpTopic.h"
#include "MavoDBGrid.h"
#include "NumberEdit.h"
#include "ProprietesSAHService.h"
#include "RadioGroup.h"
#include "SS_Cat_Lib_Etab.h"
#include "SS_Cat_Libelle.h"
#include "SousCategoriesSAH.h"
#include "ServerLog.h"
#include "SqlErrors.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"
#include "WindowFit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

using namespace DataModuleHelpers;

namespace {

const QString kDetailTable = QStringLiteral("Mise à jour de la table SOUS_CATEGORIES.");
const QString kEchecSuppression = QStringLiteral("Impossible de supprimer l'enregistrement dans SOUS_CATEGORIES.");
constexpr int kMaitresMin = 0;
constexpr int kMaitresMax = 99;

// First lines of the questions put by Confirme, which adds the warning about deletion common to
// them all.
const QString kInternat = QStringLiteral("Vous avez déjà saisi une(des) sous-catégorie(s) pour l'internat.");
const QString kDemiPensionExterne = QStringLiteral(
    "Vous avez déjà saisi une(des) sous-catégorie(s) pour la demi-pension à l'extérieur de l'établissement.");
const QString kDemiPension =
    QStringLiteral("Vous avez déjà saisi une(des) sous-catégorie(s) pour la demi-pension dans l'établissement.");
const QString kRepasVendus = QStringLiteral("Vous avez déjà saisi une(des) sous-catégorie(s) pour les repas vendus.");

// Drops the trailing blanks of a padded column, so that "O " compares equal to "O" and a lone
// blank becomes an empty string.
QString Flag(const DataField &field)
{
    return TrimRight(field.asString());
}

// 'S' for a rate or amount per sub-category, 'G' for a global amount, a
// blank for no choice.
QString CodeTauxMontant(const TRadioGroup *group)
{
    // An index of -1, nothing selected, falls to the default and is stored as a blank.
    switch (group->ItemIndex()) {
    case 0:
        return QStringLiteral("S");
    case 1:
        return QStringLiteral("G");
    default:
        return QStringLiteral(" ");
    }
}

// The reverse of CodeTauxMontant: "S" gives 0 and "G" gives 1. The blank stored for no choice
// reaches here trimmed to an empty string and gives -1 again.
int IndexTauxMontant(const QString &code)
{
    return code == u"S" ? 0 : code == u"G" ? 1 : -1;
}

} // namespace

TfrmPropertySAH::TfrmPropertySAH(TdmMain &dm, QWidget *parent)
    : QDialog(parent), FdmMain(dm), FDonnees(new SousCategoriesSAH(dm, this))
{
    setWindowTitle(QStringLiteral("Service annexe d'hébergement"));
    setProperty(kHelpContextProperty, kHelpGeneral);
    SetFormFont(this, PoliceEcran);
    pcSAH = new QTabWidget(this);
    tsGeneral = BuildGeneral();
    tsSS_Categories = BuildSousCategories();
    pcSAH->addTab(tsGeneral, QStringLiteral("Propriétés du SAH"));
    pcSAH->addTab(tsSS_Categories, QStringLiteral("Sous-catégories d'hébergement"));
    // Connected only after both tabs are in, because adding the first tab already changes the
    // current index and would run pcSAHChange too early.
    connect(pcSAH, &QTabWidget::currentChanged, this, &TfrmPropertySAH::pcSAHChange);
    BtOK = new TBoutonOK(this);
    BtCancel = new TBoutonAnnuler(this);
    BtHelp = new TBoutonAide(this);
    connect(BtOK, &QPushButton::clicked, this, &TfrmPropertySAH::BtOKClick);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcSAH);
    layout->addLayout(RightAlignedButtons({BtOK, BtCancel, BtHelp}));

    // Marks the point that RevientAuDebut returns to; it must come before the user can change a
    // sub-category, or cancelling could not undo that change.
    FDonnees->MarqueDebut();
    try {
        // The grids were built on data sets not yet opened here; MajListe needs them open to read
        // their columns and rows.
        FDonnees->OuvreListes();
        for (const QString &genre : SousCategoriesSAH::Genres())
            MajListe(genre);
        LoadOptions();
    } catch (...) {
        // When a constructor throws, the class's own destructor does not run, so the undo has to
        // be done here before the exception goes on to ShowPropertySAH.
        FTermine = true;
        FDonnees->RevientAuDebut();
        throw;
    }
    SizeToContents(this);
}

TfrmPropertySAH::~TfrmPropertySAH()
{
    // Nothing is left to undo once done() has settled the changes; otherwise the window is being
    // destroyed without having been closed through done().
    if (FTermine)
        return;
    // An exception leaving a destructor would end the program, so the database error is logged
    // here and goes no further.
    try {
        FDonnees->RevientAuDebut();
    } catch (const VekError &e) {
        LogError(QStringLiteral("KWEN : Annulation des sous-catégories impossible"), e.message());
    }
}

// --- Building ------------------------------------------------------------------

QWidget *TfrmPropertySAH::BuildGeneral()
{
    auto *page = new QWidget;
    // Builds one Yes/No box with its choice of rate or global amount, and hands the widgets back
    // through the reference parameters, which are the dialog's members.
    const auto ouiNon = [page](const QString &caption, QRadioButton *&oui, QRadioButton *&non, TRadioGroup *&group) {
        auto *box = new QGroupBox(caption, page);
        oui = new QRadioButton(QStringLiteral("&Oui"), box);
        non = new QRadioButton(QStringLiteral("&Non"), box);
        group = new TRadioGroup(QString(), {QStringLiteral("&Taux ou montant par sous-catégorie"),
                                            QStringLiteral("Montant &Global pour l'établissement")},
                                box);
        // "Oui" with the first choice is the starting state, and it is what remains when
        // LoadOptions finds no row or a flag that is neither O nor N. The handlers are not
        // connected yet, so setting it triggers nothing.
        oui->setChecked(true);
        group->SetItemIndex(0);
        auto *choix = new QVBoxLayout;
        choix->addWidget(oui);
        choix->addWidget(non);
        auto *layout = new QHBoxLayout(box);
        layout->addLayout(choix);
        layout->addWidget(group, 1);
        return box;
    };
    QGroupBox *gbFCSH = ouiNon(QStringLiteral("Cotisation au Fonds Commun du Service d'Hébergement"), rbYesCot_FCSH,
                               rbNoCot_FCSH, rgCot_FCSH);
    QGroupBox *gbRPI = ouiNon(QStringLiteral("Reversement à la collectivité territoriale (autre que FCSH)"),
                              rbYesPCPRI, rbNoPCPRI, rgPCPRI);
    // Listening to "Oui" alone is enough: the two buttons exclude each other, so choosing "Non"
    // toggles "Oui" off and runs the same handler.
    connect(rbYesCot_FCSH, &QRadioButton::toggled, this, &TfrmPropertySAH::rbCot_FCSHClick);
    connect(rbYesPCPRI, &QRadioButton::toggled, this, &TfrmPropertySAH::rbPCPRIClick);

    auto *gbPerception = new QGroupBox(QStringLiteral("Elèves internes"), page);
    rbYesINTERNAT = new QRadioButton(QStringLiteral("O&ui"), gbPerception);
    rbNoINTERNAT = new QRadioButton(QStringLiteral("No&n"), gbPerception);
    rbNoINTERNAT->setChecked(true);
    lNBMaitre = new QLabel(QStringLiteral("Nombre de &maîtres au pair"), gbPerception);
    edNBMAITRE = new TNumberEdit(gbPerception);
    edNBMAITRE->setObjectName(QStringLiteral("edNBMAITRE"));
    edNBMAITRE->SetDecimalCount(0);
    edNBMAITRE->SetNegativeAllowed(false);
    edNBMAITRE->SetValue(Montant());
    lNBMaitre->setBuddy(edNBMAITRE);
    SetEnabled({edNBMAITRE, lNBMaitre}, false);
    // A switch toggles both buttons, one off and one on. Each lambda reacts only to its own button
    // going on, so one switch runs one handler.
    connect(rbYesINTERNAT, &QRadioButton::toggled, this, [this](bool oui) {
        if (oui)
            rbYesINTERNATClick();
    });
    connect(rbNoINTERNAT, &QRadioButton::toggled, this, [this](bool non) {
        if (non)
            rbNoINTERNATClick();
    });
    connect(edNBMAITRE, &TNumberEdit::OnExit, this, &TfrmPropertySAH::edNBMAITREExit);
    auto *perception = new QHBoxLayout(gbPerception);
    perception->addWidget(rbYesINTERNAT);
    perception->addWidget(rbNoINTERNAT);
    perception->addStretch();
    perception->addWidget(lNBMaitre);
    perception->addWidget(edNBMAITRE);

    auto *gbCROISE = new QGroupBox(QStringLiteral("Hébergements croisés"), page);
    cbRECEPT = new QCheckBox(QStringLiteral("&Réception d'élèves d'autres établissements"), gbCROISE);
    cbENVOIE = new QCheckBox(QStringLiteral("&Envoi d'élèves vers d'autres établissements"), gbCROISE);
    cbENVTOUS = new QCheckBox(QStringLiteral("Envoi de l'ensemble des élè&ves"), gbCROISE);
    cbPCCPART = new QCheckBox(QStringLiteral("Partage des charges de &fonctionnement"), gbCROISE);
    // Starts in step with the unticked boxes they depend on; the handlers connected below keep
    // them in step afterwards.
    SetEnabled({cbENVTOUS, cbPCCPART}, false);
    connect(cbRECEPT, &QCheckBox::toggled, this, &TfrmPropertySAH::cbRECEPTClick);
    connect(cbENVOIE, &QCheckBox::toggled, this, &TfrmPropertySAH::cbENVOIEClick);
    connect(cbENVTOUS, &QCheckBox::toggled, this, &TfrmPropertySAH::cbENVTOUSClick);
    auto *croise = new QVBoxLayout(gbCROISE);
    for (QCheckBox *box : {cbRECEPT, cbENVOIE, cbENVTOUS, cbPCCPART})
        croise->addWidget(box);

    auto *gbRepas = new QGroupBox(QStringLiteral("Repas confectionnés"), page);
    cbREPACH = new QCheckBox(QStringLiteral("&Achat de repas"), gbRepas);
    cbPCREPACH = new QCheckBox(QStringLiteral("Partage des charge&s de fonctionnement"), gbRepas);
    cbREPFOU = new QCheckBox(QStringLiteral("Vente &de repas"), gbRepas);
    cbPCREPFOU = new QCheckBox(QStringLiteral("&Partage des charges de fonctionnement"), gbRepas);
    SetEnabled({cbPCREPACH, cbPCREPFOU}, false);
    connect(cbREPACH, &QCheckBox::toggled, this, &TfrmPropertySAH::cbREPACHClick);
    connect(cbREPFOU, &QCheckBox::toggled, this, &TfrmPropertySAH::cbREPFOUClick);
    auto *repas = new QGridLayout(gbRepas);
    repas->addWidget(cbREPACH, 0, 0);
    repas->addWidget(cbPCREPACH, 0, 1);
    repas->addWidget(cbREPFOU, 1, 0);
    repas->addWidget(cbPCREPFOU, 1, 1);

    auto *layout = new QVBoxLayout(page);
    for (QGroupBox *box : {gbFCSH, gbRPI, gbPerception, gbCROISE, gbRepas})
        layout->addWidget(box);
    layout->addStretch();
    return page;
}

QWidget *TfrmPropertySAH::BuildSousCategories()
{
    auto *page = new QWidget;
    // As the captions show, a code ending in 0 lists pupils housed in the establishment and one
    // ending in 1 those housed outside. The same codes key FListes and name the lists in FDonnees.
    gbInternat = GroupeListes(QStringLiteral("Internat"),
                              {{QStringLiteral("IN0"), QStringLiteral("Elèves constatés et hébergés dans l'établissement")},
                               {QStringLiteral("IN1"), QStringLiteral("Elèves constatés dans l'établissement et hébergés "
                                                                      "à l'extérieur")}});
    gbDemiPension = GroupeListes(QStringLiteral("Demi-pension dans l'établissement"),
                                 {{QStringLiteral("DF0"), QStringLiteral("Elèves au forfait")},
                                  {QStringLiteral("DT0"), QStringLiteral("Elèves hors forfait")}});
    gbDemiPensionExterne = GroupeListes(QStringLiteral("Demi-pension à l'extérieur de l'établissement"),
                                        {{QStringLiteral("DF1"), QStringLiteral("Elèves au forfait")},
                                         {QStringLiteral("DT1"), QStringLiteral("Elèves hors forfait")}});
    // The empty caption makes GroupeListes leave out the label, the box title saying enough.
    gbCommensaux = GroupeListes(QStringLiteral("Commensaux"), {{QStringLiteral("CM"), QString()}});
    gbRepasVendus = GroupeListes(QStringLiteral("Repas Vendus"), {{QStringLiteral("RP"), QString()}});
    // The groups the options call for stack from the top; the commensals and
    // the meals sold share the last row.
    auto *layout = new QVBoxLayout(page);
    for (QGroupBox *box : {gbInternat, gbDemiPension, gbDemiPensionExterne})
        layout->addWidget(box);
    auto *derniere = new QHBoxLayout;
    derniere->addWidget(gbCommensaux, 1);
    derniere->addWidget(gbRepasVendus, 1);
    layout->addLayout(derniere);
    layout->addStretch();
    return page;
}

QGroupBox *TfrmPropertySAH::GroupeListes(const QString &titre, const QList<std::pair<QString, QString>> &listes)
{
    auto *box = new QGroupBox(titre);
    QFont gras = box->font();
    gras.setBold(true);
    // A widget's font passes down to its children, so each column below is given the dialog's own
    // font again; otherwise labels and grids would turn bold along with the title.
    box->setFont(gras);
    auto *layout = new QHBoxLayout(box);
    for (const auto &[genre, caption] : listes) {
        // Label and grid share a widget of their own, so that PlaceGroupes can hide the whole list
        // through the grid's parentWidget(). Putting the grid straight into the box would make it
        // hide the entire group.
        auto *colonne = new QWidget(box);
        colonne->setFont(font());
        auto *vertical = new QVBoxLayout(colonne);
        vertical->setContentsMargins(0, 0, 0, 0);
        BuildListe(genre, caption, colonne);
        // BuildListe has just filled this entry, so it must be called before the label and the
        // grid are placed.
        QLabel *titre = FListes[genre].titre;
        titre->setWordWrap(true);
        // The label exists with the column as parent even when it has no text; outside the layout
        // it has to be hidden, or it would sit over the corner of the column.
        if (caption.isEmpty())
            titre->hide();
        else
            vertical->addWidget(titre);
        vertical->addWidget(FListes[genre].grille, 1);
        layout->addWidget(colonne, 1);
    }
    return box;
}

void TfrmPropertySAH::BuildListe(const QString &genre, const QString &titre, QWidget *parent)
{
    // The [] operator creates the entry on the first call; everything below fills it in place, and
    // the accessors further down read it.
    ListeSC &liste = FListes[genre];
    liste.titre = new QLabel(titre, parent);
    liste.modele = new DataSetModel(FDonnees->Liste(genre), this);
    liste.modele->setColumnTitle(QStringLiteral("LIBELLE"), QStringLiteral("Libellé"));
    liste.modele->setColumnTitle(QStringLiteral("ETABLISSEMENT"), QStringLiteral("Etablissement"));
    liste.grille = new TMavoDBGrid(parent);
    liste.grille->setObjectName(QStringLiteral("db") + genre);
    liste.grille->setModel(liste.modele);
    liste.grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liste.grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    liste.grille->setSelectionMode(QAbstractItemView::SingleSelection);
    liste.grille->verticalHeader()->hide();
    liste.grille->horizontalHeader()->setStretchLastSection(true);

    liste.menu = new QMenu(liste.grille);
    liste.menu->setObjectName(QStringLiteral("pmSS_cat_") + genre);
    liste.ajouter = liste.menu->addAction(QStringLiteral("&Ajouter..."));
    liste.ajouter->setShortcut(Qt::Key_Insert);
    liste.ajouter->setStatusTip(QStringLiteral("Ajouter une sous catégorie"));
    liste.modifier = liste.menu->addAction(QStringLiteral("&Modifier..."));
    liste.modifier->setStatusTip(QStringLiteral("Modification d'une sous catégorie"));
    liste.menu->setDefaultAction(liste.modifier);
    liste.supprimer = liste.menu->addAction(QStringLiteral("&Supprimer"));
    liste.supprimer->setShortcut(Qt::Key_Delete);
    liste.supprimer->setStatusTip(QStringLiteral("Suppression d'une sous catégorie"));
    for (QAction *action : {liste.ajouter, liste.modifier, liste.supprimer}) {
        // The grids all use the same Insert and Delete keys. With the widget context a key acts
        // only on the grid that has the focus; a wider context would make the shortcuts ambiguous.
        // The actions must also belong to the grid itself, not just to its menu, for this to work.
        action->setShortcutContext(Qt::WidgetShortcut);
        liste.grille->addAction(action);
    }
    // The code is captured by value, since the lambda outlives this call.
    connect(liste.ajouter, &QAction::triggered, this, [this, genre] { AjouteSousCategorie(genre); });
    connect(liste.modifier, &QAction::triggered, this, [this, genre] { ModifieSousCategorie(genre); });
    connect(liste.supprimer, &QAction::triggered, this, [this, genre] { SupprimeSousCategorie(genre); });
    connect(liste.grille, &QAbstractItemView::doubleClicked, this, [this, genre] { ModifieSousCategorie(genre); });
    liste.grille->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(liste.grille, &QWidget::customContextMenuRequested, this, [this, genre](const QPoint &pos) {
        const ListeSC &l = FListes[genre];
        // For a scrolling view the position is given relative to the viewport, so it is the
        // viewport that converts it to screen coordinates.
        l.menu->exec(l.grille->viewport()->mapToGlobal(pos));
    });
}

TMavoDBGrid *TfrmPropertySAH::Liste(const QString &genre) const
{
    // value() gives back a default entry for an unknown code and adds nothing to FListes, unlike
    // [], which also could not be used in a const method.
    return FListes.value(genre).grille;
}

QLabel *TfrmPropertySAH::TitreListe(const QString &genre) const
{
    return FListes.value(genre).titre;
}

QAction *TfrmPropertySAH::Ajouter(const QString &genre) const
{
    return FListes.value(genre).ajouter;
}

QAction *TfrmPropertySAH::Modifier(const QString &genre) const
{
    return FListes.value(genre).modifier;
}

QAction *TfrmPropertySAH::Supprimer(const QString &genre) const
{
    return FListes.value(genre).supprimer;
}

// --- Showing -------------------------------------------------------------------

void TfrmPropertySAH::showEvent(QShowEvent *event)
{
    // Brings the window up on the options, whichever tab was current before.
    pcSAH->setCurrentWidget(tsGeneral);
    QDialog::showEvent(event);
}

void TfrmPropertySAH::LoadOptions()
{
    // The options as stored: the boxes' handlers set what depends on them but
    // ask nothing and delete nothing.
    FLecture = true;
    // Clears the flag on each way out, including the early return below and an exception; left
    // set, it would silence the questions before deletions for the rest of the session.
    const auto finLecture = qScopeGuard([this] { FLecture = false; });
    SqlDataSet *sah = FDonnees->LitOptions();
    ClosedAfter closer(sah);
    // With no stored row the widgets keep the state BuildGeneral gave them.
    if (sah->isEmpty()) {
        SetEnabled({edNBMAITRE, lNBMaitre}, false);
        return;
    }
    // The two Yes/No boxes load the same way, so their columns and widgets are listed as data and
    // handled by one loop.
    const struct
    {
        const char *flag, *choix;
        QRadioButton *oui, *non;
        TRadioGroup *groupe;
    } reversements[] = {{"COT_FCSH", "FCSH_TXMT_GLOB", rbYesCot_FCSH, rbNoCot_FCSH, rgCot_FCSH},
                        {"PCPRI", "PCPRI_TXMT_GLOB", rbYesPCPRI, rbNoPCPRI, rgPCPRI}};
    for (const auto &r : reversements) {
        const QString flag = Flag(sah->field(QLatin1String(r.flag)));
        if (flag == u"O")
            r.oui->setChecked(true);
        else if (flag == u"N")
            r.non->setChecked(true);
        // The choice is read after the flag, because the toggle handler resets it. A flag N runs
        // the handler, which clears the choice to -1, and the stored code is then ignored; with O
        // and "G" the index goes from the default 0 to 1. In the other order a handler could
        // overwrite the stored choice.
        if (r.oui->isChecked())
            r.groupe->SetItemIndex(IndexTauxMontant(Flag(sah->field(QLatin1String(r.choix)))));
    }
    // Only O needs handling, since BuildGeneral checked "Non" beforehand.
    if (Flag(sah->field(QStringLiteral("INTERNAT"))) == u"O")
        rbYesINTERNAT->setChecked(true);
    edNBMAITRE->SetValue(Montant::fromUnits(sah->field(QStringLiteral("NBMAITRE")).asInteger()));
    SetEnabled({edNBMAITRE, lNBMaitre}, rbYesINTERNAT->isChecked());

    const auto coche = [sah](QCheckBox *box, const char *colonne) {
        box->setChecked(Flag(sah->field(QLatin1String(colonne))) == u"O");
    };
    coche(cbRECEPT, "RECEPT");
    coche(cbENVOIE, "ENVOIE");
    coche(cbENVTOUS, "ENVTOUS");
    coche(cbPCCPART, "PCCPART");
    // The toggle signals fire only when a box really changes, so the handlers are also called
    // directly to settle the dependent boxes. PCCPART is loaded after the three boxes it depends
    // on, because cbRECEPTClick unticks it while none of them is ticked.
    cbRECEPTClick();
    // A stored ENVTOUS without ENVOIE is unticked here, with no question since FLecture is set.
    cbENVOIEClick();
    coche(cbREPACH, "REPACH");
    coche(cbPCREPACH, "PCREPACH");
    // Run after both boxes are loaded: a sharing box stored as O without its parent ends up
    // unticked and disabled.
    cbREPACHClick();
    coche(cbREPFOU, "REPFOU");
    coche(cbPCREPFOU, "PCREPFOU");
    cbREPFOUClick();
}

void TfrmPropertySAH::pcSAHChange(int index)
{
    if (pcSAH->widget(index) != tsSS_Categories) {
        setProperty(kHelpContextProperty, kHelpGeneral);
        return;
    }
    // Worked out again at each visit to the tab, as the options may have changed on the other one
    // in the meantime.
    PlaceGroupes();
    setProperty(kHelpContextProperty, kHelpSousCategories);
    for (const QString &genre : {QStringLiteral("IN0"), QStringLiteral("DF0"), QStringLiteral("DF1"),
                                 QStringLiteral("CM")}) {
        // isVisibleTo looks only at what is hidden between the grid and the page, so the answer
        // does not depend on the page itself being on screen yet. CM comes last and is shown under
        // any options, so the search finds a list to focus.
        if (Liste(genre)->isVisibleTo(tsSS_Categories)) {
            Liste(genre)->setFocus();
            break;
        }
    }
}

// The groups the options call for.
void TfrmPropertySAH::PlaceGroupes()
{
    // With boarders, ENVOIE ticked and ENVTOUS not, all the groups for pupils show, with both
    // boarding lists. Ticking ENVTOUS as well leaves IN1 in the boarding group and the outside
    // half-board, and hides IN0, DF0 and DT0.
    const bool internes = rbYesINTERNAT->isChecked();
    const bool envoi = cbENVOIE->isChecked();
    const bool envoiTous = cbENVTOUS->isChecked();
    gbInternat->setVisible(internes);
    // The parent is the column made by GroupeListes, so the label goes with the grid while the
    // group box and its other list stay.
    Liste(QStringLiteral("IN0"))->parentWidget()->setVisible(!envoiTous);
    Liste(QStringLiteral("IN1"))->parentWidget()->setVisible(envoi);
    gbDemiPension->setVisible(!envoiTous);
    gbDemiPensionExterne->setVisible(envoi);
    gbRepasVendus->setVisible(cbREPFOU->isChecked());
    gbCommensaux->setVisible(true);
}

void TfrmPropertySAH::MajListe(const QString &genre)
{
    const ListeSC &liste = FListes[genre];
    SqlDataSet *donnees = FDonnees->Liste(genre);
    // The establishment matters only for lists of pupils housed elsewhere; for the others its
    // column stays hidden along with the technical ones.
    const QStringList montrees = SousCategoriesSAH::EstExterne(genre)
                                     ? QStringList{QStringLiteral("LIBELLE"), QStringLiteral("ETABLISSEMENT")}
                                     : QStringList{QStringLiteral("LIBELLE")};
    // Names are compared in capitals, so the case the database reports them in does not matter.
    // The hiding comes before the fitting below, which then deals with the columns in their final
    // state.
    for (int colonne = 0; colonne < donnees->fieldCount(); ++colonne)
        liste.grille->setColumnHidden(colonne, !montrees.contains(donnees->fieldInfo(colonne).name.toUpper()));
    FitColumnsToContents(liste.grille);
    const bool lignes = !donnees->isEmpty();
    // Without a row there is nothing to modify or delete; adding stays possible.
    liste.modifier->setEnabled(lignes);
    liste.supprimer->setEnabled(lignes);
    // The selection follows the data set's current position, and a negative one falls back to the
    // first row. Callers that reopen a list do so before coming here.
    if (lignes)
        liste.grille->selectRow(qMax(0, donnees->recNo()));
}

// --- Option rules ------------------------------------------------------------------

void TfrmPropertySAH::rbCot_FCSHClick()
{
    // Clearing the choice under "Non" makes Options return a blank code instead of one that no
    // longer applies; going back to "Oui" starts again from the first choice.
    rgCot_FCSH->SetItemIndex(rbYesCot_FCSH->isChecked() ? 0 : -1);
    rgCot_FCSH->setEnabled(rbYesCot_FCSH->isChecked());
}

void TfrmPropertySAH::rbPCPRIClick()
{
    rgPCPRI->SetItemIndex(rbYesPCPRI->isChecked() ? 0 : -1);
    rgPCPRI->setEnabled(rbYesPCPRI->isChecked());
}

void TfrmPropertySAH::rbYesINTERNATClick()
{
    SetEnabled({edNBMAITRE, lNBMaitre}, true);
}

void TfrmPropertySAH::rbNoINTERNATClick()
{
    // The button has already switched when this runs, so a refusal means switching it back. While
    // the options load nothing is asked.
    if (!FLecture && (!FDonnees->EstVide(QStringLiteral("IN0")) || !FDonnees->EstVide(QStringLiteral("IN1")))) {
        // The deletion is tried only after a yes, and a failed deletion brings "Oui" back just as
        // a refusal does, so the option does not contradict rows that are still there.
        if (!Confirme(kInternat) || !DeleteSousCategoriesSAH({QStringLiteral("IN0"), QStringLiteral("IN1")}))
            rbYesINTERNAT->setChecked(true);
    }
    // Tested again because the lines above may have gone back to "Oui", in which case the number
    // must be kept and stay editable.
    if (rbNoINTERNAT->isChecked()) {
        edNBMAITRE->SetValue(Montant());
        SetEnabled({edNBMAITRE, lNBMaitre}, false);
    }
}

void TfrmPropertySAH::edNBMAITREExit()
{
    // OK checks the number itself; leaving by "Annuler" or the help needs no check.
    const QWidget *vers = QApplication::focusWidget();
    if (!edNBMAITRE->isEnabled() || vers == BtOK || vers == BtCancel || vers == BtHelp)
        return;
    // The result is not needed here: on a wrong number the method has already warned and taken the
    // focus back.
    ControleNbMaitre();
}

bool TfrmPropertySAH::ControleNbMaitre()
{
    const Montant nombre = edNBMAITRE->Value();
    // The upper bound is written as strictly below 100, that is kMaitresMax + 1, and 0 is
    // accepted: 0 and 99 pass, 100 does not.
    if (nombre >= Montant::fromUnits(kMaitresMin) && nombre < Montant::fromUnits(kMaitresMax + 1))
        return true;
    MsgWarning(QStringLiteral("Le nombre de maîtres au pair doit être compris entre %1 et %2.")
                   .arg(kMaitresMin)
                   .arg(kMaitresMax));
    edNBMAITRE->setFocus();
    return false;
}

void TfrmPropertySAH::cbENVOIEClick()
{
    if (!cbENVOIE->isChecked()) {
        // Nothing is lost in these two cases: either the stored options are being loaded, or both
        // outside half-board lists are empty. The dependent box is simply unticked.
        if (FLecture || (FDonnees->EstVide(QStringLiteral("DF1")) && FDonnees->EstVide(QStringLiteral("DT1"))))
            cbENVTOUS->setChecked(false);
        else if (Confirme(kDemiPensionExterne)
                 && DeleteSousCategoriesSAH({QStringLiteral("DF1"), QStringLiteral("DT1")}))
            cbENVTOUS->setChecked(false);
        else
            cbENVOIE->setChecked(true);
    }
    cbENVTOUS->setEnabled(cbENVOIE->isChecked());
    // The sharing of costs depends on this box too, so its rule is applied again here.
    cbRECEPTClick();
}

void TfrmPropertySAH::cbRECEPTClick()
{
    // Sharing applies as soon as pupils are received or sent, so the handlers of all three boxes
    // come through this method.
    cbPCCPART->setEnabled(cbRECEPT->isChecked() || cbENVOIE->isChecked() || cbENVTOUS->isChecked());
    // Unticked as well as disabled, because Options reads the tick whether or not the box is
    // enabled.
    if (!cbPCCPART->isEnabled())
        cbPCCPART->setChecked(false);
}

void TfrmPropertySAH::cbENVTOUSClick()
{
    // Only ticking by the user can cost rows. When a refusal unticks the box, the signal comes
    // back here, finds it unticked and goes straight on to the sharing rule.
    if (cbENVTOUS->isChecked() && !FLecture) {
        if (!FDonnees->EstVide(QStringLiteral("IN0"))) {
            if (!Confirme(kInternat) || !DeleteSousCategoriesSAH({QStringLiteral("IN0"), QStringLiteral("IN1")}))
                cbENVTOUS->setChecked(false);
        } else if (!FDonnees->EstVide(QStringLiteral("DF0")) || !FDonnees->EstVide(QStringLiteral("DT0"))) {
            if (!Confirme(kDemiPension) || !DeleteSousCategoriesSAH({QStringLiteral("DF0"), QStringLiteral("DT0")}))
                cbENVTOUS->setChecked(false);
        }
    }
    cbRECEPTClick();
}

void TfrmPropertySAH::cbREPACHClick()
{
    if (!cbREPACH->isChecked())
        cbPCREPACH->setChecked(false);
    // Set after the untick, so that a sharing box is not left ticked and out of reach.
    cbPCREPACH->setEnabled(cbREPACH->isChecked());
}

void TfrmPropertySAH::cbREPFOUClick()
{
    if (!cbREPFOU->isChecked()) {
        // Same pattern as cbENVOIEClick: no question while loading or when there is nothing to
        // delete, and the box is ticked again after a refusal or a failed deletion.
        if (FLecture || FDonnees->EstVide(QStringLiteral("RP")))
            cbPCREPFOU->setChecked(false);
        else if (Confirme(kRepasVendus) && DeleteSousCategoriesSAH({QStringLiteral("RP")}))
            cbPCREPFOU->setChecked(false);
        else
            cbREPFOU->setChecked(true);
    }
    cbPCREPFOU->setEnabled(cbREPFOU->isChecked());
}

bool TfrmPropertySAH::Confirme(const QString &premiereLigne)
{
    // "Non" is given as the default button, so a hasty Enter does not delete the rows. Closing the
    // question without choosing "Oui" also counts as no.
    return MessageDlgVek(premiereLigne + QStringLiteral("\rSi vous décochez cette zone, les sous-catégories "
                                                        "correspondantes seront supprimées.\rValidez-vous votre "
                                                        "choix ? "),
                         mkConfirmation, TMsgDlgButtons(mbYes) | mbNo, 0, mbNo)
           == mrYes;
}

// --- Sub-categories --------------------------------------------------------------

bool TfrmPropertySAH::DeleteSousCategoriesSAH(const QStringList &genres)
{
    WaitCursor wait;
    // The lists are deleted one after the other and the first failure stops the run; those already
    // deleted stay so until the window is cancelled. An empty list of codes succeeds at once,
    // which SupprimeContradictions relies on.
    for (const QString &genre : genres) {
        try {
            FDonnees->SupprimeGenre(genre);
        } catch (const VekError &e) {
            // Puts the normal cursor back before the message, which waits for the user.
            wait.restore();
            LogError(kEchecSuppression, kDetailTable + QStringLiteral(" ") + e.message());
            MsgError(kEchecSuppression);
            return false;
        }
        // Each grid is refreshed straight after its own deletion, so what is shown stays right
        // even if a later one fails.
        MajListe(genre);
    }
    return true;
}

bool TfrmPropertySAH::SaisieSousCategorie(const QString &genre, int mode, QString &libelle, QString &etablissement,
                                          const std::function<bool(const QString &, const QString &)> &ecrit)
{
    // Lists of pupils housed elsewhere also ask for an establishment; for the others that argument
    // is left as it came. Mode is 0 when adding and 1 when modifying. The write is passed in as a
    // function for the input window to call.
    if (SousCategoriesSAH::EstExterne(genre))
        return ShowSS_Cat_Lib_Etab(mode, libelle, etablissement, this, ecrit) == mrOk;
    return ShowSS_Cat_Libelle(mode, libelle, this, ecrit) == mrOk;
}

bool TfrmPropertySAH::Ecrit(const std::function<void()> &ecriture, const QString &echec, const QString &succes)
{
    // Turns a database exception into false, with the message already shown, so that the input
    // window gets a plain answer. Success is logged only once the write has returned.
    try {
        ecriture();
    } catch (const VekError &erreur) {
        EchecEcriture(erreur, echec);
        return false;
    }
    LogInfo(succes, kDetailTable);
    return true;
}

void TfrmPropertySAH::EchecEcriture(const VekError &erreur, const QString &journal)
{
    // The cast gives null for an error that is not a database one, which then takes the general
    // path below.
    const auto *base = dynamic_cast<const DatabaseError *>(&erreur);
    // A label already in use is an ordinary input mistake: the user is told and nothing goes to
    // the error log.
    if (base && isDuplicateKey(*base)) {
        MsgWarning(QStringLiteral("Ce libellé existe déjà dans cette sous-catégorie ou dans une autre "
                                  "sous-catégorie."));
        return;
    }
    LogError(journal + erreur.message(), QStringLiteral("TfrmPropertySAH "));
    MsgError(QStringLiteral("Mise à jour de la Table impossible"));
}

// Returns -1 when no row is current or the list is empty; callers take any negative value as
// nothing to do.
int TfrmPropertySAH::IdCourant(const QString &genre) const
{
    const QModelIndex courant = Liste(genre)->currentIndex();
    SqlDataSet *donnees = FDonnees->Liste(genre);
    if (!courant.isValid() || donnees->isEmpty())
        return -1;
    // The model is set directly on the grid, so a grid row is also a data set row. Inserting a
    // sorting model between them would break this, and the same reading in the two methods that
    // modify and delete.
    return donnees->valueAt(courant.row(), donnees->columnOf(QStringLiteral("SOUS_CAT_ID"))).toInt();
}

void TfrmPropertySAH::AjouteSousCategorie(const QString &genre)
{
    QString libelle, etablissement;
    // Filled by the lambda when the insertion succeeds, then used to reopen the list on the new
    // row. Capturing by reference works because the lambda is only needed until the input window
    // returns.
    int id = -1;
    const auto insere = [&](const QString &l, const QString &e) {
        return Ecrit([&] { id = FDonnees->Insere(genre, l, e); },
                     QStringLiteral("Impossible d'insérer l'enregistrement dans SOUS_CATEGORIES: "),
                     QStringLiteral("Insertion de l'enregistrement dans SOUS_CATEGORIES réussie"));
    };
    if (!SaisieSousCategorie(genre, 0, libelle, etablissement, insere))
        return;
    FDonnees->Rouvre(genre, id);
    MajListe(genre);
}

void TfrmPropertySAH::ModifieSousCategorie(const QString &genre)
{
    const int id = IdCourant(genre);
    // Also covers a double click or a menu choice when no row is current.
    if (id < 0)
        return;
    SqlDataSet *donnees = FDonnees->Liste(genre);
    const int ligne = Liste(genre)->currentIndex().row();
    // The trailing blanks of padded columns are removed, or they would turn up in the input
    // fields.
    QString libelle = TrimRight(donnees->valueAt(ligne, donnees->columnOf(QStringLiteral("LIBELLE"))).toString());
    QString etablissement =
        TrimRight(donnees->valueAt(ligne, donnees->columnOf(QStringLiteral("ETABLISSEMENT"))).toString());
    const auto modifie = [&](const QString &l, const QString &e) {
        return Ecrit([&] { FDonnees->Modifie(id, genre, l, e); },
                     QStringLiteral("Impossible de modifier l'enregistrement dans SOUS_CATEGORIES: "),
                     QStringLiteral("Modification de l'enregistrement dans SOUS_CATEGORIES réussie"));
    };
    if (!SaisieSousCategorie(genre, 1, libelle, etablissement, modifie))
        return;
    // Reopened with the same identifier, so that the list comes back to the modified row wherever
    // its new label places it.
    FDonnees->Rouvre(genre, id);
    MajListe(genre);
}

void TfrmPropertySAH::SupprimeSousCategorie(const QString &genre)
{
    const int id = IdCourant(genre);
    if (id < 0)
        return;
    // The row that follows, or the one before the last: where the list goes
    // afterwards, whatever the answer.
    SqlDataSet *donnees = FDonnees->Liste(genre);
    const int ligne = Liste(genre)->currentIndex().row();
    // Worked out before the deletion, while the row numbers still hold. Of five rows, deleting row
    // 1 leads to row 2 and deleting row 4, the last, to row 3. A single row gives -1, and so the
    // identifier -1.
    const int voisine = ligne + 1 < donnees->recordCount() ? ligne + 1 : ligne - 1;
    const int idVoisine =
        voisine >= 0 ? donnees->valueAt(voisine, donnees->columnOf(QStringLiteral("SOUS_CAT_ID"))).toInt() : -1;
    if (MessageDlgVek(QStringLiteral("Confirmer la suppression de cette sous-catégorie?"), mkConfirmation,
                      TMsgDlgButtons(mbYes) | mbNo, 0, mbNo)
        == mrYes) {
        try {
            FDonnees->Supprime(id);
            LogInfo(QStringLiteral("Suppression de l'enregistrement dans SOUS_CATEGORIES réussie"), kDetailTable);
        } catch (const VekError &e) {
            // A failed deletion is reported but does not leave the method, so the list is still
            // read again below and shows what is really stored.
            LogError(kEchecSuppression, kDetailTable + QStringLiteral(" ") + e.message());
            MsgError(kEchecSuppression);
        }
    }
    // Failing to reread is only logged; the grid is then refreshed from whatever the data set
    // holds.
    try {
        FDonnees->Rouvre(genre, idVoisine);
    } catch (const VekError &e) {
        LogError(QStringLiteral("Impossible de relire les sous-catégories"), e.message());
    }
    MajListe(genre);
}

// --- OK and closing ------------------------------------------------------------------

void TfrmPropertySAH::BtOKClick()
{
    // OK can be triggered from the keyboard while the number field has the focus. Moving it makes
    // the field report its exit, and edNBMAITREExit lets that pass because the focus is on BtOK,
    // so the number is checked just once, below.
    BtOK->setFocus();
    const auto refuse = [this](const QString &premiere, const QString &seconde) {
        // Takes back the result attached to the button, so the window stays open for the user to
        // complete the lists.
        SetFormModalResult(BtOK, mrNone);
        MsgInfo(premiere + QStringLiteral("\r") + seconde);
    };
    const auto vides = [this](std::initializer_list<const char *> genres) {
        // True only when each of the listed codes is empty; one row in one of them is enough to
        // satisfy a rule.
        for (const char *genre : genres)
            if (!FDonnees->EstVide(QLatin1String(genre)))
                return false;
        return true;
    };
    // The rules form one chain, so the user sees a single message at a time, the first that
    // applies. For instance, with ENVOIE ticked, a row in IN1 alone satisfies the rule on pupils
    // sent out.
    if (edNBMAITRE->isEnabled() && !ControleNbMaitre())
        SetFormModalResult(BtOK, mrNone);
    else if (rbYesINTERNAT->isChecked() && vides({"IN0", "IN1"}))
        refuse(QStringLiteral("Vous n'avez pas saisi de sous-catégorie pour l'internat "),
               QStringLiteral("alors que vous gérez des internes."));
    else if (!rbYesINTERNAT->isChecked() && !cbENVTOUS->isChecked() && vides({"DF0", "DT0"}))
        refuse(QStringLiteral("Vous n'avez pas saisi de sous-catégorie pour la demi-pension dans l'établissement "),
               QStringLiteral("alors que vous gérez des élèves."));
    else if (cbENVOIE->isChecked() && vides({"DF1", "DT1", "IN1"}))
        refuse(QStringLiteral("Vous n'avez pas saisi de sous-catégorie pour les élèves hébergés à l'extérieur de "
                              "l'établissement "),
               QStringLiteral("alors que vous envoyez des élèves vers d'autres établissements."));
    else if (cbREPFOU->isChecked() && vides({"RP"}))
        refuse(QStringLiteral("Vous n'avez pas saisi de sous-catégorie pour les repas vendus "),
               QStringLiteral("alors que vous vendez des repas."));
}

// The sub-categories the options leave no place for. The commensals always
// have one.
bool TfrmPropertySAH::SupprimeContradictions()
{
    // Collects every list an option rules out, asking nothing, and so catches those the handlers
    // did not deal with, such as IN1 after ENVOIE is unticked. The result of the deletion decides
    // whether done() may go on.
    QStringList genres;
    if (!rbYesINTERNAT->isChecked())
        genres << QStringLiteral("IN0") << QStringLiteral("IN1");
    if (cbENVTOUS->isChecked())
        genres << QStringLiteral("IN0") << QStringLiteral("DF0") << QStringLiteral("DT0");
    if (!cbENVOIE->isChecked())
        genres << QStringLiteral("IN1") << QStringLiteral("DF1") << QStringLiteral("DT1");
    if (!cbREPFOU->isChecked())
        genres << QStringLiteral("RP");
    // The conditions overlap. Without boarders, with ENVOIE and ENVTOUS ticked and no meals sold,
    // the codes gathered are IN0, IN1, IN0, DF0, DT0 and RP; the second IN0 goes here, and the
    // empty lists just after.
    genres.removeDuplicates();
    genres.removeIf([this](const QString &genre) { return FDonnees->EstVide(genre); });
    return DeleteSousCategoriesSAH(genres);
}

// OK, Cancel, Escape and the window's close button all end here, which makes it the one place
// where the changes are kept or undone.
void TfrmPropertySAH::done(int result)
{
    // The changes are already settled, so a second call only closes the window.
    if (FTermine) {
        QDialog::done(result);
        return;
    }
    if (result == mrOk) {
        // Returning without calling QDialog::done keeps the window open with FTermine still false,
        // so the user can try again or cancel.
        if (!SupprimeContradictions())
            return;
        try {
            // Comes after the contradictory lists are removed, so that their deletion is kept
            // together with the rest.
            FDonnees->Garde();
        } catch (const VekError &e) {
            LogError(QStringLiteral("KWEN : Enregistrement des sous-catégories impossible"), e.message());
            MsgError(QStringLiteral("Impossible d'enregistrer les sous-catégories."));
            return;
        }
    } else {
        // Unlike a failed save, a failed undo does not hold the window open: the user is told and
        // it closes all the same.
        try {
            FDonnees->RevientAuDebut();
        } catch (const VekError &e) {
            LogError(QStringLiteral("KWEN : Annulation des sous-catégories impossible"), e.message());
            MsgError(QStringLiteral("Impossible d'annuler les modifications des sous-catégories."));
        }
    }
    // Set before closing, so that the destructor does not undo what has just been kept.
    FTermine = true;
    QDialog::done(result);
}

TOptionsSAH TfrmPropertySAH::Options() const
{
    // Read from the widgets alone, so the window must still exist, though it may already be
    // closed. The values are consistent because the handlers clear the boxes that depend on an
    // unticked one.
    TOptionsSAH o;
    o.CotFCSH = BoolToON(rbYesCot_FCSH->isChecked());
    o.FCSHTxMtGlob = CodeTauxMontant(rgCot_FCSH);
    o.PCPRI = BoolToON(rbYesPCPRI->isChecked());
    o.PCPRITxMtGlob = CodeTauxMontant(rgPCPRI);
    o.Internat = BoolToON(rbYesINTERNAT->isChecked());
    // An amount is a whole number of 1/kScale units, so the division gives back the number itself,
    // dropping any fraction: 3 is held as 3 * kScale and returns 3.
    o.NbMaitre = int(edNBMAITRE->Value().raw() / Montant::kScale);
    o.Recept = BoolToON(cbRECEPT->isChecked());
    o.Envoie = BoolToON(cbENVOIE->isChecked());
    o.EnvTous = BoolToON(cbENVTOUS->isChecked());
    o.PCCPart = BoolToON(cbPCCPART->isChecked());
    o.RepAch = BoolToON(cbREPACH->isChecked());
    o.PCRepAch = BoolToON(cbPCREPACH->isChecked());
    o.RepFou = BoolToON(cbREPFOU->isChecked());
    o.PCRepFou = BoolToON(cbPCREPFOU->isChecked());
    return o;
}

bool ShowPropertySAH(TdmMain &dm, QWidget *parent, TOptionsSAH &options)
{
    // Declared outside the try block so that the window outlives it; the block covers only the
    // opening, where the constructor can throw.
    std::unique_ptr<TfrmPropertySAH> fenetre;
    try {
        fenetre = std::make_unique<TfrmPropertySAH>(dm, parent);
    } catch (const VekError &e) {
        LogError(QStringLiteral("KWEN : Ouverture des propriétés du SAH impossible"), e.message());
        MsgError(QStringLiteral("Impossible d'ouvrir les propriétés du Service Annexe d'Hébergement.\r")
                 + FilterMessage(e.message()));
        return false;
    }
    // On any other result options is left as the caller passed it; true means it has been replaced
    // and the sub-categories have been kept.
    if (fenetre->exec() != mrOk)
        return false;
    options = fenetre->Options();
    return true;
}
