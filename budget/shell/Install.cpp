/*
 * Builds the installation dialog, which gathers the basic constants of the application and saves
 * them through SetConstantes in a transaction of its own. The type of territory drives the rest:
 * ApplyTerritoire sets the currency, the number of decimals and the date mask, and decides whether
 * the user may change the last two. Currencies are read once into FMonnaies, and the items of the
 * hidden combo box point into that list. Date masks are shown with French letters and translated
 * on saving. ShowInstall turns a failure to build the dialog into a cancellation.
 */
#include "Install.h"

#include "DataModuleHelpers.h"
#include "DecimalComma.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "NumberInput.h"
#include "RefusalSign.h"
#include "SqlDataSet.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"
#include "VekError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int kHelpContext = 11;
// Must be one of MasquesDates(): SetFormatDateEditable looks it up there, and a mask not found
// would leave the combo box without a selection.
const QString kMasqueParDefaut = QStringLiteral("jj/mm/aa");
const QString kMonnaieFRF = QStringLiteral("FRF");

// Replaces every letter `from`, whatever its case, by `to`.
void ReplaceLetter(QString &text, QChar from, QChar to)
{
    text.replace(from.toLower(), to);
    text.replace(from.toUpper(), to);
}

} // namespace

// The letter of the year tells the direction: "dd/mm/yy" becomes "jj/mm/aa", and "jj/mm/aa"
// becomes "dd/mm/yy". The month has the same letter in both languages and is left alone. Only a
// lower-case y or a is looked for, so a mask with neither comes back unchanged.
QString TraduitFormatDate(const QString &Mask)
{
    QString out = Mask;
    if (Mask.contains(QLatin1Char('y'))) {
        ReplaceLetter(out, u'd', u'j');
        ReplaceLetter(out, u'y', u'a');
    } else if (Mask.contains(QLatin1Char('a'))) {
        ReplaceLetter(out, u'j', u'd');
        ReplaceLetter(out, u'a', u'y');
    }
    return out;
}

const QStringList &MasquesDates()
{
    static const QStringList masks{
        QStringLiteral("jj/mm/aa"), QStringLiteral("mm/jj/aa"), QStringLiteral("aa/mm/jj"),
        QStringLiteral("jj-mm-aa"), QStringLiteral("mm-jj-aa"), QStringLiteral("aa-mm-jj"),
        QStringLiteral("jj.mm.aa"), QStringLiteral("mm.jj.aa"), QStringLiteral("aa.mm.jj")};
    return masks;
}

TfrmInstall::TfrmInstall(TdmMain &dm, QWidget *parent) : QDialog(parent), FdmMain(dm)
{
    setWindowTitle(QStringLiteral("Installation de Préparation Budgétaire - Propriétés"));
    setProperty(kHelpContextProperty, kHelpContext);
    SetFormFont(this, PoliceEcran);
    tqMonnaies = new SqlDataSet(QStringLiteral("Select EXPRESSION_EURO_ID, LIBELLE, LIBELLE_2, NB_DECIMALES "
                                               "From EXPRESSIONS_EURO Where EXPRESSION_EURO_ID <> 'EUR' "
                                               "Order By LIBELLE, LIBELLE_2"),
                                this);
    // Comes before RemplitMonnaies, which opens the query; BuildControls must also have run by
    // then, since the currencies go into its combo box.
    FdmMain.AttachDataSets(this);
    BuildControls();

    // Either year may be the larger one, so the bounds are sorted: 2024 and 2025 give the range
    // 2024 to 2025 in both cases. The exercise year is one of the bounds and therefore always
    // fits.
    seExercice->setRange(qMin(AnneeEnCours, AnneeExercice), qMax(AnneeEnCours, AnneeExercice));
    seExercice->setValue(AnneeExercice);
    RemplitMonnaies();
    cbZoneEuro->setChecked(true);
    cbZoneEuro->setEnabled(false);
    // From here on the initial state matches the button checked in BuildControls, metropolitan
    // France: franc, two decimals and default mask, all locked. ApplyTerritoire is not called for
    // it.
    SelectMonnaieFRF();
    SetDecimales(QStringLiteral("2"), false);
    cmbFormatDates->addItems(MasquesDates());
    cmbFormatDates->setCurrentIndex(0);
    SetFormatDateEditable(false);
}

