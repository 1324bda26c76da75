#pragma once
// The folder chooser of the exchange and export wizards: a modal folder
// browser with a title, an instruction text, a starting folder, a placement
// rule, a status line showing the selected path and an optional button of the
// owner form copied into it. Built on Qt's own (non-native) file dialog, so
// that the additions can be placed in it.

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QRect>

class QAbstractButton;
class QFileDialog;
class QWidget;

enum TFolderDialogOption : unsigned {
    bfFileSysDirsOnly = 1u << 0,      // only folders with a file-system path can be chosen
    bfDontGoBelowDomain = 1u << 1,
    bfStatusText = 1u << 2,           // a status line under the folders
    bfFileSysAncestors = 1u << 3,
    bfBrowseForComputer = 1u << 4,
    bfBrowseForPrinter = 1u << 5,
    bfBrowseIncludeFiles = 1u << 6,   // files are shown and can be chosen too
    bfShowPathInStatusArea = 1u << 7, // the status line shows the selected path
    bfSyncCustomButton = 1u << 8,     // the copied button is enabled exactly when OK is
    bfAlignCustomButton = 1u << 9,    // the copied button stands with OK and Cancel
    bfScreenCenter = 1u << 10,
    bfParentCenter = 1u << 11,
    bfResizeCustomButton = 1u << 12,  // the copied button takes the size of OK
};
Q_DECLARE_FLAGS(TFolderDialogOptions, TFolderDialogOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFolderDialogOptions)

// The special folders the tree can start from. Those this system has no
// counterpart for (control panel, printers, network, recycle bin...) leave the
// whole file system as the top of the tree.
enum TShellFolder {
    sfoDesktopExpanded, sfoDesktop, sfoPrograms, sfoControlPanel, sfoPrinters, sfoPersonal,
    sfoFavorites, sfoStartup, sfoRecent, sfoSendto, sfoRecycleBin, sfoStartMenu,
    sfoDesktopDirectory, sfoMyComputer, sfoNetwork, sfoNetworkNeighborhood, sfoFonts,
    sfoTemplates, sfoCommonStartMenu, sfoCommonPrograms, sfoCommonStartup,
    sfoCommonDesktopDirectory, sfoAppData, sfoPrintHood
};

class FolderBrowser;

class TFolderDialog : public QObject
{
    Q_OBJECT
public:
    static inline const QString DefaultTitle = QStringLiteral("Parcourir à la recherche d'un dossier");
    static constexpr TFolderDialogOptions DefaultOptions{
        bfFileSysDirsOnly | bfStatusText | bfShowPathInStatusArea | bfSyncCustomButton
        | bfAlignCustomButton | bfParentCenter};

    explicit TFolderDialog(QObject *owner = nullptr);
    ~TFolderDialog() override;

    // Position in the owner window's client area, when neither centring option is set.
    int Top() const { return FTop; }
    void SetTop(int value) { FTop = value; }
    int Left() const { return FLeft; }
    void SetLeft(int value) { FLeft = value; }
    // Act on the open dialog's caption too.
    QString Title() const;
    void SetTitle(const QString &value);
    // While the dialog is open: the path of the folder selected in it (empty
    // when it has none); otherwise the folder chosen, or to start from.
    QString Directory() const;
    // Stores the folder and, while the dialog is open, goes to it if it exists.
    void SetDirectory(const QString &value);
    QString Text() const { return FText; }
    void SetText(const QString &value) { FText = value; }
    TFolderDialogOptions Options() const { return FOptions; }
    // Applies the interlocks between options (see the .cpp).
    void SetOptions(TFolderDialogOptions value);
    TShellFolder RootFolder() const { return FRootFolder; }
    void SetRootFolder(TShellFolder value);
    // The folder at the top of the tree; empty for the whole file system.
    QString RootPath() const { return FRootPath; }
    // A push button, check box or radio button of the owner form, copied into the dialog.
    QAbstractButton *CustomButton() const { return FCustomButton; }
    void SetCustomButton(QAbstractButton *value) { FCustomButton = value; }

    // Shows the dialog modally; true when a folder was chosen. On cancel Directory becomes empty.
    bool Execute();
    // The dialog while it is open, else null.
    QFileDialog *Dialog() const;

    // The folder of this system that stands for a special folder; empty when there is none.
    static QString SpecialFolderPath(TShellFolder folder);
    // Where the dialog opens: centred on the owner a quarter of its height below
    // its top, centred on the screen a third of the free height down, or at
    // (left, top) of the owner's client area. Without an owner window, parent
    // centring falls back to the screen.
    static QPoint Placement(TFolderDialogOptions options, const QRect &ownerFrame, QPoint ownerClientOrigin,
                            const QRect &screen, QSize dialog, QPoint leftTop);

signals:
    void OnShow(QObject *sender);
    void OnClose(QObject *sender);
    // The selection moved to a folder that has a file-system path.
    void OnChange(QObject *sender);

private:
    friend class FolderBrowser;
    QWidget *ownerWindow() const;

    int FTop = 0;
    int FLeft = 0;
    QString FTitle = DefaultTitle;
    QString FDirectory;
    QString FText;
    TFolderDialogOptions FOptions = DefaultOptions;
    TShellFolder FRootFolder = sfoDesktopExpanded;
    QString FRootPath;
    QPointer<QAbstractButton> FCustomButton;
    QPointer<FolderBrowser> FBrowser;
};
