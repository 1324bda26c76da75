#pragma once
// The administration password of the MySQL account QobInst, derived at run
// time from the main establishment code of the installer's parameter file,
// by the rule every program of the family shares (components/cryptage).

#include <QByteArray>
#include <QString>

// What a missing parameter file or code reads as.
inline const QString kMotDePasseInconnu = QStringLiteral("ERREUR");

// The establishment code (key SOURCEMDP of section GENERAL, both without
// regard to case) of Root\RozIroda\QOB_Inst\Param\Qob_Inst.ini, upper-cased;
// "ERREUR" when the file or the key is missing. Root is a Windows path ("D:\")
// resolved under the family's root folder.
QString LitSourceMdp(const QString &Root);

// The marker folders before which each program finds its drive root: the
// budget program in its installer's temporary folder, the database programs
// in their database list's path.
inline const QString kMarqueurWinTmp = QStringLiteral("wintmp");
inline const QString kMarqueurRozIroda = QStringLiteral("roziroda");

// The password for a Windows path of the installation whose drive root stands
// before the marker folder (found without regard to case): "ERREUR" when no
// code can be read, an empty text when the code or the derivation key is not
// valid. Cause, when given, receives the reason in French whenever no password
// comes out; such a password is never to be sent to the server.
QString GetMotDePasseAdmin(const QString &Chemin, const QString &Marqueur, QString *Cause = nullptr);
// Whether GetMotDePasseAdmin gave a password that can be sent.
bool IsMotDePasseAdminValide(const QString &MotDePasse);

// The derivation key of that same installation (the key file beside its
// parameter file, else the family's default); empty, with the reason in Cause,
// when it cannot be had. The database manager derives its images' passwords
// and its access codes' answers with it.
QByteArray GetCleDerivationAdmin(const QString &Chemin, const QString &Marqueur, QString *Cause = nullptr);
