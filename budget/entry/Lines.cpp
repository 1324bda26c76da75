/*
 * Runs the modal dialog that enters or modifies one budget line of a chapter: its account, its
 * management code and its amount. ShowLines builds the dialog, gives it the mode, the chapter, the
 * line and the writing callback, and only then calls FormShow, which loads both lists before
 * showing the line. Leaving a combo box runs its check, and the OK and Apply buttons run the
 * checks again in btOKClick before the callback writes the line. These steps share EtatGestion,
 * where 0 means the line is already entered, 1 that a code is mandatory and 2 that nothing is
 * required, and CodeCree, which tells that a code has just been created. The caller's line changes
 * only when the dialog ends with mrOk or mrYes.
 */
#include "Lines.h"

#include "CodeGestion.h"
#include "CodesGestionData.h"
#include "DBTools.h"
#include "DialogLayout.h"
#include "FocusReturn.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "ImageComboBox.h"
#include "Main.h"
#include "MessageVek.h"
#include "NumberEdit.h"
#include "Select.h"
#include "SqlDataSet.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UpperCaseEdit.h"
#include "UdmMain.h"
#include "UdmSaisie.h"
#include "VekError.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace {

constexpr int kHelpContext = 62;
// Accounts and codes read back from the combo boxes are cut to these lengths; the second also
// limits what can be typed as a code.
constexpr int kLongueurCompte = 7;
constexpr int kLongueurGestion = 5;
const QSize kTailleClient{364, 157};

const QString kCaptionSaisie = QStringLiteral("Saisie d'une ligne budgétaire");
const QString kCaptionModification = QStringLiteral("Modification d'une ligne budgétaire");
const QString kCompteIncorrect = QStringLiteral("Ce compte est incorrect.");
const QString kLigneDejaSaisie = QStringLiteral("Cette ligne budgétaire est déjà saisie pour ce chapitre.");
const QString kGestionObligatoire = QStringLiteral("Un code de gestion est obligatoire.");

// The accounts of an ordinary chapter: the working chart, the chapter's
// capital or running side, the chapter's type; a numeric chapter keeps the
// accounts of its number and its one-digit pseudo-account ("6.").
const char kComptesChapitre[] =
    "select COMPTE_ID, LIBELLE from PLAN_COMPTES\n"
    "where ANNEE = :AANNEE and TYPE_ETABLISSEMENT = :ATYPEETAB\n"
    "%1"
    "and %2\n"
    "and (TYPE_UTILISATION = :ATYPECHAPITRE or TYPE_UTILISATION = '' or TYPE_UTILISATION is null)\n"
    "order by COMPTE_ID";
// Chapter "65" keeps the accounts beginning with 65 and the single account "6.".
const char kFiltreNumerique[] = "and (COMPTE_ID like concat(:APREFIXE, '%') or COMPTE_ID = :APSEUDOCOMPTE)\n";
// In SQL a null OP_CAPITAL satisfies neither condition, so such an account is offered on neither
// side.
const char kCapital[] = "OP_CAPITAL = 1";
const char kHorsCapital[] = "OP_CAPITAL <> 1";

// The restaurant chapter: the accounts that the boarding-service generation
// fills are not offered there.
const char kComptesRestauration[] =
    "select COMPTE_ID, LIBELLE from PLAN_COMPTES\n"
    "where ANNEE = :AANNEE\n"
    "and COMPTE_ID not in (select COMPTE_ID from COMPTES_SAH where SAH_ID <> 'XXXX')\n"
    "and OP_CAPITAL <> 1\n"
    "and (TYPE_UTILISATION = :ATYPECHAPITRE or TYPE_UTILISATION = '' or TYPE_UTILISATION is null)\n"
    "and TYPE_ETABLISSEMENT = :ATYPEETAB\n"
    "order by COMPTE_ID";

// The blank code stands for "no code"; the reserved codes are the family's own.
const char kGestions[] =
    "select GESTION_ID, LIBELLE from CODE_GESTIONS\n"
    "where ETABLISSEMENT_ID = :AETAB and GESTION_ID <> ''\n"
    "and GESTION_ID not in (%1)\n"
    "order by GESTION_ID";

