/*
 * Runs a modal folder dialog built on Qt's own file dialog and hands its result to the
 * TFolderDialog component. Execute creates the FolderBrowser, which takes its options, texts and
 * extra button from the component, and FBrowser points to it until Execute ends: meanwhile the
 * title and directory accessors work on the dialog, otherwise on the stored fields. A move in the
 * dialog goes through selectionChanged, which settles the OK button, then the status line, then
 * emits OnChange. Handlers run inside the dialog's loop and may delete the component, hence the
 * guarded pointers.
 */
#include "FoldrDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <tuple>

namespace {

bool hasFileSystemPath(const QString &path)
{
    // A relative path is refused even if it exists, because it would be resolved against the
    // program's current directory.
    return !path.isEmpty() && QFileInfo(path).isAbsolute() && QFileInfo::exists(path);
}

// The status line: the path shortened in its middle to the line's width.
class PathLabel : public QLabel
{
public:
    using QLabel::QLabel;
    void SetPath(const QString &path)
    {
        FPath = path;
        // The tooltip gives the whole path, which the label may show shortened.
        setToolTip(path);
        elide();
    }
    const QString &Path() const { return FPath; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    // Always shortened from FPath, not from the text shown, so that widening the label brings the
    // hidden part back.
    void elide() { setText(fontMetrics().elidedText(FPath, Qt::ElideMiddle, std::max(width(), 1))); }
    QString FPath;
};

// Moves every item of the grid one row down, to free the first row.
void freeFirstRow(QGridLayout *grid)
{
    // The grid is emptied completely before anything goes back, so that no item is moved twice.
    // Each position is read before takeAt(0), after which index 0 is another item.
    QList<std::tuple<QLayoutItem *, int, int, int, int>> items;
    while (grid->count() > 0) {
        int row, column, rows, columns;
        grid->getItemPosition(0, &row, &column, &rows, &columns);
        items.append({grid->takeAt(0), row, column, rows, columns});
    }
    for (const auto &[item, row, column, rows, columns] : items)
        grid->addItem(item, row + 1, column, rows, columns);
}

// The original stays on its form; the copy has no parent until addCustomButton puts it into the
// dialog.
QAbstractButton *copyOfButton(QAbstractButton *original)
{
    QAbstractButton *copy;
    if (qobject_cast<QCheckBox *>(original))
        copy = new QCheckBox;
    else if (qobject_cast<QRadioButton *>(original))
        copy = new QRadioButton;
    else
        copy = new QPushButton;
    copy->setText(original->text());
    copy->setIcon(original->icon());
    copy->setToolTip(original->toolTip());
    copy->setFont(original->font());
    copy->setEnabled(original->isEnabled());
    // Must precede setChecked, which has no effect on a button that is not checkable.
    copy->setCheckable(original->isCheckable());
    copy->setChecked(original->isChecked());
    return copy;
}

bool holdsState(QAbstractButton *button)
{
    // A checkable push button does not count: its clicks are passed on to the original instead.
    return qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button);
}

} // namespace

// The dialog itself, alive only during Execute.
class FolderBrowser : public QFileDialog
{
public:
    FolderBrowser(TFolderDialog *component, QWidget *owner);

    // An empty string when nothing is selected.
    QString CurrentFolder() const { return selectedFiles().value(0); }
    // Goes to a folder as the user would: the dialog reports only the user's own moves.
    void GoTo(const QString &folder)
    {
        setDirectory(folder);
        selectionChanged();
    }
    // Copies a check box's or radio button's state back to the owner form's control.
    void CopyButtonStateBack() const;

protected:
    void accept() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool has(TFolderDialogOption option) const { return FComponent->FOptions.testFlag(option); }
    void addInstruction(QGridLayout *grid);
    void addCustomButton(QGridLayout *grid);
    void selectionChanged();
    void followOkButton();

    TFolderDialog *FComponent;
    QPushButton *FOk = nullptr;
    PathLabel *FStatus = nullptr;
    QAbstractButton *FCopy = nullptr;
    // Set at the first showing, so that a later one neither moves the dialog nor changes its
    // folder.
    bool FShown = false;
    // Set while followOkButton runs: its setEnabled raises another EnabledChange, which would call
    // it again through eventFilter.
    bool FFollowing = false;
};

