/*
 * Runs a modal editor whose left tree has fixed depths and whose right list holds the lines of one
 * account. Selecting a node calls NodeChange, which checks the account being left against the
 * lines still listed, then loads the new node and refreshes the buttons. The list is also the
 * working store for totals: TotalLignes adds the amounts kept in its rows, so its contents must
 * belong to the account being checked. Adding, modifying and deleting go through FData, and the
 * list is reloaded after success. Transferer closes with mrOk only once VerifierRepartitions finds
 * no account exceeded.
 */
#include "ViewNewBudget.h"

#include "BudgetProvisoire.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "LinesProv.h"
#include "MessageVek.h"
#include "Tools.h"
#include "UdmPrintBudget.h"
#include "WindowFit.h"

#include <QAction>
#include <QApplication>
#include <QStyle>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// What a tree node carries (TInfoNode): its label, 'D'/'R' on chapters, the
// account's amount rounded to the cent.
constexpr int kLibelle = Qt::UserRole;
constexpr int kType = Qt::UserRole + 1;
constexpr int kMontant = Qt::UserRole + 2;

// Trimming drops any padding the format adds, so the text serves both for display and for the
// comparison in RepartitionComplete.
QString TexteMontant(const Montant &m)
{
    return m.formatPrintf(FormatMontant).trimmed();
}

// Amounts are kept in column 0 as raw integers, so no digits are lost between storing and summing.
// An item without the role gives raw 0, because an invalid QVariant converts to 0.
Montant MontantDe(const QTreeWidgetItem *item, int role)
{
    return Montant::fromRaw(item->data(0, role).toLongLong());
}

// The pictures of the nodes: the root, the two sides, their chapters, the accounts.
QIcon Image(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

// Counts the parents up to the root: the root is 0, Dépenses and Recettes are 1, a chapter is 2,
// an account is 3. A null node gives -1, which matches no level, so callers can pass currentItem()
// without testing it.
int Niveau(const QTreeWidgetItem *node)
{
    int niveau = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++niveau;
    return node ? niveau : -1;
}

} // namespace

