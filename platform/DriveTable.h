#pragma once
// The machine's drive letters. The file "drives.ini" in the root folder
// (VEK_ROOT) has one section a letter ("[F]" or "[F:]") with
//   Type=3                 3 a fixed disk, 4 a network drive
//   Dossier=/srv/apps      the host folder the drive shows; relative to the root
//                          folder when not absolute; the root folder when blank
//   UNC=\\serveur\partage  a network drive's share
// Without the file the machine has one fixed disk, C:, and every letter lies in
// the root folder, as the family always had it. A letter the file does not
// list, and a UNC share no network drive shows, also lie in the root folder.
// The file is read at each call: it is small and tests change it freely.

#include <QChar>
#include <QList>
#include <QString>

namespace DriveTable {

// The system's drive types, as the family's programs compare them.
enum DriveType : int { DriveUnknown = 0, DriveNoRootDir = 1, DriveFixed = 3, DriveRemote = 4 };

struct Drive
{
    QChar letter;        // upper case
    int type = DriveFixed;
    QString hostFolder;  // absolute, cleaned
    QString unc;         // "\\server\share" for a network drive, else empty
};

// "<root>/drives.ini".
QString fileName();

// The drives of the machine, in letter order.
QList<Drive> drives();

// The drive of a letter; false when the machine has none.
bool find(QChar letter, Drive *drive = nullptr);

// The type of the drive a Windows path starts with ("F:", "F:\x", "\\srv\apps\x"):
// DriveNoRootDir for a letter or share the machine lacks, DriveUnknown for a path
// without drive.
int driveType(const QString &windowsPath);

// The host folder that stands for the drive of a Windows path (letter or UNC share),
// and in *rest what follows the drive; the root folder for a path without drive or
// on a drive the table does not list.
QString hostFolderOf(const QString &windowsPath, QString *rest = nullptr);

// Whether a local path lies in a drive's host folder or in the root folder.
bool isHostPathOfADrive(const QString &localPath);

// The drive a local path lies on: the one whose host folder holds it most
// closely (the first letter among equals); false when no drive holds it.
bool driveOfHostPath(const QString &localPath, Drive *drive = nullptr);

// The UNC form of a Windows path on a network drive ("F:\Base" gives
// "\\srv\apps\Base"); any other path unchanged.
QString uncName(const QString &windowsPath);

} // namespace DriveTable
