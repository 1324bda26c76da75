#pragma once
// The installer's parameter file "Qob_Inst.ini" as the family's programs read
// it, and the derivation key kept beside it. The file is read as every INI
// file of the family (IniText): the tools that stand on Qt Core alone and the
// programs find the same code in it.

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

// The derivation key for a parameter file: the content of kKeyFileName beside
// it, or the family's default when that file is missing; empty, with the reason
// in French, when the key file may be read or written by others than its
// owner, or is empty or unreadable.
QByteArray derivationKey(const QString &iniFile, QString *error = nullptr);

// QobInst's password for the installation described by iniFile; empty, with
// the reason in French, when none can be derived (under derivationKey).
QString deriveAdminPassword(const QString &iniFile, QString *error = nullptr);

} // namespace ParamInstallFile