TfrmViewNewBudget::TfrmViewNewBudget(TdmMain &dm, QChar Col, QChar Aca, QWidget *parent)
    : QDialog(parent), FdmMain(dm), FData(new BudgetProvisoire(dm, this))
{
    setObjectName(QStringLiteral("frmViewNewBudget"));
    setWindowTitle(QStringLiteral("Budget provisoire"));
    setProperty(kHelpContextProperty, 184);
    SetFormFont(this, PoliceEcran);
    // Set before RemplirArbre makes the first queries through FData.
    FData->Col = Col;
    FData->Aca = Aca;

    auto *gauche = new QWidget(this);
    auto *lg = new QVBoxLayout(gauche);
    lg->addWidget(new QLabel(QStringLiteral(" Chapitres saisis"), gauche));
    tvBudget = new QTreeWidget(gauche);
    tvBudget->setObjectName(QStringLiteral("tvBudget"));
    tvBudget->setHeaderHidden(true);
    tvBudget->setContextMenuPolicy(Qt::ActionsContextMenu);
    mmImprimer = new QAction(QStringLiteral("&Imprimer..."), this);
    mmImprimer->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    mmImprimer->setStatusTip(QStringLiteral("Impression du budget transféré"));
    mmTransferer = new QAction(QStringLiteral("&Transférer"), this);
    mmTransferer->setStatusTip(QStringLiteral("Transfert du budget provisoire"));
    tvBudget->addActions({mmImprimer, mmTransferer});
    lg->addWidget(tvBudget);

    auto *droite = new QWidget(this);
    auto *ld = new QVBoxLayout(droite);
    auto *titre = new QHBoxLayout;
    imTitre = new QLabel(droite);
    pnTitre = new QLabel(droite);
    pnTitre->setObjectName(QStringLiteral("pnTitre"));
    titre->addWidget(imTitre);
    titre->addWidget(pnTitre, 1);
    ld->addLayout(titre);
    auto *outils = new QHBoxLayout;
    btAjouter = new QToolButton(droite);
    btAjouter->setText(QStringLiteral("+"));
    btAjouter->setToolTip(QStringLiteral("Ajouter un code de gestion"));
    btAjouter->setAutoRaise(true);
    btSupprimer = new QToolButton(droite);
    btSupprimer->setText(QStringLiteral("-"));
    btSupprimer->setToolTip(QStringLiteral("Supprimer un code de gestion"));
    btSupprimer->setAutoRaise(true);
    pnTotal = new QLabel(QStringLiteral("Total : "), droite);
    pnTotal->setObjectName(QStringLiteral("pnTotal"));
    outils->addWidget(btAjouter);
    outils->addWidget(btSupprimer);
    outils->addStretch();
    outils->addWidget(pnTotal);
    ld->addLayout(outils);
    lvLignes = new QTreeWidget(droite);
    lvLignes->setObjectName(QStringLiteral("lvLignes"));
    lvLignes->setRootIsDecorated(false);
    lvLignes->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvLignes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvLignes->setHeaderLabels({QStringLiteral("Code de gestion"), QStringLiteral("Libellé"), QStringLiteral("Montant")});
    lvLignes->setColumnWidth(0, 100);
    lvLignes->setColumnWidth(1, 200);
    lvLignes->setColumnWidth(2, 160);
    // The lines' pane never narrower than their columns.
    FitSectionsToTitles(lvLignes->header());
    WidenToSections(lvLignes, lvLignes->header());
    lvLignes->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // The attached actions form the context menu, and their shortcuts work while the window is
    // active, whichever pane has the focus. The handlers therefore test the current account
    // themselves.
    lvLignes->setContextMenuPolicy(Qt::ActionsContextMenu);
    mmAjouter = new QAction(QStringLiteral("&Ajouter..."), this);
    mmAjouter->setShortcut(QKeySequence(Qt::Key_Insert));
    mmModifier = new QAction(QStringLiteral("&Modifier..."), this);
    mmSupprimer = new QAction(QStringLiteral("&Supprimer"), this);
    mmSupprimer->setShortcut(QKeySequence(Qt::Key_Delete));
    lvLignes->addActions({mmAjouter, mmModifier, mmSupprimer});
    ld->addWidget(lvLignes, 1);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(gauche);
    splitter->addWidget(droite);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    resize(820, 520);

    // The root and both sides must exist before RemplirArbre runs: chapters are attached to
    // NodeDepenses or NodeRecettes, and a chapter's type is later read back from which of the two
    // is its parent.
    auto *racine = new QTreeWidgetItem(tvBudget, {QStringLiteral("Chapitres et comptes actuels")});
    racine->setIcon(0, Image(QStyle::SP_DirHomeIcon));
    NodeDepenses = new QTreeWidgetItem(racine, {QStringLiteral("Dépenses")});
    NodeDepenses->setIcon(0, Image(QStyle::SP_ArrowDown));
    NodeRecettes = new QTreeWidgetItem(racine, {QStringLiteral("Recettes")});
    NodeRecettes->setIcon(0, Image(QStyle::SP_ArrowUp));

    connect(tvBudget, &QTreeWidget::currentItemChanged, this, &TfrmViewNewBudget::NodeChange);
    connect(lvLignes, &QTreeWidget::itemSelectionChanged, this, &TfrmViewNewBudget::MajBoutons);
    connect(lvLignes, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!lvLignes->selectedItems().isEmpty())
            ModifierLigne();
        else if (mmAjouter->isEnabled())
            AjouterLigne();
    });
    connect(btAjouter, &QToolButton::clicked, this, &TfrmViewNewBudget::AjouterLigne);
    connect(btSupprimer, &QToolButton::clicked, this, &TfrmViewNewBudget::SupprimerLigne);
    connect(mmAjouter, &QAction::triggered, this, &TfrmViewNewBudget::AjouterLigne);
    connect(mmModifier, &QAction::triggered, this, &TfrmViewNewBudget::ModifierLigne);
    connect(mmSupprimer, &QAction::triggered, this, &TfrmViewNewBudget::SupprimerLigne);
    connect(mmImprimer, &QAction::triggered, this, &TfrmViewNewBudget::Imprimer);
    connect(mmTransferer, &QAction::triggered, this, &TfrmViewNewBudget::Transferer);

    RemplirArbre();
    tvBudget->setCurrentItem(racine);
    // setCurrentItem emits nothing if the root is already current, so this call sets up the title,
    // list and buttons in either case. The null previous node skips the balance check.
    NodeChange(racine, nullptr);
}