TfrmInstall::~TfrmInstall()
{
    FdmMain.CloseDataSets(this);
}

void TfrmInstall::BuildControls()
{
    gbInstallation = new QGroupBox(QStringLiteral("Installation"), this);
    rgEtablissement = new QGroupBox(QStringLiteral(" Type d'établissement "), gbInstallation);
    rbMetropole = new QRadioButton(QStringLiteral("&Métropole"), rgEtablissement);
    rbDOM = new QRadioButton(QStringLiteral("D&OM (Département d'Outre Mer)"), rgEtablissement);
    rbTOM = new QRadioButton(QStringLiteral("&TOM (Territoire d'Outre Mer)"), rgEtablissement);
    rbEtranger = new QRadioButton(QStringLiteral("&Etranger"), rgEtablissement);
    rbMetropole->setChecked(true);
    auto *territoires = new QVBoxLayout(rgEtablissement);
    for (QRadioButton *button : {rbMetropole, rbDOM, rbTOM, rbEtranger}) {
        territoires->addWidget(button);
        // clicked comes from the user's action and not from setChecked, so checking a button in
        // code does not apply its territory.
        connect(button, &QRadioButton::clicked, this, [this] { ApplyTerritoire(CodeTerritoire()); });
    }

    cbUseNomenclature = new QCheckBox(QStringLiteral("&Utilisation des nomenclatures de référence"), gbInstallation);
    cbUseNomenclature->setChecked(true);

    gbMonnaie = new QGroupBox(QStringLiteral(" Monnaie locale "), gbInstallation);
    edDecimal = new QLineEdit(gbMonnaie);
    edDecimal->setMaxLength(1);
    edDecimal->setFixedWidth(32);
    // A paste cannot bring in anything the keys would not: one whole number from 0 to 4.
    edDecimal->setValidator(new NumberValidator(
        [](const QString &text) {
            // An empty text is accepted besides the single digit, so "3" passes while "5" and "12"
            // do not. btOKClick has a fallback for the empty case.
            return text.isEmpty()
                   || (text.size() == 1 && HoldsNumber(text, {false, NumberForm::kUnlimited, false})
                       && text.at(0) <= u'4');
        },
        edDecimal));
    GuardNumberInput(edDecimal);
    // Qt calls the filter installed last first, so eventFilter sees a key before any filter that
    // GuardNumberInput may have installed.
    edDecimal->installEventFilter(this);
    UpDownDecimal = new QSpinBox(gbMonnaie);
    UpDownDecimal->setRange(0, 4);
    UpDownDecimal->setFixedWidth(48);
    GuardSpinBox(UpDownDecimal);
    // Edit and spin box mirror each other. The spin box writes its value as text, and the handler
    // below passes typed text back to it.
    connect(UpDownDecimal, &QSpinBox::valueChanged, this, [this](int value) {
        edDecimal->setText(QString::number(value));
    });
    connect(edDecimal, &QLineEdit::textChanged, this, [this](const QString &text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (ok) {
            // The signals are blocked so that the spin box does not write back into the edit that
            // is just changing. A text that is not a number is ignored, and the spin box keeps its
            // last value.
            const QSignalBlocker blocker(UpDownDecimal);
            UpDownDecimal->setValue(value);
        }
    });
    auto *labelDecimal = new QLabel(QStringLiteral("Nomb&re de décimales"), gbMonnaie);
    labelDecimal->setBuddy(edDecimal);
    cbZoneEuro = new QCheckBox(QStringLiteral("&Zone Euro"), gbMonnaie);
    cbZoneEuro->setVisible(false);
    lbMonnaie = new QLabel(QStringLiteral("Expression nationale"), gbMonnaie);
    lbMonnaie->setVisible(false);
    // Although hidden and disabled, this combo box holds the chosen currency: MonnaieCourante
    // reads its selection when the constants are saved.
    cbMonnaie = new QComboBox(gbMonnaie);
    cbMonnaie->setVisible(false);
    cbMonnaie->setEnabled(false);
    auto *monnaie = new QHBoxLayout(gbMonnaie);
    monnaie->addWidget(labelDecimal);
    monnaie->addWidget(edDecimal);
    monnaie->addWidget(UpDownDecimal);
    monnaie->addStretch();
    monnaie->addWidget(cbZoneEuro);
    monnaie->addWidget(lbMonnaie);
    monnaie->addWidget(cbMonnaie);

    seExercice = new QSpinBox(gbInstallation);
    GuardSpinBox(seExercice);
    cmbFormatDates = new QComboBox(gbInstallation);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Année de l'exercice en préparation"), seExercice);
    form->addRow(QStringLiteral("Format des dates"), cmbFormatDates);

    auto *installation = new QVBoxLayout(gbInstallation);
    installation->addWidget(rgEtablissement);
    installation->addWidget(cbUseNomenclature);
    installation->addWidget(gbMonnaie);
    installation->addLayout(form);

    btOK = new TBoutonOK(this);
    btCancel = new TBoutonAnnuler(this);
    btHelp = new TBoutonAide(this);
    connect(btOK, &QPushButton::clicked, this, &TfrmInstall::btOKClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    buttons->addWidget(btHelp);

    auto *main = new QVBoxLayout(this);
    main->addWidget(gbInstallation);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);
}

