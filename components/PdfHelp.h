#pragma once
// The PDF manuals of a program's help menu: where they lie, whether anything
// can show a PDF, and their opening by the desktop.

#include <QString>

// The help folder of a program, "c:\wintmp\<program folder>\aide\" under the
// family's root ("vekwin\vek2011" for the budget program, "ostrel" for the
// database manager), with its trailing separator.
QString DossierAide(const QString &dossierProgramme);

// True when a program can open PDF files: the registry names one for the
// extension ".pdf" (its class's shell\open\command), or the desktop has an
// application for PDF documents and its opener.
bool IsLecteurPdf();

// Asks the desktop to open the document; never starts it as a program.
// False when the desktop could not open it.
bool OuvrirPdf(const QString &fileName);
