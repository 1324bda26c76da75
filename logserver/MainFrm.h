#pragma once
// The log window: shows the store's messages behind a tray icon, filters,
// deletes, copies, prints, opens and saves them, and ends the server only
// when no client is connected or the close code word was typed.

#include "LogServerHost.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class LogListModel;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QTimer;
class QToolBar;
class QTreeView;
class TAboutBox;
class TfrmProperty;
class TLogList;
class TTrayIcon;

class TMainForm : public QMainWindow, public LogServerHost
{
    Q_OBJECT
public:
    // Later: the store and its rows are there at once, to serve the clients;
    // the widgets come with BuildWindow, or with the first call that shows the
    // window (the tray icon comes with them).
    enum class Building { Now, Later };
    explicit TMainForm(QWidget *parent = nullptr, Building building = Building::Now);
    ~TMainForm() override;

    // The file dialogs' filter and starting folder.
    static QString FileFilter();
    static QString InitialFolder();

    // LogServerHost
    TLogList &Store() override { return *FStore; }
    void ClearLog() override;
    void OpenLog(const QString &fileName) override;
    void SaveLog(const QString &fileName) override;
    int GetUserCount() const override { return FUserCount; }
    void SetUserCount(int count) override;

    // Makes the widgets, the tray icon and the dialogs, once; the window stays hidden.
    void BuildWindow();
    bool IsBuilt() const { return FBuilt; }

    void ShowLog();
    // Puts the window away: behind the tray icon, or minimised where the
    // desktop has no notification area (a hidden window could not be reached).
    void HideLog();
    void UpdateMenus();
    void UpdateStatusBar();
    void UpdateTrayIcon();
    // Prints the rows of the list, or the selected ones, as text lines.
    void PrintLog(QPrinter &printer, bool selectionOnly);
    // The lines PrintLog prints: the column captions, then one line a row.
    QStringList PrintLines(bool selectionOnly) const;

    // Menu commands.
    void DeleteSelected();
    void CopySelected();
    // Item of the type choice: 0 "Tous", 1 to 6 one type, 7 the filter page.
    void ChooseType(int item);
    void ShowProperties(int page);
    // "&Fermer": ends the server, unless clients are connected and the code
    // word was not typed.
    void CloseServer();

    bool StaysOnTop() const;
    void SetStaysOnTop(bool onTop);
    void SetCloseCodeWord(const QString &word) { FCloseCodeWord = word; }
    QString TypedWord() const { return FTypedWord; }

    // Before the end after the last client: writes the store when SaveOnQuit
    // asks it. When that fails the window shows why and asks whether to end
    // all the same; false means the server stays. (An end without the bus asks
    // nothing: the store writes itself as the window goes.)
    bool SaveBeforeAutomaticEnd();

    LogListModel *Model() const { return FModel; }
    QTreeView *List() const { return lvLog; }
    TfrmProperty *PropertiesDialog() const { return FProperties; }
    TTrayIcon *Tray() const { return FTray; }
    QAction *Action(const QString &objectName) const;
    QLabel *StatusPanel(int panel) const;

signals:
    // The window really closed: the program ends.
    void serverClosed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildTypeChoice();
    void buildStatusBar();
    void buildTray();
    void buildAboutBox();
    void refreshLater();
    void replaceStore(std::unique_ptr<TLogList> store);
    // Writes the store before the program ends; asks whether to end anyway
    // when it cannot. False: stay.
    bool saveBeforeEnd(bool onlyWhenAsked);
    void releaseStore(bool alreadySaved);
    // Runs a command of the user; a failure is shown in the error box.
    void reportFailure(const std::function<void()> &command);
    void openFromDialog();
    void saveAsFromDialog();
    void printFromDialog();
    void pageSetup();
    void typedKey(const QString &text);
    QList<int> selectedRows() const;

    std::unique_ptr<TLogList> FStore;
    LogListModel *FModel;
    QString FTypedWord;
    QString FCloseCodeWord;
    bool FUpdating = false;
    bool FBuilt = false;
    bool FHideOnClose = false;
    bool FClosing = false;
    bool FEnded = false; // the store was written for the end of the program
    int FUserCount = 0;

    QTreeView *lvLog = nullptr;
    QComboBox *icbType = nullptr;
    QToolBar *FToolBar = nullptr;
    QLabel *FObjectsPanel = nullptr;
    QLabel *FUsersPanel = nullptr;
    QMenu *FTrayMenu = nullptr;
    TTrayIcon *FTray = nullptr;
    TAboutBox *FAboutBox = nullptr;
    TfrmProperty *FProperties = nullptr;
    std::unique_ptr<QPrinter> FPrinter;
    QTimer *FRefreshTimer;
};