const QStringList kChampsListe{QStringLiteral("GESTION_ID"), QStringLiteral("LIBELLE")};

// Fills the combo box's items without touching its text.
void RemplitListe(TValidComboBox *combo, const QStringList &items)
{
    // Clearing an editable combo box also empties its edit, so the text is saved first and put
    // back last.
    const QString texte = combo->currentText();
    // Keeps ChangementTexte from running on the intermediate texts, which would read the current
    // amount for an account nobody chose.
    const QSignalBlocker bloque(combo);
    combo->clear();
    combo->addItems(items);
    // Adding items to an empty combo box selects the first one; without this reset the list would
    // point to an account or code nobody chose.
    combo->setCurrentIndex(-1);
    combo->setEditText(texte);
}

// The widths QueryToStrings padded the two columns of a list to.
void LitLargeurs(const SqlDataSet &liste, const QString &champCode, TLargeursListe &largeurs)
{
    // A missing field or a zero size keeps the previous width, since CodeDe needs a width above
    // zero to find any code.
    if (liste.hasField(champCode) && liste.field(champCode).size() > 0)
        largeurs.Code = liste.field(champCode).size();
    if (liste.hasField(QStringLiteral("LIBELLE")) && liste.field(QStringLiteral("LIBELLE")).size() > 0)
        largeurs.Libelle = liste.field(QStringLiteral("LIBELLE")).size();
}

// The item of the list that begins with the code, else the code's own item.
QString ItemDuCode(const TValidComboBox *combo, const TLargeursListe &largeurs, const QString &code,
                   const QString &libelle)
{
    // Only the codes are compared, so a line whose stored label differs from the list's still
    // finds its item.
    for (int i = 0; i < combo->count(); ++i)
        if (largeurs.CodeDe(combo->itemText(i)).compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return combo->itemText(i);
    // A code absent from the list still gets a text in the item layout, from which CodeDe can read
    // it back.
    return largeurs.Item(code.trimmed(), libelle.trimmed());
}

QString TexteMontant(const Montant &valeur)
{
    return TexteFormatMontant(valeur).trimmed();
}

// A read that failed where the user acted: logged with the server's words, said in ours.
void Signale(const VekError &error, const QString &message)
{
    // The server's text goes to the log only; the user sees the message alone.
    DataModuleHelpers::LogError(message, error.message());
    MsgError(message);
}

// Becomes null by itself when the dialog is destroyed, which is what lets ShowLines open the next
// one.
QPointer<TfrmLines> frmLines;

} // namespace

// Pads without truncating: with a code width of 7, "6411" takes three spaces before " - ". A code
// longer than the width stays whole here, but CodeDe would cut it.
QString TLargeursListe::Item(const QString &CodeTexte, const QString &LibelleTexte) const
{
    return CodeTexte.leftJustified(Code, u' ') + QStringLiteral(" - ") + LibelleTexte.leftJustified(Libelle, u' ');
}

// Reads the code by position, not by looking for the separator. With a width of 7, an item
// beginning "6411    - " gives "6411", and so does "6411" typed alone.
QString TLargeursListe::CodeDe(const QString &ItemTexte) const
{
    return ItemTexte.left(Code).trimmed();
}

// The controls must exist before Dispose lays them out and Connecte wires them, as both use their
// pointers directly.
TfrmLines::TfrmLines(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLines"));
    setWindowTitle(kCaptionSaisie);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    setProperty(kHelpContextProperty, kHelpContext);
    SetFormFont(this, PoliceEcran);
    CreeControles();
    Dispose();
    Connecte();
    // CreeCodeGestion tests this object before using it and refuses the creation when there is
    // none.
    if (dmMain)
        FCodesGestion = new CodesGestionData(*dmMain, this);
}

