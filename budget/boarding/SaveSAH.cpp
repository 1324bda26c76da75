/*
 * Shows how far the boarding-service save has got, table by table. Debut names the table and
 * resets the count, Pas counts a row, and both go through Repeint, which moves the bar and lets
 * the window paint, but not at each call. The last rows may therefore stay unshown until the next
 * repaint.
 */
#include "SaveSAH.h"

#include "Globales.h"
#include "Tools.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

TfrmGauge::TfrmGauge(QWidget *parent)
    : TWaitWindow(parent)
{
    setObjectName(QStringLiteral("frmGauge"));
    setWindowTitle(QStringLiteral("Sauvegarde du Service Annexe d'Hébergement"));
    SetFormFont(this, PoliceEcran);
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(32, 32));
    auto *patienter = new QLabel(QStringLiteral("Veuillez patienter..."), this);
    stLib = new QLabel(QStringLiteral("Sauvegarde du code SAH : "), this);
    stLib->setObjectName(QStringLiteral("stLib"));
    stLib->setMinimumWidth(260);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    auto *panneau = new QVBoxLayout;
    panneau->addWidget(patienter);
    panneau->addWidget(stLib);
    panneau->addWidget(ProgressBar);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addLayout(panneau, 1);
    setFixedSize(sizeHint());
}

void TfrmGauge::Debut(const QString &Code, int Lignes)
{
    FLignes = Lignes;
    FFaites = 0;
    // At least 1, since Qt shows a range of 0 to 0 as a busy indicator; a table without rows gets
    // an empty bar.
    ProgressBar->setRange(0, qMax(1, Lignes));
    ProgressBar->setValue(0);
    stLib->setText(QStringLiteral("Sauvegarde en cours de %1 ...").arg(Code));
    Repeint();
}

void TfrmGauge::Pas()
{
    ++FFaites;
    Repeint();
}

// The bar paints as soon as its value changes: it is moved only when the
// window repaints.
void TfrmGauge::Repeint(bool Toujours)
{
    constexpr qint64 kIntervalleMs = 40;
    // The first call always paints, the timer not being valid yet. With a row every 10 ms, the bar
    // then moves about four rows at a time.
    if (!Toujours && FDernierRepeint.isValid() && FDernierRepeint.elapsed() < kIntervalleMs)
        return;
    ProgressBar->setValue(qMin(FFaites, qMax(1, FLignes)));
    // Timers and paints run; a click or a key waits until the save is over.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Restarted after the events have run, so their own duration does not count towards the
    // interval.
    FDernierRepeint.start();
}
