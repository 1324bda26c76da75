#pragma once
// "Etat de la migration": the dialog that runs the migration of one
// establishment by itself two seconds after it shows, tells each step and
// reports success or failure. It cannot be left before the copy has ended
// (no close box, Escape does nothing, its button is off); afterwards its
// button reads "Fermer". Its modal result is mrOk when the migration succeeded,
// however it is closed, and mrCancel otherwise: the caller commits or rolls
// back on it.

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QTimer;
class TBoutonAnnuler;
class TdmMain;
class TdmMigrateVek;
class TdmMigrateVuloMy;

// Sheets going from one folder to the other while the copy runs.
class TAnimationCopie : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDerniereImage = 34;
    explicit TAnimationCopie(QWidget *parent = nullptr);
    void Demarre();
    // The next picture, painted at once: the copy gives the event loop no turn.
    void Avance();
    void Arrete();
    int Image() const { return FImage; }
    bool EnMarche() const { return FEnMarche; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int FImage = 0;
    bool FEnMarche = false;
};

class TdlgMigrateMy : public QDialog
{
    Q_OBJECT
public:
    TdlgMigrateMy(TdmMain &dm, TdmMigrateVuloMy &source, TdmMigrateVek &vek, const QString &Etab,
                  QWidget *parent = nullptr);

    bool EnCours() const { return FEnCours; }
    // The run has ended; the dialog may close.
    bool Termine() const { return FTermine; }
    bool Reussi() const { return FReussi; }

    void done(int result) override;

    QLabel *lbEtat;
    TAnimationCopie *aniCopie;
    QProgressBar *ProgressBar1;
    TBoutonAnnuler *btAnnuler;
    // Fires once, 2000 ms after the dialog shows.
    QTimer *Timer1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Timer1Timer();
    void Etat(const QString &Text);

    TdmMain &FdmMain;
    TdmMigrateVuloMy &FSource;
    TdmMigrateVek &FVek;
    QString FEtab;
    bool FEnCours = false;
    bool FReussi = false;
    bool FTermine = false;
    bool FMontre = false;
};

// Shows the dialog modally for Etab (the run starts by itself): mrOk when
// the migration succeeded.
int ShowMigrateMy(TdmMain &dm, TdmMigrateVuloMy &source, TdmMigrateVek &vek, const QString &Etab,
                  QWidget *parent = nullptr);
