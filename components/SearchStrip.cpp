#include "SearchStrip.h"

#include "AlignLayout.h"
#include "ExpandButton.h"

#include <QEvent>
#include <QGridLayout>

#include <algorithm>

namespace {

constexpr int kMargeGauche = 16;
constexpr int kMargeHaute = 14;   // under the fold button
constexpr int kMarge = 6;
constexpr int kEcartLignes = 4;

// Grows the strip when its rows need more than its designed height, each
// time the grid is asked to lay them out again (a row shown or hidden).
class HauteurDuBandeau : public QObject
{
public:
    HauteurDuBandeau(TExpandPanel *strip, QGridLayout *grid, int hauteur)
        : QObject(strip), FStrip(strip), FGrid(grid), FHauteur(hauteur)
    {
        strip->installEventFilter(this);
        Ajuste();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FStrip && event->type() == QEvent::LayoutRequest)
            Ajuste();
        return false;
    }

private:
    void Ajuste()
    {
        if (FStrip->State() != esExpand)
            return;
        const int voulue = std::max(FHauteur, FGrid->minimumSize().height());
        if (FStrip->height() != voulue)
            AlignLayout::SetHeight(FStrip, voulue);
    }

    TExpandPanel *FStrip;
    QGridLayout *FGrid;
    int FHauteur;
};

} // namespace

QGridLayout *LaySearchStrip(TExpandPanel *strip, const QList<SearchStripRow> &rows, int largeur, int hauteur)
{
    auto *grid = new QGridLayout(strip);
    grid->setContentsMargins(kMargeGauche, kMargeHaute, kMarge, kMarge);
    grid->setVerticalSpacing(kEcartLignes);
    grid->setColumnMinimumWidth(1, largeur);
    for (int ligne = 0; ligne < rows.size(); ++ligne) {
        const SearchStripRow &row = rows.at(ligne);
        grid->addWidget(row.label, ligne, 0);
        grid->addWidget(row.control, ligne, 1);
        for (QWidget *suite : row.suite)
            grid->addWidget(suite, ligne, 2);
    }
    // What follows the controls takes what is left of the width.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(int(rows.size()), 1);
    new HauteurDuBandeau(strip, grid, hauteur);
    return grid;
}
