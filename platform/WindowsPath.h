#pragma once
// The fixed Windows paths of the family ("c:\tools.ini", "D:\RozIroda\...", or relative
// "RozIroda\QOB_Inst\Param\Qob_Inst.ini") live under one root folder: the environment
// variable VEK_ROOT, by default the user's home. A drive letter or UNC share maps to the
// host folder the drive table gives it (DriveTable.h); without the table, to that root.

#include <QString>

namespace WindowsPath {

// The root folder, from the environment at the time of the call.
QString root();

// The local path of a Windows path: drive letter (or "\\server\share") replaced by the
// drive's host folder, "\" and "/" both separators, "." ignored and ".." never above the
// drive's folder. Each component takes the spelling of an existing entry that matches it
// without regard to case (an exact match first); from the first component that does not
// exist on, the given spelling is kept.
// A local path already under the root or a drive's folder is returned cleaned ("." and
// ".." applied).
QString resolve(const QString &windowsPath);

// How a local path under the root is shown in the family's Windows terms:
// "<drive>:\RozIroda\QOB_Inst"; a path outside the root is returned unchanged.
QString toWindows(const QString &localPath, QChar drive = u'C');

// The part of a Windows path that stands before a marker, found without regard to case
// ("D:\WinTmp\Kwen" with the marker "wintmp" gives "D:\"): how the family's programs find
// the drive root of a known folder. Empty when the marker is absent.
QString partBefore(const QString &windowsPath, const QString &marker);

// A folder and a path under it joined by one "\", whatever separators end the
// one or begin the other ("C:\WinTmp\Kwen\" and "\TRANSF" give "C:\WinTmp\Kwen\TRANSF").
QString join(const QString &folder, const QString &relative);

} // namespace WindowsPath
