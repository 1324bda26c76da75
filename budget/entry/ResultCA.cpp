/*
 * Drives the board's three-page wizard, from the answer to the saved vote. The radio buttons and
 * the check box feed MajResultat, which turns them into the one-letter code in Resultat. Page
 * changes go through AllerPage, which keeps the buttons and DernierePage in step with the page
 * shown, and DernierePage in turn tells the base class whether it may close without asking. On
 * save, Vote gathers the edits, ControleVote judges them, and only then does Enregistrer hand the
 * code, the SACD list and the vote to ResultatsData.
 */
#include "ResultCA.h"

#include "CommandRegistry.h"
#include "DatePicker.h"
#include "FocusReturn.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "Main.h"
#include "MessageVek.h"
#include "NumberEdit.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kHelpContext = 121;   // + the page
constexpr int kLargeurVote = 2;

TNumberEdit *countEdit(const char *name, QWidget *parent)
{
    auto *edit = new TNumberEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(kLargeurVote);
    edit->SetDecimalCount(0);
    return edit;
}

// The edit's value is a scaled integer, so dividing by kScale gives back whole units; the cast to
// int drops any fraction.
int count(const TNumberEdit *edit)
{
    return int(edit->Value().raw() / Montant::kScale);
}

} // namespace

TfrmResultCA::TfrmResultCA(TdmMain &dm, QWidget *parent)
    : ResultWizard(dm, QStringLiteral("Assistant de saisie du résultat du Conseil d'Administration"), parent)
{
    setObjectName(QStringLiteral("frmResultCA"));
    // The order of these three calls fixes the page indexes: answer 0, SACD 1, vote 2. It must
    // match kPageSACD and kPageVote.
    CreatePageResultat();
    pgSACD = new ResultatsSACDPage;
    AddPage(QString())->layout()->addWidget(pgSACD);
    CreatePageVote();
    ApplyDateFormat(this);

    connect(BtNext, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtNextClick(); }); });
    connect(BtPrevious, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtPreviousClick(); }); });
    connect(btSaveAndClose, &QPushButton::clicked, this, [this] {
        RunGuarded([this] {
            if (IsSaisieValide())
                EnregistrerEtFermer([this] { return Enregistrer(); });
        });
    });
    // Comes last because it fills widgets that the page builders create.
    FormShow();
}

void TfrmResultCA::CreatePageResultat()
{
    QWidget *page = AddPage(QStringLiteral("Résultat du vote du Conseil d'Administration :"));
    auto *note = new QLabel(QStringLiteral("Vous allez prendre en compte le résultat du vote du CA, cette prise en "
                                           "compte est irréversible..."),
                            page);
    note->setWordWrap(true);
    rbAccept = new QRadioButton(QStringLiteral("&Acceptation"), page);
    rbAccept->setObjectName(QStringLiteral("rbAccept"));
    rbAccept->setChecked(true);
    rbModif = new QRadioButton(QStringLiteral("&Modification"), page);
    rbModif->setObjectName(QStringLiteral("rbModif"));
    cbAcceptModif = new QCheckBox(QStringLiteral("Accepté par le &chef d'établissement"), page);
    cbAcceptModif->setObjectName(QStringLiteral("cbAcceptModif"));
    cbAcceptModif->setChecked(true);
    // Disabled at first because Acceptation is preselected; MajResultat enables it for a
    // modification.
    cbAcceptModif->setEnabled(false);
    rbRefus = new QRadioButton(QStringLiteral("&Refus"), page);
    rbRefus->setObjectName(QStringLiteral("rbRefus"));

    // Relies on AddPage giving each page a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    layout->addWidget(note);
    layout->addWidget(rbAccept);
    layout->addWidget(rbModif);
    auto *indent = new QHBoxLayout;
    indent->addSpacing(24);
    indent->addWidget(cbAcceptModif);
    layout->addLayout(indent);
    layout->addWidget(rbRefus);
    layout->addStretch();
    // Connected after the initial setChecked calls, when all the buttons MajResultat reads exist.
    // Switching radio buttons emits toggled for the one cleared as well as the one set, which does
    // no harm since the code is recomputed in full each time.
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(rbAccept), static_cast<QAbstractButton *>(rbModif),
                                    static_cast<QAbstractButton *>(rbRefus),
                                    static_cast<QAbstractButton *>(cbAcceptModif)})
        connect(button, &QAbstractButton::toggled, this, &TfrmResultCA::MajResultat);
}

void TfrmResultCA::CreatePageVote()
{
    QWidget *page = AddPage(QStringLiteral("Résultat du vote du Conseil d'Administration - Information"));
    auto *date = new TDatePicker(page);
    date->setObjectName(QStringLiteral("dtVoteCA"));
    date->setCalendarPopup(true);
    date->OnExit = [this] { RunGuarded([this] { dtVoteCAExit(); }); };
    dtVoteCA = date;
    edMembres = countEdit("edMembres", page);
    edPresents = countEdit("edPresents", page);
    edAbstentions = countEdit("edAbstentions", page);
    edBlancs = countEdit("edBlancs", page);
    edNuls = countEdit("edNuls", page);
    edPour = countEdit("edPour", page);
    edContre = countEdit("edContre", page);

    auto *form = new QFormLayout;
    const std::pair<QWidget *, QString> rows[] = {
        {dtVoteCA, QStringLiteral("&Date de délibération du C.A.")},
        {edMembres, QStringLiteral("&Nombre de membres du Conseil")},
        {edPresents, QStringLiteral("&Membres présents")},
        {edAbstentions, QStringLiteral("A&bstentions")},
        {edBlancs, QStringLiteral("B&ulletins blancs")},
        {edNuls, QStringLiteral("Bulletins &nuls")},
        {edPour, QStringLiteral("Suffrages e&xprimés - pour")},
        {edContre, QStringLiteral("Suffrages expr&imés - contre")},
    };
    for (const auto &[control, caption] : rows) {
        auto *label = new QLabel(caption, page);
        // The buddy makes the caption's & shortcut move the focus to the field.
        label->setBuddy(control);
        form->addRow(label, control);
    }
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    layout->addLayout(form);
    layout->addStretch();
}

