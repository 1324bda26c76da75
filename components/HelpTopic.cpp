/*
 * Passes a help context to the one opener kept in a function-local static, and finds that context
 * by climbing from a widget through its parents.
 */
#include "HelpTopic.h"

#include <QVariant>
#include <QWidget>

namespace {
HelpTopicOpener &opener()
{
    static HelpTopicOpener instance;
    return instance;
}
} // namespace

void SetHelpTopicOpener(HelpTopicOpener value) { opener() = std::move(value); }

void ShowHelpTopic(int helpContext)
{
    if (opener())
        opener()(helpContext);
}

int NearestHelpContext(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        // A widget without the property gives an invalid QVariant, which toInt() turns into 0, so
        // the climb goes on.
        const int context = w->property(kHelpContextProperty).toInt();
        if (context != 0)
            return context;
    }
    return 0;
}
