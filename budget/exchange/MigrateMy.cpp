/*
 * Runs a migration behind a progress dialog, in the interface thread. The first show starts a
 * one-shot timer, whose handler executes the run and receives each step through Etat, which moves
 * the label, the bar and the animation. The dialog refuses to close until FTermine is set, and its
 * result then comes from FReussi, whichever way it is closed.
 */
#include "MigrateMy.h"

#include "Globales.h"
#include "KeyRegistry.h"
#include "MessageVek.h"
#include "MigrationRun.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"
#include "WaitCursor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The run tells about twenty steps.
constexpr int kEtapes = 20;
} // namespace

// --- The animation -------------------------------------------------------------

TAnimationCopie::TAnimationCopie(QWidget *parent) : QWidget(parent)
{
    setFixedSize(272, 60);
}

void TAnimationCopie::Demarre()
{
    FEnMarche = true;
    FImage = 0;
    // The drawing is immediate rather than posted, because the event loop gets no turn during the
    // run and a posted update would wait for its end.
    repaint();
}

void TAnimationCopie::Avance()
{
    if (!FEnMarche)
        return;
    // The running frames go from 0 to kDerniereImage - 1 and start over; kDerniereImage itself is
    // set only by Arrete.
    FImage = (FImage + 1) % kDerniereImage;
    repaint();
}

void TAnimationCopie::Arrete()
{
    FEnMarche = false;
    FImage = kDerniereImage;
    repaint();
}

void TAnimationCopie::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto dossier = [&painter](int x) {
        painter.setPen(QColor(128, 96, 0));
        painter.setBrush(QColor(255, 204, 51));
        painter.drawRect(x, 22, 44, 32);
        painter.drawRect(x, 16, 18, 6);
    };
    // Each folder is 44 wide, so both keep a margin of 4: the right one spans 224 to 268 in a
    // width of 272.
    dossier(4);
    dossier(width() - 48);
    if (!FEnMarche)
        return;
    // A sheet flies from the left folder to the right one along an arc.
    const double t = double(FImage) / kDerniereImage;
    // The sheet goes from x = 30 towards 30 + 182 = 212. The factor 4t(1 - t) is 0 at the start
    // and 1 halfway, so y rises from 20 to 2 and comes down again.
    const int x = 30 + int(t * (width() - 90));
    const int y = 20 - int(18 * 4 * t * (1 - t));
    painter.setPen(Qt::darkGray);
    painter.setBrush(Qt::white);
    painter.drawRect(x, y, 16, 20);
}

// --- The dialog -------------------------------------------------------------------

TdlgMigrateMy::TdlgMigrateMy(TdmMain &dm, TdmMigrateVuloMy &source, TdmMigrateVek &vek, const QString &Etab,
                             QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), FdmMain(dm), FSource(source),
      FVek(vek), FEtab(Etab)
{
    setObjectName(QStringLiteral("dlgMigrateMy"));
    SetFormFont(this, PoliceEcran);
    setWindowTitle(QStringLiteral("Etat de la migration - %1").arg(Etab));
    lbEtat = new QLabel(QStringLiteral("Veuillez patienter..."), this);
    lbEtat->setObjectName(QStringLiteral("lbEtat"));
    aniCopie = new TAnimationCopie(this);
    ProgressBar1 = new QProgressBar(this);
    // The dialog's width at least; a longer step widens it.
    ProgressBar1->setMinimumWidth(360);
    ProgressBar1->setRange(0, kEtapes);
    ProgressBar1->setValue(0);
    btAnnuler = new TBoutonAnnuler(this);
    btAnnuler->setObjectName(QStringLiteral("btAnnuler"));
    // The button stays disabled during the copy and comes back as "Fermer" once it has ended.
    btAnnuler->setEnabled(false);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    // The two seconds let the window appear and paint before the run takes over the thread.
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &TdlgMigrateMy::Timer1Timer);

    auto *bouton = new QHBoxLayout;
    bouton->addStretch();
    bouton->addWidget(btAnnuler);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(aniCopie, 0, Qt::AlignHCenter);
    layout->addWidget(lbEtat);
    layout->addWidget(ProgressBar1);
    layout->addLayout(bouton);
}

void TdlgMigrateMy::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can receive several show events, for instance after being hidden; the flag keeps
    // the migration from starting twice.
    if (FMontre)
        return;
    FMontre = true;
    Timer1->start();
}

// The result follows the run, not the way out; nothing leaves the dialog
// before the copy has ended.
void TdlgMigrateMy::done(int)
{
    if (!FTermine)
        return;
    QDialog::done(FReussi ? mrOk : mrCancel);
}

void TdlgMigrateMy::Etat(const QString &Text)
{
    lbEtat->setText(Text);
    // The run gives the event loop no turn: the dialog takes the step's width now.
    layout()->activate();
    // The bar stops at its maximum: a run that reports 23 steps stays at 20 for the last three.
    ProgressBar1->setValue(qMin(ProgressBar1->value() + 1, kEtapes));
    aniCopie->Avance();
    repaint();
}

void TdlgMigrateMy::Timer1Timer()
{
    Timer1->stop();
    FEnCours = true;
    aniCopie->Demarre();
    WaitCursor wait;
    TMigrationRun run(FdmMain, FSource, FVek);
    run.OnStatus = [this](const QString &text) { Etat(text); };
    FReussi = run.Execute(FEtab);
    aniCopie->Arrete();
    // The cursor is restored before the message boxes, which wait for the user.
    wait.restore();
    if (FReussi) {
        // A run with fewer steps than the range still ends with a full bar.
        ProgressBar1->setValue(kEtapes);
        MsgInfo(run.MessageReussite());
    } else {
        lbEtat->setText(QStringLiteral("Erreurs, consulter le log"));
        QString message = QStringLiteral("Une erreur est survenue lors de la migration, consulter vos messages "
                                         "d'erreurs dans le log.");
        if (!run.Refus().isEmpty())
            message += u'\n' + run.Refus();
        MsgError(message);
    }
    btAnnuler->setText(QStringLiteral("Fermer"));
    btAnnuler->setEnabled(true);
    FEnCours = false;
    // This comes after the message boxes, so the dialog cannot be closed from under them, and
    // before the call to done below, which would otherwise return without closing.
    FTermine = true;
    QString fermer;
    if (FdmMain.KeyIniFile) {
        FdmMain.KeyIniFile->SetKey(QStringLiteral("VEK\\MIGRATE"));
        FdmMain.KeyIniFile->ReadValue(QStringLiteral("CloseAfterMigrate"), fermer);
    }
    // Only a success closes by itself, and only when the setting reads "O". Without a settings
    // file the text stays empty and the dialog waits for the user; after a failure it stays open
    // to show the error.
    if (FReussi && fermer == u"O")
        done(mrOk);
}

int ShowMigrateMy(TdmMain &dm, TdmMigrateVuloMy &source, TdmMigrateVek &vek, const QString &Etab, QWidget *parent)
{
    TdlgMigrateMy dialog(dm, source, vek, Etab, parent);
    return dialog.exec();
}
