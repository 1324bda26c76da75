#include "HelpWindow.h"

#include <QApplication>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// The pages are compiled into the static library: registered by hand, outside any namespace.
static void initResources() { Q_INIT_RESOURCE(help); }

namespace {

QPointer<HelpWindow> theHelpWindow;

const QString kContents = QStringLiteral("qrc:/help/index.html");

} // namespace

HelpWindow::HelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    initResources();
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Aide de la Préparation Budgétaire"));
    FBrowser = new QTextBrowser(this);
    FBrowser->setOpenLinks(true);
    FBrowser->setOpenExternalLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FBrowser);
    resize(640, 520);
}

QUrl HelpWindow::PageOf(int helpContext)
{
    // The parameter pages share one page; the other contexts have their own or the contents.
    const int page = helpContext >= 221 && helpContext <= 225 ? 221 : helpContext;
    switch (page) {
    case 10:
    case 161:
    case 200:
    case 221:
        return QUrl(QStringLiteral("qrc:/help/%1.html").arg(page));
    default:
        return QUrl(kContents);
    }
}

HelpWindow *HelpWindow::instance()
{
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
    window->showPage(QUrl(kContents));
    return window;
}