TfrmViewNewBudget::~TfrmViewNewBudget() = default;

// Accounts are recognised by depth alone: another level in the tree would break this test and the
// level comparisons in NodeChange.
bool TfrmViewNewBudget::EstCompte(const QTreeWidgetItem *node) const
{
    return Niveau(node) == 3;
}

// Appends to the two side nodes without emptying them first, so a second call would show each
// chapter twice. Database errors are not caught here; they leave the constructor and reach
// ShowViewNewBudget.
void TfrmViewNewBudget::RemplirArbre()
{
    for (const TChapitreProvisoire &c : FData->Chapitres()) {
        // A type other than "D" is filed under Recettes.
        QTreeWidgetItem *parent = c.Type == u"D" ? NodeDepenses : NodeRecettes;
        auto *chapitre = new QTreeWidgetItem(parent, {c.Chapitre});
        chapitre->setIcon(0, Image(parent == NodeDepenses ? QStyle::SP_DirClosedIcon : QStyle::SP_DirOpenIcon));
        chapitre->setData(0, kLibelle, c.Libelle);
        chapitre->setData(0, kType, c.Type);
        chapitre->setData(0, kMontant, qlonglong(0));
        RemplirComptes(chapitre);
    }
    tvBudget->expandAll();
}

// The chapter must already hang under its side, since the type used in the query comes from its
// parent. The chapter code and the type are passed together, which keeps a code used on both sides
// apart.
void TfrmViewNewBudget::RemplirComptes(QTreeWidgetItem *chapitre)
{
    const QString type = chapitre->parent() == NodeRecettes ? QStringLiteral("R") : QStringLiteral("D");
    for (const TCompteProvisoire &c : FData->Comptes(chapitre->text(0), type)) {
        auto *compte = new QTreeWidgetItem(chapitre, {c.Compte});
        compte->setIcon(0, Image(QStyle::SP_FileIcon));
        compte->setData(0, kLibelle, c.Libelle);
        // Half-even rounding sends a tie to the even cent: 12.345 becomes 12.34 and 12.355 becomes
        // 12.36. This rounded value is the one the lines are later compared with.
        compte->setData(0, kMontant, c.Montant_.roundedHalfEven(2).raw());
    }
}

// Used for nodes that are not accounts. The placeholder is an ordinary row that can be selected,
// so code that reads the list's selection must also check that the current node is an account, as
// MajBoutons and the line handlers do.
void TfrmViewNewBudget::ViderListe()
{
    lvLignes->clear();
    lvLignes->setHeaderHidden(true);
    lvLignes->setStyleSheet(QStringLiteral("QTreeWidget { background: #d4d0c8; }"));
    new QTreeWidgetItem(lvLignes, {QStringLiteral("Rien à afficher...")});
    pnTotal->setText(QStringLiteral("Total : "));
}