FolderBrowser::FolderBrowser(TFolderDialog *component, QWidget *owner)
    : QFileDialog(owner), FComponent(component)
{
    // Qt's own dialog is needed because the native one has no Qt layout, button box or list to
    // find and extend.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly, !has(bfBrowseIncludeFiles));
    setWindowTitle(component->FTitle);
    setLabelText(QFileDialog::LookIn, QStringLiteral("Regarder dans :"));
    setLabelText(QFileDialog::FileName, QStringLiteral("Dossier :"));
    setLabelText(QFileDialog::FileType, QStringLiteral("Type :"));
    setLabelText(QFileDialog::Accept, QStringLiteral("OK"));
    setLabelText(QFileDialog::Reject, QStringLiteral("Annuler"));
    // The root is the start folder and the only sidebar entry; it does not stop the user from
    // going above it.
    if (!component->FRootPath.isEmpty()) {
        setSidebarUrls({QUrl::fromLocalFile(component->FRootPath)});
        setDirectory(component->FRootPath);
    }
    // The name is the one Qt gives inside its file dialog. If it is not found, FOk stays null, and
    // the code that uses it checks for that.
    if (auto *box = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox")))
        FOk = box->button(QDialogButtonBox::Open);
    if (FOk)
        FOk->installEventFilter(this);

    auto *grid = qobject_cast<QGridLayout *>(layout());
    // The instruction goes first because it shifts the existing rows; the status line and the
    // button then take the next free row at the bottom through rowCount().
    if (grid) {
        addInstruction(grid);
        if (has(bfStatusText)) {
            FStatus = new PathLabel(this);
            grid->addWidget(FStatus, grid->rowCount(), 0, 1, grid->columnCount());
        }
        addCustomButton(grid);
    }
    connect(this, &QFileDialog::currentChanged, this, &FolderBrowser::selectionChanged);
    connect(this, &QFileDialog::directoryEntered, this, &FolderBrowser::selectionChanged);
}

void FolderBrowser::addInstruction(QGridLayout *grid)
{
    if (FComponent->FText.isEmpty())
        return;
    auto *instruction = new QLabel(FComponent->FText, this);
    instruction->setWordWrap(true);
    freeFirstRow(grid);
    grid->addWidget(instruction, 0, 0, 1, grid->columnCount());
}

void FolderBrowser::addCustomButton(QGridLayout *grid)
{
    QAbstractButton *original = FComponent->FCustomButton;
    if (!original)
        return;
    FCopy = copyOfButton(original);
    auto *box = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    // Without the option or without a button box, the copy gets a new last row of the grid.
    if (has(bfAlignCustomButton) && box)
        box->addButton(FCopy, QDialogButtonBox::ActionRole);
    else
        grid->addWidget(FCopy, grid->rowCount(), 0);
    // The size hint is used because the OK button has not been laid out yet.
    if (has(bfResizeCustomButton) && FOk)
        FCopy->setFixedSize(FOk->sizeHint());
    // The form's handler runs; the state of a check box goes back only on OK.
    QPointer<QAbstractButton> target(original);
    connect(FCopy, &QAbstractButton::clicked, this, [this, target](bool checked) {
        if (!target)
            return;
        // A check box or radio button only has its clicked signal emitted with the copy's new
        // state, its own state staying as it was. A push button is really clicked, which does
        // nothing if it is disabled.
        if (holdsState(FCopy))
            emit target->clicked(checked);
        else
            target->click();
    });
}

void FolderBrowser::CopyButtonStateBack() const
{
    // Execute calls this only after OK, so cancelling leaves the form's control unchanged.
    if (FCopy && FComponent->FCustomButton && holdsState(FCopy))
        FComponent->FCustomButton->setChecked(FCopy->isChecked());
}

void FolderBrowser::accept()
{
    // Keeps the dialog open whichever way accept was reached, such as a double click or Enter, not
    // only through the OK button.
    if (has(bfFileSysDirsOnly) && !hasFileSystemPath(CurrentFolder()))
        return;
    QFileDialog::accept();
}

void FolderBrowser::showEvent(QShowEvent *event)
{
    // The base class goes first, so that the frame size read for the placement is that of the
    // shown dialog.
    QFileDialog::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    QWidget *owner = parentWidget();
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    move(TFolderDialog::Placement(FComponent->FOptions, owner ? owner->frameGeometry() : QRect(),
                                  owner ? owner->mapToGlobal(QPoint(0, 0)) : QPoint(),
                                  screen ? screen->availableGeometry() : QRect(), frameGeometry().size(),
                                  QPoint(FComponent->FLeft, FComponent->FTop)));
    if (auto *view = findChild<QWidget *>(QStringLiteral("listView")))
        view->setFocus();
    // A missing or empty start folder falls back to the one the dialog already has. GoTo is called
    // in both cases so that the OK button and status line match the folder from the start.
    GoTo(QFileInfo(FComponent->FDirectory).isDir() ? FComponent->FDirectory : directory().absolutePath());
    // The component's handlers run once the dialog's own loop is running.
    QPointer<TFolderDialog> component(FComponent);
    QTimer::singleShot(0, this, [component] {
        if (component)
            emit component->OnShow(component);
    });
}

bool FolderBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FOk && event->type() == QEvent::EnabledChange)
        followOkButton();
    // The event is only observed; it still goes on to the dialog and the button.
    return QFileDialog::eventFilter(watched, event);
}

