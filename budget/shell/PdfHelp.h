#pragma once
// The two PDF manuals of the help menu: where they lie, whether anything can
// show a PDF, and their opening by the desktop.

#include <QString>

inline const QString kAidePdf = QStringLiteral("aidetrovk.pdf");
inline const QString kManuelPdf = QStringLiteral("manueltrovk.pdf");

// The help folder "c:\wintmp\vekwin\vek2011\aide\" under the family's root,
// with its trailing separator (the year in the path is fixed).
QString DossierAide();

// True when a program can open PDF files: the registry names one for the
// extension ".pdf" (its class's shell\open\command), or the desktop has an
// application for PDF documents and its opener.
bool IsLecteurPdf();

// Asks the desktop to open the document; never starts it as a program.
// False when the desktop could not open it.
bool OuvrirPdf(const QString &fileName);