// Reloads the list from FData and undoes the grey style and hidden header left by ViderListe.
// Clearing destroys the old row items, so pointers to them are invalid after this call. If the
// query throws, the message is shown and the list stays empty.
void TfrmViewNewBudget::AfficherLignes(QTreeWidgetItem *compte)
{
    lvLignes->clear();
    lvLignes->setHeaderHidden(false);
    lvLignes->setStyleSheet(QString());
    QTreeWidgetItem *chapitre = compte->parent();
    const QString type = chapitre->parent() == NodeRecettes ? QStringLiteral("R") : QStringLiteral("D");
    try {
        for (const TLigneProvisoire &l : FData->Lignes(chapitre->text(0), compte->text(0), type)) {
            auto *item = new QTreeWidgetItem(lvLignes, {l.Gestion, l.Libelle, TexteMontant(l.Montant_)});
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            // The unrounded amount is kept beside its displayed text, so that totals do not add up
            // display roundings.
            item->setData(0, kMontant, l.Montant_.raw());
        }
    } catch (const VekError &e) {
        MsgError(e.message());
    }
}

// Sums the rows listed now, whichever account they belong to; callers must have loaded the right
// account with AfficherLignes.
Montant TfrmViewNewBudget::TotalLignes() const
{
    Montant total;
    for (int i = 0; i < lvLignes->topLevelItemCount(); ++i)
        total += MontantDe(lvLignes->topLevelItem(i), kMontant);
    return total;
}

// Compares MontantCompte with the listed lines, so node must be the account last loaded by
// NodeChange; the node itself only serves to let other levels pass. Comparing formatted texts
// ignores differences too small to be displayed. Lines of 60 and 30 on an account of 100 are
// incomplete, while 60 and 40 are complete.
bool TfrmViewNewBudget::RepartitionComplete(QTreeWidgetItem *node) const
{
    if (!EstCompte(node))
        return true;
    return TexteMontant(MontantCompte) == TexteMontant(TotalLignes());
}

void TfrmViewNewBudget::NodeChange(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    // Must come first: the list and MontantCompte still describe the account being left, and both
    // are overwritten below. The warning does not prevent the change of selection.
    if (previous && EstCompte(previous) && !RepartitionComplete(previous))
        MsgWarning(QStringLiteral("Répartition incomplête."));
    const int niveau = Niveau(current);
    imTitre->setPixmap(current ? current->icon(0).pixmap(16, 16) : QPixmap());
    if (niveau == 3) {
        pnTitre->setText(QStringLiteral(" Compte %1 - %2").arg(current->text(0), current->data(0, kLibelle).toString()));
        // Only an account updates this field. On other nodes it keeps the last account's amount,
        // so it means something only together with a level check.
        MontantCompte = MontantDe(current, kMontant);
        // The label shows the account's own amount, not the sum of its lines.
        pnTotal->setText(QStringLiteral("Total : ") + TexteMontant(MontantCompte));
        AfficherLignes(current);
    } else {
        if (niveau == 0)
            pnTitre->setText(QStringLiteral(" ") + current->text(0));
        else if (niveau == 1)
            pnTitre->setText(QStringLiteral(" Chapitres de %1").arg(current->text(0)));
        else if (niveau == 2)
            pnTitre->setText(QStringLiteral(" Chapitre %1 - %2").arg(current->text(0), current->data(0, kLibelle).toString()));
        ViderListe();
    }
    MajBoutons();
}

// A first line with a blank code blocks further lines: an account listing "A1" and "B2" can take a
// third, but one whose first row has no code cannot until that row is modified or deleted. Only
// the first row is examined.
bool TfrmViewNewBudget::AjoutPossible() const
{
    if (!EstCompte(tvBudget->currentItem()))
        return false;
    return lvLignes->topLevelItemCount() == 0 || !lvLignes->topLevelItem(0)->text(0).trimmed().isEmpty();
}

