#pragma once
// Opens or prints a document, or starts a program, as the desktop would, and
// answers in the Windows shell's terms: a result above 32 is a success, 32 or
// less the error (2 file not found, 3 folder not found, 5 access denied, 31
// nothing to open or print this kind of file with). No shell ever reads the
// file name or the parameters: programs get an argument list.

#include <QObject>
#include <QString>
#include <functional>

enum TShellOperation { soNone, soOpen, soPrint };

// The window show commands of a started program. This system lets the desktop
// place the windows of the programs it starts: the value is kept, not applied.
enum TShowCmd {
    SW_HIDE, SW_SHOWNORMAL, SW_NORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED, SW_MAXIMIZE,
    SW_SHOWNOACTIVATE, SW_SHOW, SW_MINIMIZE, SW_SHOWMINNOACTIVE, SW_SHOWNA, SW_RESTORE,
    SW_SHOWDEFAULT, SW_MAX
};

class TShellExecute : public QObject
{
    Q_OBJECT
public:
    static constexpr int Succeeded = 42;
    static constexpr int FileNotFound = 2;
    static constexpr int PathNotFound = 3;
    static constexpr int AccessDenied = 5;
    static constexpr int NoAssociation = 31;

    explicit TShellExecute(QObject *owner = nullptr);

    static QString About();
    TShellOperation ShellOperation() const { return FShellOperation; }
    void SetShellOperation(TShellOperation value) { FShellOperation = value; }
    TShowCmd ShellShowCmd() const { return FShellShowCmd; }
    void SetShellShowCmd(TShowCmd value) { FShellShowCmd = value; }
    QString FileName() const { return FFileName; }
    // A file name that is not a program clears the parameters.
    void SetFileName(const QString &value);
    // The working folder; a relative file name is taken in it.
    QString Directory() const { return FDirectory; }
    void SetDirectory(const QString &value) { FDirectory = value; }
    QString Parameter() const { return FParameter; }
    // Kept only when the file name is a program.
    void SetParameter(const QString &value);

    // A program: a name ending in .exe, .bat or .com (the first four characters
    // of the extension, without regard to case), or an executable file.
    static bool IsProgram(const QString &fileName, const QString &directory = QString());

    // Runs FileName with the operation; fires OnBeforeExecute, then OnError
    // (result 32 or less) or OnAfterExecute, which may change the result returned.
    int Execute();

    std::function<void(QObject *sender)> OnBeforeExecute;
    std::function<void(QObject *sender, int &err)> OnAfterExecute;
    std::function<void(QObject *sender, int &err)> OnError;

private:
    QString localPath() const;
    int run() const;
    int startProgram(const QString &path) const;
    int openDocument(const QString &path) const;
    int printDocument(const QString &path) const;

    TShellOperation FShellOperation = soNone;
    TShowCmd FShellShowCmd = SW_SHOW;
    QString FFileName;
    QString FDirectory;
    QString FParameter;
};
