/*
 * Runs the dialog that creates, modifies or views one flat-rate payment. ShowVersement builds it,
 * then sets the mode, fills the fields and installs the caller's write; the mode must come before
 * the filling because Remplit reads it. The constructor loads the selectable hosts once, for
 * EtabCourant, and the list later grows only by the host Remplit adds. OK hands the values
 * gathered by Saisie to the caller's write, and after an accepted close Saisie is called again to
 * update the caller's record.
 */
#include "Versement.h"

#include "Cp1252.h"
#include "DBTools.h"
#include "DialogLayout.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "ImageComboBox.h"
#include "ImageList.h"
#include "SqlDataSet.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"

#include <QDateEdit>
#include <algorithm>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kLongueurTexte = 30;
constexpr int kLongueurCodePostal = 5;

// The hosts named on the establishment's INE and DPE lines that have no row yet.
const char kSAHLibelle[] =
    "select distinct A.libelle from Lignes_Sah A where A.etablissement_id = :AEtab and "
    "(A.sah_id = 'INE' or A.SAH_id = 'DPE') and "
    "(A.libelle not in(select Etablissement from VersementForfaitaires B where "
    "B.etablissement_id = :AEtab and B.etablissement = A.libelle)) "
    "order by libelle";

// The length limit also applies to text set by the program: QLineEdit cuts a longer value that
// Remplit passes in, and Saisie then returns the shortened text.
QLineEdit *Texte(QWidget *parent, const char *name, int longueur)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(longueur);
    return edit;
}

} // namespace

TfrmVersement::TfrmVersement(TdmMain &dm, QWidget *parent) : QDialog(parent), FdmMain(dm)
{
    setObjectName(QStringLiteral("frmVersement"));
    setWindowTitle(QStringLiteral("Gestion des Versements Forfaitaires"));
    setProperty(kHelpContextProperty, kHelpContext);
    SetFormFont(this, PoliceEcran);

    edEtablissement = new TImageComboBox(this);
    edEtablissement->setObjectName(QStringLiteral("edEtablissement"));
    auto *images = new ImageList(QSize(16, 16), this);
    images->Add(EtablissementPicture());
    edEtablissement->SetImageList(images);
    edEtablissement->SetImageIndexDefault(0);
    edPatronyme = Texte(this, "edPatronyme", kLongueurTexte);
    edAdresse1 = Texte(this, "edAdresse1", kLongueurTexte);
    edAdresse2 = Texte(this, "edAdresse2", kLongueurTexte);
    edCode_postal = Texte(this, "edCode_postal", kLongueurCodePostal);
    edVille = Texte(this, "edVille", kLongueurTexte);
    auto *convention = new QGroupBox(QStringLiteral("Convention"), this);
    dtpConvention = new QDateEdit(convention);
    dtpConvention->setObjectName(QStringLiteral("dtpConvention"));
    dtpConvention->setCalendarPopup(true);
    auto *date = new QFormLayout(convention);
    date->addRow(QStringLiteral("&Date"), dtpConvention);

    auto *champs = new QFormLayout;
    champs->addRow(QStringLiteral("&Numéro "), edEtablissement);
    champs->addRow(QStringLiteral("&Patronyme"), edPatronyme);
    champs->addRow(QStringLiteral("A&dresse"), edAdresse1);
    champs->addRow(QString(), edAdresse2);
    champs->addRow(QStringLiteral("C&ode Postal"), edCode_postal);
    champs->addRow(QStringLiteral("&Ville"), edVille);

    BtOK = new TBoutonOK(this);
    BtCancel = new TBoutonAnnuler(this);
    BtHelp = new TBoutonAide(this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(champs);
    layout->addWidget(convention);
    layout->addLayout(RightAlignedButtons({BtOK, BtCancel, BtHelp}));
    connect(edPatronyme, &QLineEdit::textChanged, this, &TfrmVersement::edPatronymeChange);
    connect(BtOK, &QPushButton::clicked, this, &TfrmVersement::BtOKClick);

    // The dataset is made a child of the dialog before AttachDataSets receives that dialog, and
    // its parameter is set before the rows are read.
    tqSAHLibelle = new SqlDataSet(QString::fromLatin1(kSAHLibelle), this);
    FdmMain.AttachDataSets(this);
    ApplyDateFormat(this);
    tqSAHLibelle->setParam(QStringLiteral("AEtab"), EtabCourant);
    QStringList hotes;
    QueryToStrings(*tqSAHLibelle, {QStringLiteral("LIBELLE")}, true, hotes);
    edEtablissement->addItems(hotes);
    // Filling an empty combo box selects its first entry, so the selection is cleared to make the
    // user choose a host. Index -1 is also what edPatronymeChange and Saisie take as "no host".
    edEtablissement->setCurrentIndex(-1);
    SetMode(0);
}

TfrmVersement::~TfrmVersement()
{
    FdmMain.CloseDataSets(this);
}

void TfrmVersement::SetMode(int mode)
{
    FMode = mode;
    static const char *titres[] = {"Création d'un versement forfaitaire", "Modification d'un versement forfaitaire",
                                   "Visualisation d'un versement forfaitaire"};
    // The clamp only keeps the title lookup within its three entries; FMode holds the mode as
    // received.
    setWindowTitle(QString::fromUtf8(titres[std::clamp(mode, 0, 2)]));
    // The host can be picked only while creating. showEvent tests this enabled state to decide
    // where the focus goes.
    edEtablissement->setEnabled(mode == 0);
    const bool lecture = mode == 2;
    SetEnabled({edPatronyme, edAdresse1, edAdresse2, edCode_postal, edVille, dtpConvention}, !lecture);
    BtOK->setVisible(!lecture);
    BtCancel->setText(lecture ? QStringLiteral("Fermer") : QStringLiteral("Annuler"));
}

void TfrmVersement::Remplit(const TVersement &v)
{
    // The query returns only hosts without a row, so the host of an existing row has to be added
    // before findText can find it. In mode 0 a host that is not in the list gives -1 and leaves
    // nothing selected.
    if (FMode != 0)
        edEtablissement->addItem(v.Etablissement);
    edEtablissement->setCurrentIndex(edEtablissement->findText(v.Etablissement));
    edPatronyme->setText(v.Patronyme);
    edAdresse1->setText(v.Adresse1);
    edAdresse2->setText(v.Adresse2);
    edVille->setText(v.Ville);
    edCode_postal->setText(v.CodePostal);
    dtpConvention->setDate(v.DateConvention);
}

TVersement TfrmVersement::Saisie() const
{
    // The values are matched to TVersement by position, with the town before the postal code. Both
    // are strings, so swapping them would still compile.
    return {edEtablissement->currentIndex() < 0 ? QString() : edEtablissement->currentText().trimmed(),
            edPatronyme->text(), edAdresse1->text(), edAdresse2->text(), edVille->text(), edCode_postal->text(),
            dtpConvention->date()};
}

void TfrmVersement::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Remplit putting an empty name into an empty edit emits no textChanged, so the state of OK
    // has to be worked out here as well.
    edPatronymeChange();
    // An editor already holding a date later than DateTravail is moved back to that limit.
    dtpConvention->setMaximumDate(DateTravail.date());
    if (edEtablissement->isEnabled())
        edEtablissement->setFocus();
    else if (FMode == 1)
        edPatronyme->setFocus();
    else
        BtCancel->setFocus();
}