// The file dialog enables OK as it sees fit; a folder without a path must not be chosen.
void FolderBrowser::followOkButton()
{
    if (!FOk || FFollowing)
        return;
    FFollowing = true;
    // Can only disable OK, never enable it: enabling is left to the file dialog.
    if (has(bfFileSysDirsOnly) && !hasFileSystemPath(CurrentFolder()))
        FOk->setEnabled(false);
    // Done last, so that the copy takes OK's final state.
    if (FCopy && has(bfSyncCustomButton))
        FCopy->setEnabled(FOk->isEnabled());
    FFollowing = false;
}

void FolderBrowser::selectionChanged()
{
    // Comes before OnChange, whose handlers then find the OK button settled.
    followOkButton();
    const QString path = CurrentFolder();
    if (hasFileSystemPath(path)) {
        if (FStatus && has(bfShowPathInStatusArea))
            FStatus->SetPath(QDir::toNativeSeparators(path));
        emit FComponent->OnChange(FComponent);
    } else if (FStatus && (has(bfFileSysDirsOnly) || has(bfShowPathInStatusArea))) {
        FStatus->SetPath(QString());
    }
}

// ------------------------------------------------------------ TFolderDialog

TFolderDialog::TFolderDialog(QObject *owner) : QObject(owner) {}

TFolderDialog::~TFolderDialog()
{
    // Closes an open dialog: its loop ends and Execute sees the component gone.
    delete FBrowser;
}

QString TFolderDialog::Title() const
{
    return FBrowser ? FBrowser->windowTitle().left(256) : FTitle;
}

void TFolderDialog::SetTitle(const QString &value)
{
    FTitle = value;
    if (FBrowser)
        FBrowser->setWindowTitle(value);
}

QString TFolderDialog::Directory() const
{
    if (!FBrowser)
        return FDirectory;
    const QString current = FBrowser->CurrentFolder();
    // While the dialog is open, a choice without an existing path reads as empty rather than as
    // the stored directory.
    return hasFileSystemPath(current) ? current : QString();
}

void TFolderDialog::SetDirectory(const QString &value)
{
    // Stored even while no dialog is open: it is then the start folder of the next Execute.
    FDirectory = value;
    if (FBrowser && QFileInfo(value).isDir())
        FBrowser->GoTo(value);
}

// Centring on the screen and on the owner exclude each other: the newly given
// one wins (both given at once: the owner wins). Browsing for a computer or a
// printer is not browsing folders; a path shown in the status line needs one.
void TFolderDialog::SetOptions(TFolderDialogOptions value)
{
    // Both differences are taken before value is adjusted, so they tell what the caller changed
    // and not what the rules below change.
    const TFolderDialogOptions added = value & ~FOptions;
    const TFolderDialogOptions removed = FOptions & ~value;
    if (value.testFlag(bfScreenCenter) && value.testFlag(bfParentCenter)) {
        // With bfScreenCenter set before and both given now, bfScreenCenter is dropped. When both
        // come at once, both stay set and Placement tests the owner first.
        if (FOptions.testFlag(bfScreenCenter) && !FOptions.testFlag(bfParentCenter))
            value &= ~TFolderDialogOptions(bfScreenCenter);
        else if (FOptions.testFlag(bfParentCenter) && !FOptions.testFlag(bfScreenCenter))
            value &= ~TFolderDialogOptions(bfParentCenter);
    }
    if (added.testFlag(bfBrowseForComputer)) {
        // SpecialFolderPath has no path for sfoNetwork, so this empties FRootPath and the dialog
        // starts without a root.
        SetRootFolder(sfoNetwork);
        value &= ~(bfFileSysDirsOnly | bfFileSysAncestors | bfBrowseForPrinter);
    }
    // The second test matters when computer and printer are added together: the branch above has
    // then removed the printer, and computer wins.
    if (added.testFlag(bfBrowseForPrinter) && value.testFlag(bfBrowseForPrinter))
        value &= ~(bfFileSysDirsOnly | bfDontGoBelowDomain | bfFileSysAncestors | bfBrowseForComputer);
    if (added.testFlag(bfShowPathInStatusArea))
        value |= bfStatusText;
    if (removed.testFlag(bfStatusText))
        value &= ~TFolderDialogOptions(bfShowPathInStatusArea);
    FOptions = value;
}

