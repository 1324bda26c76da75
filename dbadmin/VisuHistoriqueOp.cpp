/*
 * Shows the operations history in a read-only grid whose rows come from the query of the shared
 * history module. The constructor acquires the module, binds its query to the grid, sets up
 * titles, menus and the two choice boxes, then fills the list through RefreshData. After that, a
 * change in either box runs RefreshData again, which reopens the query with the chosen filter and
 * order. The destructor closes the query before it gives the module back.
 */
#include "VisuHistoriqueOp.h"

#include "DataSetGridLink.h"
#include "DataSetModel.h"
#include "DetailOperation.h"
#include "ExecutionProtegee.h"
#include "ExpandButton.h"
#include "HelpTopic.h"
#include "MavoDBGrid.h"
#include "ServerLog.h"
#include "SqlDataSet.h"
#include "UdmHistoriqueOp.h"
#include "VekError.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace Ostrel {

TfrmVisuHistoriqueOp::TfrmVisuHistoriqueOp(QWidget *parent) : TfrmModeleVisu(parent)
{
    setObjectName(QStringLiteral("frmVisuHistoriqueOp"));
    setProperty(kHelpContextProperty, kHelpContext);
    setWindowState(Qt::WindowMaximized);
    // The history is read only: no add, delete, print or modify anywhere.
    for (QAction *unused : {actAjouter, actSupprimer, actImprimer, actModifier}) {
        // Leaving the toolbar only removes the button; disabling the action also stops its
        // shortcut and its entry in any other menu.
        tbVisu->removeAction(unused);
        unused->setEnabled(false);
    }
    lbAtteindre->hide();
    edAtteindre->hide();
    try {
        FHistorique = TdmHistoriqueOp::AcquiertHistorique();
    } catch (const VekError &) {
        Journal::Erreur(QStringLiteral("ADMIN : Erreur à la création du DataModule associé à VisuHistoriqueOp"),
                        QStringLiteral("TfrmVisuHistoriqueOp.Create"));
        // The destructor does not run when a constructor throws, and nothing has been acquired at
        // this point, so there is nothing to release.
        throw;
    }
    SetDataSet(FHistorique->qrGrilleVisu);
    DataSetModel *model = GridLink()->Model();
    for (const TdmHistoriqueOp::ColonneGrille &colonne : TdmHistoriqueOp::ColonnesGrille()) {
        model->setColumnTitle(colonne.champ, colonne.titre);
        model->setColumnAlignment(colonne.champ, colonne.alignement);
    }
    connect(GridLink(), &DataSetGridLink::rowsShown, this, [this] {
        const QList<TdmHistoriqueOp::ColonneGrille> &colonnes = TdmHistoriqueOp::ColonnesGrille();
        // Here c is both a position in ColonnesGrille and a grid column, so that list must keep
        // the order of the query's fields. The titles above go by field name instead.
        for (int c = 0; c < colonnes.size(); ++c) {
            DBGrid_VisuListe->setColumnHidden(c, !colonnes.at(c).visible);
            // Each shown whole; the description takes what they leave.
            if (colonnes.at(c).visible && c != ColumnToResize)
                DBGrid_VisuListe->resizeColumnToContents(c);
        }
        FormResize();
    });

    cbSelection->addItems({QStringLiteral("Tout"), QStringLiteral("Sauvegardes"), QStringLiteral("Restaurations")});
    cbSelection->setCurrentIndex(0);
    cbTri->addItems({QStringLiteral("Numéro"), QStringLiteral("Description")});
    cbTri->setCurrentIndex(0);
    ColumnToResize = 3;

    // Its own menu takes the bar; the grid's pop-up keeps what the window offers.
    menuBar()->clear();
    mmHistorique = menuBar()->addMenu(QStringLiteral("Historique des opérations"));
    mmHistorique->setObjectName(QStringLiteral("mmHistorique"));
    mmHistorique->addAction(actVisualiser);
    mmHistorique->addSeparator();
    mmHistorique->addAction(actActualiser);
    mmHistorique->addSeparator();
    mmAide = mmHistorique->addAction(QStringLiteral("&Aide..."), this, [] { ShowHelpTopic(kHelpContext); });
    mmAide->setProperty(kHelpContextProperty, kHelpContext);
    pmVisu->clear();
    pmVisu->addAction(actVisualiser);
    pmVisu->addSeparator();
    pmVisu->addAction(actActualiser);

    RefreshData();
    // Connected only after the boxes are filled and the first load is done, so that setting them
    // up does not reload the list. ExecuteProtege stands between because an exception must not
    // leave a Qt slot.
    for (QComboBox *choix : {cbSelection, cbTri})
        connect(choix, &QComboBox::currentIndexChanged, this, [this] { ExecuteProtege([this] { RefreshData(); }); });
}

TfrmVisuHistoriqueOp::~TfrmVisuHistoriqueOp()
{
    if (!FHistorique)
        return;
    FHistorique->qrGrilleVisu->close();
    TdmHistoriqueOp::LibereHistorique(FHistorique);
}

void TfrmVisuHistoriqueOp::RefreshData()
{
    // Read before the list is reopened, since reopening loses the current row; VaA then looks for
    // the same operation in the new list.
    const int courante = FHistorique->OperationCourante();
    FHistorique->OuvreListe(cbSelection->currentIndex(), cbTri->currentIndex() == 1);
    actVisualiser->setEnabled(!FHistorique->qrGrilleVisu->isEmpty());
    FHistorique->VaA(courante);
    FormResize();
}

void TfrmVisuHistoriqueOp::View()
{
    // View is public and can be called without actVisualiser, which RefreshData disables on an
    // empty list.
    if (FHistorique->qrGrilleVisu->isEmpty())
        return;
    TfrmDetailOperation detail(*FHistorique->qrGrilleVisu, this);
    detail.exec();
}

} // namespace Ostrel
