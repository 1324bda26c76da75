/*
 * Sorts a file name into a URL, a program or a document, hands it to the desktop, a detached
 * process or the print client, and turns the outcome into a shell-style code. Execute wraps run()
 * with the event handlers; run() does the sorting and returns at the first case that fits. The
 * setters keep the parameters only for programs, so the order in which they are called matters.
 */
#include "UShellExecute.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// "http://...", "mailto:..." go to the desktop as they are; "c:\..." is a path.
bool isUrl(const QString &name)
{
    const QUrl url(name, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1 && !url.isLocalFile();
}

} // namespace

TShellExecute::TShellExecute(QObject *owner) : QObject(owner) {}

QString TShellExecute::About()
{
    return QStringLiteral("TShellExecute : ouverture et impression de documents, lancement de programmes");
}

void TShellExecute::SetFileName(const QString &value)
{
    FFileName = value;
    // Judged with the directory set at this moment: a relative name that is a program only by its
    // execute permission needs SetDirectory first. SetParameter comes after both, or its text is
    // dropped.
    if (!IsProgram(FFileName, FDirectory))
        FParameter.clear();
}

void TShellExecute::SetParameter(const QString &value)
{
    if (!FFileName.isEmpty() && IsProgram(FFileName, FDirectory))
        FParameter = value;
}

bool TShellExecute::IsProgram(const QString &fileName, const QString &directory)
{
    const QFileInfo info(QDir(directory).filePath(fileName));
    // suffix() comes without its dot. With four characters kept, "run.command" is compared as
    // ".com" and counts as a program.
    const QString extension = QLatin1Char('.') + info.suffix();
    static const QStringList programExtensions{QStringLiteral(".exe"), QStringLiteral(".bat"), QStringLiteral(".com")};
    if (!info.suffix().isEmpty() && programExtensions.contains(extension.left(4).toLower()))
        return true;
    return info.isFile() && info.isExecutable();
}

int TShellExecute::Execute()
{
    if (OnBeforeExecute)
        OnBeforeExecute(this);
    int result = run();
    // The branch follows run()'s own result. A handler that changes it through the reference
    // changes what is returned, but does not set off the other handler.
    if (result <= 32) {
        if (OnError)
            OnError(this, result);
    } else if (OnAfterExecute) {
        OnAfterExecute(this, result);
    }
    return result;
}

QString TShellExecute::localPath() const
{
    return QDir::cleanPath(QDir(FDirectory).absoluteFilePath(FFileName));
}

int TShellExecute::run() const
{
    if (FFileName.isEmpty())
        return FileNotFound;
    if (isUrl(FFileName))
        return QDesktopServices::openUrl(QUrl(FFileName)) ? Succeeded : NoAssociation;
    if (!FDirectory.isEmpty() && !QFileInfo(FDirectory).isDir())
        return PathNotFound;
    const QString path = localPath();
    const QFileInfo info(path);
    // The parent folder tells a wrong file name (2) from a wrong folder (3).
    if (!info.exists())
        return info.dir().exists() ? FileNotFound : PathNotFound;
    // isFile keeps folders out, since a folder one may enter also reads as executable; it goes on
    // to openDocument, or to printDocument, which refuses it.
    if (info.isFile() && info.isExecutable())
        return FShellOperation == soPrint ? NoAssociation : startProgram(path);
    if (FShellOperation == soPrint)
        return printDocument(path);
    return openDocument(path);
}

int TShellExecute::startProgram(const QString &path) const
{
    const QString workingFolder = FDirectory.isEmpty() ? QFileInfo(path).absolutePath() : FDirectory;
    // splitCommand cuts at spaces but keeps double-quoted parts whole: -f "my file" gives two
    // arguments. Success means the program started, not that it ended well.
    return QProcess::startDetached(path, QProcess::splitCommand(FParameter), workingFolder) ? Succeeded
                                                                                            : AccessDenied;
}

int TShellExecute::openDocument(const QString &path) const
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? Succeeded : NoAssociation;
}

// The print spooler's client prints the kinds of documents it knows.
int TShellExecute::printDocument(const QString &path) const
{
    const QString spooler = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (spooler.isEmpty() || !QFileInfo(path).isFile())
        return NoAssociation;
    // "--" ends the options of lp, so what follows is read as a file name.
    return QProcess::startDetached(spooler, {QStringLiteral("--"), path}) ? Succeeded : NoAssociation;
}
