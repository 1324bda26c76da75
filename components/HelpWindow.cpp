/*
 * Shows help pages in a single window that is built on demand, while the book lives apart from it
 * in a function-local static. ShowTopic() and ShowContents() both fetch the window through
 * instance() and then load their page with showPage().
 */
#include "HelpWindow.h"

#include <QApplication>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QPointer<HelpWindow> theHelpWindow;

HelpBook &book()
{
    static HelpBook instance;
    return instance;
}

} // namespace

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(book().title);
    FBrowser = new QTextBrowser(this);
    FBrowser->setOpenLinks(true);
    FBrowser->setOpenExternalLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FBrowser);
    resize(640, 520);
}

void HelpWindow::SetBook(const HelpBook &value)
{
    book() = value;
    // An open window takes the new title at once but keeps its present page until the next
    // request.
    if (theHelpWindow)
        theHelpWindow->setWindowTitle(value.title);
}

QUrl HelpWindow::PageOf(int helpContext)
{
    // Calling an empty std::function throws, so a book without pageOf goes straight to the
    // contents.
    const QUrl page = book().pageOf ? book().pageOf(helpContext) : QUrl();
    return page.isEmpty() ? book().contents : page;
}

HelpWindow *HelpWindow::instance()
{
    // Closing deletes the window and thereby nulls the QPointer, so the next request builds a new
    // one.
    if (!theHelpWindow) {
        // Owned by the main window, so that it never keeps the program running.
        QWidget *owner = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->inherits("QMainWindow"))
                owner = top;
        theHelpWindow = new HelpWindow(owner);
        theHelpWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    return theHelpWindow;
}

void HelpWindow::showPage(const QUrl &page)
{
    FBrowser->setSource(page);
    show();
    raise();
    activateWindow();
}

HelpWindow *HelpWindow::ShowTopic(int helpContext)
{
    HelpWindow *window = instance();
    window->showPage(PageOf(helpContext));
    return window;
}

HelpWindow *HelpWindow::ShowContents()
{
    HelpWindow *window = instance();
    window->showPage(book().contents);
    return window;
}
