/*
 * Runs the entry of one reserve line, from filling the controls to handing back what was typed.
 * ShowReserve sets the mode, then loads the line with Affiche, then runs the dialog; FormShow
 * finishes the setup once it appears, because the choice of service may have to be forced. From
 * then on the service type and the chapter text drive which fields are enabled and whether OK is
 * available. OK builds the line with Saisie and has TdmReserve write it, and the caller's line is
 * replaced only on mrOk. FMode is read by most of these steps, so it must be set before the line
 * is loaded.
 */
#include "Reserve.h"

#include "DialogLayout.h"
#include "EditState.h"
#include "FormatSettings.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "ImageComboBox.h"
#include "NumberEdit.h"
#include "RadioGroup.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"
#include "UpperCaseEdit.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kLargeurMontant = 14;
// Saisie cuts the code out of the combo's text with this width, so the labels must keep the code
// within their first three characters.
constexpr int kLargeurCode = 3;

} // namespace

TfrmReserve::TfrmReserve(TdmReserve &dm, QWidget *parent) : QDialog(parent), FdmReserve(dm)
{
    setObjectName(QStringLiteral("frmReserve"));
    setWindowTitle(QStringLiteral("Réserves"));
    setProperty(kHelpContextProperty, kHelpContext);
    SetFormFont(this, PoliceEcran);

    rgTypeReserve = new TRadioGroup(QStringLiteral("Type de réserve"),
                                    {QStringLiteral("&Service général"), QStringLiteral("Ser&vice spécial")}, this);
    rgTypeReserve->setObjectName(QStringLiteral("rgTypeReserve"));
    rgTypeReserve->SetColumns(2);
    gbLib = new QGroupBox(QStringLiteral("Libellé du Service spécial"), this);
    cbChapitre = new TValidComboBox(gbLib);
    cbChapitre->setObjectName(QStringLiteral("cbChapitre"));
    cbChapitre->installEventFilter(this);
    auto *lib = new QVBoxLayout(gbLib);
    lib->addWidget(cbChapitre);
    CreeMontants();
    deseq = new QLabel(this);
    deseq->setObjectName(QStringLiteral("deseq"));
    BtOK = new TBoutonOK(this);
    BtCancel = new TBoutonAnnuler(this);
    BtHelp = new TBoutonAide(this);

    auto *rappel = new QHBoxLayout;
    rappel->addWidget(new QLabel(QStringLiteral("Rappel du déséquilibre tous chapitres confondus : "), this));
    rappel->addWidget(deseq);
    rappel->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rgTypeReserve);
    layout->addWidget(gbLib);
    layout->addWidget(gbMontant);
    layout->addLayout(rappel);
    layout->addLayout(RightAlignedButtons({BtOK, BtCancel, BtHelp}));

    cbChapitre->addItems(FdmReserve.ChapitresDisponibles(FdmReserve.Main().GetStatutJuridique(EtabCourant)));
    // Filling an empty combo box selects its first item; clearing the text makes the user choose a
    // chapter, and keeps OK off for a special-service line until then.
    cbChapitre->setEditText(QString());
    // Kept as an amount for rgTypeReserveClick to propose; the label only shows its text.
    FDesequilibre = FdmReserve.Main().GetDesequilibre(EtabCourant);
    deseq->setText(TexteFormatMontant(FDesequilibre).trimmed());

    // Connected after the controls are filled, so that filling them does not run the handlers.
    // Both combo signals lead to cbChapitreChange, which only recomputes the state of OK, so
    // running it twice for one edit does no harm.
    connect(rgTypeReserve, &TRadioGroup::Clicked, this, &TfrmReserve::rgTypeReserveClick);
    connect(cbChapitre, &TValidComboBox::OnChange, this, &TfrmReserve::cbChapitreChange);
    connect(cbChapitre, &QComboBox::currentTextChanged, this, &TfrmReserve::cbChapitreChange);
    connect(BtOK, &QPushButton::clicked, this, &TfrmReserve::BtOKClick);
}

TNumberEdit *TfrmReserve::CreeMontant(const char *name)
{
    auto *edit = new TNumberEdit(gbMontant);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(kLargeurMontant);
    edit->SetDecimalCount(FormatSettings::current().currencyDecimals);
    return edit;
}

