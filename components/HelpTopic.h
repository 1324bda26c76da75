#pragma once
// Opening a help topic by its context number. Widgets carry their context in
// the dynamic property "helpContext"; the program installs the opener once it
// knows its help file.

#include <functional>

class QWidget;

inline constexpr char kHelpContextProperty[] = "helpContext";

using HelpTopicOpener = std::function<void(int helpContext)>;
void SetHelpTopicOpener(HelpTopicOpener opener);

// Asks the installed opener to show the topic; does nothing without one.
void ShowHelpTopic(int helpContext);

// The help context of the widget itself or of its nearest enclosing widget
// that has one; 0 when none has.
int NearestHelpContext(const QWidget *widget);
