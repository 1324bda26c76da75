#pragma once
// The notice "Impression en cours de ..." that printing routines show while a
// document goes to the printer. The user cannot close it: only HideImpression
// removes it.

#include <QDialog>
#include <QPointer>

class QLabel;

class TfrmPrint : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPrint(QWidget *parent = nullptr);

    QLabel *stPrint = nullptr;

    // Lets HideImpression close the notice.
    void Release();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

public slots:
    void reject() override;

private:
    bool FReleased = false;
};

// The notice currently shown; null when none is.
extern QPointer<TfrmPrint> frmPrint;

// Shows the notice for the document, modeless, and lets it paint. A notice
// already shown gets the new name. When it cannot be shown nothing is reported.
void ShowImpression(const QString &document);
// Removes the notice shown, if any.
void HideImpression();