void TfrmReserve::CreeMontants()
{
    // Must exist before the fields, since CreeMontant makes each of them a child of this group.
    gbMontant = new QGroupBox(QStringLiteral("Montants"), this);
    edMontantBilan = CreeMontant("edMontantBilan");
    edMontantNA = CreeMontant("edMontantNA");
    edMontantAutorise = CreeMontant("edMontantAutorise");
    edMontantPropose = CreeMontant("edMontantPropose");
    edMontantDepot = CreeMontant("edMontantDepot");
    edMontantStock = CreeMontant("edMontantStock");
    edMontantReserve = CreeMontant("edMontantReserve");

    auto *left = new QFormLayout;
    left->addRow(QStringLiteral("Montant figurant au bilan (C/1068)"), edMontantBilan);
    left->addRow(QStringLiteral("Résultat non affecté"), edMontantNA);
    left->addRow(QStringLiteral("Prélèvements déjà autorisés"), edMontantAutorise);
    left->addRow(QStringLiteral("Montant du prélèvement proposé"), edMontantPropose);
    auto *deduire = new QGroupBox(QStringLiteral(" A déduire "), gbMontant);
    auto *right = new QFormLayout(deduire);
    right->addRow(QStringLiteral("Dépôts et cautionnements"), edMontantDepot);
    right->addRow(QStringLiteral("Valeur des stocks"), edMontantStock);
    right->addRow(QStringLiteral("Réserves immobilisées"), edMontantReserve);
    auto *layout = new QHBoxLayout(gbMontant);
    layout->addLayout(left);
    layout->addWidget(deduire);
}

// Call it once, before Affiche: it only locks controls and never unlocks them, and Affiche behaves
// differently for a new line. Mode 0 leaves everything open, mode 1 locks the service and the
// chapter, and any other value also locks the amounts and hides OK.
void TfrmReserve::SetMode(int AMode)
{
    FMode = AMode;
    if (AMode == 0) {
        setWindowTitle(QStringLiteral("Création d'une réserve"));
        return;
    }
    // Disabling the whole group matters: EnableChapitre later enables the combo for a
    // special-service line, but a child of a disabled group stays disabled.
    gbLib->setEnabled(false);
    SetEditState(cbChapitre->lineEdit(), TEditState::FixedKey);
    rgTypeReserve->setEnabled(false);
    if (AMode == 1) {
        setWindowTitle(QStringLiteral("Modification d'une réserve"));
        return;
    }
    setWindowTitle(QStringLiteral("Visualisation d'une réserve"));
    gbMontant->setEnabled(false);
    BtOK->hide();
    BtCancel->setText(QStringLiteral("Fermer"));
}

void TfrmReserve::Affiche(const QString &Libelle, const TReserve &Reserve)
{
    FLigne = Reserve.Ligne;
    // The label alone decides the type of service: an empty or blank one means the general
    // service.
    const bool special = !Libelle.trimmed().isEmpty();
    rgTypeReserve->SetItemIndex(special ? ServiceSpecial : ServiceGeneral);
    if (special)
        cbChapitre->setEditText(Libelle);
    const std::pair<TNumberEdit *, Montant> montants[] = {
        {edMontantBilan, Reserve.Bilan},   {edMontantNA, Reserve.NA},           {edMontantDepot, Reserve.Depot},
        {edMontantStock, Reserve.Stock},   {edMontantReserve, Reserve.Reserve}, {edMontantAutorise, Reserve.Autorise},
        {edMontantPropose, Reserve.Propose}};
    for (const auto &[edit, value] : montants)
        edit->SetValue(value);
    // Run last because it looks at the proposed amount just loaded. For a new general line with a
    // zero proposal and an imbalance of 1500, the field ends up at 1500.
    rgTypeReserveClick();
}

// The line number is not filled in, as no control holds it; BtOKClick and ShowReserve each put it
// back themselves.
TReserve TfrmReserve::Saisie() const
{
    TReserve reserve;
    if (IsServiceSpecial())
        reserve.Libelle = cbChapitre->currentText().left(kLargeurCode).trimmed();
    reserve.Bilan = edMontantBilan->Value();
    reserve.NA = edMontantNA->Value();
    reserve.Depot = edMontantDepot->Value();
    reserve.Stock = edMontantStock->Value();
    reserve.Reserve = edMontantReserve->Value();
    reserve.Autorise = edMontantAutorise->Value();
    reserve.Propose = edMontantPropose->Value();
    return reserve;
}

// A refused new line is about its service or chapter (one line each); a
// refused modification about its amounts, all it changes.
void TfrmReserve::BtOKClick()
{
    if (FMode != 0 && FMode != 1)
        return;
    TReserve reserve = Saisie();
    reserve.Ligne = FLigne;
    // The control to blame if the write is refused: the service type for a new general line, the
    // chapter for a new special-service one, the first amount for a modification.
    QWidget *fautif = rgTypeReserve->Item(ServiceGeneral);
    if (FMode == 1)
        fautif = edMontantBilan;
    else if (IsServiceSpecial())
        fautif = cbChapitre;
    WriteBeforeClosing(
        this, [&] { return FMode == 0 ? FdmReserve.Ajouter(reserve) : FdmReserve.Modifier(reserve); }, fautif);
}

bool TfrmReserve::IsServiceSpecial() const
{
    return rgTypeReserve->ItemIndex() == ServiceSpecial;
}

bool TfrmReserve::IsReserveGeneraleLibre()
{
    return FdmReserve.IsReserveGeneraleLibre();
}

