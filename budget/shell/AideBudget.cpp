#include "AideBudget.h"

#include "HelpTopic.h"
#include "HelpWindow.h"

// The pages are compiled into the static library: registered by hand, outside any namespace.
static void initResources() { Q_INIT_RESOURCE(help); }

namespace {

QUrl budgetPage(int helpContext)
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
        return {};
    }
}

} // namespace

void InstalleAideBudget()
{
    initResources();
    HelpWindow::SetBook({QStringLiteral("Aide de la Préparation Budgétaire"), QUrl(QStringLiteral("qrc:/help/index.html")),
                         budgetPage});
    SetHelpTopicOpener([](int helpContext) { HelpWindow::ShowTopic(helpContext); });
}