// What the wizard shows first: the working date as the latest vote date, the
// members of the last vote, and every SACD checked.
void TfrmResultCA::FormShow()
{
    dtVoteCA->setMaximumDate(DateTravail.date());
    dtVoteCA->setDate(DateTravail.date());
    edMembres->SetValue(Montant::fromUnits(FdmMain.GetNbMembresCA()));
    // Matches rbAccept, checked when the page was built.
    Resultat = u'A';
    AvecSACD = FdmMain.HasSACD(EtabCourant);
    if (AvecSACD)
        pgSACD->Remplir(Data().ListeSACD());
    AllerPage(0);
}

// Gives A for acceptance, R for refusal, and for a modification M or N according to the head's
// check box. Modification with the box cleared gives N. The box keeps its state while disabled, so
// it is read in the modification branch only.
void TfrmResultCA::MajResultat()
{
    cbAcceptModif->setEnabled(rbModif->isChecked());
    if (rbAccept->isChecked())
        Resultat = u'A';
    else if (rbModif->isChecked())
        Resultat = cbAcceptModif->isChecked() ? u'M' : u'N';
    else
        Resultat = u'R';
}

// Asked by both Next and Previous, so that going back from the vote retraces the way in: 0, 1, 2
// for a modification with SACDs, otherwise 0, 2.
bool TfrmResultCA::PasseParSACD() const
{
    return AvecSACD && rbModif->isChecked();
}

void TfrmResultCA::BtNextClick()
{
    const int page = nbPages->currentIndex();
    if (page == kPageVote)
        return;
    if (page == 0) {
        MajResultat();
        AllerPage(PasseParSACD() ? kPageSACD : kPageVote);
    } else {
        AllerPage(page + 1);
    }
}

void TfrmResultCA::BtPreviousClick()
{
    const int page = nbPages->currentIndex();
    if (page == kPageVote)
        AllerPage(PasseParSACD() ? kPageSACD : 0);
    else if (page > 0)
        AllerPage(page - 1);
}

void TfrmResultCA::AllerPage(int page)
{
    nbPages->setCurrentIndex(page);
    DernierePage = page == kPageVote;
    BtPrevious->setEnabled(page > 0);
    BtNext->setEnabled(!DernierePage);
    btSaveAndClose->setEnabled(DernierePage);
    // One help topic per page: the vote page, index 2, gives 121 + 2 = 123.
    setProperty(kHelpContextProperty, kHelpContext + page);
}

// Leaving for Cancel abandons the wizard: no warning then.
void TfrmResultCA::dtVoteCAExit()
{
    // The same year rule is tested again by ControleVote when saving.
    if (IsDateDeliberationValide(dtVoteCA->date()) || QApplication::focusWidget() == BtCancel)
        return;
    MsgWarning(QStringLiteral("La date de délibération sélectionnée est incorrecte."));
    FocusReturn::TakeBack(dtVoteCA);
}

TVoteCA TfrmResultCA::Vote() const
{
    // Filled by position, in the order of TVoteCA's fields. Seven of them are ints, so two swapped
    // counts would still compile.
    return {dtVoteCA->date(), count(edMembres), count(edPresents), count(edAbstentions), count(edBlancs),
            count(edNuls), count(edPour), count(edContre)};
}

QWidget *TfrmResultCA::ChampDe(TChampVote champ) const
{
    switch (champ) {
    case TChampVote::Date: return dtVoteCA;
    case TChampVote::Membres: return edMembres;
    case TChampVote::Presents: return edPresents;
    case TChampVote::Abstentions: return edAbstentions;
    case TChampVote::Blancs: return edBlancs;
    case TChampVote::Nuls: return edNuls;
    case TChampVote::Pour: return edPour;
    case TChampVote::Contre: return edContre;
    }
    // Reached only by a value outside the enumeration, as each TChampVote has its case.
    return nullptr;
}

bool TfrmResultCA::IsSaisieValide()
{
    const std::optional<TErreurVote> erreur = ControleVote(Vote());
    if (!erreur)
        return true;
    MsgWarning(erreur->Message);
    FocusReturn::TakeBack(ChampDe(erreur->Champ));
    return false;
}

bool TfrmResultCA::Enregistrer()
{
    // The list goes along even when the SACD page was skipped: under A or R, CodeSACDConseil
    // ignores the check marks and gives each SACD the board's code. Without SACDs the list is
    // empty and no SACD row is updated.
    return Data().EnregistrerCA(Resultat, AvecSACD ? pgSACD->SACDs() : QList<TResultatSACD>(), Vote());
}

int ShowResultCA(TdmMain &dm)
{
    TfrmResultCA wizard(dm, QApplication::activeWindow());
    return ShowResultWizard(wizard);
}

void RegisterResultCA(TdmMain &dm)
{
    // The command keeps this pointer, so the module must outlive the registered command.
    TdmMain *module = &dm;
    CommandRegistry::RegisterCommand(TCommande::ResultatCA, [module] {
        ShowResultCA(*module);
        if (frmMain)
            frmMain->MajMenus();
    });
}