void TfrmVersement::edPatronymeChange()
{
    // Both conditions count: a name typed while the host index is -1 leaves OK disabled.
    BtOK->setEnabled(edEtablissement->currentIndex() >= 0 && !edPatronyme->text().isEmpty());
}

void TfrmVersement::BtOKClick()
{
    // ChampFautif is evaluated as an argument, before the write starts, whereas the lambda reads
    // the fields only when it is called.
    if (Ecriture)
        WriteBeforeClosing(this, [this] { return Ecriture(Saisie()); }, ChampFautif());
}

// A text the database cannot hold is the usual refusal; otherwise the row's
// host when it is being chosen, else its name.
QWidget *TfrmVersement::ChampFautif() const
{
    // The edits are tried in their order on screen, so with an unencodable character in both the
    // first address line and the town, the address line is returned.
    for (QLineEdit *edit : {edPatronyme, edAdresse1, edAdresse2, edCode_postal, edVille})
        if (!Cp1252::canEncode(edit->text()))
            return edit;
    // The cast gives both branches a common type, which the conditional operator cannot find
    // between two different widget classes.
    return FMode == 0 ? static_cast<QWidget *>(edEtablissement) : edPatronyme;
}

int ShowVersement(TdmMain &dm, int Mode, TVersement &Versement, QWidget *parent,
                  const std::function<bool(const TVersement &)> &Ecrit)
{
    TfrmVersement dialog(dm, parent);
    dialog.SetMode(Mode);
    dialog.Remplit(Versement);
    dialog.Ecriture = Ecrit;
    const int result = dialog.exec();
    // Any other result leaves the caller's record untouched.
    if (result == mrOk)
        Versement = dialog.Saisie();
    return result;
}
