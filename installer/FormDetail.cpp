/*
 * Shows one application's components as ticked rows and writes each tick back to its component at
 * once, so there is nothing to confirm and the return button merely closes the window. Row n of
 * the list stands for component n of Detail().Composants, and that order must stay the same while
 * the window is open. A tick goes through ItemChange to SetEtat, then Rafraichit reloads all rows,
 * since one choice may alter others.
 */
#include "FormDetail.h"

#include "FramesAssistant.h"
#include "UListAppliPelrick.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormDetail::TFormDetail(TAppliPelrick &appli, QWidget *parent) : QDialog(parent), FAppli(appli)
{
    setWindowTitle(appli.NomLong);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Détail des composants de l'application ") + appli.NomLong, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("Veuillez sélectionner ci-dessous les composants à installer"), this));
    layout->addWidget(new QLabel(
        QStringLiteral("Certains composants sont obligatoires et ne peuvent donc être désélectionnés."), this));
    layout->addWidget(new QLabel(QStringLiteral("Liste des composants disponibles"), this));
    auto *middle = new QHBoxLayout;
    ListeComposants = new QListWidget(this);
    MemoDescription = new QPlainTextEdit(this);
    MemoDescription->setReadOnly(true);
    middle->addWidget(ListeComposants, 3);
    middle->addWidget(MemoDescription, 2);
    layout->addLayout(middle, 1);
    PanelEts = PanneauEtablissement(this, LabelCodeEts);
    layout->addWidget(PanelEts);
    BoutonRetour = new QPushButton(QStringLiteral("&Retour"), this);
    layout->addWidget(BoutonRetour, 0, Qt::AlignRight);
    connect(BoutonRetour, &QPushButton::clicked, this, &QDialog::reject);

    // The rows are added before itemChanged is connected, so filling the list writes nothing back
    // to the components.
    for (TComposant *composant : appli.Detail().Composants) {
        auto *item = new QListWidgetItem(composant->NomAffiche(), ListeComposants);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    connect(ListeComposants, &QListWidget::currentRowChanged, this, &TFormDetail::ListeClick);
    connect(ListeComposants, &QListWidget::itemChanged, this, &TFormDetail::ItemChange);

    // While open, a code chosen also shows here.
    if (appli.Catalogue) {
        // The handler in place is kept and called first, and the destructor puts it back: the new
        // one captures this window and must not outlive it.
        FAncienEtsChoisi = appli.Catalogue->OnEtsChoisi;
        appli.Catalogue->OnEtsChoisi = [this] {
            if (FAncienEtsChoisi)
                FAncienEtsChoisi();
            LabelCodeEts->setText(FAppli.CodeEts());
            PanelEts->show();
            ListeClick();
        };
    }
    Rafraichit();
}

TFormDetail::~TFormDetail()
{
    if (FAppli.Catalogue)
        FAppli.Catalogue->OnEtsChoisi = FAncienEtsChoisi;
}

void TFormDetail::Rafraichit()
{
    // Ticks and flags set here raise itemChanged too; the flag makes ItemChange ignore them, else
    // each would write back and call Rafraichit again.
    FRemplissage = true;
    // Drops choices no longer valid before the ticks are read, so that the rows show the final
    // states.
    FAppli.Composants.DeselectionneInvalides();
    const QList<TComposant *> &composants = FAppli.Detail().Composants;
    for (int row = 0; row < composants.size() && row < ListeComposants->count(); ++row) {
        QListWidgetItem *item = ListeComposants->item(row);
        item->setCheckState(composants[row]->Etat() != 0 ? Qt::Checked : Qt::Unchecked);
        item->setFlags(composants[row]->EstSelectionnable() ? item->flags() | Qt::ItemIsEnabled
                                                            : item->flags() & ~Qt::ItemIsEnabled);
    }
    FRemplissage = false;
}

void TFormDetail::ListeClick()
{
    const int row = ListeComposants->currentRow();
    const QList<TComposant *> &composants = FAppli.Detail().Composants;
    // No current row gives row -1 and an empty description.
    MemoDescription->setPlainText(row >= 0 && row < composants.size() ? composants[row]->Description() : QString());
}

void TFormDetail::ItemChange(QListWidgetItem *item)
{
    if (FRemplissage)
        return;
    const int row = ListeComposants->row(item);
    const QList<TComposant *> &composants = FAppli.Detail().Composants;
    if (row < 0 || row >= composants.size())
        return;
    // Any tick other than unchecked selects the component with state 1.
    composants[row]->SetEtat(item->checkState() == Qt::Unchecked ? 0 : 1);
    Rafraichit();
}