// The list and the combo box are filled together and emptied together, because the items refer to
// positions in the list.
void TfrmInstall::RemplitMonnaies()
{
    tqMonnaies->close();
    tqMonnaies->open();
    cbMonnaie->clear();
    FMonnaies.clear();
    for (tqMonnaies->first(); !tqMonnaies->eof(); tqMonnaies->next()) {
        FMonnaies.append({tqMonnaies->field(QStringLiteral("EXPRESSION_EURO_ID")).asString().trimmed(),
                          int(tqMonnaies->field(QStringLiteral("NB_DECIMALES")).asInteger())});
        // The item carries the position of the currency just appended, 0 for the first one, so the
        // link does not depend on the order of the items in the box.
        cbMonnaie->addItem(tqMonnaies->field(QStringLiteral("LIBELLE")).asString() + QLatin1Char(' ')
                               + tqMonnaies->field(QStringLiteral("LIBELLE_2")).asString(),
                           int(FMonnaies.size() - 1));
    }
    tqMonnaies->close();
}

// findData turns the position in FMonnaies into a row of the combo box. If the franc is not in the
// table, nothing is selected and MonnaieCourante returns null.
void TfrmInstall::SelectMonnaieFRF()
{
    for (int i = 0; i < FMonnaies.size(); ++i) {
        if (FMonnaies.at(i).Id == kMonnaieFRF) {
            cbMonnaie->setCurrentIndex(cbMonnaie->findData(i));
            return;
        }
    }
    cbMonnaie->setCurrentIndex(-1);
}

// With nothing selected, the item data is empty, the conversion fails and the result is null. The
// pointer leads into FMonnaies, so it must not be kept across a new RemplitMonnaies.
const TMonnaie *TfrmInstall::MonnaieCourante() const
{
    bool ok = false;
    const int index = cbMonnaie->currentData().toInt(&ok);
    return ok && index >= 0 && index < FMonnaies.size() ? &FMonnaies.at(index) : nullptr;
}

// Metropolitan France is the fallback, so there is a code even if no button is checked.
QChar TfrmInstall::CodeTerritoire() const
{
    if (rbEtranger->isChecked())
        return u'E';
    if (rbTOM->isChecked())
        return u'T';
    if (rbDOM->isChecked())
        return u'D';
    return u'M';
}

void TfrmInstall::SetDecimales(const QString &text, bool editable)
{
    // Setting the text also moves the spin box, through textChanged. This works on disabled
    // controls as well, so a locked value can still be changed from code.
    edDecimal->setText(text);
    edDecimal->setEnabled(editable);
    UpDownDecimal->setEnabled(editable);
}

