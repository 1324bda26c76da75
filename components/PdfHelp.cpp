/*
 * Locates a program's help folder, tells whether a PDF can be shown and opens one through the
 * desktop. IsLecteurPdf asks the registry first and looks at the desktop's association files only
 * when no reader is named there. OuvrirPdf does not consult IsLecteurPdf, so a caller that wants
 * to warn about a lacking reader asks beforehand.
 */
#include "PdfHelp.h"

#include "IniFile.h"
#include "Registry.h"
#include "VekError.h"
#include "WindowsPath.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {

const QString kPdfMime = QStringLiteral("application/pdf");

bool registryNamesReader()
try {
    Registry registry(Registry::RootKey::ClassesRoot);
    if (!registry.openKeyReadOnly(QStringLiteral("\\.pdf")))
        return false;
    // "@" reads the key's default value, here the name of the file class. A class "pdffile" leads
    // to the key "\pdffile\shell\open\command" below.
    const QString fileClass = registry.readString(QStringLiteral("@")).trimmed();
    // A class is one key name; anything else names no reader.
    if (fileClass.isEmpty() || fileClass.contains(u'\\') || fileClass.contains(u'/'))
        return false;
    registry.closeKey();
    if (!registry.openKeyReadOnly(QStringLiteral("\\%1\\shell\\open\\command").arg(fileClass)))
        return false;
    return !registry.readString(QStringLiteral("@")).trimmed().isEmpty();
} catch (const VekError &) {
    // A value of another type, or a registry file that cannot be read: no reader named.
    return false;
}

// The association lists of the desktop (freedesktop.org's MIME applications
// files), most specific first.
QStringList associationFiles()
{
    QStringList files;
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << QDir(folder).filePath(QStringLiteral("mimeapps.list"));
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QDir applications(folder);
        files << applications.filePath(QStringLiteral("mimeapps.list"))
              << applications.filePath(QStringLiteral("defaults.list"))
              << applications.filePath(QStringLiteral("mimeinfo.cache"));
    }
    return files;
}

bool desktopHasReader()
{
    // Without the opener, an association would be of no use, so the lists are not even read.
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    static const QStringList sections = {QStringLiteral("Default Applications"),
                                         QStringLiteral("Added Associations"), QStringLiteral("MIME Cache")};
    for (const QString &file : associationFiles()) {
        if (!QFileInfo(file).isFile())
            continue;
        // One non-empty entry in one section is enough; the application it names is not looked up.
        const IniFile list(file);
        for (const QString &section : sections)
            if (!list.readString(section, kPdfMime).isEmpty())
                return true;
    }
    return false;
}

} // namespace

QString DossierAide(const QString &dossierProgramme)
{
    return WindowsPath::resolve(QStringLiteral("c:\\wintmp\\%1\\aide").arg(dossierProgramme)) + u'/';
}

bool IsLecteurPdf()
{
    return registryNamesReader() || desktopHasReader();
}

bool OuvrirPdf(const QString &fileName)
{
    // A folder or a missing file gives false before the desktop is asked.
    if (!QFileInfo(fileName).isFile())
        return false;
    // The path is made absolute because a URL built from a relative one would not say where the
    // file lies.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()));
}
