/*
 * Runs the dialog that enters a public-procurement line: a heading, a procedure and an amount.
 * ShowCommandePublique creates it, calls SetMode to load the lists, then Affiche to fill in an
 * existing line, and reads Saisie once a button has accepted it. Modes 0 and 3 create, 1 and 4
 * modify, 2 only shows. FRubriques and the items of cbListRubrique run in parallel, so one index
 * serves both. Changes in the fields lead to MajBoutons, which allows the accepting buttons once
 * the entry is complete.
 */
#include "CommandePublique.h"

#include "CategoriesMarche.h"
#include "FocusReturn.h"
#include "FormatSettings.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "ImageComboBox.h"
#include "MessageVek.h"
#include "NumberEdit.h"
#include "RubriqueMarche.h"
#include "ServiceUnavailable.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UpperCaseEdit.h"
#include "udmSelectCommPub.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kHelpContext = 166;
constexpr int kLargeurMontant = 14;
constexpr int kLargeurCode = TdmSelectRubriqueMarche::kLargeurCode;

// The label is the field's buddy, so a shortcut letter in the caption moves the focus to the
// field.
void AddRow(QFormLayout *form, const QString &caption, QWidget *field)
{
    auto *label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    form->addRow(label, field);
}

} // namespace

// Build comes before the connections, which need the widgets it creates.
TfrmCommandePublique::TfrmCommandePublique(TdmSelectCommPuB &data, QWidget *parent) : QDialog(parent), FData(data)
{
    setObjectName(QStringLiteral("frmCommandePublique"));
    setWindowTitle(QStringLiteral("Gestion des Commandes Publiques"));
    setProperty(kHelpContextProperty, kHelpContext);
    SetFormFont(this, PoliceEcran);
    Build();

    connect(cbListRubrique, &QComboBox::editTextChanged, this, &TfrmCommandePublique::MajBoutons);
    connect(cbListRubrique, &TValidComboBox::OnExit, this, [this] { cbListRubriqueExit(); });
    connect(cbListRubrique->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) {
        // Blanks before the code go, whether typed or pasted.
        if (!text.isEmpty() && text.at(0).isSpace())
            cbListRubrique->setEditText(text.trimmed());
    });
    // Keys reach the combo first, which hands them to its edit.
    cbListRubrique->installEventFilter(this);
    connect(cbProcedure, &QComboBox::editTextChanged, this, &TfrmCommandePublique::MajBoutons);
    connect(cbProcedure, &TValidComboBox::OnExit, this, [this] { cbProcedureExit(); });
    connect(edMontant, &QLineEdit::textChanged, this, &TfrmCommandePublique::MajBoutons);
    connect(edMontant, &TNumberEdit::OnExit, this, &TfrmCommandePublique::MajBoutons);
    // Watched for the arrival of the focus, which eventFilter uses to refresh the buttons.
    edMontant->installEventFilter(this);
}

void TfrmCommandePublique::Build()
{
    auto *nomenclature = new QGroupBox(QStringLiteral("Nomenclature"), this);
    cbListRubrique = new TValidComboBox(nomenclature);
    cbListRubrique->setObjectName(QStringLiteral("cbListRubrique"));
    // A code typed stays as typed: only a chosen item is a known heading.
    cbListRubrique->SetAutoComplete(false);
    cbListRubrique->SetAlwaysValid(false);
    cbListRubrique->setMinimumContentsLength(40);
    cbProcedure = new TValidComboBox(nomenclature);
    cbProcedure->setObjectName(QStringLiteral("cbProcedure"));
    cbProcedure->SetCompletionCase(Qt::CaseInsensitive);
    cbProcedure->SetAlwaysValid(false);
    edCategorie = new QLineEdit(nomenclature);
    edCategorie->setObjectName(QStringLiteral("edCategorie"));
    // Filled by the program from the heading; Saisie reads the category back from this text.
    edCategorie->setEnabled(false);
    auto *form = new QFormLayout(nomenclature);
    AddRow(form, QStringLiteral("&Rubrique"), cbListRubrique);
    AddRow(form, QStringLiteral("&Procédure"), cbProcedure);
    AddRow(form, QStringLiteral("Catégorie"), edCategorie);

    auto *prevision = new QGroupBox(QStringLiteral("Prévision"), this);
    edMontant = new TNumberEdit(prevision);
    edMontant->setObjectName(QStringLiteral("edMontant"));
    edMontant->setMaxLength(kLargeurMontant);
    edMontantRappel = new TNumberEdit(prevision);
    edMontantRappel->setObjectName(QStringLiteral("edMontantRappel"));
    edMontantRappel->setEnabled(false);
    form = new QFormLayout(prevision);
    AddRow(form, QStringLiteral("&Montant"), edMontant);
    AddRow(form, QStringLiteral("Rappel du montant de l'exercice en cours :"), edMontantRappel);

    btAppliquer = new TBoutonAppliquer(this);
    btAppliquer->setObjectName(QStringLiteral("btAppliquer"));
    // Appliquer and Suivant both answer mrYes, so the caller can tell them from OK. Creation hides
    // Suivant and modification hides Appliquer.
    btAppliquer->SetModalResult(mrYes);
    btSuivant = new TBoutonSuivant(this);
    btSuivant->setObjectName(QStringLiteral("btSuivant"));
    btSuivant->SetModalResult(mrYes);
    BtOK = new TBoutonOK(this);
    BtCancel = new TBoutonAnnuler(this);
    BtHelp = new TBoutonAide(this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btAppliquer);
    buttons->addWidget(btSuivant);
    buttons->addStretch();
    for (QPushButton *button : {static_cast<QPushButton *>(BtOK), static_cast<QPushButton *>(BtCancel),
                                static_cast<QPushButton *>(BtHelp)})
        buttons->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(nomenclature);
    layout->addWidget(prevision);
    layout->addLayout(buttons);
    resize(520, sizeHint().height());
    // The three accepting buttons share one write, and differ in the modal result they give.
    for (QPushButton *button : {static_cast<QPushButton *>(BtOK), static_cast<QPushButton *>(btAppliquer),
                                static_cast<QPushButton *>(btSuivant)})
        connect(button, &QPushButton::clicked, this, &TfrmCommandePublique::Ecrit);
}