void TfrmInstall::SetFormatDateEditable(bool editable)
{
    // Locking also brings back the default mask; otherwise one chosen under "Etranger" would
    // survive a switch to another territory and could no longer be changed.
    if (!editable)
        cmbFormatDates->setCurrentIndex(MasquesDates().indexOf(kMasqueParDefaut));
    cmbFormatDates->setEnabled(editable);
}

// M and D select the franc with two decimals, locked. T selects no currency and locks the decimals
// at 0. E selects no currency, proposes 2 decimals and opens both the decimals and the date mask
// to the user.
void TfrmInstall::ApplyTerritoire(QChar code)
{
    // Metropolitan France and the overseas departments used the franc with
    // two decimals; elsewhere there is no national currency to convert.
    const bool franc = code == u'M' || code == u'D';
    if (franc)
        SelectMonnaieFRF();
    else
        cbMonnaie->setCurrentIndex(-1);
    if (code == u'E')
        SetDecimales(QStringLiteral("2"), true);
    else
        SetDecimales(code == u'T' ? QStringLiteral("0") : QStringLiteral("2"), false);
    SetFormatDateEditable(code == u'E');
}

bool TfrmInstall::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edDecimal && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // The digit replaces the whole content: with "2" in the edit, typing 3 gives "3". Left to
        // the edit itself, the key would run into the maximum length of one character.
        if (text.size() == 1 && text.at(0) >= u'0' && text.at(0) <= u'4') {
            edDecimal->setText(text);
            return true;
        }
        // A paste goes in whole or not at all, as in every number field.
        if (key->matches(QKeySequence::Paste))
            return false;
        // Only the digits 0 to 4 are keys of this edit: Backspace, Delete and
        // every other character are refused with a sign; moving the focus still works.
        const bool focusKey = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab
            || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
        const bool edits = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete
            || (!text.isEmpty() && text.at(0).isPrint());
        if (edits)
            RefusalSign::Give(edDecimal);
        // Returning true swallows the key. Those that neither edit nor move the focus, such as the
        // arrows, disappear without the sign, while Tab, Return and Escape go on to the dialog.
        return !focusKey;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmInstall::btOKClick()
{
    try {
        FdmMain.InOwnTransaction([this] {
            const TMonnaie *monnaie = MonnaieCourante();
            bool ok = false;
            // An empty edit cannot be converted and is saved as 2 decimals.
            int decimales = edDecimal->text().toInt(&ok);
            if (!ok)
                decimales = 2;
            // Without a selected currency an empty identifier is passed. The mask goes through
            // TraduitFormatDate, so the displayed "jj/mm/aa" is passed on as "dd/mm/yy".
            FdmMain.SetConstantes(cbUseNomenclature->isChecked(), monnaie ? monnaie->Id : QString(),
                                  CodeTerritoire(), decimales, seExercice->value(),
                                  TraduitFormatDate(cmbFormatDates->currentText()));
        });
    } catch (const VekError &e) {
        // A failed save ends the dialog as cancelled, so the caller of ShowInstall gets the same
        // answer as when the dialog could not be built.
        SetFormModalResult(btOK, mrCancel);
        DataModuleHelpers::LogError(QStringLiteral("Impossible d'enregistrer les constantes"), e.message());
        MsgError(QStringLiteral("Impossible d'enregistrer les constantes"));
    }
}

int ShowInstall(TdmMain &dm)
{
    // A dialog that cannot be built (its currency list unreadable) counts as
    // cancelled: start-up then stops instead of running on incomplete constants.
    std::unique_ptr<TfrmInstall> dialog;
    // Only the construction is inside the try; the pointer is declared outside it so that the
    // dialog outlives the block and is run after it.
    try {
        dialog = std::make_unique<TfrmInstall>(dm);
    } catch (const VekError &e) {
        DataModuleHelpers::LogError(QStringLiteral("KWEN : Ouverture des propriétés d'installation impossible"),
                               e.message());
        MsgError(FilterMessage(e.message()));
        return mrCancel;
    }
    return dialog->exec();
}
