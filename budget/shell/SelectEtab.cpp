/*
 * Lets the user pick an establishment from an editable box filled from the database. The box's
 * text is the single source: ItemChoisi looks it up in the list, MajOK enables OK by the result,
 * and BtOKClick looks it up again before reading the legal status and the EPCP flag. On success
 * the id, label and status wait in the accessors for the caller. EtabCourant is not changed here,
 * whereas the global IsEPCPEtabCourant is.
 */
#include "SelectEtab.h"

#include "DialogLayout.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "ImageComboBox.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"
#include "VekError.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kHelpContext = 200;

} // namespace

TdlgSelectEtab::TdlgSelectEtab(TdmMain &dm, QWidget *parent) : QDialog(parent), FdmMain(dm), FId(EtabCourant)
{
    setWindowTitle(QStringLiteral("Sélection d'un établissement"));
    setProperty(kHelpContextProperty, kHelpContext);
    SetFormFont(this, PoliceEcran);
    BuildControls();
}

void TdlgSelectEtab::BuildControls()
{
    gbListe = new QGroupBox(QStringLiteral("Liste des établissements disponibles"), this);
    cbListEtab = new TImageComboBox(gbListe);
    cbListEtab->setEditable(true);
    // Typed text must not become an item when Enter is pressed, or ItemChoisi would then find it
    // and accept it.
    cbListEtab->setInsertPolicy(QComboBox::NoInsert);
    cbListEtab->setCompleter(nullptr);
    cbListEtab->setMinimumWidth(360);
    // MajOK uses BtOK, which is created further down, so nothing may change the box's text before
    // that.
    connect(cbListEtab, &QComboBox::editTextChanged, this, &TdlgSelectEtab::MajOK);

    lbExplication = new QLabel(
        QStringLiteral("Si aucun établissement n'est disponible ou si celui souhaité ne l'est pas, il est nécessaire "
                       "de lancer l'Assistant de migration en cliquant sur le bouton \"Importation\", ou "
                       "d'initialiser un nouvel établissement par le menu \"Utilitaires\"."),
        gbListe);
    lbExplication->setWordWrap(true);
    btMigrate = new QPushButton(QStringLiteral("&Importation..."), gbListe);
    // Ends the dialog with a result of its own, which tells the caller that the import was asked
    // for.
    connect(btMigrate, &QPushButton::clicked, this, [this] { done(mrYes); });

    auto *migration = new QHBoxLayout;
    migration->addWidget(lbExplication, 1);
    migration->addWidget(btMigrate, 0, Qt::AlignBottom);
    auto *liste = new QVBoxLayout(gbListe);
    liste->addWidget(cbListEtab);
    liste->addLayout(migration);

    BtOK = new TBoutonOK(this);
    BtOK->setEnabled(false);
    BtCancel = new TBoutonAnnuler(this);
    BtHelp = new TBoutonAide(this);
    connect(BtOK, &QPushButton::clicked, this, &TdlgSelectEtab::BtOKClick);

    auto *main = new QVBoxLayout(this);
    main->addWidget(gbListe);
    main->addLayout(RightAlignedButtons({BtOK, BtCancel, BtHelp}));
}

void TdlgSelectEtab::showEvent(QShowEvent *event)
{
    // The list is read at the first showing, before the window appears; showing the dialog again
    // keeps the list and the text.
    if (!FRempli) {
        FRempli = true;
        RemplitListe();
    }
    QDialog::showEvent(event);
}

void TdlgSelectEtab::RemplitListe()
{
    QStringList items;
    FdmMain.GetListeEtablissements(items);
    cbListEtab->clear();
    cbListEtab->addItems(items);
    int selected = -1;
    // With a current establishment, only an item beginning with its id is preselected; if there is
    // none the box stays empty and OK disabled. The first item is proposed only when no
    // establishment is current.
    if (!FId.isEmpty()) {
        for (int i = 0; i < items.size() && selected < 0; ++i)
            if (items.at(i).startsWith(FId))
                selected = i;
    } else if (!items.isEmpty()) {
        selected = 0;
    }
    cbListEtab->setCurrentIndex(selected);
    if (selected < 0)
        cbListEtab->setEditText(QString());
    btMigrate->setVisible(CodeMetropole != u'E');
    // Called directly because editTextChanged is sent only when the text really changes.
    MajOK();
}

int TdlgSelectEtab::ItemChoisi() const
{
    // For an editable box this is the text in the edit, not the last item selected, so typed text
    // counts.
    const QString text = cbListEtab->currentText().trimmed();
    return text.isEmpty() ? -1 : cbListEtab->findText(text, Qt::MatchFixedString);
}

void TdlgSelectEtab::MajOK()
{
    BtOK->setEnabled(ItemChoisi() >= 0);
}

void TdlgSelectEtab::SplitItem(const QString &item, QString &id, QString &libelle)
{
    // Only the first dash separates: "A12 - Collège Sud-Est" gives "A12" and "Collège Sud-Est".
    const qsizetype dash = item.indexOf(u'-');
    id = dash < 0 ? QString() : item.left(dash).trimmed();
    libelle = (dash < 0 ? item : item.mid(dash + 1)).trimmed();
}

void TdlgSelectEtab::BtOKClick()
{
    const int item = ItemChoisi();
    if (item < 0) {
        // Only an establishment of the list can become the working one.
        SetFormModalResult(BtOK, mrNone);
        MajOK();
        return;
    }
    QString id, libelle;
    // Uses the list's own spelling of the item, since the typed text may differ in case.
    SplitItem(cbListEtab->itemText(item), id, libelle);
    // Both reads come before any assignment. If either throws, the previous id, label, status and
    // global flag all stay as they were, and the dialog remains open.
    try {
        const QChar statut = FdmMain.GetStatutJuridique(id);
        const bool epcp = FdmMain.IsEPCP(id);
        FId = id;
        FLibelle = libelle;
        FStatut = statut;
        IsEPCPEtabCourant = epcp;
    } catch (const VekError &e) {
        SetFormModalResult(BtOK, mrNone);
        DataModuleHelpers::LogError(
            QStringLiteral("Impossible de récupérer les informations de l'établissement sélectionné"),
            e.message());
        MsgError(QStringLiteral("Erreurs, consulter le log."));
    }
}
