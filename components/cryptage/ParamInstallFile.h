#pragma once
// The installer's parameter file "Qob_Inst.ini" as the family's programs read
// it, and the derivation key kept beside it. Programs that can link the
// family's INI class use it; this reader serves the installer and the tools
// that stand on Qt Core alone.

#include <QByteArray>
#include <QString>

namespace ParamInstallFile {

// Where the file lies under a root folder.
inline constexpr char kRelativePath[] = "RozIroda/QOB_Inst/Param/Qob_Inst.ini";
// The derivation key's file, in the parameter file's folder.
inline constexpr char kKeyFileName[] = "Qob_Inst.key";
// What a missing file or key reads as.
inline constexpr char kMissing[] = "ERREUR";

// SOURCEMDP of section GENERAL (both without regard to case), upper-cased;
// "ERREUR" when the file or the key is missing.
QString readSourceMdp(const QString &iniFile);

// QobInst's password for the installation described by iniFile; empty, with
// the reason in French, when none can be derived. The key is the content of
// kKeyFileName beside iniFile, or the family's default when that file is
// missing; a key file that others than its owner may read or write, or that is
// empty or unreadable, gives no password.
QString deriveAdminPassword(const QString &iniFile, QString *error = nullptr);

} // namespace ParamInstallFile
