#pragma once
// The program's help: French pages shown in a window of their own, opened on
// the page of a help context number or on the contents.

#include <QPointer>
#include <QWidget>

class QTextBrowser;

class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows the one help window on the page of the context (the contents when
    // no page answers that context).
    static HelpWindow *ShowTopic(int helpContext);
    static HelpWindow *ShowContents();
    // The page of a context, as a resource URL.
    static QUrl PageOf(int helpContext);

    QTextBrowser *Browser() const { return FBrowser; }

private:
    static HelpWindow *instance();
    void showPage(const QUrl &page);

    QTextBrowser *FBrowser;
};