void TfrmLines::CreeControles()
{
    cbCompte = new TValidComboBox(this);
    cbCompte->setObjectName(QStringLiteral("cbCompte"));
    cbCompte->SetAlwaysValid(false);
    cbCompte->setMinimumContentsLength(42);
    cbGestion = new TValidComboBox(this);
    cbGestion->setObjectName(QStringLiteral("cbGestion"));
    cbGestion->SetAlwaysValid(false);
    cbGestion->setMinimumContentsLength(40);
    edMontant = new TNumberEdit(this);
    edMontant->setObjectName(QStringLiteral("edMontant"));
    edMontant->SetDecimalCount(2);
    edMontant->SetValue(Montant());
    stCurrentMontant = new QLabel(this);
    stCurrentMontant->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btAppliquer = new TBoutonAppliquer(this);
    // mrYes lets the caller tell "apply and go on" from the mrOk of a final validation.
    btAppliquer->SetModalResult(mrYes);
    BtOK = new TBoutonOK(this);
    BtCancel = new TBoutonAnnuler(this);
    BoutonAide1 = new TBoutonAide(this);
    // A click validates from the click handler, which moves the focus itself
    // so that the leaving checks run once, in order, before the dialog closes.
    for (QPushButton *bouton : {static_cast<QPushButton *>(btAppliquer), static_cast<QPushButton *>(BtOK),
                                static_cast<QPushButton *>(BtCancel), static_cast<QPushButton *>(BoutonAide1)})
        bouton->setFocusPolicy(Qt::TabFocus);
}

