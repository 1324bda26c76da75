#pragma once
// The administration password of the MySQL account QobInst, derived at run
// time from the main establishment code of the installer's parameter file,
// by the rule every program of the family shares (components/cryptage).

#include <QString>

// What a missing parameter file or code reads as.
inline const QString kMotDePasseInconnu = QStringLiteral("ERREUR");

// The establishment code (key SOURCEMDP of section GENERAL, both without
// regard to case) of Root\RozIroda\QOB_Inst\Param\Qob_Inst.ini, upper-cased;
// "ERREUR" when the file or the key is missing. Root is a Windows path ("D:\")
// resolved under the family's root folder.
QString LitSourceMdp(const QString &Root);

// The password for the installer's temporary folder DossierInstall (its drive
// root stands before "wintmp"): "ERREUR" when no code can be read, an empty
// text when the code or the derivation key is not valid. Cause, when given,
// receives the reason in French whenever no password comes out.
QString GetMotDePasseAdmin(const QString &DossierInstall, QString *Cause = nullptr);
