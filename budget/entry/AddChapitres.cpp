/*
 * Lets the user choose a chapter, its type and an amount in a modal dialog, and hands the three
 * back to the caller. ShowChapitreProperty sets the mode, the texts and the amounts, then calls
 * FormShow, which loads the available chapters only for a new entry without a given chapter.
 * Changes of chapter, type or amount run MajBtOK, so the OK button follows IsValide. On OK the
 * amount rules are checked first, then the caller's write callback goes to the closing step. The
 * caller's variables change only when the dialog ends with mrOk.
 */
#include "AddChapitres.h"

#include "DialogLayout.h"
#include "EditState.h"
#include "FocusReturn.h"
#include "FormatSettings.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "ImageComboBox.h"
#include "LigneBudget.h"
#include "NumberEdit.h"
#include "RadioGroup.h"
#include "SqlDataSet.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UpperCaseEdit.h"
#include "UdmSaisie.h"
#include "VekError.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

namespace {

constexpr int kHelpContext = 61;
constexpr QSize kClientSize{367, 183};
// The item data that carries an item's chapter.
constexpr int kChapitreRole = Qt::UserRole + 1;
using ChapitrePtr = std::shared_ptr<const TInfoChapitre>;

const QString kService = QStringLiteral("S");

// The group position of a chapter type, -1 for none.
int TypeItemOf(const QString &type)
{
    if (type == u'R')
        return TfrmChapitreProperty::Recettes;
    if (type == u'D')
        return TfrmChapitreProperty::Depenses;
    return -1;
}

// A chapter the mode or the caller fixes shows in the grey of the buttons.
void SetChapitreModifiable(QComboBox *combo, bool modifiable)
{
    SetEditState(combo->lineEdit(), modifiable ? TEditState::Editable : TEditState::FixedKey);
    combo->setEnabled(modifiable);
}

// The type a chapter of the list gives, and whether the user may change it:
// a special-service chapter with one amount already takes the other type;
// one without amount lets the user choose, receipts first.
struct TypeDonne
{
    int item;
    bool choix;
};

TypeDonne TypeDuChapitre(const TInfoChapitre &chapitre)
{
    // Outside the special service the chapter's own type is imposed; a type that is neither R nor
    // D gives -1, and IsValide then refuses the entry.
    if (chapitre.CodeService != kService)
        return {TypeItemOf(chapitre.TypeChapitre), false};
    if (chapitre.TypeChapitre == u'D')
        return {TfrmChapitreProperty::Recettes, false};
    if (chapitre.TypeChapitre == u'R')
        return {TfrmChapitreProperty::Depenses, false};
    return {TfrmChapitreProperty::Recettes, true};
}

bool IsInside(const QWidget *container, const QWidget *widget)
{
    // Qt reports a null widget when the focus leaves the application, which counts as outside any
    // container.
    return widget && (widget == container || container->isAncestorOf(widget));
}

} // namespace

// --- Amount rules -------------------------------------------------------------

Montant ChapitreMontant::Plafond()
{
    // IsValide compares with a strict "less than", so with two decimals the largest accepted
    // amount is 999999999999.98. The parse result is dereferenced unchecked: the literal must stay
    // a readable amount.
    return *Montant::parse(u"999999999999.99");
}

// Returns the message to show, or an empty text when the amount is accepted. An amount equal to
// the minimum passes: with a minimum of 500, 499.99 is refused and 500 is not. The amount still to
// allocate only selects the wording, since the caller has already counted it in the minimum.
QString ChapitreMontant::Refus(Montant montant, Montant minimum, Montant aAllouer)
{
    if (montant <= Montant())
        return QStringLiteral("Vous ne pouvez saisir un montant nul ou négatif.");
    if (minimum > montant) {
        if (!aAllouer.isZero())
            return QStringLiteral("Vous ne pouvez saisir un montant inférieur au montant affecté automatiquement "
                                  "et à affecter.");
        return QStringLiteral("Vous ne pouvez saisir un montant inférieur au montant affecté automatiquement.");
    }
    return {};
}

// --- Chapter list ----------------------------------------------------------------

