/*
 * Shows the local path on the server for each shared folder and writes the user's corrections back
 * to the parameters. The constructor fills one grid row for each unit that can be reached and
 * keeps the unit's pointer in that row. Moving between cells normalises the paths typed so far,
 * and OkClick normalises them again before it stores them. Cancel leaves the parameters as they
 * were. The rows point into the parameter object, so it must outlive the dialog and keep its units
 * while the dialog is open.
 */
#include "FormParamLinux.h"

#include "DriveTable.h"
#include "UParamInstall.h"
#include "UTools.h"
#include "WindowFit.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order matches the three header labels set in the constructor.
enum { ColUnite, ColUNC, ColLocal };
constexpr int RoleLecteur = Qt::UserRole;

} // namespace

QString NormaliseCheminLinux(const QString &path)
{
    // For example "Data\Vek\" becomes "data/vek/", then "/data/vek/", then "/data/vek".
    QString result = path.toLower().replace(u'\\', u'/');
    // A blank path leaves here, before the slash is added; otherwise "no path" would turn into
    // "/", the root folder.
    if (EstVide(result))
        return result;
    if (!result.startsWith(u'/'))
        result.prepend(u'/');
    // The size test keeps the root itself: "///" is cut down to "/" and no further.
    while (result.size() > 1 && result.endsWith(u'/'))
        result.chop(1);
    return result;
}

TFormParamLinux::TFormParamLinux(QWidget *owner, TParamInstall *parametres) : QDialog(owner), FParametres(parametres)
{
    setWindowTitle(QStringLiteral("Paramètres LINUX du serveur ") + parametres->HostIBServer);
    auto *layout = new QVBoxLayout(this);
    // The InterBase folder is not asked in this program.
    auto *interbase = new QGroupBox(QStringLiteral(" Répertoire d'installation d'Interbase "), this);
    auto *interbaseLayout = new QVBoxLayout(interbase);
    EditInterbase = new QLineEdit(parametres->GetHostIBPath(), interbase);
    interbaseLayout->addWidget(EditInterbase);
    // Although hidden, the field still carries the current path, and OkClick writes it back
    // normalised.
    interbase->hide();
    layout->addWidget(interbase);

    auto *shares = new QGroupBox(QStringLiteral(" Chemin local correspondant aux répertoires partagés "), this);
    auto *sharesLayout = new QVBoxLayout(shares);
    Grille = new QTableWidget(0, 3, shares);
    Grille->setHorizontalHeaderLabels({QStringLiteral("Unité"), QStringLiteral("Chemin UNC"), QStringLiteral("Chemin local")});
    Grille->setColumnWidth(ColUnite, 30);
    Grille->setColumnWidth(ColUNC, 120);
    FitSectionsToTitles(Grille->horizontalHeader());
    Grille->horizontalHeader()->setStretchLastSection(true);
    Grille->verticalHeader()->hide();
    Grille->setSelectionMode(QAbstractItemView::SingleSelection);
    sharesLayout->addWidget(Grille);
    layout->addWidget(shares, 1);

    for (int i = 0; i < parametres->Unites.Count(); ++i) {
        TLecteurReseau *lecteur = parametres->Unites.Lecteur(i);
        // A letter the drive table does not know would only stand for the root folder.
        if (!lecteur || lecteur->Lettre.isEmpty() || !DriveTable::find(lecteur->Lettre.at(0)) ||
            !QFileInfo(CheminHote(lecteur->Lettre + u'\\')).isDir())
            continue;
        const int row = Grille->rowCount();
        Grille->insertRow(row);
        auto *unite = new QTableWidgetItem(lecteur->Lettre);
        // Units can be skipped above, so a row number is not an index in Unites; OkClick finds the
        // unit through this pointer.
        unite->setData(RoleLecteur, QVariant::fromValue(static_cast<void *>(lecteur)));
        auto *unc = new QTableWidgetItem(lecteur->GetChemin(1));
        // Only the local path can be edited; the letter and the UNC path merely identify the row.
        for (QTableWidgetItem *fixed : {unite, unc})
            fixed->setFlags(fixed->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEditable));
        Grille->setItem(row, ColUnite, unite);
        Grille->setItem(row, ColUNC, unc);
        Grille->setItem(row, ColLocal, new QTableWidgetItem(lecteur->GetChemin(0)));
    }
    // Done before currentCellChanged is connected, so opening the window does not run
    // NormaliseGrille.
    if (Grille->rowCount() > 0)
        Grille->setCurrentCell(0, ColLocal);
    connect(Grille, &QTableWidget::currentCellChanged, this, &TFormParamLinux::NormaliseGrille);
    connect(EditInterbase, &QLineEdit::editingFinished, this,
            [this] { EditInterbase->setText(NormaliseCheminLinux(EditInterbase->text())); });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormParamLinux::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(480, 300);
}

void TFormParamLinux::NormaliseGrille()
{
    // Normalising twice gives the same text as once, so every row can be redone at each cell
    // change.
    for (int row = 0; row < Grille->rowCount(); ++row)
        if (QTableWidgetItem *local = Grille->item(row, ColLocal))
            local->setText(NormaliseCheminLinux(local->text()));
}

void TFormParamLinux::OkClick()
{
    // The cell edited last may not have been left for another one, so currentCellChanged may not
    // have normalised it yet.
    NormaliseGrille();
    FParametres->HostIBPath = NormaliseCheminLinux(EditInterbase->text());
    for (int row = 0; row < Grille->rowCount(); ++row) {
        auto *lecteur = static_cast<TLecteurReseau *>(Grille->item(row, ColUnite)->data(RoleLecteur).value<void *>());
        lecteur->CheminLocal = Grille->item(row, ColLocal)->text();
    }
    accept();
}
