#pragma once
// The history window: the backups and restores of the chosen database,
// newest first or by description, all or of one kind; "Visualiser..." opens
// the detail of the current operation.

#include "ModeleVisu.h"

class QAction;
class QMenu;

namespace Ostrel {

class TdmHistoriqueOp;

class TfrmVisuHistoriqueOp : public TfrmModeleVisu
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 40;

    // Takes the shared history module; VekError when it cannot be had.
    explicit TfrmVisuHistoriqueOp(QWidget *parent = nullptr);
    ~TfrmVisuHistoriqueOp() override;

    void View() override;
    void RefreshData() override;

    TdmHistoriqueOp *Historique() const { return FHistorique; }
    QMenu *mmHistorique;
    QAction *mmAide;

private:
    TdmHistoriqueOp *FHistorique = nullptr;
};

} // namespace Ostrel