// Recomputes every button and action from the current node and the list's selection. It runs after
// each change of node, each change of selection and each line operation, since a reload alters
// what is possible.
void TfrmViewNewBudget::MajBoutons()
{
    QTreeWidgetItem *node = tvBudget->currentItem();
    const bool compte = EstCompte(node);
    const bool ligne = compte && !lvLignes->selectedItems().isEmpty();
    btAjouter->setEnabled(AjoutPossible());
    mmAjouter->setEnabled(compte && !MontantCompte.isZero() && AjoutPossible());
    btSupprimer->setEnabled(ligne);
    mmModifier->setEnabled(ligne);
    mmSupprimer->setEnabled(ligne);
    // Printing and transfer need the root to be selected. Reaching it from an account goes through
    // NodeChange, so that account's balance has already been checked.
    mmImprimer->setEnabled(Niveau(node) == 0);
    mmTransferer->setEnabled(mmImprimer->isEnabled());
}

// Centres a box 372 pixels wide on the list and puts its top 100 pixels above the list's bottom
// edge. With the list at x = 100 and 600 wide, x is 100 + 300 - 186 = 214.
QPoint TfrmViewNewBudget::PositionDialogue() const
{
    const QPoint coin = lvLignes->mapToGlobal(QPoint(0, 0));
    return {coin.x() + lvLignes->width() / 2 - 372 / 2, coin.y() + lvLignes->height() - 100};
}

void TfrmViewNewBudget::AjouterLigne()
{
    QTreeWidgetItem *compte = tvBudget->currentItem();
    if (!AjoutPossible())
        return;
    QTreeWidgetItem *chapitre = compte->parent();
    Montant montant;
    QString code;
    const QPoint p = PositionDialogue();
    const QString type = chapitre->parent() == NodeRecettes ? QStringLiteral("R") : QStringLiteral("D");
    // The insertion is handed to the dialog as a callback. It captures local variables by
    // reference, so it must not be called after this method returns.
    const auto insere = [&](const QString &c, Montant m) {
        return FData->InsererLigne(chapitre->text(0), compte->text(0), type, c, m);
    };
    if (ShowLinesProv(FdmMain, *FData, p.x(), p.y(), 0, montant, code, lvLignes->topLevelItemCount() == 0,
                      compte->text(0), chapitre->text(0), this, insere)
        == mrOk)
        AfficherLignes(compte);
    MajBoutons();
}

void TfrmViewNewBudget::ModifierLigne()
{
    QTreeWidgetItem *compte = tvBudget->currentItem();
    if (!EstCompte(compte) || lvLignes->selectedItems().isEmpty())
        return;
    QTreeWidgetItem *ligne = lvLignes->selectedItems().first();
    QTreeWidgetItem *chapitre = compte->parent();
    Montant montant = MontantDe(ligne, kMontant);
    // The old code is kept apart from code, which is handed to the dialog: FData needs it to find
    // the line when the user changes the code itself.
    const QString ancien = ligne->text(0);
    QString code = ancien;
    // True when the account has a single line or when its first line already has a blank code;
    // with two coded lines "A1" and "B2" it is false.
    const bool nulAdmis = lvLignes->topLevelItemCount() == 1 || lvLignes->topLevelItem(0)->text(0).trimmed().isEmpty();
    const QPoint p = PositionDialogue();
    const QString type = chapitre->parent() == NodeRecettes ? QStringLiteral("R") : QStringLiteral("D");
    const auto modifie = [&](const QString &c, Montant m) {
        return FData->ModifierLigne(chapitre->text(0), compte->text(0), type, c, ancien, m);
    };
    if (ShowLinesProv(FdmMain, *FData, p.x(), p.y(), 1, montant, code, nulAdmis, compte->text(0), chapitre->text(0),
                      this, modifie)
        == mrOk)
        AfficherLignes(compte);
    MajBoutons();
}