void TfrmLines::Dispose()
{
    auto *champs = new QGridLayout;
    const auto libelle = [this](const QString &texte, QWidget *controle) {
        auto *label = new QLabel(texte, this);
        // The buddy makes the letter marked with an ampersand in the label move the focus to the
        // control.
        label->setBuddy(controle);
        return label;
    };
    champs->addWidget(libelle(QStringLiteral("&Compte"), cbCompte), 0, 0);
    champs->addWidget(cbCompte, 0, 1, 1, 3);
    champs->addWidget(libelle(QStringLiteral("&Gestion"), cbGestion), 1, 0);
    champs->addWidget(cbGestion, 1, 1, 1, 3);
    champs->addWidget(libelle(QStringLiteral("&Montant"), edMontant), 2, 0);
    champs->addWidget(edMontant, 2, 1);
    champs->addWidget(new QLabel(QStringLiteral("Montant pour l'année en cours :"), this), 2, 2);
    champs->addWidget(stCurrentMontant, 2, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(champs);
    layout->addStretch();
    layout->addLayout(RightAlignedButtons({btAppliquer, BtOK, BtCancel, BoutonAide1}));
    // The size is the larger of the layout's need and the minimum client size, so a wider font
    // enlarges the dialog instead of clipping it.
    setFixedSize(sizeHint().expandedTo(kTailleClient));
}

void TfrmLines::Connecte()
{
    // The combo boxes refresh both the buttons and the current-year amount; the amount edit
    // refreshes the buttons only, because the current-year figure depends on the account and the
    // code alone.
    connect(cbCompte, &QComboBox::editTextChanged, this, &TfrmLines::ChangementTexte);
    connect(cbGestion, &QComboBox::editTextChanged, this, &TfrmLines::ChangementTexte);
    connect(edMontant, &QLineEdit::textChanged, this, &TfrmLines::MetAJourBoutons);
    connect(cbCompte, &TValidComboBox::OnExit, this, &TfrmLines::cbCompteExit);
    connect(cbGestion, &TValidComboBox::OnExit, this, &TfrmLines::cbGestionExit);
    connect(BtOK, &QPushButton::clicked, this, [this] { btOKClick(mrOk); });
    connect(btAppliquer, &QPushButton::clicked, this, [this] { btOKClick(mrYes); });
    // The filter handles typing in the combo boxes and the arrival of the focus on the code and
    // the amount.
    for (QWidget *controle : {static_cast<QWidget *>(cbCompte), static_cast<QWidget *>(cbGestion),
                              static_cast<QWidget *>(edMontant)})
        controle->installEventFilter(this);
}

// --- Lists ---------------------------------------------------------------

bool TfrmLines::EstCompteRestauration() const
{
    QString chapitre;
    QString codeService;
    dmMain->GetChapPrepa(EtabCourant, chapitre, codeService, false);
    // An empty chapter from GetChapPrepa matches nothing, so a blank chapter is not taken for the
    // restaurant's.
    return !chapitre.trimmed().isEmpty() && chapitre.trimmed() == InfoChapitre->Chapitre.trimmed();
}

// Builds the account query for the kind of chapter, then refills the combo box and its column
// widths. Read errors are left to the caller; ShowLines gives up opening the dialog on them.
void TfrmLines::ChargeComptes()
{
    SqlDataSet &comptes = *dmSaisie->tqGetComptes;
    comptes.close();
    bool numerique = false;
    // A chapter that is not a number leaves numerique false, and the query then carries no prefix
    // filter.
    const int numero = InfoChapitre->Chapitre.trimmed().toInt(&numerique);
    if (EstCompteRestauration()) {
        SqlComptes = QString::fromLatin1(kComptesRestauration);
    } else {
        // A service code beginning with Z selects the capital accounts, another one the running
        // accounts.
        const bool capital = InfoChapitre->CodeService.startsWith(u'Z');
        SqlComptes = QString::fromLatin1(kComptesChapitre)
                         .arg(numerique ? QString::fromLatin1(kFiltreNumerique) : QString(),
                              QString::fromLatin1(capital ? kCapital : kHorsCapital));
    }
    comptes.setSql(SqlComptes);
    comptes.setParam(QStringLiteral("AANNEE"), AnneeExercice);
    comptes.setParam(QStringLiteral("ATYPEETAB"), QString(TypeSACDEtabCourant));
    comptes.setParam(QStringLiteral("ATYPECHAPITRE"), InfoChapitre->TypeChapitre);
    // The restaurant query and that of a non-numeric chapter do not contain these two parameters.
    if (comptes.hasParam(QStringLiteral("APREFIXE"))) {
        // The prefix comes from the number, so leading zeros drop out: "065" searches for "65%".
        comptes.setParam(QStringLiteral("APREFIXE"), QString::number(numero));
        comptes.setParam(QStringLiteral("APSEUDOCOMPTE"), InfoChapitre->Chapitre.left(1) + u'.');
    }
    QStringList items;
    QueryToStrings(comptes, {QStringLiteral("COMPTE_ID"), QStringLiteral("LIBELLE")}, false, items);
    LitLargeurs(comptes, QStringLiteral("COMPTE_ID"), FLargeursComptes);
    RemplitListe(cbCompte, items);
}

// Loads the establishment's codes without the blank and reserved ones. It runs again after a code
// is created, so that the new one becomes an item of the list.
void TfrmLines::ChargeGestions()
{
    SqlDataSet &gestions = *dmSaisie->tqGetCodeGestions;
    gestions.close();
    const QStringList &reserves = CodesGestionReserves();
    QStringList marques;
    // One named parameter per reserved code: three codes give ":ARESERVE0, :ARESERVE1,
    // :ARESERVE2", bound in the same order below.
    for (int i = 0; i < reserves.size(); ++i)
        marques << QStringLiteral(":ARESERVE%1").arg(i);
    SqlGestions = QString::fromLatin1(kGestions).arg(marques.join(QStringLiteral(", ")));
    gestions.setSql(SqlGestions);
    gestions.setParam(QStringLiteral("AETAB"), EtabCourant);
    for (int i = 0; i < reserves.size(); ++i)
        gestions.setParam(QStringLiteral("ARESERVE%1").arg(i), reserves.at(i));
    QStringList items;
    QueryToStrings(gestions, kChampsListe, false, items);
    LitLargeurs(gestions, QStringLiteral("GESTION_ID"), FLargeursGestions);
    RemplitListe(cbGestion, items);
}

void TfrmLines::ChargeListes()
{
    ChargeComptes();
    ChargeGestions();
}

// --- Showing -----------------------------------------------------------------

bool TfrmLines::CompteFixe() const
{
    // Mode 1 modifies a line and keeps its account; mode 3 keeps the account it is given, and
    // leaves it open to entry when there is none.
    return Mode == 1 || (Mode == 3 && !Ligne.Compte.trimmed().isEmpty());
}

// The lists come first because ItemDuCode needs their items and widths to turn the stored codes
// into texts. The buttons are updated last, once the texts, the amount and EtatGestion are set.
void TfrmLines::FormShow()
{
    ChargeListes();
    const bool aUnCompte = !Ligne.Compte.trimmed().isEmpty();
    cbCompte->setEditText(aUnCompte ? ItemDuCode(cbCompte, FLargeursComptes, Ligne.Compte, Ligne.LibelleCompte)
                                    : QString());
    cbCompte->setEnabled(Mode == 0 || (Mode == 3 && !aUnCompte));
    cbGestion->setEditText(Ligne.Gestion.trimmed().isEmpty()
                               ? QString()
                               : ItemDuCode(cbGestion, FLargeursGestions, Ligne.Gestion, Ligne.LibelleGestion));
    try {
        edMontant->SetDecimalCount(qBound(0, dmMain->GetNbDecimalesStr().toInt(), TNumberEdit::MaxDecimals));
    } catch (const VekError &) {
        // The amount keeps two decimals when the constant cannot be read.
    }
    edMontant->SetValue(Ligne.Montant);
    // Taken after SetValue, as the edit formats it, so that MontantSaisi can recognise an amount
    // nobody touched.
    FTexteMontant = edMontant->text();
    AfficheMontantEnCours(Ligne.Compte, Ligne.Gestion);
    // Starts without any requirement; for a new line the account's real state is read when the
    // account is left or the line validated.
    EtatGestion = 2;
    if (Mode == 1) {
        // A failed read has already been reported and leaves the state at 2, so the dialog still
        // opens.
        LitEtatGestion();
    } else {
        // The next line after "Appliquer" keeps the account, never the code.
        cbGestion->setEditText(QString());
    }
    AppliqueMode();
    MetAJourBoutons();
    if (cbCompte->isEnabled())
        cbCompte->setFocus();
    else
        cbGestion->setFocus();
}

// Entering makes Apply the default button, so that Enter chains lines; modifying hides it and
// gives Enter to OK.
void TfrmLines::AppliqueMode()
{
    const bool modification = Mode == 1;
    setWindowTitle(modification ? kCaptionModification : kCaptionSaisie);
    btAppliquer->setVisible(!modification);
    btAppliquer->setDefault(!modification);
    BtOK->setDefault(modification);
}

// An amount left as shown keeps its own decimals, beyond those the edit shows.
Montant TfrmLines::MontantSaisi() const
{
    // A stored 12.345 shown with two decimals is returned as 12.345 while the text is unchanged;
    // any other text is returned as typed.
    return edMontant->text() == FTexteMontant ? Ligne.Montant : edMontant->Value();
}

// --- Checks ------------------------------------------------------------------

QString TfrmLines::CompteSaisi() const
{
    // Works on a chosen item as on a code typed alone, since both begin with the code.
    return FLargeursComptes.CodeDe(cbCompte->currentText()).left(kLongueurCompte);
}

QString TfrmLines::GestionSaisie() const
{
    return FLargeursGestions.CodeDe(cbGestion->currentText()).left(kLongueurGestion);
}

// Decides only whether the buttons are enabled: an account, an amount strictly above zero, and a
// code when EtatGestion is 1. Whether the texts belong to the lists is left to EtatCompte and
// VerifieGestion.
bool TfrmLines::IsValide() const
{
    if (cbCompte->currentText().isEmpty() || edMontant->text().isEmpty() || MontantSaisi() <= Montant())
        return false;
    return EtatGestion != 1 || !cbGestion->currentText().isEmpty();
}

void TfrmLines::MetAJourBoutons()
{
    const bool valide = IsValide();
    BtOK->setEnabled(valide);
    btAppliquer->setEnabled(valide);
}

void TfrmLines::ChangementTexte()
{
    MetAJourBoutons();
    AfficheMontantEnCours(CompteSaisi(), GestionSaisie());
}

// Refreshes EtatGestion for the account in the box. On failure it reports the error itself and
// keeps the former value, so callers only have to stop.
bool TfrmLines::LitEtatGestion()
{
    try {
        EtatGestion = static_cast<unsigned char>(
            dmSaisie->GetEtatGestion(InfoChapitre->Etablissement, InfoChapitre->Chapitre, AnneeExercice, CompteSaisi()));
        return true;
    } catch (const VekError &error) {
        Signale(error, QStringLiteral("Impossible de lire les lignes budgétaires du compte %1.").arg(CompteSaisi()));
        return false;
    }
}

TfrmLines::TEtatCompte TfrmLines::EtatCompte()
{
    // A fixed account is checked against the list alone: EtatGestion is not read here and
    // DejaSaisi cannot result.
    if (CompteFixe())
        return cbCompte->TextIsAnItem() ? TEtatCompte::Valide : TEtatCompte::Incorrect;
    // An empty account may be left without a warning; IsValide keeps the buttons disabled until
    // there is one.
    if (cbCompte->currentText().isEmpty())
        return TEtatCompte::Valide;
    if (!cbCompte->TextIsAnItem())
        return TEtatCompte::Incorrect;
    // Asked only for an account of the list. It also updates EtatGestion, which IsValide uses
    // afterwards.
    if (!LitEtatGestion())
        return TEtatCompte::Illisible;
    return EtatGestion == 0 ? TEtatCompte::DejaSaisi : TEtatCompte::Valide;
}

bool TfrmLines::VerifieCompte()
{
    return EtatCompte() == TEtatCompte::Valide;
}

// Checks the code and offers to create one that is not in the list. Resultat is non-zero only when
// that creation was refused; a false return with zero means an unreadable state or a missing
// mandatory code.
bool TfrmLines::VerifieGestion(int &Resultat)
{
    Resultat = 0;
    if (!cbGestion->isEnabled())
        return true;
    if (!cbGestion->currentText().isEmpty() && !cbGestion->TextIsAnItem()) {
        // Only the first five characters are proposed: a pasted "ABCDEFG" opens the creation with
        // "ABCDE".
        Resultat = CreeCodeGestion(cbGestion->currentText().left(kLongueurGestion).trimmed(), QString());
        if (Resultat == 0)
            CodeCree = true;
    }
    if (Resultat != 0) {
        // The refused text is removed, otherwise the next check would offer to create it again.
        cbGestion->setEditText(QString());
        return false;
    }
    // Read again, since whether a code is mandatory depends on the account now in the box.
    if (!LitEtatGestion())
        return false;
    return EtatGestion != 1 || !cbGestion->currentText().isEmpty();
}

// --- Creating a code -----------------------------------------------------------

int TfrmLines::CreeCodeGestion(const QString &Code, const QString &Libelle)
{
    // The result is 0 for a created code and -1 for a refusal or an abandoned dialog.
    if (!FCodesGestion)
        return -1;
    QString code = Code.trimmed();
    QString libelle = Libelle.trimmed();
    // The write logs and says its outcome itself; a refusal keeps the code's dialog.
    const auto ecrit = [this](const QString &c, const QString &l) { return FCodesGestion->Ajouter(c, l); };
    if (ShowCodeGestion(0, code, libelle, ecrit) != mrOk)
        return -1;
    // The code is already written at this point, so a failed reload is reported without turning
    // the creation into a refusal; ItemDuCode then composes the missing item.
    try {
        ChargeGestions();
    } catch (const VekError &error) {
        Signale(error, QStringLiteral("Impossible de relire la liste des codes de gestion."));
    }
    cbGestion->setEditText(ItemDuCode(cbGestion, FLargeursGestions, code.trimmed(), libelle));
    RafraichitListeCodes();
    return 0;
}

// The list window of codes, when open, shows the new code at once.
void TfrmLines::RafraichitListeCodes()
{
    if (!frmMain)
        return;
    auto *liste = qobject_cast<TfrmSelect *>(frmMain->Instance(TFenetre::CodesGestion));
    // The cast also gives null when the window is not open, and there is then nothing to refresh.
    if (!liste)
        return;
    try {
        liste->RefreshData();
    } catch (const VekError &error) {
        Signale(error, QStringLiteral("Impossible de relire la liste des codes de gestion."));
    }
}

void TfrmLines::AfficheMontantEnCours(const QString &Compte, const QString &Gestion)
{
    if (!dmSaisie)
        return;
    try {
        stCurrentMontant->setText(TexteMontant(dmSaisie->GetMontantEnCours(Compte.trimmed(), Gestion.trimmed())));
    } catch (const VekError &) {
        // Only a hint: the label keeps what it showed.
    }
}

// --- Handlers ------------------------------------------------------------------

void TfrmLines::cbCompteExit()
{
    // Going to Cancel skips the check, so a wrong account does not prevent leaving the dialog.
    if (QApplication::focusWidget() == BtCancel)
        return;
    // An unreadable state brings no further message here, as LitEtatGestion has already shown one,
    // but the focus still returns to the account.
    const TEtatCompte etat = EtatCompte();
    if (etat != TEtatCompte::Valide) {
        if (etat == TEtatCompte::Incorrect)
            MsgWarning(kCompteIncorrect);
        else if (etat == TEtatCompte::DejaSaisi)
            MsgWarning(kLigneDejaSaisie);
        cbGestion->setEditText(QString());
        FocusReturn::TakeBack(cbCompte);
    }
    // The account may have turned out to need a code.
    MetAJourBoutons();
}

void TfrmLines::cbGestionExit()
{
    // Noted before the check, which may open the creation dialog and move the focus.
    QWidget *vers = QApplication::focusWidget();
    if (vers == BtCancel)
        return;
    int resultat = 0;
    if (!VerifieGestion(resultat)) {
        MsgWarning(kGestionObligatoire);
        // Going back to the account is allowed, because choosing another account may lift the need
        // for a code.
        if (vers != cbCompte)
            FocusReturn::TakeBack(cbGestion);
        // Drops the requirement while entering, so the buttons depend on the account and the
        // amount again; validation reads the state anew.
        if (Mode == 0 || Mode == 3)
            EtatGestion = 2;
    }
    MetAJourBoutons();
}

void TfrmLines::btOKClick(int modalResult)
{
    // The button's own result would close the dialog under the checks' messages.
    SetFormModalResult(this, mrNone);
    auto *bouton = modalResult == mrOk ? static_cast<QWidget *>(BtOK) : static_cast<QWidget *>(btAppliquer);
    // Moving the focus makes the combo box being left run its exit check before anything else is
    // decided.
    bouton->setFocus(Qt::OtherFocusReason);
    // A leaving check that refused has said why and kept the focus: the line
    // is not returned under a warning the user has just been given.
    if (focusWidget() != bouton) {
        MetAJourBoutons();
        return;
    }
    // Repeated because the exit checks run only when a combo box is left; validating from the
    // amount has triggered neither.
    if (!VerifieCompte()) {
        cbGestion->setEditText(QString());
        EtatGestion = 2;
        MetAJourBoutons();
        return;
    }
    int resultat = 0;
    if (!VerifieGestion(resultat)) {
        cbGestion->setFocus();
        if (Mode == 0)
            EtatGestion = 2;
        MetAJourBoutons();
        return;
    }
    // A code created during this validation stops it once: the focus goes to the amount and the
    // user validates again with the new code in view.
    if (CodeCree) {
        edMontant->setFocus();
        if (Mode == 0)
            EtatGestion = 2;
        CodeCree = false;
        return;
    }
    if (!IsValide())
        return;
    // Works on a copy that keeps the fields not edited here; Ligne is replaced only after the
    // write succeeds, so a refusal leaves the original line for another attempt.
    TLigneBudget ligne = Ligne;
    ligne.Montant = MontantSaisi();
    ligne.Compte = CompteSaisi();
    ligne.Gestion = GestionSaisie();
    // A line refused as already entered is one account with the same code.
    if (Ecriture && !WriteBeforeClosing(this, [&] { return Ecriture(ligne); }, cbGestion))
        return;
    Ligne = ligne;
    done(modalResult);
}

// Typed letters become capitals; at most five characters are typed as a code.
bool TfrmLines::FiltreTouche(QObject *watched, QKeyEvent *event)
{
    if (SendLetterInCapitals(watched, *event))
        return true;
    const QString texte = event->text();
    // Backspace, Enter and the arrows carry no printable text and go through whatever the length.
    if (watched != cbGestion || texte.isEmpty() || !texte.at(0).isPrint())
        return false;
    const QLineEdit *edit = cbGestion->lineEdit();
    // Selected characters do not count, as typing replaces them: five characters with none
    // selected block the key, while two selected leave three and let it through.
    return edit->text().size() - edit->selectedText().size() >= kLongueurGestion;
}

bool TfrmLines::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == cbCompte || watched == cbGestion))
        return FiltreTouche(watched, static_cast<QKeyEvent *>(event));
    // A chosen item is longer than five characters; selecting it all lets the first key replace it
    // instead of being blocked by the length limit.
    if (event->type() == QEvent::FocusIn && watched == cbGestion)
        cbGestion->lineEdit()->selectAll();
    if (event->type() == QEvent::FocusIn && watched == edMontant) {
        // Once the user is on the amount, a code created earlier no longer holds back the
        // validation.
        CodeCree = false;
        // After the edit has written out its value for editing.
        QTimer::singleShot(0, edMontant, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, event);
}