// A refused creation is about the heading and procedure chosen, a refused
// modification about the amount, the only field it changes.
void TfrmCommandePublique::Ecrit()
{
    if (!Ecriture)
        return;
    QWidget *fautif = FMode == 1 || FMode == 4 ? static_cast<QWidget *>(edMontant) : cbListRubrique;
    // The entry is read when the write runs, so it holds what the fields contain at that moment.
    WriteBeforeClosing(this, [this] { return Ecriture(Saisie()); }, fautif);
}

// The code is padded to the full width so that the labels start at the same position: a
// 5-character code gets 3 blanks before " - ". SetMode, Affiche and SelectionneRubrique must all
// build the text here, because items are found by exact comparison.
QString TfrmCommandePublique::TexteRubrique(const QString &Code, const QString &Libelle)
{
    return Code.leftJustified(kLargeurCode, u' ') + QStringLiteral(" - ") + Libelle;
}

// Call once, and before Affiche: each call for a create or modify mode adds the items again. View
// mode returns before the lists are loaded, as its texts are merely displayed.
void TfrmCommandePublique::SetMode(int AMode)
{
    FMode = AMode;
    switch (AMode) {
    case 0:
    case 3:
        setWindowTitle(QStringLiteral("Création d'une nomenclature de marché"));
        btSuivant->hide();
        btAppliquer->setDefault(true);
        break;
    case 1:
    case 4:
        setWindowTitle(QStringLiteral("Modification d'une nomenclature de marché"));
        cbListRubrique->setEnabled(false);
        cbProcedure->setEnabled(false);
        // Suivant takes Appliquer's place.
        btAppliquer->hide();
        btSuivant->setDefault(true);
        break;
    case 2:
        setWindowTitle(QStringLiteral("Visualisation d'une nomenclature de marché"));
        cbListRubrique->setEnabled(false);
        cbProcedure->setEnabled(false);
        edMontant->setEnabled(false);
        BtOK->hide();
        btAppliquer->hide();
        btSuivant->hide();
        BtCancel->setText(QStringLiteral("Fermer"));
        return;
    default:
        return;
    }
    // Enter then goes to the default button set above, Appliquer or Suivant, instead of OK.
    BtOK->setDefault(false);
    FRubriques = FData.GetListeRubriques();
    for (const TRubriqueMarche &rubrique : std::as_const(FRubriques))
        cbListRubrique->addItem(TexteRubrique(rubrique.Code, rubrique.Libelle), rubrique.Code);
    // A QComboBox selects the first item added to an empty list; -1 removes that choice so that
    // the user has to make one.
    cbListRubrique->setCurrentIndex(-1);
    cbProcedure->addItems(FData.GetListeProcedures());
    cbProcedure->setCurrentIndex(-1);
    MajBoutons();
}

