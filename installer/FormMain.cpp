/*
 * Drives an installation as a row of pages: welcome, kind, list, summary and run. SuivantClick
 * moves on only when PageValide accepts the current page, and that check does the work between
 * pages: it loads the parameters, asks for drives, fills the list and writes the summary. Choices
 * live in the catalogue's entries; the list widget merely mirrors them, with FRemplissage telling
 * the code's own changes from the user's. InstallerClick runs the session, then quits, walks back
 * for another one, or stays on the log when the run failed.
 */
#include "FormMain.h"

#include "FormDetail.h"
#include "FormParamGroupe.h"
#include "FormParamInstall.h"
#include "FormSelectDriveParam.h"
#include "FramesAssistant.h"
#include "MessageVek.h"
#include "UListAppliPelrick.h"
#include "UParamInstall.h"
#include "UTools.h"
#include "VekError.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

QString str(const char *text) { return QString::fromUtf8(text); }

const QColor kJauneClair(255, 255, 179);

struct TexteType
{
    const char *commentaire;
    const char *destination;
};

// The comment of each kind and the words of the list page's comment.
TexteType TextesDuType(int kind)
{
    switch (kind) {
    case tiServeur:
        return {"Ce type d'installation copiera sur le serveur l'ensemble des fichiers nécessaires au bon fonctionnement "
                "des applications exécutées en mode réseau sur les postes clients.",
                "le serveur"};
    case tiClient:
        return {"Ce type d'installation copiera le strict minimum des fichiers nécessaires au bon fonctionnement des "
                "logiciels installés sur ce poste.\n\r\n\rL'utilisation des logiciels installés nécessitera que le poste "
                "soit correctement connecté au réseau de l'établissement et que le serveur hébergeant les fichiers soit "
                "accessible.",
                "ce poste client"};
    case tiMonoposte:
        return {"Ce type d'installation copiera l'ensemble des fichiers nécessaires au bon fonctionnement des logiciels "
                "installés sur ce poste.\n\r\n\rL'utilisation des logiciels installés ne nécessitera pas de connexion au "
                "réseau de l'établissement.",
                "ce poste"};
    // Reached for tiAdministrateur: KindClick asks for texts only once TesteServeurMySQL has
    // accepted the kind, and that refuses unknown ones.
    default:
        return {"Ce type d'installation copiera l'ensemble des fichiers nécessaires au bon fonctionnement des outils "
                "d'administration du Ministère de l'Dranvel.\n\r\n\rL'utilisation de ces applications sera réservée aux "
                "seuls utilisateurs ayant le profil \"Administrateur\".",
                "ce poste administrateur"};
    }
}

// Draws an item on its group's colour, with a black line closing each group.
class DelegueListe : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Set by RemplitListe to mark the last row of each group and read by paint.
    static constexpr int RoleFinGroupe = Qt::UserRole + 1;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem copy = option;
        if (!(option.state & QStyle::State_Selected))
            painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>());
        copy.backgroundBrush = Qt::NoBrush;
        QStyledItemDelegate::paint(painter, copy, index);
        // Drawn after the item so that nothing covers it, from the left edge of the view: with a
        // right edge at 299 the line is 300 pixels wide.
        if (index.data(RoleFinGroupe).toBool())
            painter->fillRect(QRect(0, option.rect.bottom(), option.rect.right() + 1, 1), Qt::black);
    }
};

} // namespace

// When set, replaces the print dialog of ImprimerClick; returning false cancels the printing. It
// is static, so shared by every window of this class.
std::function<bool(QPrinter &)> TFormMain::ChoixImprimante;

