/*
 * Edits one procurement heading, made of a category, a code and a label, in a dialog whose mode
 * decides which parts can change and whether anything is written. ShowRubriqueMarche sets the
 * mode, loads the fields and installs the Ecriture callback before exec; the OK button then goes
 * through Ecrit. Changes to the three fields run MajOK, which allows OK only when IsSaisieComplete
 * holds. The caller's references are updated only after the dialog ends with mrOk.
 */
#include "RubriqueMarche.h"

#include "CategoriesMarche.h"
#include "HelpTopic.h"
#include "MessageVek.h"
#include "UBoutonsVek.h"
#include "ServiceUnavailable.h"
#include "udmSelectRubriqueMarche.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

namespace {

constexpr int kHelpContext = 56;

} // namespace

TfrmRubriqueMarche::TfrmRubriqueMarche(QWidget *parent)
    : CodeLabelDialog(QStringLiteral("Gestion des Rubriques de Marche"), kHelpContext, QStringLiteral("&Code "),
                      TdmSelectRubriqueMarche::kLargeurCode, parent)
{
    setObjectName(QStringLiteral("frmRubriqueMarche"));
    cbcategorie = new QComboBox(this);
    cbcategorie->setObjectName(QStringLiteral("cbcategorie"));
    cbcategorie->addItems(MotsCategories());
    InsertFirstField(QStringLiteral("C&atégorie"), cbcategorie);
    edLib->setMaxLength(TdmSelectRubriqueMarche::kLargeurLibelle);
    Build({});
    connect(cbcategorie, &QComboBox::currentIndexChanged, this, &TfrmRubriqueMarche::MajOK);
    connect(edCode, &QLineEdit::textChanged, this, &TfrmRubriqueMarche::MajOK);
    // textEdited reports only what the user types, so the setText made by EdCodeChange does not
    // call it again, and a code loaded by the program keeps its leading blanks.
    connect(edCode, &QLineEdit::textEdited, this, &TfrmRubriqueMarche::EdCodeChange);
    connect(edLib, &QLineEdit::textChanged, this, &TfrmRubriqueMarche::MajOK);
    connect(BtOK, &QPushButton::clicked, this, &TfrmRubriqueMarche::Ecrit);
}

void TfrmRubriqueMarche::SetMode(int AMode)
{
    static const QStringList captions{QStringLiteral("Création d'une rubrique de marché"),
                                      QStringLiteral("Modification d'une rubrique de marché"),
                                      QStringLiteral("Visualisation d'une rubrique de marché")};
    // The index is checked before ApplyMode, so an unknown mode leaves the dialog as it was and
    // captions is never read out of range.
    if (AMode < 0 || AMode >= captions.size())
        return;
    ApplyMode(AMode, captions.at(AMode));
    // The code and the category of a heading never change.
    cbcategorie->setEnabled(AMode == 0);
}

bool TfrmRubriqueMarche::IsSaisieComplete() const
{
    // A combo box with no item chosen has index -1.
    return cbcategorie->currentIndex() >= 0 && !edCode->text().isEmpty() && !edLib->text().isEmpty();
}

void TfrmRubriqueMarche::SetCategorie(QChar Categorie)
{
    cbcategorie->setCurrentIndex(IndexCategorie(QString(Categorie)));
}

QChar TfrmRubriqueMarche::Categorie() const
{
    return LettreCategorie(cbcategorie->currentIndex());
}

void TfrmRubriqueMarche::MajOK()
{
    BtOK->setEnabled(IsSaisieComplete());
}

// Blanks typed before the code go.
void TfrmRubriqueMarche::EdCodeChange(const QString &text)
{
    qsizetype blanks = 0;
    while (blanks < text.size() && text.at(blanks).isSpace())
        ++blanks;
    // "  AB" counts two blanks and becomes "AB"; blanks alone leave an empty code, and MajOK then
    // disables OK. Without leading blanks the text is not set again, because setText would move
    // the cursor to the end while the user edits the middle.
    if (blanks > 0)
        edCode->setText(text.mid(blanks));
}

void TfrmRubriqueMarche::showEvent(QShowEvent *event)
{
    CodeLabelDialog::showEvent(event);
    // MajOK otherwise runs only on a change, so this call gives OK its right state when the dialog
    // opens with nothing altered.
    MajOK();
    if (cbcategorie->isEnabled())
        cbcategorie->setFocus();
    else if (Mode == 1)
        edLib->setFocus();
    else
        BtCancel->setFocus();
}

int ShowRubriqueMarche(int Mode, QString &Code, QString &Libelle, QChar &Categorie)
{
    if (Mode < 0 || Mode > 2)
        return mrNone;
    // Viewing displays only the values passed by the caller, so it works without the data module;
    // the two writing modes need it.
    if (Mode != 2 && !dmSelectRubriqueMarche)
        throw ServiceUnavailable(QStringLiteral("La gestion des rubriques de marchés"));
    TfrmRubriqueMarche dialog(QApplication::activeWindow());
    dialog.SetMode(Mode);
    if (Mode == 0) {
        // A creation starts from category F and the caller's code; the Libelle and Categorie
        // passed in are not shown.
        dialog.SetCategorie(u'F');
        dialog.edCode->setText(Code.trimmed());
        // The callback holds the dialog by reference and reads its fields when it is called, so it
        // writes what was typed, not what was loaded here.
        dialog.Ecriture = [&dialog] {
            return dmSelectRubriqueMarche->Inserer({dialog.edCode->text(), dialog.edLib->text(), dialog.Categorie()});
        };
    } else {
        dialog.edCode->setText(Code);
        dialog.edLib->setText(Libelle);
        dialog.SetCategorie(Categorie);
        // Code is the key of the heading to change and comes from the caller, not from the edit;
        // only the label is taken from the dialog.
        if (Mode == 1)
            dialog.Ecriture = [&] { return dmSelectRubriqueMarche->Modifier(Code, dialog.edLib->text()); };
    }
    const int result = dialog.exec();
    if (result != mrOk)
        return Mode == 0 ? int(mrCancel) : result;
    if (Mode == 0) {
        Code = dialog.edCode->text().trimmed();
        Categorie = dialog.Categorie();
    }
    Libelle = dialog.edLib->text();
    return result;
}