int QueryToChapitres(SqlDataSet &Query, const QStringList &FieldNames, QComboBox *Strings)
{
    const WaitCursor wait;
    Query.open();
    QStringList texts;
    QList<ChapitrePtr> chapitres;
    for (Query.first(); !Query.eof(); Query.next()) {
        QStringList parts;
        for (const QString &name : FieldNames) {
            const DataField field = Query.field(name);
            // Each value is padded to its field's size so that the columns line up: with a size of
            // 3, "J1" becomes "J1 " before the " - " separator. The padding belongs to the item's
            // text, and CodeChapitre trims it off again.
            parts << field.asString().leftJustified(field.size(), u' ');
        }
        texts << parts.join(QStringLiteral(" - "));
        chapitres << std::make_shared<const TInfoChapitre>(
            Query.field(QStringLiteral("CHAPITRE_ID")).asString(), Query.field(QStringLiteral("LIBELLE")).asString(),
            EtabCourant, Query.field(QStringLiteral("CODE_SERVICE")).asString(),
            Query.field(QStringLiteral("TYPE_CHAPITRE")).asString());
    }
    // Read in full before the combo changes: a failing row leaves the old items.
    Strings->clear();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        Strings->addItem(texts.at(i));
        // The item holds a shared pointer, so the chapter lives as long as the item and goes when
        // the list is cleared.
        Strings->setItemData(int(i), QVariant::fromValue(chapitres.at(i)), kChapitreRole);
    }
    return int(texts.size());
}

const TInfoChapitre *ChapitreOfItem(const QComboBox *Strings, int Index)
{
    if (Index < 0 || Index >= Strings->count())
        return nullptr;
    // The pointer returned belongs to the item: it must not be deleted, nor kept past the next
    // refill of the combo. An index of -1, as findText gives for no match, yields null.
    return Strings->itemData(Index, kChapitreRole).value<ChapitrePtr>().get();
}

// --- The dialog --------------------------------------------------------------------

TfrmChapitreProperty *frmChapitreProperty = nullptr;

