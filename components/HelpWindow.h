#pragma once
// A program's help: French pages of its own shown in one window, opened on
// the page of a help context number or on the contents. Each program gives
// its book (title, contents and the page of each context) once at start-up.

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>

class QTextBrowser;

struct HelpBook
{
    QString title;                       // the window's caption
    QUrl contents;
    // The page of a context; an empty URL sends the reader to the contents.
    std::function<QUrl(int helpContext)> pageOf;
};

class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    static void SetBook(const HelpBook &book);
    // Shows the one help window on the page of the context (the contents when
    // no page answers that context).
    static HelpWindow *ShowTopic(int helpContext);
    static HelpWindow *ShowContents();
    // The page of a context in the program's book.
    static QUrl PageOf(int helpContext);

    QTextBrowser *Browser() const { return FBrowser; }

private:
    static HelpWindow *instance();
    void showPage(const QUrl &page);

    QTextBrowser *FBrowser;
};
