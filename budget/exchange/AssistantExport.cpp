/*
 * Leads the user through the export of the prepared budget in four pages and ends by writing a
 * zip. Suivant() drives it: leaving page 0 runs the checks, which settle whether the budget is
 * provisional or executory and whether the agreement page comes next; the last page starts
 * ExportBudget(). Provisoire then decides the pages, the texts and the files exported. The files
 * are written one by one through Etape(), which skips the rest after a failure, and ExportOK,
 * NbErreurs and FAnnule carry the outcome to the point where the zip is made or withheld. The
 * closing functions open the wizard and register it with the application's commands.
 */
#include "AssistantExport.h"

#include "AssistantExportKelvar.h"
#include "CommandRegistry.h"
#include "ExchangeServices.h"
#include "ExportReadiness.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "Main.h"
#include "MessageVek.h"
#include "ServiceUnavailable.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UdmExport.h"
#include "UdmMain.h"
#include "UdmPrintBudget.h"
#include "ViewNewBudget.h"
#include "WaitCursor.h"
#include "WindowsPath.h"
#include "ZipTransfert.h"

#include <QDateEdit>
#include <QShowEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace DataModuleHelpers;

namespace {

const QString kDetail = QStringLiteral("Assistant exportation");
// AllerPage() indexes this by page number, so it needs one entry per page, in page order: page 2
// takes 186.
constexpr int kAides[] = {181, 182, 186, 183};

QLabel *Texte(const QString &texte, QWidget *parent, bool gras = false)
{
    auto *label = new QLabel(texte, parent);
    label->setWordWrap(true);
    if (gras) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// The capitals are for display only; the checks and the export use EtabCourant as it stands.
QLineEdit *EditEtab(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(EtabCourant.toUpper(), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TfrmAssistExport::TfrmAssistExport(TdmMain &dm, TdmExport &exportation, QWidget *parent)
    : ExportWizard(parent), FdmMain(dm), FExport(exportation)
{
    setObjectName(QStringLiteral("frmAssistExport"));
    setWindowTitle(QStringLiteral("Assistant d'exportation du budget"));

    QWidget *p0 = nbPages->widget(0);
    QVBoxLayout *l0 = PageLayout(0);
    l0->addWidget(Texte(QStringLiteral("Cet assistant va vous guider pour transférer le budget préparé vers la "
                                       "comptabilité budgétaire du nouvel exercice."), p0, true));
    lbTransfertProvExec = Texte({}, p0, true);
    l0->addWidget(lbTransfertProvExec);
    l0->addWidget(Texte(QStringLiteral("Etablissement sélectionné"), p0));
    edsEtab = EditEtab(p0, "edsEtab");
    l0->addWidget(edsEtab);
    l0->addWidget(Texte(QStringLiteral("Sélectionnez le répertoire de destination"), p0));
    // This is only a proposal: the user may type or browse to another folder, and ExportBudget()
    // reads the field when it starts.
    edFolder = new QLineEdit(WindowsPath::join(DossierInstall, QStringLiteral("TRANSF\\%1\\Kwen").arg(EtabCourant)), p0);
    edFolder->setObjectName(QStringLiteral("edFolder"));
    btParcourir = new QPushButton(QStringLiteral("P&arcourir..."), p0);
    // Qt makes push buttons in a dialog auto-default, so Enter typed in the folder field could
    // otherwise open the folder choice.
    btParcourir->setAutoDefault(false);
    auto *ligne = new QHBoxLayout;
    ligne->addWidget(edFolder, 1);
    ligne->addWidget(btParcourir);
    l0->addLayout(ligne);
    l0->addStretch();

    QWidget *p1 = nbPages->widget(1);
    QVBoxLayout *l1 = PageLayout(1);
    l1->addWidget(Texte(QStringLiteral("Saisie des dates de l'accord de la Collectivité de rattachement et de "
                                       "l'autorité académique."), p1, true));
    dtCOL = new QDateEdit(p1);
    dtCOL->setObjectName(QStringLiteral("dtCOL"));
    dtACA = new QDateEdit(p1);
    dtACA->setObjectName(QStringLiteral("dtACA"));
    // The titles go through fromUtf8 because of their accents, and the buddy link makes the &
    // shortcut of each label move to its date.
    for (auto [date, titre] : {std::pair{dtCOL, "&Collectivité de rattachement"}, {dtACA, "&Autorité académique"}}) {
        date->setCalendarPopup(true);
        auto *label = new QLabel(QString::fromUtf8(titre), p1);
        label->setBuddy(date);
        l1->addWidget(label);
        l1->addWidget(date);
    }
    l1->addStretch();

    QWidget *p2 = nbPages->widget(2);
    QVBoxLayout *l2 = PageLayout(2);
    l2->addWidget(Texte(QStringLiteral("Vous pouvez éditer les données qui vont être transférées de la Préparation "
                                       "Budgétaire vers la comptabilité budgétaire du nouvel exercice."), p2, true));
    lbTransfertProvExec1 = Texte({}, p2, true);
    l2->addWidget(lbTransfertProvExec1);
    l2->addWidget(Texte(QStringLiteral("Etablissement sélectionné"), p2));
    edsEtabExtract = EditEtab(p2, "edsEtabExtract");
    l2->addWidget(edsEtabExtract);
    l2->addWidget(Texte(QStringLiteral("Cliquez sur \"Imprimer\" si vous voulez éditer le contenu du transfert"), p2));
    btImprimer = new QPushButton(QStringLiteral("Imprimer"), p2);
    btImprimer->setObjectName(QStringLiteral("btImprimer"));
    btImprimer->setAutoDefault(false);
    l2->addWidget(btImprimer, 0, Qt::AlignLeft);
    l2->addStretch();

    QWidget *p3 = nbPages->widget(3);
    QVBoxLayout *l3 = PageLayout(3);
    l3->addWidget(Texte(QStringLiteral("Vous êtes prêt à exporter les données de Préparation Budgétaire vers la "
                                       "comptabilité budgétaire du nouvel exercice."), p3, true));
    lbTransfertProvExec2 = Texte({}, p3, true);
    l3->addWidget(lbTransfertProvExec2);
    lbCliquez = Texte(QStringLiteral("Cliquez sur Terminer pour lancer l'exportation."), p3);
    l3->addWidget(lbCliquez);
    lbOperation = Texte(QStringLiteral("Opération en cours..."), p3);
    lbOperation->setObjectName(QStringLiteral("lbOperation"));
    // ExportBudget() shows the label at once, but the bar only after the provisional lines have
    // been settled.
    lbOperation->hide();
    pbOperation = new QProgressBar(p3);
    pbOperation->setObjectName(QStringLiteral("pbOperation"));
    pbOperation->hide();
    l3->addWidget(lbOperation);
    l3->addWidget(pbOperation);
    l3->addStretch();

    ApplyDateFormat(this);
    FAnneeExport = FdmMain.GetAnneeExercice();   // names the zip
    connect(btParcourir, &QPushButton::clicked, this, [this] { Parcourir(edFolder); });
    connect(btImprimer, &QPushButton::clicked, this, &TfrmAssistExport::Imprimer);
    // Comes last because changing page touches widgets built above.
    AllerPage(0);
}

void TfrmAssistExport::showEvent(QShowEvent *event)
{
    ExportWizard::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Going on would reset the dates the user has entered.
    if (event->spontaneous())
        return;
    // A first value, for the titles only: CheckTransfert() settles it again when the user leaves
    // page 0.
    Provisoire = FdmMain.GetResultat(EtabCourant, 1).trimmed().isEmpty();
    AfficheType();
    const QDate debut(AnneeEnCours, 1, 1);
    const QDate finExercice(AnneeExercice, 12, 31);
    const QDate travail = DateTravail.date();
    // The latest date allowed is the working date, but never beyond the end of the exercise. For
    // the exercise 2025, a working date of 15/11/2025 is kept, while 10/03/2026 gives 31/12/2025.
    const QDate jusqua = travail <= finExercice ? travail : finExercice;
    for (QDateEdit *date : {dtCOL, dtACA}) {
        // The range is set before the date, because the field keeps its value within its range.
        date->setDateRange(debut, jusqua);
        date->setDate(jusqua);
    }
    UpdateButtons();
}

void TfrmAssistExport::AfficheType()
{
    const QString texte = Provisoire ? QStringLiteral("Transfert du budget provisoire")
                                     : QStringLiteral("Transfert du budget exécutoire");
    for (QLabel *label : {lbTransfertProvExec, lbTransfertProvExec1, lbTransfertProvExec2})
        label->setText(texte);
}

// Page changes go through here so that the help topic, the buttons and the focus stay in step with
// the page shown.
void TfrmAssistExport::AllerPage(int page)
{
    nbPages->setCurrentIndex(page);
    setProperty(kHelpContextProperty, kAides[page]);
    if (page == 3)
        lbCliquez->setText(QStringLiteral("Cliquez sur Terminer pour lancer l'exportation."));
    UpdateButtons();
    if (page == 0)
        edFolder->setFocus();
    else if (page == 1 && isVisible())
        dtCOL->setFocus();
}

// Each page decides where the next one is, since the path depends on what the checks found. A
// plain return leaves the user on the current page.
void TfrmAssistExport::Suivant()
{
    switch (nbPages->currentIndex()) {
    case 0:
        // The folder is tested before the checks, so that the user does not answer their questions
        // for a destination that cannot be used.
        if (!DossierAccessible(edFolder))
            return;
        // A refusal ends the wizard rather than leaving it on page 0; Termine is set before
        // close(), as it is after an export.
        if (!CheckTransfertSignale()) {
            Termine = true;
            MessageDlgVek(QStringLiteral("Impossible de transférer le budget."), mkInformation, mbOK);
            close();
            return;
        }
        // The agreement page comes first when the user has said yes to that question. Otherwise a
        // provisional budget jumps from 0 to 3, and an executory one goes to the print page, 2.
        AllerPage(FAccordDemande ? 1 : Provisoire ? 3 : 2);
        break;
    case 1:
        // Going past this page counts as having both agreements; PrepareProvisoire() passes them
        // on as 'O'.
        AccordCollectivite = AccordAcademie = true;
        AllerPage(Provisoire ? 3 : 2);
        break;
    case 2:
        AllerPage(3);
        break;
    default:
        // The export repaints the window and opens dialogs while it runs, so the button is
        // disabled to keep a second click from starting another one.
        BtNext->setEnabled(false);
        lbCliquez->hide();
        ExportBudget();
        Termine = true;
        close();
        break;
    }
}

// From page 3 a provisional budget returns to page 0, even if it came through page 1, so the
// checks are run again on the way forward. An executory one returns to the print page.
void TfrmAssistExport::Precedent()
{
    const int page = nbPages->currentIndex();
    AllerPage(page == 3 ? (Provisoire ? 0 : 2) : 0);
}

// A window the questions open that this build lacks, or a failed read, is
// said and refused like any other check.
bool TfrmAssistExport::CheckTransfertSignale()
{
    // CheckTransfert() may stop at a VekError halfway through its questions; turned into false
    // here, it makes Suivant() close the wizard as for a refused check.
    try {
        return CheckTransfert();
    } catch (const VekError &e) {
        MsgError(e.message());
        LogError(e.message(), kDetail);
        return false;
    }
}

bool TfrmAssistExport::CheckTransfert()
{
    WaitCursor wait;
    const bool sacd = FdmMain.GetStatutJuridique(EtabCourant) == u'3';
    // Cleared on each run, so that an agreement given on an earlier pass through page 0 does not
    // bring page 1 back.
    FAccordDemande = false;
    if (FdmMain.GetResultat(EtabCourant, 1).trimmed().isEmpty()) {
        Provisoire = true;
        // The normal cursor must be back before a question is put to the user.
        wait.restore();
        const int connu = MessageDlgVek(QStringLiteral("Le résultat des autorités de contrôle est-il connu ?"),
                                        mkConfirmation, mbYes | mbNo);
        if (connu == mrNo) {
            const bool resultat = CheckProvisoire(sacd);
            AfficheType();
            return resultat;
        }
        // Closing the question without answering is neither yes nor no, and refuses the export.
        if (connu != mrYes)
            return false;
        // The result entered now makes the export executory.
        const int fenetre = sacd ? ShowTransfertSACD(0)
                                 : CallRegistered(CommandRegistry::Assistant(TAssistant::ResultatAC),
                                                  QStringLiteral("L'assistant de saisie du résultat des Autorités "
                                                                 "de Contrôle"));
        if (fenetre != mrOk || FdmMain.GetResultat(EtabCourant, 1).trimmed().isEmpty()) {
            AfficheType();
            return fenetre == mrOk;
        }
    }
    // Reached with a result on record, whether it was there at the start or has just been entered.
    Provisoire = false;
    AfficheType();
    return CheckExecutoire(sacd);
}

// Provisional, the authorities' result unknown: the documents for them
// printed, or an SACD's exchange far enough; then the agreement question.
bool TfrmAssistExport::CheckProvisoire(bool sacd)
{
    bool resultat = false;
    // Another establishment than an SACD needs the documents for the authorities marked as
    // printed, 'O'.
    if (!sacd) {
        resultat = FdmMain.GetEdition(EtabCourant, 1) == u"O";
        if (!resultat)
            MessageDlgVek(QStringLiteral("L'édition pour les Autorités de Contrôles n'a pas été réalisée."), mkWarning,
                          mbOK);
    } else {
        const QString ca = FdmMain.GetResultat(EtabCourant, 0).trimmed();
        const QString code = FdmMain.GetTransfertSACD(EtabCourant).trimmed();
        // The exchange status expected depends on the board's result: "M" needs status 5, any
        // other result needs 2. With "M" and status 2 the export is refused. With no result
        // recorded, the user decides.
        if (ca == u"M")
            resultat = code == u"5";
        else if (!ca.isEmpty())
            resultat = code == u"2";
        else
            resultat = MessageDlgVek(QStringLiteral("Le résultat du Conseil d'Administration n'a pas été saisi. "
                                                    "Voulez-vous continuer l'opération d'exportation ?"),
                                     mkConfirmation, mbYes | mbNo)
                == mrYes;
    }
    // Asked only once the conditions above are met; a yes makes Suivant() show page 1.
    if (resultat)
        FAccordDemande = MessageDlgVek(QStringLiteral("Avez-vous l'accord de la collectivité de rattachement ?"),
                                       mkConfirmation, mbYes | mbNo)
            == mrYes;
    return resultat;
}

// Executory: an SACD by its exchange status, another establishment by its
// modifications done and the readiness checks.
bool TfrmAssistExport::CheckExecutoire(bool sacd)
{
    const QString ac = FdmMain.GetResultat(EtabCourant, 1).trimmed();
    if (sacd) {
        const QString code = FdmMain.GetTransfertSACD(EtabCourant).trimmed();
        // The status and the result must match as a pair: 8 goes with "M" and 6 with "A". Status 8
        // with "A" is refused.
        return (code == u"8" && ac == u"M") || (code == u"6" && ac == u"A");
    }
    // Only a result "M" asks for this confirmation. No is the default button, because going on
    // closes the entry of the budget.
    if (ac == u"M"
        && MessageDlgVek(QStringLiteral("Avez-vous effectué les modifications demandées par les Autorités de Contrôle ?\r"
                                        "Si vous répondez Oui, vous ne pourrez plus revenir en saisie du budget pour "
                                        "effectuer ces modifications."),
                         mkConfirmation, mbYes | mbNo, 0, mbNo)
               != mrYes)
        return false;
    // The test of the SAH runs only for an establishment that manages one, and its refusal stops
    // before the shared charges are checked.
    if (FdmMain.GereSAH(EtabCourant) && !CheckSAH(FdmMain, true))
        return false;
    return CheckChargesCommunes(FdmMain);
}

// ExportOK tells only the latest state and may become true again; NbErreurs keeps count, so that
// an earlier failure still weighs on the final result.
void TfrmAssistExport::SetExportOK(bool value)
{
    ExportOK = value;
    if (!value)
        ++NbErreurs;
}

bool TfrmAssistExport::Etape(const QString &texte, const std::function<bool()> &etape)
{
    // Skipped steps do not call SetExportOK(), so one failed step counts as one error however many
    // follow it.
    if (!ExportOK)
        return false;
    Repeint(lbOperation, texte);
    SetExportOK(etape());
    return ExportOK;
}

// Works in two stages: the branch chosen by the table number prepares FExport, then one common
// copy moves the rows from its source to its destination. A new table therefore needs its own
// case, or it falls into the default, which prepares the jobs.
bool TfrmAssistExport::ExportTable(int table)
{
    WaitCursor wait;
    const QString nom = TdmExport::NomFichier(table);
    bool prepare = true;
    switch (table) {
    // The only preparation whose result is tested here. It is also handed FAnnule, which
    // ExportBudget() reads before making the zip.
    case teChapitres: prepare = FExport.PrepareExportChapitres(FDossierTravail, nom, FAnnule); break;
    case tePlan: FExport.PrepareExportPlan(FDossierTravail, nom); break;
    case tePlanCapital: FExport.PrepareExportPlanCapital(FDossierTravail, nom); break;
    case teGestions: FExport.PrepareExportGestions(FDossierTravail, nom); break;
    case teCredits: FExport.PrepareExportCredits(Provisoire, FDossierTravail, nom); break;
    case teDepenses: FExport.PrepareExportLignes(Provisoire, FDossierTravail, u'D', nom); break;
    case teRecettes: FExport.PrepareExportLignes(Provisoire, FDossierTravail, u'R', nom); break;
    case teRubriques: FExport.PrepareExportRubriques(FDossierTravail, nom); break;
    case tePrevisions: FExport.PrepareExportPrevisions(FDossierTravail, nom); break;
    case teLignesSAH: FExport.PrepareExportLignesSAH(FDossierTravail, nom); break;
    default: FExport.PrepareExportEmplois(FDossierTravail, nom); break;
    }
    if (!prepare)
        return false;
    QStringList map;
    // The field map depends on Provisoire as well as on the table, so the flag must be settled
    // before any table is exported.
    TdmExport::GetFieldMap(Provisoire, table, map);
    try {
        BatchMoveDataSet(*FExport.tqSource, FExport.tbDestination, &map, pbOperation);
        LogInfo(QStringLiteral("Transfert de %1 réussie").arg(nom), kDetail);
        return true;
    } catch (const VekError &e) {
        // The failure is shown here and returned as false, not thrown on, so that Etape() can
        // count it and skip the remaining steps.
        wait.restore();
        const QString message = QStringLiteral("Impossible de transférer %1").arg(nom);
        MsgError(message);
        LogError(message, e.message());
        return false;
    }
}

// The provisional lines computed (or kept) and distributed in the editor;
// false when there is nothing to export or the editor was left.
bool TfrmAssistExport::PrepareProvisoire()
{
    const QChar col = AccordCollectivite ? u'O' : u'N';
    const QChar aca = AccordAcademie ? u'O' : u'N';
    int lignes = 0;
    // The question is put only when lines already exist. Yes keeps them as they are; no, or no
    // lines at all, has them computed afresh with the two agreements.
    if (FExport.GetNbLignesProvisoires() != 0
        && MessageDlgVek(QStringLiteral("Il existe déjà un budget provisoire, prêt à être exporté. Voulez-vous lui "
                                        "apporter des modifications ? Si vous répondez non, vous repartirez du "
                                        "budget provisoire avant répartition."),
                         mkWarning, mbYes | mbNo)
               == mrYes)
        lignes = FExport.GetNbLignesProvisoires();
    else
        lignes = FExport.CalculBudgetProvisoire(col, aca);
    // Zero lines means that nothing can be exported, so the editor is not opened and the caller
    // gives up before any file is touched.
    if (lignes == 0) {
        MessageDlgVek(QStringLiteral("Le budget provisoire est constitué de lignes budgétaires existant aussi bien "
                                     "dans le budget en préparation que dans le budget en cours.\rAucune "
                                     "concordance n'ayant été constatée, l'exportation du budget provisoire ne "
                                     "peut se faire."),
                      mkInformation, mbOK);
        return false;
    }
    // Leaving the editor otherwise than by OK abandons the export.
    return ShowViewNewBudget(FdmMain, col, aca, this) == mrOk;
}

// The set's files into the work folder, each step only while the previous
// ones succeeded.
void TfrmAssistExport::EcritEnsemble(bool avecSAH, bool avecEmplois)
{
    // The loop relies on the table constants from teChapitres to teRecettes following one another
    // without a gap. The lambda takes the number by value and is run at once by Etape().
    for (int table = teChapitres; table <= teRecettes; ++table)
        Etape(QStringLiteral("Transfert de %1...").arg(TdmExport::NomFichier(table)),
              [this, table] { return ExportTable(table); });
    // VANTRIX.DBF is created by a single call that is not given the bar, so the bar is hidden
    // first.
    pbOperation->hide();
    Etape(QStringLiteral("Transfert de VANTRIX.DBF..."),
          [this] { return FExport.CreateFichierEntete(FDossierTravail, QStringLiteral("VANTRIX.DBF")); });
    for (int table : {teRubriques, tePrevisions})
        Etape(QStringLiteral("Transfert de %1...").arg(TdmExport::NomFichier(table)),
              [this, table] { return ExportTable(table); });
    // These two conditions must be the same as those given to FichiersExport(), otherwise
    // ExportBudget() would look for files that were never written.
    if (avecSAH) {
        Etape(QStringLiteral("Transfert de FBSAH.DBF..."),
              [this] { return FExport.CreateFichierSAH(FDossierTravail, QStringLiteral("FBSAH.DBF")); });
        Etape(QStringLiteral("Transfert de LIGNE_SAH.DBF..."), [this] { return ExportTable(teLignesSAH); });
    }
    if (avecEmplois)
        Etape(QStringLiteral("Transfert de EMPLOIS.DBF..."), [this] { return ExportTable(teEmplois); });
}

// The order matters: provisional lines, work folder, old files removed, new files written, zip
// made, outcome recorded. The counters are reset first so that nothing from a previous run is
// taken into account.
bool TfrmAssistExport::ExportBudget()
{
    NbErreurs = 0;
    ExportOK = true;
    FAnnule = false;
    Repeint(lbOperation, QStringLiteral("Opération en cours..."));
    lbOperation->show();
    // Leaving here touches no file and records no outcome.
    if (Provisoire && !PrepareProvisoire()) {
        lbOperation->hide();
        return false;
    }
    pbOperation->show();
    QString destination = edFolder->text();
    // A drive's root, "A:" and its backslash, is used as "A:".
    if (destination.size() > 1 && destination.indexOf(u'\\') == destination.size() - 1) {
        // The test holds when the only backslash is the last character: in "A:\" it is at position
        // 2 of 3, which gives "A:". "C:\TRANSF\" has its first one at position 2 of 10 and is left
        // alone.
        destination.chop(1);
        edFolder->setText(destination);
    }
    SetExportOK(true);
    const bool avecSAH = FdmMain.GereSAH(EtabCourant);
    // Jobs are exported only for an executory budget, and not for an SACD, whose status is '3'.
    const bool avecEmplois = FdmMain.GetStatutJuridique(EtabCourant) != u'3' && !Provisoire;
    // Without its work folder the export stops here: nothing is deleted or
    // written anywhere else (a bare name would reach the current folder).
    FDossierTravail.clear();
    try {
        FdmMain.GetDossierTransfert(FDossierTravail);
    } catch (const VekError &e) {
        FDossierTravail.clear();
        MsgError(e.message());
        LogError(e.message(), kDetail);
        // Counted as an error, which is enough to prevent the zip further down.
        SetExportOK(false);
    }
    const QStringList fichiers = TdmExport::FichiersExport(avecSAH, avecEmplois);
    if (!FDossierTravail.isEmpty()) {
        // Files left by an earlier run are removed first; otherwise the presence test below could
        // accept an old file as a new one.
        FdmMain.SupprimeFichiers(FDossierTravail, fichiers);
        EcritEnsemble(avecSAH, avecEmplois);
    }

    // Only a complete set replaces the previous zip.
    bool resultat = NbErreurs == 0 && !FAnnule;
    // Each expected file must really be there, even when no step reported an error. Once resultat
    // is false the && no longer looks at the folder.
    for (const QString &fichier : fichiers)
        resultat = resultat && QFileInfo(QDir(FDossierTravail).filePath(fichier)).isFile();
    if (resultat)
        resultat = ZipTransfert(FDossierTravail, CheminDossier(destination), fichiers, 0, EtabCourant,
                                Provisoire ? QStringLiteral("Prov") : QStringLiteral("Exec"), FAnneeExport);
    // The outcome is recorded in both cases, 'O' after a successful zip and 'N' otherwise. A
    // failure to record it adds an error, and the closing message then says that the transfer was
    // not carried out.
    SetExportOK(FExport.SetTransfertBudget(resultat && NbErreurs == 0 ? u'O' : u'N'));
    pbOperation->hide();
    lbOperation->hide();
    QString fin = Provisoire ? QStringLiteral("Transfert du budget provisoire terminé.")
                             : QStringLiteral("Transfert du budget exécutoire terminé.");
    if (FAnnule || !resultat || NbErreurs > 0)
        fin = QStringLiteral("Transfert non effectué.");
    MessageDlgVek(fin, mkInformation, mbOK);
    return resultat;
}

// Does nothing when the print module does not exist.
void TfrmAssistExport::Imprimer()
{
    if (!dmPrintBudget)
        return;
    TdmPrintBudget &print = *dmPrintBudget;
    // The print module is shared, so its choices are set again here: values left by another print
    // would otherwise narrow this one.
    print.Selection = 0;
    print.AvecGestions = true;
    print.TypeChapitre.clear();
    print.Chapitre.clear();
    try {
        print.PrepareBudget(false);
        print.ImprimeBudget(QStringLiteral("Budget executoire transfere"), Report::Screen, this);
    } catch (const VekError &e) {
        // Closed before the message, so that the data does not stay open while the user reads it.
        print.CloseBudget();
        MsgError(e.message());
        LogError(e.message(), kDetail);
    }
}

// The form lives on the stack and is destroyed on return; the caller gets the result of the modal
// dialog.
int ShowAssistExport(TdmMain &dm, TdmExport &exportation, QWidget *parent)
{
    TfrmAssistExport form(dm, exportation, parent);
    return form.exec();
}

// The registered functions keep the addresses of both modules, so these must outlive the
// registrations.
void RegisterExportCommands(TdmMain &dm, TdmExport &exportation)
{
    TdmMain *module = &dm;
    TdmExport *export_ = &exportation;
    ExchangeWindows &windows = ExchangeWindowsRegistry();
    // frmMain is read when the window is opened, not at registration, so it may still be null at
    // this point.
    windows.ShowAssistExport = [module, export_] { return ShowAssistExport(*module, *export_, frmMain); };
    windows.ShowAssistExportKelvar = [module, export_] { return ShowAssistExportKelvar(*module, *export_, frmMain); };
    // Wraps a window between the closing of the open ones and the refresh of the menus, which
    // takes place whatever the window returned. Each step is left out when there is no main form.
    const auto commande = [](int (*show)()) {
        return [show] {
            if (frmMain)
                frmMain->FermeFenetres();
            show();
            if (frmMain)
                frmMain->MajMenus();
        };
    };
    // The parameter type int (*)() picks the overload without arguments, not the one with three
    // defined above.
    CommandRegistry::RegisterCommand(TCommande::Exportation, commande(&::ShowAssistExport));
    CommandRegistry::RegisterCommand(TCommande::ExportationKelvar, commande(&::ShowAssistExportKelvar));
}