void TfrmCommandePublique::Affiche(const TSaisieCommandePublique &Saisie)
{
    const QString rubrique = TexteRubrique(Saisie.Rubrique, Saisie.LibelleRubrique);
    cbListRubrique->setCurrentIndex(cbListRubrique->findText(rubrique, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // The text is set even when no item matches, so a line whose heading is not listed, or any
    // line in view mode, is still readable. In modify mode the buttons stay disabled unless both
    // texts match an item.
    cbListRubrique->setEditText(rubrique);
    cbProcedure->setCurrentIndex(cbProcedure->findText(Saisie.Procedure, Qt::MatchExactly | Qt::MatchCaseSensitive));
    cbProcedure->setEditText(Saisie.Procedure);
    edMontant->SetValue(Saisie.Montant);
    edMontantRappel->SetValue(Saisie.MontantN);
    AfficheCategorie(Saisie.Categorie);
}

TSaisieCommandePublique TfrmCommandePublique::Saisie() const
{
    TSaisieCommandePublique saisie;
    // A heading that is not in the list leaves the code and label empty; text merely typed is not
    // taken for a code.
    if (const int rubrique = RubriqueConnue(); rubrique >= 0) {
        saisie.Rubrique = FRubriques.at(rubrique).Code;
        saisie.LibelleRubrique = FRubriques.at(rubrique).Libelle;
    }
    saisie.Procedure = cbProcedure->currentText().trimmed();
    // The category is shown as a word, so its position among the words is turned back into a
    // letter. A word without a letter becomes a blank, never a null character.
    saisie.Categorie = LettreCategorie(MotsCategories().indexOf(edCategorie->text()));
    if (saisie.Categorie.isNull())
        saisie.Categorie = u' ';
    saisie.Montant = edMontant->Value();
    saisie.MontantN = edMontantRappel->Value();
    return saisie;
}

// The whole text must match an item, case included. The index returned is also valid in
// FRubriques, and -1 means the text is no known heading.
int TfrmCommandePublique::RubriqueConnue() const
{
    const int item = cbListRubrique->findText(cbListRubrique->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    return item < 0 ? -1 : item;
}

// The amount must be greater than zero: 0 leaves the entry incomplete.
bool TfrmCommandePublique::IsSaisieComplete() const
{
    const bool procedure =
        cbProcedure->findText(cbProcedure->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
    return RubriqueConnue() >= 0 && procedure && edMontant->Value() > Montant();
}

void TfrmCommandePublique::MajBoutons()
{
    // View mode has hidden these buttons, so there is nothing to update.
    if (FMode == 2)
        return;
    const bool complete = IsSaisieComplete();
    BtOK->setEnabled(complete);
    btAppliquer->setEnabled(complete);
    btSuivant->setEnabled(complete);
}

void TfrmCommandePublique::AfficheCategorie(QChar Categorie)
{
    edCategorie->setText(MotCategorie(QString(Categorie)));
}

void TfrmCommandePublique::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Read at each showing, so both amounts follow the currency format in force at that time.
    const int decimales = FormatSettings::current().currencyDecimals;
    edMontant->SetDecimalCount(decimales);
    edMontantRappel->SetDecimalCount(decimales);
    // The focus goes to the first field open to typing: the heading when creating, the amount when
    // modifying, and Cancel when viewing.
    if (cbListRubrique->isEnabled())
        cbListRubrique->setFocus();
    else if (FMode == 1 || FMode == 4)
        edMontant->setFocus();
    else
        BtCancel->setFocus();
}

// A code has at most 8 characters, typed in capitals and without leading
// blanks; a chosen item is longer and may be edited freely.
bool TfrmCommandePublique::RefuseFrappeRubrique(const QKeyEvent &key) const
{
    const QString typed = key.text();
    // Arrows, Backspace and control shortcuts carry no printable text and are let through.
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return false;
    const QLineEdit *edit = cbListRubrique->lineEdit();
    if (typed.at(0).isSpace() && edit->cursorPosition() == 0)
        return true;
    // Selected characters are not counted because the key replaces them: 8 characters with 3
    // selected count as 5 and the key is accepted, while 8 with none selected refuse it. The limit
    // does not apply while the text is exactly a listed heading.
    return RubriqueConnue() < 0 && edit->text().size() - edit->selectedText().size() >= kLargeurCode;
}

bool TfrmCommandePublique::eventFilter(QObject *watched, QEvent *event)
{
    // Refusal is tested before the capitals, otherwise a letter beyond the width would be sent on.
    // Returning true stops the key from reaching the combo.
    if (watched == cbListRubrique && event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (RefuseFrappeRubrique(key))
            return true;
        if (SendLetterInCapitals(watched, key))
            return true;
    }
    // The event is not consumed here: it goes on to the base class, so the amount takes the focus
    // as usual.
    if (watched == edMontant && event->type() == QEvent::FocusIn)
        MajBoutons();
    return QDialog::eventFilter(watched, event);
}

void TfrmCommandePublique::cbListRubriqueExit()
{
    // The creation dialog takes the focus from this one, which must not ask the question a second
    // time. Someone on the way to Cancel is not asked either.
    if (FCreation || QApplication::focusWidget() == BtCancel)
        return;
    const int rubrique = RubriqueConnue();
    if (rubrique >= 0 || cbListRubrique->currentText().isEmpty()) {
        // The category belongs to the heading, so it is looked up again each time a known one is
        // left.
        if (rubrique >= 0)
            AfficheCategorie(FData.GetCategorieRubrique(FRubriques.at(rubrique).Code));
        MajBoutons();
        return;
    }
    // The order of the tests matters: CreeRubrique opens its dialog only after a Yes. A No and an
    // abandoned creation end the same way, with the focus back on the heading and the typed text
    // kept.
    if (MessageDlgVek(QStringLiteral("Cette rubrique n'existe pas, voulez-vous la créer ?"), mkConfirmation,
                      mbYes | mbNo)
            != mrYes
        || !CreeRubrique()) {
        if (QApplication::focusWidget() != cbListRubrique)
            FocusReturn::TakeBack(cbListRubrique);
        MajBoutons();
        return;
    }
    cbProcedure->setFocus();
    MajBoutons();
}

bool TfrmCommandePublique::CreeRubrique()
{
    FCreation = true;
    // Resets the flag on every way out, exceptions included; if it stayed set, leaving the heading
    // would no longer check anything.
    const auto fin = qScopeGuard([this] { FCreation = false; });
    // Pasted text can exceed the width that typing respects, so it is cut here: "ABCDEFGHIJ" is
    // proposed as "ABCDEFGH".
    QString code = cbListRubrique->currentText().left(kLargeurCode).trimmed();
    QString libelle;
    QChar categorie(u' ');
    if (ShowRubriqueMarche(0, code, libelle, categorie) != mrOk)
        return false;
    SelectionneRubrique({code, libelle, categorie});
    return true;
}

// The heading stored is the one selected: a new item, or the item already
// listed under that code with the stored label.
void TfrmCommandePublique::SelectionneRubrique(const TRubriqueMarche &Rubrique)
{
    int item = cbListRubrique->findData(Rubrique.Code);
    if (item < 0) {
        FRubriques.append(Rubrique);
        cbListRubrique->addItem(TexteRubrique(Rubrique.Code, Rubrique.Libelle), Rubrique.Code);
        item = cbListRubrique->count() - 1;
    } else {
        FRubriques[item] = Rubrique;
        cbListRubrique->setItemText(item, TexteRubrique(Rubrique.Code, Rubrique.Libelle));
    }
    cbListRubrique->setCurrentIndex(item);
    cbListRubrique->setEditText(cbListRubrique->itemText(item));
    AfficheCategorie(Rubrique.Categorie);
}

// An unknown procedure brings the focus back, as no procedure can be created from here. An empty
// one may be left, but the entry stays incomplete. A text typed in full selects its item.
void TfrmCommandePublique::cbProcedureExit()
{
    const QString text = cbProcedure->currentText();
    const int item = cbProcedure->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!text.isEmpty() && item < 0)
        FocusReturn::TakeBack(cbProcedure);
    else if (item >= 0)
        cbProcedure->setCurrentIndex(item);
    MajBoutons();
}

// Saisie is shown in modes 1, 2 and 4; the creation modes start from blank fields whatever it
// holds. It is replaced after mrOk or mrYes and stays as it was after any other result. Without
// the data module the call throws before a dialog is built.
int ShowCommandePublique(int Mode, TSaisieCommandePublique &Saisie,
                         const std::function<bool(const TSaisieCommandePublique &)> &Ecrit)
{
    if (!dmSelectCommPuB)
        throw ServiceUnavailable(QStringLiteral("La saisie de la commande publique"));
    TfrmCommandePublique dialog(*dmSelectCommPuB, QApplication::activeWindow());
    // The lists must be loaded before Affiche looks its texts up in them.
    dialog.SetMode(Mode);
    if (Mode == 1 || Mode == 2 || Mode == 4)
        dialog.Affiche(Saisie);
    dialog.Ecriture = Ecrit;
    const int result = dialog.exec();
    if (result == mrOk || result == mrYes)
        Saisie = dialog.Saisie();
    return result;
}
