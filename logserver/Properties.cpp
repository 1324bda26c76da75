/*
 * Builds the modal settings dialog of the log window and carries values between its widgets and
 * the log store. The constructor makes three pages once: general settings, statistics and the
 * message filter. Each run through Execute first loads the widgets from the store and the form,
 * then waits for the user, and writes back only after OK, so Cancel leaves the store untouched.
 * The filter page greys its controls through one shared slot, which reads the check boxes afresh
 * on each call. Nothing is written to disk here; the store only receives settings.
 */
#include "Properties.h"

#include "LogIcons.h"
#include "MainFrm.h"
#include "TypeDefs.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The object name lets the widget be found by name later. The parent owns the box, so the caller
// never deletes it.
QCheckBox *checkBox(const QString &text, const char *name, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Makes a flat two-column list, a name and a count. The name column takes the spare width, and no
// tree arrows are drawn since rows have no children.
QTreeWidget *countList(const QString &firstColumn, const char *name, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setHeaderLabels({firstColumn, QStringLiteral("Nombre de messages")});
    list->setRootIsDecorated(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    return list;
}

// Constructing the row with the list as parent appends it and gives the list ownership, so clear()
// on the list also deletes it. Without an icon argument a null icon is set, which shows nothing.
void addCountRow(QTreeWidget *list, const QString &name, int count, const QIcon &icon = {})
{
    auto *row = new QTreeWidgetItem(list, {name, QString::number(count)});
    row->setIcon(0, icon);
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
}

// A filter group: its "all" box above a label and the value it enables.
void layOutChoice(QGroupBox *group, QCheckBox *all, QLabel *label, QWidget *value)
{
    auto *layout = new QGridLayout(group);
    layout->addWidget(all, 0, 0, 1, 2);
    layout->addWidget(label, 1, 0);
    layout->addWidget(value, 1, 1);
}

} // namespace

// The form is both the Qt parent and the source of the store, so the dialog must not outlive it.
// FShownTypeFilter starts at kAllLogTypes to match the filter page, which is built with every type
// box checked.
TfrmProperty::TfrmProperty(TMainForm &form)
    : QDialog(&form, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      FForm(form), FShownTypeFilter(kAllLogTypes)
{
    setObjectName(QStringLiteral("frmProperty"));
    setWindowTitle(QStringLiteral("Propriétés"));
    FPages = new QTabWidget(this);
    FPages->addTab(buildGeneralPage(), QStringLiteral("Général"));
    FPages->addTab(buildStatisticsPage(), QStringLiteral("Statistiques"));
    FPages->addTab(buildFilterPage(), QStringLiteral("Configurer le filtre"));

    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btOK"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btAnnuler"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FPages);
    layout->addWidget(buttons);
    // Ties the dialog to its size hint: the user cannot resize it, and it follows its content when
    // that changes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Has to come after the pages are built, because it dereferences the filter widgets. It brings
    // the greying in line with the initial checks, which were set before the slot was connected.
    UpdateFilterEnabling();
}

QWidget *TfrmProperty::buildGeneralPage()
{
    auto *page = new QWidget(this);
    auto *saving = new QGroupBox(QStringLiteral("Enregistrement"), page);
    edFichier = new QLineEdit(saving);
    edFichier->setObjectName(QStringLiteral("edFichier"));
    edFichier->setMinimumWidth(260);
    btParcourir = new QPushButton(QStringLiteral("&Parcourir"), saving);
    btParcourir->setObjectName(QStringLiteral("btParcourir"));
    connect(btParcourir, &QPushButton::clicked, this, &TfrmProperty::browse);
    cbToujoursSauver = checkBox(QStringLiteral("&Toujours sauver avant de quitter"), "cbToujoursSauver", saving);
    auto *fileLabel = new QLabel(QStringLiteral("&Fichier :"), saving);
    fileLabel->setBuddy(edFichier);
    auto *savingLayout = new QGridLayout(saving);
    savingLayout->addWidget(fileLabel, 0, 0);
    savingLayout->addWidget(edFichier, 0, 1);
    savingLayout->addWidget(btParcourir, 0, 2);
    savingLayout->addWidget(cbToujoursSauver, 1, 0, 1, 3);

    auto *insertion = new QGroupBox(QStringLiteral("Insertion"), page);
    // Both radio buttons share one parent, so Qt makes them exclusive: checking one clears the
    // other. That is why ApplyValues reads rbPremier alone.
    rbPremier = new QRadioButton(QStringLiteral("En pre&mier"), insertion);
    rbPremier->setObjectName(QStringLiteral("rbPremier"));
    rbDernier = new QRadioButton(QStringLiteral("En der&nier"), insertion);
    rbDernier->setObjectName(QStringLiteral("rbDernier"));
    auto *insertionLayout = new QHBoxLayout(insertion);
    insertionLayout->addWidget(rbPremier);
    insertionLayout->addWidget(rbDernier);

    auto *options = new QGroupBox(QStringLiteral("Options"), page);
    cbAfficherInsertion = checkBox(QStringLiteral("&Afficher la fenêtre dès qu'un message est inséré"),
                                   "cbAfficherInsertion", options);
    cbAfficherErreur = checkBox(QStringLiteral("Afficher la fenêtre dès qu'un message &erreur est inséré"),
                                "cbAfficherErreur", options);
    cbToujoursVisible = checkBox(QStringLiteral("Fenêtre toujours &visible"), "cbToujoursVisible", options);
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(cbAfficherInsertion);
    optionsLayout->addWidget(cbAfficherErreur);
    optionsLayout->addWidget(cbToujoursVisible);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Configuration et paramétrage de votre log."), page));
    layout->addWidget(saving);
    layout->addWidget(insertion);
    layout->addWidget(options);
    layout->addStretch();
    return page;
}

// Only lays out empty labels and lists; the figures are filled in by ShowValues and fillStatistics
// at each opening.
QWidget *TfrmProperty::buildStatisticsPage()
{
    auto *page = new QWidget(this);
    stUtilisateurs = new QLabel(page);
    stUtilisateurs->setObjectName(QStringLiteral("stUtilisateurs"));
    lvUtilisateurs = countList(QStringLiteral("Utilisateurs (identifiés)"), "lvUtilisateurs", page);
    lvTypes = countList(QStringLiteral("Type"), "lvTypes", page);
    stTotal = new QLabel(page);
    stTotal->setObjectName(QStringLiteral("stTotal"));

    auto *total = new QHBoxLayout;
    total->addWidget(new QLabel(QStringLiteral("Nombre total de messages :"), page));
    total->addWidget(stTotal);
    total->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(stUtilisateurs);
    layout->addWidget(lvUtilisateurs);
    layout->addWidget(lvTypes);
    layout->addLayout(total);
    return page;
}

QWidget *TfrmProperty::buildFilterPage()
{
    auto *page = new QWidget(this);
    cbAucunFiltre = checkBox(QStringLiteral("Aucun &filtre"), "cbAucunFiltre", page);
    cbAucunFiltre->setChecked(true);
    auto *rule = new QLabel(QStringLiteral("Quand plusieurs filtres sont appliqués, les messages affichés suivent une "
                                           "règle \"Et\" et non \"Ou\". Pour plus d'informations consulter l'aide."),
                            page);
    rule->setWordWrap(true);

    auto *byType = new QGroupBox(QStringLiteral("Par Type de messages"), page);
    cbTousTypes = checkBox(QStringLiteral("&Tous"), "cbTousTypes", byType);
    // cbTypes is indexed by the type's number, while the table below gives the order on screen.
    // Other methods walk all kLogTypeCount entries without a null test, so a new type needs its
    // own line in this table.
    cbTypes.resize(kLogTypeCount);
    const struct { int type; const char *caption; const char *name; } boxes[] = {
        {ltUnknown, "Incon&nu", "cbInconnu"},   {ltInfo, "&Information", "cbInformation"},
        {ltError, "&Erreur", "cbErreur"},       {ltSystem, "&Système", "cbSysteme"},
        {ltWarning, "&Avertissement", "cbAvertissement"}, {ltUser, "&Utilisateur", "cbUtilisateur"},
    };
    auto *typeLayout = new QGridLayout(byType);
    typeLayout->addWidget(cbTousTypes, 0, 0);
    int position = 0;
    for (const auto &box : boxes) {
        cbTypes[box.type] = checkBox(QString::fromUtf8(box.caption), box.name, byType);
        // Three boxes a row, below "Tous" in row 0. For example position 4 gives row 1 + 4 / 3 = 2
        // and column 4 % 3 = 1.
        typeLayout->addWidget(cbTypes[box.type], 1 + position / 3, position % 3);
        ++position;
    }

    auto *byUser = new QGroupBox(QStringLiteral("Par Utilisateur"), page);
    cbTousUtilisateurs = checkBox(QStringLiteral("Tous &les utilisateurs"), "cbTousUtilisateurs", byUser);
    edNomUtilisateur = new QLineEdit(byUser);
    edNomUtilisateur->setObjectName(QStringLiteral("edNomUtilisateur"));
    lblNomUtilisateur = new QLabel(QStringLiteral("N&om de l'utilisateur :"), byUser);
    lblNomUtilisateur->setBuddy(edNomUtilisateur);
    layOutChoice(byUser, cbTousUtilisateurs, lblNomUtilisateur, edNomUtilisateur);

    auto *byDate = new QGroupBox(QStringLiteral("Par Date"), page);
    cbToutesDates = checkBox(QStringLiteral("Toutes les &dates"), "cbToutesDates", byDate);
    dtDate = new QDateEdit(QDate::currentDate(), byDate);
    dtDate->setObjectName(QStringLiteral("dtDate"));
    dtDate->setCalendarPopup(true);
    dtDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    lblDate = new QLabel(QStringLiteral("Date supérieur ou égale à :"), byDate);
    lblDate->setBuddy(dtDate);
    layOutChoice(byDate, cbToutesDates, lblDate, dtDate);

    // All that "Aucun filtre" greys; the type boxes are appended below. A control added to this
    // page must join the list to follow that box, which itself stays out so that it can always be
    // cleared again.
    FFilterControls = {rule, byType, cbTousTypes, cbTousUtilisateurs, lblNomUtilisateur, edNomUtilisateur,
                       byUser, byDate, cbToutesDates, lblDate, dtDate};
    for (QCheckBox *box : {cbTousTypes, cbTousUtilisateurs, cbToutesDates})
        box->setChecked(true);
    for (QCheckBox *box : std::as_const(cbTypes)) {
        box->setChecked(true);
        FFilterControls.append(box);
    }
    // Connected after the default checks, so building the page does not run the slot. These four
    // boxes are the ones whose state decides what is enabled; the single type boxes affect no
    // other control.
    for (QCheckBox *box : {cbAucunFiltre, cbTousTypes, cbTousUtilisateurs, cbToutesDates})
        connect(box, &QCheckBox::toggled, this, &TfrmProperty::UpdateFilterEnabling);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(cbAucunFiltre);
    layout->addWidget(rule);
    layout->addWidget(byType);
    layout->addWidget(byUser);
    layout->addWidget(byDate);
    layout->addStretch();
    return page;
}

// Returns true only when the user pressed OK and the values were applied.
bool TfrmProperty::Execute(Page page)
{
    // exec() runs its own event loop, so another request can arrive while the dialog is open.
    // Going on would reload the widgets over the user's edits.
    if (isVisible())
        return false;
    ShowValues(page);
    if (exec() != QDialog::Accepted)
        return false;
    ApplyValues();
    return true;
}

// Loads the general settings again at each opening, which drops edits from a cancelled run. The
// date and user name are not read back from the store; their widgets keep them between openings.
void TfrmProperty::ShowValues(Page page)
{
    const TLogList &store = FForm.Store();
    FPages->setCurrentIndex(page);
    rbPremier->setChecked(store.InsertFirst());
    rbDernier->setChecked(!store.InsertFirst());
    edFichier->setText(store.FileName());
    cbToujoursSauver->setChecked(store.SaveOnQuit());
    cbAfficherInsertion->setChecked(store.ShowOnInsert());
    cbAfficherErreur->setChecked(store.ShowOnError());
    cbToujoursVisible->setChecked(FForm.StaysOnTop());
    // The type boxes are reloaded only when the store's filter differs from the one loaded last,
    // as after a choice made outside this dialog. Each type owns one bit: a filter of 10 (2 + 8)
    // checks types 1 and 3 and clears the others.
    if (store.TypeFilter() != FShownTypeFilter) {
        FShownTypeFilter = store.TypeFilter();
        cbTousTypes->setChecked(FShownTypeFilter == kAllLogTypes);
        for (int type = 0; type < kLogTypeCount; ++type)
            cbTypes[type]->setChecked(FShownTypeFilter & (1 << type));
    }
    stUtilisateurs->setText(QStringLiteral("%1 utilisateur(s) sont connecté(s) à ce serveur.").arg(FForm.GetUserCount()));
    fillStatistics();
    // Called explicitly because toggled is emitted only on a change; when no check box changed
    // above, the slot has not run.
    UpdateFilterEnabling();
}

// Clears and refills both lists, so reopening the dialog does not double the rows. The total comes
// from the store's own count, not from adding up the rows.
void TfrmProperty::fillStatistics()
{
    const TLogList &store = FForm.Store();
    lvTypes->clear();
    for (int type = 0; type < kLogTypeCount; ++type)
        addCountRow(lvTypes, LogTypeName(type), store.TypeCount(type), LogTypeIcon(type));
    lvUtilisateurs->clear();
    for (const UserCount &user : store.Users().entries())
        addCountRow(lvUtilisateurs, user.name, user.count);
    stTotal->setText(QString::number(store.Count()));
}

// Works from general to particular: the first loop sets every filter control alike, then each
// group's "all" box narrows the result. Reversed, the loop would undo the narrowing.
void TfrmProperty::UpdateFilterEnabling()
{
    const bool filtering = !cbAucunFiltre->isChecked();
    for (QWidget *control : std::as_const(FFilterControls))
        control->setEnabled(filtering);
    // Stops here because the steps below would enable some controls again. Check marks are left
    // alone, so the previous choice is still there when filtering is switched back on.
    if (!filtering)
        return;
    // While "Tous" is checked, each type box is forced on and greyed. Clearing "Tous" therefore
    // starts with every type checked, and the user takes away the unwanted ones.
    for (QCheckBox *box : std::as_const(cbTypes)) {
        if (cbTousTypes->isChecked())
            box->setChecked(true);
        box->setEnabled(!cbTousTypes->isChecked());
    }
    lblNomUtilisateur->setEnabled(!cbTousUtilisateurs->isChecked());
    edNomUtilisateur->setEnabled(!cbTousUtilisateurs->isChecked());
    lblDate->setEnabled(!cbToutesDates->isChecked());
    dtDate->setEnabled(!cbToutesDates->isChecked());
}

// Inverse of the bit test in ShowValues: with only types 0 and 2 checked the result is 1 + 4 = 5.
// With no box checked it is 0.
int TfrmProperty::checkedTypes() const
{
    int types = 0;
    for (int type = 0; type < kLogTypeCount; ++type)
        if (cbTypes[type]->isChecked())
            types |= 1 << type;
    return types;
}

// Pushes every setting to the store, changed or not, except the stay-on-top choice, which belongs
// to the form. The file name goes as typed, even when empty.
void TfrmProperty::ApplyValues()
{
    TLogList &store = FForm.Store();
    FForm.SetStaysOnTop(cbToujoursVisible->isChecked());
    store.SetShowOnError(cbAfficherErreur->isChecked());
    store.SetShowOnInsert(cbAfficherInsertion->isChecked());
    store.SetInsertFirst(rbPremier->isChecked());
    store.SetSaveOnQuit(cbToujoursSauver->isChecked());
    store.SetFileName(edFichier->text());

    const bool none = cbAucunFiltre->isChecked();
    // The condition groups as (none || all) before the question mark. "Aucun filtre" therefore
    // overrides all three groups, whatever their greyed widgets still hold, and each "all" box
    // lifts just its own. The lifted date and user filters are passed as empty strings.
    store.SetTypeFilter(none || cbTousTypes->isChecked() ? kAllLogTypes : checkedTypes());
    store.SetDateFilter(none || cbToutesDates->isChecked() ? QString() : dtDate->date().toString(QStringLiteral("dd/MM/yyyy")));
    store.SetUserFilter(none || cbTousUtilisateurs->isChecked() ? QString() : edNomUtilisateur->text());
}

// Only picks a name for the field; the store learns of it when the dialog is accepted. A save
// dialog is used so that a file that does not exist yet can be named, and since nothing is written
// now, no overwrite question is asked.
void TfrmProperty::browse()
{
    const QString start = edFichier->text().isEmpty() ? TMainForm::InitialFolder() : edFichier->text();
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("Fichier du log"), start,
                                                        TMainForm::FileFilter(), nullptr,
                                                        QFileDialog::DontConfirmOverwrite);
    // A cancelled file dialog returns an empty string, and the field then keeps its text.
    if (!chosen.isEmpty())
        edFichier->setText(chosen);
}
