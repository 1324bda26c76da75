#pragma once
// The notice "Impression en cours de ..." that printing routines show while a
// document goes to the printer. The user cannot close it: only HideImpression
// removes it.

#include "WaitWindow.h"

#include <QMetaObject>
#include <QPointer>

class QLabel;
class Report;

class TfrmPrint : public TWaitWindow
{
    Q_OBJECT
public:
    explicit TfrmPrint(QWidget *parent = nullptr);

    QLabel *stPrint = nullptr;
};

// The notice currently shown; null when none is.
extern QPointer<TfrmPrint> frmPrint;

// Shows the notice for the document, modeless, and lets it paint. A notice
// already shown gets the new name. When it cannot be shown nothing is reported.
void ShowImpression(const QString &document);
// Removes the notice shown, if any.
void HideImpression();

// The program's amount mask, MasqueMontant, or two decimals until the main
// window has read the budget's decimals.
QString ProgramAmountMask();

// Shows the notice for the document once the report starts (after its print
// dialog, when it has one) and removes it when the scope ends, whether the
// report printed or failed: no notice is ever left that nobody can close.
class PrintNotice
{
public:
    PrintNotice(Report &report, const QString &documentName);
    ~PrintNotice();
    PrintNotice(const PrintNotice &) = delete;
    PrintNotice &operator=(const PrintNotice &) = delete;

private:
    QMetaObject::Connection FConnection;
};
