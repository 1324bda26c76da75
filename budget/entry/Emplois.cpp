/*
 * Edits one post in a modal dialog and hands it back through references. ShowEmplois sets the mode
 * first, then loads the texts; each change of the nature or the number fires a handler that brings
 * the buttons up to date, with NombreValide carrying the last verdict on the number between the
 * two handlers. A click on OK or Appliquer goes through the caller's write, and the references are
 * assigned only after the dialog has closed with one of their results.
 */
#include "Emplois.h"

#include "DecimalComma.h"
#include "EditState.h"
#include "FormatSettings.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "MessageVek.h"
#include "NumberInput.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UpperCaseEdit.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <optional>

namespace {

constexpr int kHelpContext = 111;
constexpr int kDecimales = 2;
const Montant kNombreMaximum = Montant::fromUnits(999);

QChar separateur() { return FormatSettings::current().decimalSeparator; }

// The number a text gives; none for an empty text or a lone separator.
std::optional<Montant> valeur(const QString &nombre)
{
    // Tested before parsing, so that "," or an empty text gives no number whatever parse makes of
    // a text without digits.
    if (!std::any_of(nombre.begin(), nombre.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    return Montant::parse(nombre, separateur());
}

QLabel *buddyLabel(const QString &caption, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TfrmEmplois::TfrmEmplois(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEmplois"));
    setWindowTitle(QStringLiteral("Gestion des emplois"));
    setProperty(kHelpContextProperty, kHelpContext);
    SetFormFont(this, PoliceEcran);
    edNature = new QLineEdit(this);
    edNature->setObjectName(QStringLiteral("edNature"));
    edNature->setMaxLength(kLargeurNature);
    SetUpperCase(edNature);
    mmComment = new QLineEdit(this);
    mmComment->setObjectName(QStringLiteral("mmComment"));
    mmComment->setMaxLength(kLargeurCommentaire);
    edNombre = new QLineEdit(this);
    edNombre->setObjectName(QStringLiteral("edNombre"));
    // Digits and one separator with two decimals at most, a comma or a pasted
    // "1 234,5" read as everywhere; the length counts once the text is read, so
    // that a paste is never cut short into another number.
    edNombre->setValidator(new NumberValidator(
        [](const QString &text) {
            // Six characters are enough for "999,99". The ceiling is not tested here: a number
            // such as 1000 is left to IsNombreValide, which answers it with a warning.
            return text.size() <= kLargeurNombre && HoldsNumber(text, {true, kDecimales, false});
        },
        edNombre));
    GuardNumberInput(edNombre);
    BtOK = new TBoutonOK(this);
    BtCancel = new TBoutonAnnuler(this);
    btAppliquer = new TBoutonAppliquer(this);
    btAppliquer->setObjectName(QStringLiteral("btAppliquer"));
    // A result of its own lets the caller of ShowEmplois tell Appliquer from OK.
    btAppliquer->SetModalResult(mrYes);
    BtHelp = new TBoutonAide(this);

    auto *form = new QFormLayout;
    form->addRow(buddyLabel(QStringLiteral("&Nature"), edNature, this), edNature);
    form->addRow(buddyLabel(QStringLiteral("&Commentaire"), mmComment, this), mmComment);
    form->addRow(buddyLabel(QStringLiteral("Nom&bre"), edNombre, this), edNombre);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {static_cast<QPushButton *>(BtOK), static_cast<QPushButton *>(BtCancel),
                                static_cast<QPushButton *>(btAppliquer), static_cast<QPushButton *>(BtHelp)})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(420, sizeHint().height());

    // Connected before any text is loaded, so the values ShowEmplois sets pass through the same
    // handlers as typing.
    connect(edNombre, &QLineEdit::textChanged, this, &TfrmEmplois::edNombreChange);
    connect(edNature, &QLineEdit::textChanged, this, &TfrmEmplois::edNatureChange);
    // A refused post is about its nature, the key of the summary's rows.
    for (QPushButton *button : {static_cast<QPushButton *>(BtOK), static_cast<QPushButton *>(btAppliquer)})
        connect(button, &QPushButton::clicked, this, [this] { WriteBeforeClosing(this, Ecriture, edNature); });
}

void TfrmEmplois::SetMode(int AMode)
{
    // To be set before the texts: edNatureChange reads it to decide whether the buttons follow.
    FMode = AMode;
    switch (AMode) {
    case 0:
    case 3:
        setWindowTitle(QStringLiteral("Création d'un emploi"));
        SetEditState(edNature, TEditState::Editable);
        SetEditState(edNombre, TEditState::Editable);
        BtOK->setDefault(false);
        btAppliquer->setDefault(true);
        // Keeps the buttons off until a number has been checked, even when the nature is filled
        // first.
        NombreValide = false;
        break;
    case 1:
        setWindowTitle(QStringLiteral("Modification d'un emploi"));
        btAppliquer->hide();
        break;
    case 2:
        setWindowTitle(QStringLiteral("Visualisation d'un emploi"));
        for (QLineEdit *edit : {edNature, edNombre, mmComment})
            SetEditState(edit, TEditState::Shown);
        // Hidden, not merely disabled, because edNombreChange still runs MajBoutons in this mode
        // and may enable them again.
        BtOK->hide();
        btAppliquer->hide();
        BtCancel->setText(QStringLiteral("Fermer"));
        break;
    default:
        break;
    }
}

void TfrmEmplois::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A disabled field cannot take the focus, so BtCancel gets it instead.
    if (edNature->isEnabled())
        edNature->setFocus();
    else
        BtCancel->setFocus();
}

bool TfrmEmplois::IsNombreValide(const QString &nombre)
{
    if (nombre.isEmpty()) {
        MsgWarning(QStringLiteral("La saisie du nombre est obligatoire."));
        return false;
    }
    const std::optional<Montant> value = valeur(nombre);
    if (!value)
        return false;
    if (*value > kNombreMaximum) {
        MsgWarning(QStringLiteral("Le nombre saisi doit être inférieur à 1000."));
        return false;
    }
    return true;
}

void TfrmEmplois::edNombreChange()
{
    const QString nombre = edNombre->text().trimmed();
    NombreValide = IsNombreValide(nombre);
    if (!NombreValide) {
        edNombre->setFocus();
        BtOK->setEnabled(false);
        btAppliquer->setEnabled(false);
    }
    // With an empty text the buttons were switched off just above, and there is nothing to work
    // out again.
    if (!nombre.isEmpty())
        MajBoutons();
}

// Every mode that edits the nature follows it: an emptied nature cannot be
// saved, and one typed last enables the buttons.
void TfrmEmplois::edNatureChange()
{
    if (FMode != 2)
        MajBoutons();
}

// Zero passes IsNombreValide but not this test: with a nature and "0,00" both buttons stay off.
// NombreValide is what holds back a number above 999, as the value is not compared with the
// ceiling here, so the flag must be brought up to date before this is called for a new number.
void TfrmEmplois::MajBoutons()
{
    const std::optional<Montant> value = valeur(edNombre->text().trimmed());
    const bool enabled = !edNature->text().trimmed().isEmpty() && value && !value->isZero() && NombreValide;
    BtOK->setEnabled(enabled);
    btAppliquer->setEnabled(enabled);
}

int ShowEmplois(int Mode, QString &Nature, QString &Commentaire, Montant &Nombre, const TEcritureEmploi &Ecrit)
{
    TfrmEmplois dialog(QApplication::activeWindow());
    dialog.SetMode(Mode);
    dialog.edNature->setText(Nature);
    dialog.mmComment->setText(Commentaire);
    dialog.edNombre->setText(Nombre.toString(kDecimales, QChar(), separateur()));
    // Read again at each call, so a write tried after a refusal gets the text as corrected since.
    const auto nombre = [&dialog] { return StrToMontant(dialog.edNombre->text().trimmed()); };
    // The lambda refers to this function's locals and parameters, which stay alive until exec has
    // returned. Without a write, Ecriture stays empty.
    if (Ecrit)
        dialog.Ecriture = [&] { return Ecrit(dialog.edNature->text(), dialog.mmComment->text(), nombre()); };
    const int result = dialog.exec();
    if (result == mrOk || result == mrYes) {
        Nature = dialog.edNature->text();
        Commentaire = dialog.mmComment->text();
        Nombre = nombre();
    }
    return result;
}