void TfrmViewNewBudget::SupprimerLigne()
{
    QTreeWidgetItem *compte = tvBudget->currentItem();
    if (!EstCompte(compte) || lvLignes->selectedItems().isEmpty())
        return;
    // Copied as text because the reload below destroys the row.
    const QString code = lvLignes->selectedItems().first()->text(0);
    if (MessageDlgVek(QStringLiteral("Confirmez-vous la suppression du code de gestion %1 ?").arg(code),
                      mkConfirmation, mbYes | mbNo, 0, mbNo)
        != mrYes)
        return;
    QTreeWidgetItem *chapitre = compte->parent();
    const QString type = chapitre->parent() == NodeRecettes ? QStringLiteral("R") : QStringLiteral("D");
    if (FData->SupprimerLigne(chapitre->text(0), compte->text(0), type, code.trimmed()))
        AfficherLignes(compte);
    MajBoutons();
}

// Loads each account in turn into the visible list and stops at the first one exceeded, returned
// in echec. The list and the tree's selection no longer match afterwards, so a caller that keeps
// the window open must reload the list, as Transferer does.
bool TfrmViewNewBudget::VerifierRepartitions(QTreeWidgetItem *&echec)
{
    echec = nullptr;
    for (QTreeWidgetItem *groupe : {NodeDepenses, NodeRecettes})
        for (int c = 0; c < groupe->childCount(); ++c)
            for (int a = 0; a < groupe->child(c)->childCount(); ++a) {
                QTreeWidgetItem *compte = groupe->child(c)->child(a);
                AfficherLignes(compte);
                // Only an excess refuses the transfer. For an account of 100, lines of 60 and 50
                // fail, while 60 and 30 pass here although NodeChange warns about them.
                if (TotalLignes() > MontantDe(compte, kMontant)) {
                    echec = compte;
                    return false;
                }
            }
    return true;
}

void TfrmViewNewBudget::Transferer()
{
    QTreeWidgetItem *echec = nullptr;
    if (VerifierRepartitions(echec)) {
        done(mrOk);
        return;
    }
    // The account is shown to the user without a message.
    const QSignalBlocker bloque(tvBudget);
    // With the tree's signals blocked, NodeChange does not run by itself with the old node as
    // previous; the direct call below loads the account with no previous node to check.
    tvBudget->setCurrentItem(echec);
    NodeChange(echec, nullptr);
}

void TfrmViewNewBudget::Imprimer()
{
    if (!dmPrintBudget)
        return;
    TdmPrintBudget &print = *dmPrintBudget;
    // The print module is a shared object, so a choice left by an earlier print is reset before
    // the budget is prepared.
    print.Selection = 0;
    print.AvecGestions = true;
    print.Chapitre.clear();
    print.TypeChapitre.clear();
    try {
        print.PrepareBudget(true);
        print.ImprimeBudget(QStringLiteral("Budget provisoire transfere"), Report::Screen, this);
    } catch (const VekError &e) {
        print.CloseBudget();
        MsgError(e.message());
        DataModuleHelpers::LogError(e.message(), QStringLiteral("Budget provisoire"));
    }
}

// QDialog sends Escape and the window's close button through here as well, so leaving without a
// transfer needs a confirmation, with No as the default. Answering No returns without calling the
// base class, and the window stays open.
void TfrmViewNewBudget::done(int result)
{
    if (result != mrOk
        && MessageDlgVek(QStringLiteral("Quitter l'assistant de transfert du budget provisoire avant de terminer "
                                        "l'opération en cours ?"),
                         mkConfirmation, mbYes | mbNo, 0, mbNo)
               != mrYes)
        return;
    QDialog::done(result == mrOk ? int(mrOk) : int(mrCancel));
}

// The try block covers the constructor as well as exec, because the tree is filled during
// construction. An error is shown, logged and returned as a cancel.
int ShowViewNewBudget(TdmMain &dm, QChar Col, QChar Aca, QWidget *parent)
{
    try {
        TfrmViewNewBudget form(dm, Col, Aca, parent);
        return form.exec();
    } catch (const VekError &e) {
        MsgError(e.message());
        DataModuleHelpers::LogError(e.message(), QStringLiteral("Budget provisoire"));
        return mrCancel;
    }
}