// The comparison ignores case, so "r1" finds "R1   Restauration et hébergement". An empty text
// matches the first item, which is why cbChapitreChange rules it out beforehand.
int TfrmReserve::IndexChapitre(const QString &Text) const
{
    for (int i = 0; i < cbChapitre->count(); ++i)
        if (cbChapitre->itemText(i).startsWith(Text, Qt::CaseInsensitive))
            return i;
    return -1;
}

void TfrmReserve::EnableChapitre()
{
    const bool special = IsServiceSpecial();
    cbChapitre->setEnabled(special);
    SetEditState(cbChapitre->lineEdit(), special ? TEditState::Editable : TEditState::FixedKey);
}

// Zero written with the field's own number of decimals, so that it can be compared with the
// field's text.
QString TfrmReserve::TexteZero() const
{
    return TNumberEdit::TextOf(Montant(), edMontantPropose->DecimalCount());
}

// A special-service line has no deposits nor tied-up reserves and proposes
// nothing; a general one proposes the imbalance until the user types another
// amount.
void TfrmReserve::rgTypeReserveClick()
{
    // Before the dialog is visible this is left to FormShow, which calls EnableChapitre itself.
    if (isVisible())
        EnableChapitre();
    // Only a new line has its amounts adjusted; an existing line keeps those it was loaded with.
    if (FMode == 0) {
        const bool special = IsServiceSpecial();
        edMontantDepot->setEnabled(!special);
        edMontantReserve->setEnabled(!special);
        // Going to the special service discards a typed proposal. Coming back to the general one
        // finds zero and proposes the imbalance again, whereas any other amount is left alone.
        if (special)
            edMontantPropose->SetValue(Montant());
        else if (edMontantPropose->text() == TexteZero())
            edMontantPropose->SetValue(FDesequilibre);
    }
    cbChapitreChange();
}

// OK wants a chapter for a special-service line; a new one must begin an item.
void TfrmReserve::cbChapitreChange()
{
    const QString text = cbChapitre->currentText();
    bool ok = !IsServiceSpecial() || !text.isEmpty();
    // The list offers only chapters without a line, so the chapter of a line being modified is not
    // in it; outside mode 0 a text that is not empty is enough.
    if (ok && IsServiceSpecial() && FMode == 0)
        ok = IndexChapitre(text) >= 0;
    BtOK->setEnabled(ok);
}

void TfrmReserve::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; running FormShow again would move the focus.
    if (!event->spontaneous())
        FormShow();
}

void TfrmReserve::FormShow()
{
    EnableChapitre();
    switch (FMode) {
    case 0:
        if (IsReserveGeneraleLibre()) {
            rgTypeReserve->setFocus();
            break;
        }
        // The general line exists: a new line can only be a special one.
        rgTypeReserve->SetItemIndex(ServiceSpecial);
        rgTypeReserve->setEnabled(false);
        // Applies the change of service to the amounts: the proposal that Affiche may have set to
        // the imbalance goes back to zero.
        rgTypeReserveClick();
        EnableChapitre();
        cbChapitre->setFocus();
        break;
    case 1:
        // The same restriction that rgTypeReserveClick applies to new lines, done here because
        // that method leaves the amounts alone in mode 1.
        edMontantDepot->setEnabled(!IsServiceSpecial());
        edMontantReserve->setEnabled(!IsServiceSpecial());
        edMontantBilan->setFocus();
        break;
    default:
        BtCancel->setFocus();
        break;
    }
    // The rule that holds for an existing line; for a new one cbChapitreChange then adds the check
    // against the list.
    BtOK->setEnabled(!IsServiceSpecial() || !cbChapitre->currentText().isEmpty());
    if (FMode == 0)
        cbChapitreChange();
}

// Only the typed letters become capitals: the labels of the items keep their case.
bool TfrmReserve::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true stops the key event here, so the answer of SendLetterInCapitals decides
    // whether the combo still handles the key.
    if (watched == cbChapitre && event->type() == QEvent::KeyPress)
        return SendLetterInCapitals(cbChapitre, *static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

int ShowReserve(TdmReserve &dm, int Mode, TReserve &Reserve)
{
    TfrmReserve dialog(dm, QApplication::activeWindow());
    dialog.SetMode(Mode);
    // A chapter shows with its label: "R1   Restauration et hébergement".
    const QString libelle =
        Reserve.Libelle.isEmpty() ? QString() : Reserve.Libelle + QStringLiteral("   ") + dm.LibelleChapitre(Reserve.Libelle);
    dialog.Affiche(libelle, Reserve);
    const int result = dialog.exec();
    if (result == mrOk) {
        // Saisie returns a line without its number, so the number is saved before the line is
        // overwritten.
        const int ligne = Reserve.Ligne;
        Reserve = dialog.Saisie();
        Reserve.Ligne = ligne;
    }
    return result;
}