TfrmChapitreProperty::TfrmChapitreProperty(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChapitreProperty"));
    setWindowTitle(QStringLiteral("Chapitres"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setProperty(kHelpContextProperty, kHelpContext);
    SetFormFont(this, PoliceEcran);

    cbChapitres = new TValidComboBox(this);
    cbChapitres->setObjectName(QStringLiteral("cbChapitres"));
    cbChapitres->SetAlwaysValid(false);
    // Key presses in the combo go through eventFilter, which turns typed letters into capitals.
    cbChapitres->installEventFilter(this);
    rgTypeChapitre = new TRadioGroup(QStringLiteral("Type du c&hapitre"),
                                     {QStringLiteral("&Recettes"), QStringLiteral("&Dépenses")}, this);
    rgTypeChapitre->setEnabled(false);
    const int decimales = FormatSettings::current().currencyDecimals;
    edMontant = new TNumberEdit(this);
    edMontant->SetDecimalCount(decimales);
    edMontantAff = new TNumberEdit(this);
    edMontantAff->SetDecimalCount(decimales);
    SetEditState(edMontantAff, TEditState::FixedKey);
    BtOK = new TBoutonOK(this);
    BtOK->setEnabled(false);
    BtCancel = new TBoutonAnnuler(this);
    BtHelp = new TBoutonAide(this);

    auto *lbChapitre = new QLabel(QStringLiteral("&Chapitre :"), this);
    lbChapitre->setBuddy(cbChapitres);
    auto *lbMontant = new QLabel(QStringLiteral("&Montant à saisir :"), this);
    lbMontant->setBuddy(edMontant);
    auto *lbMinimum = new QLabel(QStringLiteral("Montant minimum à saisir :"), this);
    auto *grid = new QGridLayout;
    grid->addWidget(lbChapitre, 0, 0);
    grid->addWidget(cbChapitres, 0, 1, 1, 2);
    grid->addWidget(rgTypeChapitre, 1, 0, 2, 1);
    grid->addWidget(lbMontant, 1, 1);
    grid->addWidget(edMontant, 1, 2);
    grid->addWidget(lbMinimum, 2, 1);
    grid->addWidget(edMontantAff, 2, 2);
    grid->setColumnStretch(2, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(RightAlignedButtons({BtOK, BtCancel, BtHelp}));
    // The size is fixed but grows to the layout's hint when a larger font needs more room than the
    // nominal size.
    setFixedSize(kClientSize.expandedTo(sizeHint()));

    connect(cbChapitres, &TValidComboBox::OnChange, this, &TfrmChapitreProperty::cbChapitresChange);
    connect(cbChapitres, &TValidComboBox::OnExit, this, &TfrmChapitreProperty::cbChapitresExit);
    connect(rgTypeChapitre, &TRadioGroup::Clicked, this, &TfrmChapitreProperty::MajBtOK);
    connect(edMontant, &QLineEdit::textChanged, this, &TfrmChapitreProperty::MajBtOK);
    connect(BtOK, &QPushButton::clicked, this, &TfrmChapitreProperty::btOKClick);
    // Focus changes are watched for the whole application; the connection ends with this dialog
    // because it is the receiver.
    connect(qApp, &QApplication::focusChanged, this, &TfrmChapitreProperty::FocusChanged);
    frmChapitreProperty = this;
}

TfrmChapitreProperty::~TfrmChapitreProperty()
{
    // Also covers a dialog that was never executed, as when FormShow fails. After a normal end
    // done() has already closed the data set, and the open check makes this second call do
    // nothing.
    FormClose();
    if (frmChapitreProperty == this)
        frmChapitreProperty = nullptr;
}

void TfrmChapitreProperty::SetMode(int AMode)
{
    static const QStringList captions{QStringLiteral("Saisie d'un chapitre"),
                                      QStringLiteral("Modification d'un chapitre"),
                                      QStringLiteral("Visualisation d'un chapitre")};
    // A mode outside 0 to 2 is ignored and the dialog keeps its previous state.
    if (AMode < 0 || AMode >= captions.size())
        return;
    Mode = AMode;
    setWindowTitle(captions.at(AMode));
    SetChapitreModifiable(cbChapitres, AMode == 0);
    rgTypeChapitre->setEnabled(false);
    SetEditState(edMontant, AMode == 2 ? TEditState::FixedKey : TEditState::Editable);
}

void TfrmChapitreProperty::FormShow()
{
    // The list is needed only to choose a chapter for a new entry; with a given chapter, or in the
    // other modes, the combo keeps just the text it was handed.
    if (Mode == 0 && !ChapitrePreselectionne && dmSaisie) {
        SqlDataSet &query = *dmSaisie->tqGetChapitreAvailable;
        query.close();
        query.setParam(QStringLiteral("AEtab"), EtabCourant);
        query.setParam(QStringLiteral("AYear"), AnneeExercice);
        // Refilling an editable combo replaces its text with that of the first item, so the text
        // is saved and put back afterwards.
        const QString typed = cbChapitres->currentText();
        QueryToChapitres(query, {QStringLiteral("Chapitre_id"), QStringLiteral("Libelle")}, cbChapitres);
        cbChapitres->setEditText(typed);
        cbChapitres->setFocus();
    }
    if (Mode == 1)
        edMontant->setFocus();
    MajBtOK();
}

bool TfrmChapitreProperty::IsValide() const
{
    // A chapter chosen from the list must be one of its items: a text typed
    // past the list would name a chapter that cannot take an amount.
    const bool chapitreValide = !cbChapitres->currentText().isEmpty()
                                && (ChapitrePreselectionne || Mode != 0 || cbChapitres->TextIsAnItem());
    return chapitreValide && !edMontant->text().isEmpty() && rgTypeChapitre->ItemIndex() >= 0
           && MontantEntre() < ChapitreMontant::Plafond();
}

Montant TfrmChapitreProperty::MontantEntre() const
{
    // As long as the edit shows the very text SetMontant put there, the amount given is returned
    // exactly, whatever decimals the display leaves out. Once the text differs, the edit's own
    // value counts.
    return edMontant->text() == FTexteDonne ? FMontantDonne : edMontant->Value();
}

void TfrmChapitreProperty::SetMontant(Montant value)
{
    edMontant->SetValue(value);
    FMontantDonne = value;
    FTexteDonne = edMontant->text();
    // SetValue already triggers the check through textChanged, but at that point the remembered
    // text is still the old one; this second call judges the new amount.
    MajBtOK();
}

void TfrmChapitreProperty::SetMinimum(Montant value)
{
    edMontantAff->SetValue(value);
}

QString TfrmChapitreProperty::CodeChapitre() const
{
    const QString text = cbChapitres->currentText();
    // An item such as "J1  - Projets" gives its first three characters, "J1 ", trimmed to "J1". A
    // text without a hyphen is taken whole as the code, as with a bare code handed in by the
    // caller.
    return text.contains(u'-') ? text.left(3).trimmed() : text;
}

// Only the typed letters become capitals: the labels of the items keep their case.
bool TfrmChapitreProperty::eventFilter(QObject *watched, QEvent *event)
{
    // The returned value decides the key's fate: true stops it here, false lets the combo handle
    // it as usual.
    if (watched == cbChapitres && event->type() == QEvent::KeyPress)
        return SendLetterInCapitals(cbChapitres, *static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

// Both accepting and cancelling pass through here, so the chapters query is closed before the
// dialog ends, whatever the result.
void TfrmChapitreProperty::done(int result)
{
    FormClose();
    QDialog::done(result);
}

// Escape and the title bar's close button arrive here, and therefore give mrCancel like the other
// ways of giving up.
void TfrmChapitreProperty::reject()
{
    done(mrCancel);
}

void TfrmChapitreProperty::FormClose()
{
    if (dmSaisie && dmSaisie->tqGetChapitreAvailable->isOpen())
        dmSaisie->tqGetChapitreAvailable->close();
}

void TfrmChapitreProperty::MajBtOK()
{
    BtOK->setEnabled(IsValide());
}

void TfrmChapitreProperty::cbChapitresChange()
{
    SuitChapitre();
    MajBtOK();
}

// The type follows the chapter the combo names, however it was chosen (a
// click in the list, the keys, typing). It is set when the chapter changes,
// so that the type the user chose for the same chapter stays; a text that
// names no chapter of the list gives none.
const TInfoChapitre *TfrmChapitreProperty::SuitChapitre()
{
    // MatchFixedString ignores case, which is needed because typed letters become capitals while
    // the items' labels keep theirs. It compares the whole text, so a code alone matches no item
    // that also carries a label.
    const int index = cbChapitres->findText(cbChapitres->currentText(), Qt::MatchFixedString);
    const TInfoChapitre *chapitre = ChapitreOfItem(cbChapitres, index);
    const TypeDonne type = chapitre ? TypeDuChapitre(*chapitre) : TypeDonne{-1, false};
    if (index != FChapitreSuivi) {
        rgTypeChapitre->SetItemIndex(type.item);
        FChapitreSuivi = index;
    }
    rgTypeChapitre->setEnabled(type.choix);
    return chapitre;
}

void TfrmChapitreProperty::cbChapitresEnter()
{
    // The group stays disabled until SuitChapitre runs again, on a change of text or on leaving
    // the combo, and decides whether the type is open to choice.
    rgTypeChapitre->setEnabled(false);
}

// Leaving the combo: a text that names no chapter of the list keeps the
// focus; a chapter whose type the user chooses hands it to that choice.
void TfrmChapitreProperty::cbChapitresExit()
{
    // An empty combo may be left freely; IsValide keeps the OK button disabled meanwhile.
    if (cbChapitres->currentText().isEmpty())
        return;
    const TInfoChapitre *chapitre = SuitChapitre();
    MajBtOK();
    if (!chapitre) {
        // Cancel is exempt, otherwise an unknown chapter would hold the user in the combo with no
        // way to reach that button.
        if (QApplication::focusWidget() != BtCancel)
            FocusReturn::TakeBack(cbChapitres);
        return;
    }
    // SuitChapitre has just enabled the group for such a chapter, which must come first because a
    // disabled button cannot take the focus.
    if (TypeDuChapitre(*chapitre).choix)
        rgTypeChapitre->Item(Recettes)->setFocus(Qt::TabFocusReason);
}

void TfrmChapitreProperty::rgTypeChapitreEnter()
{
    rgTypeChapitre->Item(0)->setFocus(Qt::OtherFocusReason);
}

// Entering a control is seen here: the combo and the group are made of several widgets.
void TfrmChapitreProperty::FocusChanged(QWidget *old, QWidget *now)
{
    if (IsInside(cbChapitres, now) && !IsInside(cbChapitres, old))
        cbChapitresEnter();
    // Moves between the group's own buttons are not entries, and the first button is excluded
    // because the focus is already where rgTypeChapitreEnter would send it.
    if (IsInside(rgTypeChapitre, now) && !IsInside(rgTypeChapitre, old) && now != rgTypeChapitre->Item(0))
        rgTypeChapitreEnter();
}

void TfrmChapitreProperty::btOKClick()
{
    // The amount rules come before IsValide because they explain the refusal to the user, whereas
    // IsValide refuses silently. Viewing, mode 2, skips them since its amount cannot be edited.
    if (Mode == 0 || Mode == 1) {
        const QString refus = ChapitreMontant::Refus(MontantEntre(), edMontantAff->Value(), MontantAAllouer);
        if (!refus.isEmpty()) {
            SetFormModalResult(this, mrNone);
            MsgInfo(refus);
            return;
        }
    }
    if (!IsValide()) {
        SetFormModalResult(this, mrNone);
        return;
    }
    // A refused new amount is about its chapter; a refused change about the amount.
    const bool surChapitre = Mode == 0 && cbChapitres->isEnabled();
    WriteBeforeClosing(this, Ecriture, surChapitre ? static_cast<QWidget *>(cbChapitres) : edMontant);
}

int ShowChapitreProperty(bool ChapitreDonne, int Mode, QString &Chapitre, Montant MontantAAllouer,
                         Montant MontantAlloue, Montant /*MontantSaisi*/, Montant &Montant, QString &TypeChapitre,
                         const TEcritureChapitreMontant &Ecrit)
{
    TfrmChapitreProperty dialog(QApplication::activeWindow());
    dialog.SetMode(Mode);
    dialog.ChapitrePreselectionne = ChapitreDonne;
    dialog.cbChapitres->setEditText(Chapitre);
    // Must follow SetMode, whose setting of the combo it replaces: what counts in the end is
    // whether the caller gave the chapter.
    SetChapitreModifiable(dialog.cbChapitres, !ChapitreDonne);
    // Set after the combo's text, because a change of chapter can make SuitChapitre reset the
    // type.
    dialog.rgTypeChapitre->SetItemIndex(TypeItemOf(TypeChapitre));
    dialog.SetMontant(Montant);
    // With 300 already allocated and 200 still to allocate the minimum is 500, and btOKClick
    // refuses anything below it.
    dialog.SetMinimum(MontantAlloue + MontantAAllouer);
    dialog.MontantAAllouer = MontantAAllouer;
    try {
        dialog.FormShow();
    } catch (const VekError &error) {
        // Without its list the dialog cannot offer a chapter: say so and give up.
        DataModuleHelpers::LogError(QStringLiteral("Impossible de lire les chapitres disponibles"), error.message());
        MsgError(QStringLiteral("Impossible de lire la liste des chapitres disponibles."));
        return mrCancel;
    }
    // Evaluated when called, so it reads the choice at the time of writing. Without any selection
    // the caller's own type is returned unchanged.
    const auto type = [&dialog, &TypeChapitre] {
        const int item = dialog.rgTypeChapitre->ItemIndex();
        if (item < 0)
            return TypeChapitre;
        return item == TfrmChapitreProperty::Recettes ? QStringLiteral("R") : QStringLiteral("D");
    };
    // The callback refers to locals of this function, which is sound because exec() returns before
    // they go. It receives the same chapter, amount and type that are copied to the caller below.
    if (Ecrit)
        dialog.Ecriture = [&] { return Ecrit(dialog.CodeChapitre(), dialog.MontantEntre(), type()); };
    const int result = dialog.exec();
    // On any other result the caller's chapter, type and amount keep their values.
    if (result == mrOk) {
        Chapitre = dialog.CodeChapitre();
        TypeChapitre = type();
        Montant = dialog.MontantEntre();
    }
    return result;
}