// The dialog has no caption bar of its own to be moved by: its whole area moves it.
void TfrmLines::mousePressEvent(QMouseEvent *event)
{
    // Keeps the grip point: pressing at (500, 300) with the dialog at (400, 250) stores (100, 50),
    // and moving to (520, 310) puts the dialog at (420, 260).
    if (event->button() == Qt::LeftButton)
        FDragOffset = event->globalPosition().toPoint() - pos();
    QDialog::mousePressEvent(event);
}

void TfrmLines::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - FDragOffset);
    QDialog::mouseMoveEvent(event);
}

void TfrmLines::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    // The outline covers one pixel more than the rectangle's size, so without the reduction the
    // right and bottom edges would fall outside the dialog.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// --- Entry -----------------------------------------------------------------------

int ShowLines(int Mode, int X, int Y, TLigneBudget &Ligne, TInfoChapitre *InfoChapitre,
              const std::function<bool(const TLigneBudget &)> &Ecrit)
{
    if (!InfoChapitre || !dmMain || !dmSaisie)
        return mrCancel;
    // One line at a time: a second call while the dialog is open would free it under the first.
    if (frmLines)
        return mrCancel;
    frmLines = new TfrmLines(QApplication::activeWindow());
    // Frees the dialog on every way out, including a failed FormShow, and so clears frmLines.
    const std::unique_ptr<TfrmLines> dialog(frmLines.data());
    dialog->CodeCree = false;
    dialog->Mode = Mode;
    // Created first, so that its size includes the frame the platform gives it.
    dialog->winId();
    const QRect ecran = QGuiApplication::primaryScreen()->geometry();
    const QSize taille = dialog->frameGeometry().size();
    // Keeps the dialog on the primary screen: on one 1920 wide starting at 0, a dialog 400 wide
    // asked at 1800 goes to 1520. The outer maximum wins when the dialog is larger than the
    // screen, keeping its top left corner visible.
    dialog->move(qMax(ecran.left(), qMin(X, ecran.right() + 1 - taille.width())),
                 qMax(ecran.top(), qMin(Y, ecran.bottom() + 1 - taille.height())));
    // FormShow reads the chapter, the line and the mode, so they must be set before it.
    dialog->InfoChapitre = InfoChapitre;
    dialog->Ligne = Ligne;
    dialog->Ecriture = Ecrit;
    try {
        dialog->FormShow();
    } catch (const VekError &error) {
        Signale(error, QStringLiteral("Impossible de lire les comptes et les codes de gestion."));
        return mrCancel;
    }
    const int resultat = dialog->exec();
    if (resultat == mrOk || resultat == mrYes) {
        // Copied back only here: after a cancellation or a failed read the caller's line is as it
        // was given.
        Ligne = dialog->Ligne;
        return resultat;
    }
    return mrCancel;
}
