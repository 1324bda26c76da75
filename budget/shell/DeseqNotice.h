#pragma once
// What the imbalance notices share: the bold heading "POUR INFORMATION" over
// their grid, the buttons OK, Annuler and Aide at the right edge, no system
// buttons, and OK focused when the notice shows.

#include <QDialog>

class QLabel;
class QLayout;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;

class TDeseqNotice : public QDialog
{
    Q_OBJECT
public:
    TBoutonOK *BtOK = nullptr;
    TBoutonAnnuler *BtNo = nullptr;
    TBoutonAide *BtHelp = nullptr;

protected:
    TDeseqNotice(const QString &name, const QString &title, int helpContext, QWidget *parent);
    // The heading, `grid`, `below` when there is one, then the buttons, made
    // last so that they come last in the tab order.
    void LayOut(QWidget *grid, QLayout *below = nullptr);
    void showEvent(QShowEvent *event) override;

private:
    QLabel *FHeading;
};
