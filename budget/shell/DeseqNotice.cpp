/*
 * Gives the imbalance notices their common frame in two steps. The constructor sets the window and
 * makes the heading; the derived class then builds its grid and hands it to LayOut, which makes
 * the buttons and places everything. LayOut must have run before the notice is shown, because
 * showEvent uses BtOK, null until then.
 */
#include "DeseqNotice.h"

#include "DialogLayout.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "Tools.h"
#include "UBoutonsVek.h"

#include <QLabel>
#include <QVBoxLayout>

TDeseqNotice::TDeseqNotice(const QString &name, const QString &title, int helpContext, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    // No system buttons: the notice is answered with its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setProperty(kHelpContextProperty, helpContext);
    SetFormFont(this, PoliceEcran);

    FHeading = new QLabel(QStringLiteral("POUR INFORMATION"), this);
    QFont gras = FHeading->font();
    gras.setBold(true);
    FHeading->setFont(gras);
}

// To be called once per notice: a widget takes a single top-level layout.
void TDeseqNotice::LayOut(QWidget *grid, QLayout *below)
{
    BtOK = new TBoutonOK(this);
    BtNo = new TBoutonAnnuler(this);
    BtHelp = new TBoutonAide(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FHeading, 0, Qt::AlignHCenter);
    layout->addWidget(grid);
    if (below)
        layout->addLayout(below);
    layout->addLayout(RightAlignedButtons({BtOK, BtNo, BtHelp}));
}

// Done at each showing, so a notice that is reused does not keep the focus on the button pressed
// last time.
void TDeseqNotice::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    BtOK->setFocus();
}