TFormMain::TFormMain(QWidget *parent)
    : QDialog(parent), FParametresPrincipaux(std::make_unique<TParamInstall>()),
      FParametresSession(FParametresPrincipaux.get())
{
    // The window comes first: the catalogue is handed the log box of the run page.
    ConstruitFenetre();
    FCatalogue = std::make_unique<TListAppliPelrick>(FParametresPrincipaux.get(), FrameSuivi->RichEditLog);
    FCatalogue->SetParametresSession(FParametresSession);
    // An unreadable catalogue is reported but does not stop the constructor; the window still goes
    // on to the welcome page.
    if (!FCatalogue->LitCatalogue(QDir::current().filePath(str("Catalogue/catalog.inf"))))
        MessageDlgVek(FCatalogue->Message, mkError, mbOK);
    ConnecteCatalogue();
    FStandaloneSeul = FCatalogue->CatalogueMonoposte();
    // With a standalone-only catalogue the click runs KindClick as a user's would, including the
    // test for a local MySQL server, so the catalogue and its handlers must be ready by now.
    if (FStandaloneSeul)
        FrameKind->SpeedButtonMonoposte->click();
    AffichePage(PageWelcome);
}

TFormMain::~TFormMain() = default;

void TFormMain::ConstruitFenetre()
{
    setWindowTitle(str("Installation - Vek MySQL"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    auto *layout = new QVBoxLayout(this);
    FPages = new QStackedWidget(this);
    FrameWelcome = new TFrameWelcome(FPages);
    FrameKind = new TFrameInstallKind(FPages);
    FrameList = new TFrameListAppli(FPages);
    FrameResume = new TFrameResume(FPages);
    FrameSuivi = new TFrameSuiviInstall(FPages);
    // The order of insertion gives each page its index in FPages, so it must match the Page
    // constants given to AffichePage.
    for (QWidget *page : std::initializer_list<QWidget *>{FrameWelcome, FrameKind, FrameList, FrameResume, FrameSuivi})
        FPages->addWidget(page);
    layout->addWidget(FPages, 1);

    auto *bar = new QHBoxLayout;
    BoutonParametres = new QPushButton(str("Paramètres"), this);
    BoutonImprimer = new QPushButton(str("&Imprimer"), this);
    BoutonPrecedent = new QPushButton(str("< &Précédent"), this);
    BoutonSuivant = new QPushButton(str("&Suivant >"), this);
    BoutonInstaller = new QPushButton(str("&Installer"), this);
    BoutonAnnuler = new QPushButton(str("&Annuler"), this);
    BoutonFermer = new QPushButton(str("&Fermer"), this);
    bar->addWidget(BoutonParametres);
    bar->addWidget(BoutonImprimer);
    bar->addStretch();
    for (QPushButton *button : {BoutonPrecedent, BoutonSuivant, BoutonInstaller, BoutonAnnuler, BoutonFermer})
        bar->addWidget(button);
    for (QPushButton *button : {BoutonParametres, BoutonImprimer, BoutonPrecedent, BoutonInstaller, BoutonFermer})
        button->hide();
    BoutonSuivant->setDefault(true);
    layout->addLayout(bar);
    setFixedSize(720, 520);
    // On an available area of 1920 by 1040 at the origin, the centres are (959, 519) and (359,
    // 259), so the window goes to (600, 260).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(BoutonSuivant, &QPushButton::clicked, this, &TFormMain::SuivantClick);
    connect(BoutonPrecedent, &QPushButton::clicked, this, &TFormMain::PrecedentClick);
    connect(BoutonInstaller, &QPushButton::clicked, this, &TFormMain::InstallerClick);
    connect(BoutonAnnuler, &QPushButton::clicked, this, &TFormMain::AnnulerClick);
    connect(BoutonFermer, &QPushButton::clicked, this, &TFormMain::Quitte);
    connect(BoutonImprimer, &QPushButton::clicked, this, &TFormMain::ImprimerClick);
    connect(BoutonParametres, &QPushButton::clicked, this, &TFormMain::ParametresClick);
    connect(FrameKind->Groupe, &QButtonGroup::buttonClicked, this, &TFormMain::KindClick);
    FrameList->CheckListBox->setItemDelegate(new DelegueListe(FrameList->CheckListBox));
    connect(FrameList->CheckListBox, &QListWidget::currentRowChanged, this, &TFormMain::ListeClick);
    connect(FrameList->CheckListBox, &QListWidget::itemChanged, this, &TFormMain::ListeItemChange);
    connect(FrameList->CheckBoxExpert, &QCheckBox::toggled, this, &TFormMain::RemplitListe);
    connect(FrameList->BoutonDetail, &QPushButton::clicked, this, &TFormMain::DetailClick);
}

void TFormMain::ConnecteCatalogue()
{
    // A detail window wraps this handler while it is open and calls it first, so both windows show
    // the code.
    FCatalogue->OnEtsChoisi = [this] {
        FrameList->LabelCodeEts->setText(FCatalogue->CodeEtsChoisi());
        FrameList->PanelEts->show();
        ListeClick();
    };
    FCatalogue->OnEtsEfface = [this] {
        FrameList->LabelCodeEts->clear();
        FrameList->PanelEts->hide();
    };
    FCatalogue->OnMessage = [this](const QString &text) {
        if (ModeExpert())
            MessageDlgVek(text, mkInformation, mbOK);
    };
}

bool TFormMain::ModeExpert() const { return FrameList->CheckBoxExpert->isChecked(); }

void TFormMain::SetModeExpert(bool on) { FrameList->CheckBoxExpert->setChecked(on); }

TAppliPelrick *TFormMain::EntreeListee(int row) const
{
    // Null for no current row (-1) and for the row after the last, which RemplitListe asks for
    // when it looks ahead.
    return row >= 0 && row < FListees.size() ? FListees[row] : nullptr;
}

// --- Pages and buttons ----------------------------------------------------------

void TFormMain::AffichePage(int index)
{
    // An index outside the pages changes nothing, so a step back from the first page (-1) stays
    // there.
    if (index < 0 || index >= NbPages)
        return;
    FPages->setCurrentIndex(index);
    FPage = index;
    // There is no way back by button from the run page; InstallerClick does it itself for a new
    // session.
    BoutonPrecedent->setVisible(index >= 1 && index != PageSuivi);
    BoutonSuivant->setVisible(index != NbPages - 1 && index != PageResume);
    BoutonInstaller->setVisible(index == PageResume);
    BoutonInstaller->setDefault(index == PageResume);
    BoutonSuivant->setDefault(index != PageResume);
    BoutonParametres->setVisible(index == PageList && TypeInstall != tiClient);
    // Close and print appear only when InstallerClick shows them after a failed run; every page
    // change sets them back.
    BoutonAnnuler->setVisible(true);
    BoutonFermer->setVisible(false);
    BoutonImprimer->setVisible(false);
}

void TFormMain::SuivantClick()
{
    // A refusal leaves the page as it is. The check may open windows and load parameters, so it is
    // more than a test.
    if (!PageValide())
        return;
    AffichePage(FPage + 1);
    // The kind page is passed over when it validates; when it does not, it
    // stays on screen with the reason shown.
    if (FStandaloneSeul && FPage == PageKind && PageValide())
        AffichePage(FPage + 1);
}

void TFormMain::PrecedentClick()
{
    AffichePage(FPage - 1);
    if (FStandaloneSeul && FPage == PageKind)
        AffichePage(FPage - 1);
}

bool TFormMain::PageValide()
{
    switch (FPage) {
    case PageKind:
        return ValideKind();
    case PageList:
        // With nothing chosen the button does nothing, without a message.
        if (FCatalogue->NbComposantsSelectionnes() == 0)
            return false;
        // Written on leaving the list, so the summary follows the latest choices.
        RemplitResume();
        return true;
    default:
        return true;
    }
}

bool TFormMain::ValideKind()
{
    if (!FrameKind->Groupe->checkedButton())
        return false;
    // The order matters: drives are asked for and saved through the catalogue after it has been
    // given the session's parameters.
    if (!ChargeParametres() || !DemandeUnites())
        return false;
    RemplitListe();
    if (TypeInstall == tiServeur)
        FrameList->LabelTitre->setText(str("Installation du serveur ") + FParametresSession->HostIBServer + str(" (") +
                                       FParametresSession->HostPlateforme + u')');
    return true;
}

void TFormMain::AnnulerClick()
{
    // On the run page nothing closes: the first confirmed click sets Arret, later ones merely say
    // that the request is noted.
    if (FPage == PageSuivi) {
        if (FCatalogue->Arret)
            MessageDlgVek(str("Demande prise en compte, le programme termine la tâche en cours"), mkInformation, mbOK);
        else if (MessageDlgVek(str("Souhaitez-vous réellement interrompre le traitement ?"), mkConfirmation,
                               mbYes | mbNo) == mrYes)
            FCatalogue->Arret = true;
        return;
    }
    if (MessageDlgVek(str("L'installation des applications du ministère de\r\nl'Dranvel n'est pas terminée.\r\n\r\n"
                          "Etes-vous certain de vouloir quitter le programme ?"),
                      mkConfirmation, mbYes | mbNo, 0, mbNo) == mrYes)
        Quitte();
}

void TFormMain::reject()
{
    // The program ending closes its windows: decided already, nothing is asked again.
    if (FFin)
        QDialog::reject();
    // The cancel key: "&Fermer" when it shows, else "&Annuler".
    else if (BoutonFermer->isVisible())
        Quitte();
    else if (BoutonAnnuler->isVisible())
        AnnulerClick();
}

void TFormMain::Quitte()
{
    // Set before the callback: closing windows may call reject, which then ends the dialog instead
    // of asking again.
    FFin = true;
    if (OnQuitte)
        OnQuitte();
    else
        done(QDialog::Accepted);
}

void TFormMain::ImprimerClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(str("Déroulement de la session d'installation"));
    if (ChoixImprimante) {
        if (!ChoixImprimante(printer))
            return;
    } else {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    FrameSuivi->RichEditLog->document()->print(&printer);
}

void TFormMain::ParametresClick()
{
    const bool local = TypeInstall == tiMonoposte || TypeInstall == tiAdministrateur;
    TFormParamInstall dialog(this, local ? 3 : 4, FParametresSession, FParametresPrincipaux.get());
    dialog.exec();
}

// --- The kind page --------------------------------------------------------------

QToolButton *TFormMain::BoutonDuType(int kind) const
{
    switch (kind) {
    case tiServeur:
        return FrameKind->SpeedButtonServeur;
    case tiClient:
        return FrameKind->SpeedButtonClient;
    case tiMonoposte:
        return FrameKind->SpeedButtonMonoposte;
    default:
        return FrameKind->SpeedButtonAdmin;
    }
}

void TFormMain::KindClick()
{
    int kind = -1;
    for (int candidate : {int(tiClient), int(tiMonoposte), int(tiAdministrateur), int(tiServeur)})
        if (BoutonDuType(candidate)->isChecked()) {
            kind = candidate;
            break;
        }
    if (kind < 0)
        return;
    QToolButton *button = BoutonDuType(kind);
    // A second click on the current kind keeps the choices. The label is compared as well because
    // a refused kind clears it while TypeInstall keeps its old value: after server, then a refused
    // standalone, server must be taken anew.
    if (TypeInstall == kind && FrameKind->LabelType->text() == button->text())
        return;
    if (!TesteServeurMySQL(kind)) {
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // for a moment. With no button checked, ValideKind then refuses to go on.
        FrameKind->Groupe->setExclusive(false);
        button->setChecked(false);
        FrameKind->Groupe->setExclusive(true);
        FrameKind->LabelType->clear();
        FrameKind->LabelCommentaire->setText(str("Sélectionnez un type d'installation"));
        return;
    }
    // Choices made for the former kind do not carry over; the establishment code is dropped as
    // well, at the end.
    FCatalogue->SetEtatTous(0);
    TypeInstall = TTypeInstall(kind);
    FrameKind->LabelType->setText(button->text());
    FrameList->LabelTitre->setText(button->text());
    const TexteType texts = TextesDuType(kind);
    FrameKind->LabelCommentaire->setText(str(texts.commentaire));
    FrameList->LabelCommentaire->setText(str("Veuillez sélectionner ci-dessous les modules à installer sur @@@.")
                                             .replace(str("@@@"), str(texts.destination)));
    FCatalogue->EffaceCodeEts();
}

bool TFormMain::TesteServeurMySQL(int kind)
{
    QString error;
    // Only the standalone kind is tested for a MySQL server on this machine; these three pass at
    // once.
    if (kind == tiServeur || kind == tiClient || kind == tiAdministrateur)
        return true;
    if (kind != tiMonoposte) {
        error = str("(TestMySQLServerInstalled) Type d'installation inconnu");
    } else if (TAppliPelrick *localMy = FCatalogue->ParNom(str("LocalMy")); !localMy) {
        error = str("Le fichier de configuration LocalMy.inf est obligatoire pour la description de la signature du "
                    "serveur MySQL 5.0.45.");
    } else {
        // The file named by the LocalMy entry's signature must exist. If the entry also gives a
        // version, the registry must hold exactly the same text; without one the file is enough.
        bool installe = QFileInfo::exists(CheminHote(localMy->SignatureExpansee()));
        if (installe && !localMy->Version.isEmpty()) {
            try {
                installe = ExpandRegistryTags(str("{reg:HKLM\\SOFTWARE\\MySQL AB\\MySQL Server 5.0, Version}")) ==
                           localMy->Version;
            } catch (const std::exception &) {
                installe = false;
            }
        }
        if (!installe)
            error = str("Le serveur MySQL 5.0.45 n'est pas installé.\r\nVeuillez contacter le service d'assistance pour "
                        "obtenir des instructions d'installation et relancer l'outil.");
    }
    if (error.isEmpty())
        return true;
    MessageDlgVek(error, mkError, mbOK);
    return false;
}

bool TFormMain::ChargeParametres()
{
    // Every refusal is thrown as a VekError and ends in the one handler below, which shows its
    // text and returns false. Other exceptions pass through.
    try {
        FParametresAdmin.reset();
        QString premier, second;
        switch (TypeInstall) {
        case tiServeur:
        case tiClient:
            premier = ChoixUniteReseau();
            break;
        case tiMonoposte:
            premier = ChoixDisqueLocal();
            break;
        case tiAdministrateur:
            // An administrator installation takes two drives: the first gives the main parameters,
            // the second those of the session. The second is not asked for when the first is
            // missing.
            premier = ChoixUniteReseau();
            if (!premier.isEmpty())
                second = ChoixUniteReseau();
            break;
        default:
            throw VekError(str("(Load Param) Type d'installation inconnu"));
        }
        if (premier.isEmpty() || (TypeInstall == tiAdministrateur && second.isEmpty()))
            throw VekError(str("Impossible de déterminer l'unité du fichier de paramètres"));
        if (TypeInstall == tiClient && ChoixDisqueLocal().isEmpty())
            throw VekError(str("Impossible de déterminer l'unité locale du fichier de paramètres"));
        if (!FParametresPrincipaux->LitDepuisUnite(premier))
            throw VekError(FParametresPrincipaux->Message);
        FParametresSession = FParametresPrincipaux.get();
        if (TypeInstall == tiAdministrateur) {
            FParametresAdmin = std::make_unique<TParamInstall>();
            if (!FParametresAdmin->LitDepuisUnite(second))
                throw VekError(FParametresAdmin->Message);
            FParametresSession = FParametresAdmin.get();
        }
        // Handed over on every load, as FParametresSession may now point to another object, and
        // before the catalogue is asked for CodeEts.
        FCatalogue->SetParametresSession(FParametresSession);
        // Only an empty SourceMDP is filled, from the catalogue's establishment code, and written
        // to the file at once; a failed write refuses the page.
        if (EstVide(FParametresSession->SourceMDP)) {
            FParametresSession->SourceMDP = FCatalogue->CodeEts();
            if (EstVide(FParametresSession->SourceMDP))
                throw VekError(str("Aucun code établissement renseigné pour changer le mot de passe de SYSDBA"));
            if (!FParametresSession->EcritFichier())
                throw VekError(str("Echec de l'enregistrement du code établissement principal"));
        }
        return true;
    } catch (const VekError &error) {
        MessageDlgVek(error.message(), mkError, mbOK);
        return false;
    }
}

bool TFormMain::DemandeUnites()
{
    bool demande = false;
    for (int i = 0; i < FCatalogue->Count(); ++i) {
        TAppliPelrick *entree = FCatalogue->Items(i);
        // Tools, entries without components or group, and groups that already have a drive are
        // passed over. Two entries of one group thus lead to one question once the first answer
        // has set Unite.
        if (entree->EstOutil || entree->NbComposants() == 0 || !entree->Groupe || entree->Groupe->Unite)
            continue;
        DemandeUniteGroupe(*entree->Groupe);
        demande = true;
    }
    if (!demande)
        return true;
    // A failed write is told: the drives chosen would otherwise be lost unseen.
    try {
        FCatalogue->EnregistreParametres();
        return true;
    } catch (const VekError &error) {
        MessageDlgVek(error.message(), mkError, mbOK);
        return false;
    }
}

// --- The list page --------------------------------------------------------------

void TFormMain::RemplitListe()
{
    // Ticks, flags and colours set on items raise itemChanged; the flag keeps ListeItemChange from
    // taking them for the user's.
    FRemplissage = true;
    QListWidget *list = FrameList->CheckListBox;
    list->clear();
    FListees.clear();
    const QColor fenetre = palette().color(QPalette::Window);
    const QColor infoBulle = QToolTip::palette().color(QPalette::ToolTipBase);
    const void *groupePrecedent = nullptr;
    QColor couleur;
    for (int i = 0; i < FCatalogue->Count(); ++i) {
        TAppliPelrick *entree = FCatalogue->Items(i);
        // Tools show in expert mode only; GDB_SVG and entries without components are never listed.
        // FListees keeps the entries listed, so row n of the widget is FListees[n], not the
        // catalogue's nth entry.
        if ((entree->EstOutil && !ModeExpert()) || entree->Nom == QLatin1String("GDB_SVG") || entree->NbComposants() == 0)
            continue;
        // An entry of an unknown group is a group of its own, in the window's colour.
        const void *groupe = entree->Groupe ? static_cast<const void *>(entree->Groupe) : entree;
        // A new group takes the colour the last one did not have: the first gets the tooltip
        // colour, the second light yellow, the third the tooltip colour again. Entries without a
        // group leave the alternation as it is.
        if (entree->Groupe && groupe != groupePrecedent) {
            couleur = FListees.isEmpty() || couleur != infoBulle ? infoBulle : kJauneClair;
            entree->Groupe->Couleur = couleur;
        }
        auto *item = new QListWidgetItem(entree->NomAffiche(), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setBackground(entree->Groupe ? entree->Groupe->Couleur : fenetre);
        FListees.append(entree);
        groupePrecedent = groupe;
    }
    for (int row = 0; row < FListees.size(); ++row) {
        const TAppliPelrick *suivante = EntreeListee(row + 1);
        const void *groupe = FListees[row]->Groupe ? static_cast<const void *>(FListees[row]->Groupe) : FListees[row];
        // A line closes a group at the last row, after an entry without group and where the next
        // row's group differs: for groups A, A, B it falls on the second and third rows.
        const bool fin = !suivante || !FListees[row]->Groupe || suivante->Groupe != groupe;
        list->item(row)->setData(DelegueListe::RoleFinGroupe, fin);
    }
    // Runs over the whole catalogue, so required and recommended entries are selected even when
    // not listed. It runs on each refill, hence also when expert mode is toggled.
    for (int i = 0; i < FCatalogue->Count(); ++i) {
        TAppliPelrick *entree = FCatalogue->Items(i);
        if (entree->InstallObligatoire() || entree->InstallConseillee())
            entree->SetEtat(1);
    }
    FRemplissage = false;
    ListeClick();
    // Called after the flag is lowered: it raises and lowers the same flag itself, and would end
    // the protection early if called inside the fill.
    RafraichitEtats();
}

void TFormMain::RafraichitEtats()
{
    FRemplissage = true;
    // Comes first because it may change states the rows below then show.
    FCatalogue->DeselectionneInvalides();
    for (int row = 0; row < FListees.size(); ++row) {
        TAppliPelrick *entree = FListees[row];
        QListWidgetItem *item = FrameList->CheckListBox->item(row);
        const int etat = entree->Etat();
        // State 0 is unchecked, 1 checked and any other value partly chosen, shown as the middle
        // state.
        item->setCheckState(etat == 0 ? Qt::Unchecked : etat == 1 ? Qt::Checked : Qt::PartiallyChecked);
        // A locked tool is greyed out while chosen, so it cannot be unticked; at state 0 the lock
        // does not stop it from being ticked.
        const bool actif = entree->EstSelectionnable() && !(etat != 0 && entree->OutilVerrouille());
        item->setFlags(actif ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
    }
    FRemplissage = false;
    FrameList->CheckListBox->viewport()->update();
    MajNombre();
}

void TFormMain::ListeClick()
{
    TAppliPelrick *entree = EntreeListee(FrameList->CheckListBox->currentRow());
    if (!entree) {
        FrameList->MemoDescription->clear();
        FrameList->BoutonDetail->hide();
    } else {
        FrameList->MemoDescription->setPlainText(entree->Description());
        FrameList->BoutonDetail->setVisible(ModeExpert() && entree->NbComposants() > 1);
        FrameList->BoutonDetail->setEnabled(entree->EstSelectionnable());
    }
    MajNombre();
}

void TFormMain::ListeItemChange(QListWidgetItem *item)
{
    if (FRemplissage)
        return;
    TAppliPelrick *entree = EntreeListee(FrameList->CheckListBox->row(item));
    if (!entree)
        return;
    const Qt::CheckState state = item->checkState();
    // The reverse of the mapping in RafraichitEtats, which then reloads every row since one choice
    // may affect others.
    entree->SetEtat(state == Qt::Unchecked ? 0 : state == Qt::Checked ? 1 : 2);
    RafraichitEtats();
}

void TFormMain::MajNombre()
{
    const TAppliPelrick *entree = EntreeListee(FrameList->CheckListBox->currentRow());
    // isVisibleTo ignores whether the page itself is on screen, which matters because ValideKind
    // fills the list before AffichePage shows it.
    if (FrameList->BoutonDetail->isVisibleTo(FrameList) && entree && entree->NbComposants() >= 2)
        FrameList->LabelNombre->setText(
            Pluriel(entree->NbComposantsSelectionnes(), str("composant@ sélectionné@ sur ")) +
            QString::number(entree->NbComposants()));
    else
        FrameList->LabelNombre->clear();
    FrameList->LabelTaille->setText(FCatalogue->TailleSelection());
}

void TFormMain::DetailClick()
{
    const int row = FrameList->CheckListBox->currentRow();
    TAppliPelrick *entree = EntreeListee(row);
    if (!entree)
        return;
    {
        // The inner block destroys the window before the refresh, so that the catalogue has its
        // own OnEtsChoisi back by then.
        TFormDetail detail(*entree, this);
        // The window hears only of codes chosen while it is open; one chosen earlier is copied in
        // here.
        if (FrameList->PanelEts->isVisibleTo(FrameList)) {
            detail.LabelCodeEts->setText(FrameList->LabelCodeEts->text());
            detail.PanelEts->show();
        }
        detail.exec();
    }
    RafraichitEtats();
}

// --- The summary ----------------------------------------------------------------

namespace {

enum class Style { Titre, Ligne, Element, Detail, Blanc };

void Paragraphe(QTextCursor &cursor, Style style, const QString &text)
{
    QTextBlockFormat block;
    QTextCharFormat chars;
    chars.setFontWeight(style == Style::Titre || style == Style::Element ? QFont::Bold : QFont::Normal);
    block.setIndent(0);
    block.setLeftMargin(style == Style::Ligne || style == Style::Element ? 10 : style == Style::Detail ? 20 : 0);
    // A new document already has one empty block, used by the first paragraph; a break there would
    // leave a blank line on top.
    if (!cursor.atStart())
        cursor.insertBlock();
    if (style == Style::Element) {
        QTextListFormat bullet;
        bullet.setStyle(QTextListFormat::ListDisc);
        bullet.setIndent(1);
        cursor.setBlockFormat(block);
        cursor.createList(bullet);
    } else {
        cursor.setBlockFormat(block);
    }
    cursor.setCharFormat(chars);
    cursor.insertText(style == Style::Blanc ? str(" ") : text);
}

} // namespace

void TFormMain::RemplitResume()
{
    QTextEdit *edit = FrameResume->RichEditResume;
    edit->clear();
    QTextCursor cursor(edit->document());
    Paragraphe(cursor, Style::Titre, str("Type d'installation :"));
    Paragraphe(cursor, Style::Ligne, FrameKind->LabelType->text());
    Paragraphe(cursor, Style::Blanc, {});
    if (!FCatalogue->CodeEtsVide()) {
        Paragraphe(cursor, Style::Titre, str("Etablissement concerné par cette session d'installation :"));
        Paragraphe(cursor, Style::Ligne, FCatalogue->CodeEtsChoisi());
        Paragraphe(cursor, Style::Blanc, {});
    }
    Paragraphe(cursor, Style::Titre, str("Applications à installer :"));
    for (int i = 0; i < FCatalogue->Count(); ++i) {
        TAppliPelrick *entree = FCatalogue->Items(i);
        // Only state 0 is left out, so a partly chosen entry (state 2) appears too.
        if (entree->Etat() == 0)
            continue;
        Paragraphe(cursor, Style::Element, entree->NomAffiche());
        if (!entree->EstOutil) {
            if (entree->Groupe)
                Paragraphe(cursor, Style::Detail, str("Unité : ") + entree->Groupe->GetUnite() + u'\\');
            Paragraphe(cursor, Style::Detail, str("Détail : ") + entree->ListeSelection());
        }
        Paragraphe(cursor, Style::Blanc, {});
    }
    Paragraphe(cursor, Style::Blanc, {});
    edit->moveCursor(QTextCursor::Start);
}

// --- The session ----------------------------------------------------------------

void TFormMain::InstallerClick()
{
    // Moves from the summary to the run page before the work starts, so that AnnulerClick treats a
    // click as a request to stop.
    SuivantClick();
    FrameSuivi->Animation->show();
    // A stop asked for in an earlier session would otherwise still be set for this one.
    FCatalogue->Arret = false;
    const bool reussie = FCatalogue->Installe();
    FrameSuivi->Animation->hide();
    if (!reussie) {
        MessageDlgVek(str("La session d'installation n'a pas abouti.\r\n\r\nConsulter les log pour plus d'informations"),
                      mkError, mbOK);
        // The user stays on the log, able to print it; close replaces cancel and quits without a
        // question.
        BoutonFermer->show();
        BoutonImprimer->show();
        BoutonAnnuler->hide();
        return;
    }
    if (MessageDlgVek(str("Installation terminée.\r\n\r\nVoulez-vous relancer une autre session d'installation ?"),
                      mkConfirmation, mbYes | mbNo) != mrYes) {
        Quitte();
        return;
    }
    // Another session starts with nothing selected and no establishment code; the kind stays
    // chosen.
    FCatalogue->SetEtatTous(0);
    FCatalogue->EffaceCodeEts();
    // Back page by page; with a standalone-only catalogue the kind page is
    // passed over, so the walk ends on the welcome page.
    while (FPage > PageKind) {
        const int avant = FPage;
        PrecedentClick();
        // Ends the walk if a step back did not lower the page, which would otherwise loop for
        // ever.
        if (FPage >= avant)
            break;
    }
}
