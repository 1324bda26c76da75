#pragma once
// The budget program's help: its French pages in the help window, and the two
// PDF manuals of its help menu.

#include <QString>

inline const QString kAidePdf = QStringLiteral("aidetrovk.pdf");
inline const QString kManuelPdf = QStringLiteral("manueltrovk.pdf");
// The program's folder under "c:\wintmp" (the year in the path is fixed).
inline const QString kDossierProgrammeBudget = QStringLiteral("vekwin\\vek2011");

// Gives the help window the program's pages and opens them for help contexts.
void InstalleAideBudget();
