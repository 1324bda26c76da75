#pragma once
// The windows of the InterBase tools: the message window with its collapsible
// log, the progress window of a run (it cannot be closed before the run ends)
// and the failure report.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TBoutonOK;

class TFormIbMessage : public QDialog
{
    Q_OBJECT
public:
    // With its log shown, at least; without, as high as its texts and buttons.
    static constexpr int kHauteurDetail = 350;
    // The log keeps the newest lines only.
    static constexpr int kLignesMax = 51;

    explicit TFormIbMessage(QWidget *parent = nullptr);

    // Shows the line under the action and appends it to the log.
    void AjouteLigne(const QString &ligne);
    // Replaces the log.
    void AfficheLignes(const QStringList &lignes);
    const QStringList &LignesLog() const { return FLignes; }
    void AfficheDetail(bool detail);

    QLabel *LabelAction;
    QLabel *LabelBase;
    QLabel *LabelDesc;
    QLabel *LabelWait;
    QPlainTextEdit *RichEditLog;
    QPushButton *BtnDetail;
    QPushButton *BtnMasque;

protected:
    // What the window's variant added counts once it shows.
    void showEvent(QShowEvent *event) override;

private:
    void AjusteHauteur();

    QStringList FLignes;
    bool FDetail = false;
};

class TFCopyProgressIB : public TFormIbMessage
{
    Q_OBJECT
public:
    explicit TFCopyProgressIB(QWidget *parent = nullptr);

    // Until the run has ended, nothing closes the window.
    void PermetFermeture() { FPeutFermer = true; }
    void done(int result) override;

    QProgressBar *AnimateWait;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool FPeutFermer = false;
};

class TFormIbErrorMessage : public TFormIbMessage
{
    Q_OBJECT
public:
    explicit TFormIbErrorMessage(QWidget *parent = nullptr);

    TBoutonOK *BtOK;
};
