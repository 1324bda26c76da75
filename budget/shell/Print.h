#pragma once
// The notice "Impression en cours de ..." that printing routines show while a
// document goes to the printer. The user cannot close it: only HideImpression
// removes it.

#include "WaitWindow.h"

#include <QPointer>

class QLabel;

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