void TFolderDialog::SetRootFolder(TShellFolder value)
{
    FRootFolder = value;
    FRootPath = SpecialFolderPath(value);
}

// Gives an empty string for a folder that has no counterpart here or does not exist on disk; the
// dialog then keeps its own start folder and sidebar.
QString TFolderDialog::SpecialFolderPath(TShellFolder folder)
{
    auto standard = [](QStandardPaths::StandardLocation location) {
        // writableLocation may name a folder that was never created, hence the check.
        const QString path = QStandardPaths::writableLocation(location);
        return QFileInfo(path).isDir() ? path : QString();
    };
    switch (folder) {
    case sfoDesktop:
    case sfoDesktopDirectory:
    case sfoCommonDesktopDirectory:
        return standard(QStandardPaths::DesktopLocation);
    case sfoPrograms:
    case sfoStartMenu:
    case sfoCommonStartMenu:
    case sfoCommonPrograms:
        return standard(QStandardPaths::ApplicationsLocation);
    case sfoPersonal:
        return standard(QStandardPaths::DocumentsLocation);
    case sfoFonts:
        return standard(QStandardPaths::FontsLocation);
    case sfoAppData:
        return standard(QStandardPaths::GenericDataLocation);
    case sfoTemplates: {
        const QString templates = QDir(standard(QStandardPaths::HomeLocation)).filePath(QStringLiteral("Templates"));
        return QFileInfo(templates).isDir() ? templates : QString();
    }
    case sfoMyComputer:
        return QDir::rootPath();
    default:
        return {};
    }
}

QPoint TFolderDialog::Placement(TFolderDialogOptions options, const QRect &ownerFrame, QPoint ownerClientOrigin,
                                const QRect &screen, QSize dialog, QPoint leftTop)
{
    const bool hasOwner = ownerFrame.isValid();
    // An owner at (100, 80) of 800 by 600 and a dialog 400 wide give x = 100 + 400 / 2 = 300 and y
    // = 80 + 150 = 230.
    if (options.testFlag(bfParentCenter) && hasOwner)
        return QPoint(ownerFrame.left() + (ownerFrame.width() - dialog.width()) / 2,
                      ownerFrame.top() + ownerFrame.height() / 4);
    // Also reached when centring on an owner was asked but there is none. A dialog of 400 by 300
    // on a 1920 by 1080 screen at the origin goes to (760, 260), a third of the free height from
    // the top.
    if (options.testFlag(bfParentCenter) || options.testFlag(bfScreenCenter))
        return QPoint(screen.left() + (screen.width() - dialog.width()) / 2,
                      screen.top() + (screen.height() - dialog.height()) / 3);
    // The offset counts from the owner's client area; without an owner that origin is (0, 0), so
    // it is a screen position.
    return ownerClientOrigin + leftTop;
}

QWidget *TFolderDialog::ownerWindow() const
{
    if (auto *widget = qobject_cast<QWidget *>(parent()))
        return widget->window();
    // For a component whose parent is not a widget; null when no window of the program is active.
    return QApplication::activeWindow();
}

QFileDialog *TFolderDialog::Dialog() const { return FBrowser; }

bool TFolderDialog::Execute()
{
    // Both pointers turn null if a handler deletes the component or the dialog while exec runs.
    QPointer<TFolderDialog> self(this);
    QPointer<FolderBrowser> browser = new FolderBrowser(this, ownerWindow());
    FBrowser = browser;
    const bool accepted = browser->exec() == QDialog::Accepted;
    // The component is gone, so no member may be touched from here on.
    if (!self)
        return false;
    QString chosen;
    if (browser) {
        if (accepted) {
            // Folder and button state are read before the delete, since they live in the dialog.
            chosen = browser->CurrentFolder();
            browser->CopyButtonStateBack();
        }
        delete browser;
    }
    // Cleared before OnClose, so that its handlers read Title and Directory from the stored
    // fields.
    FBrowser = nullptr;
    // Cancelling empties the directory as well, so the start folder must be set again before the
    // next Execute if one is wanted.
    FDirectory = accepted && hasFileSystemPath(chosen) ? chosen : QString();
    emit OnClose(this);
    return accepted;
}
