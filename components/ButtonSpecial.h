#pragma once
// "&Parcourir" button: lets the user pick a file and writes its name into an edit.

#include <QPointer>
#include <QPushButton>

// What the file-open dialog of the button shows. The filter is written as the
// family writes it: "Fichiers log (*.log)|*.log|Tous les fichiers (*.*)|*.*",
// pairs of a description and patterns separated by ";".
struct TButtonOption
{
    QString Filter;
    int FilterIndex = 1;     // 1-based, as in the filter's pairs
    QString InitialDir;      // a local folder, or the family's Windows form ("c:\\") under VEK_ROOT
    QString Title;

    // The filter as Qt's file dialogs take it: "Fichiers log (*.log)".
    QStringList NameFilters() const;
    // The initial folder on this system.
    QString LocalInitialDir() const;
};

class TButtonOpenDialog : public QPushButton
{
    Q_OBJECT
public:
    explicit TButtonOpenDialog(QWidget *parent = nullptr);

    // The edit that receives the chosen file name; another kind of control receives nothing.
    QWidget *Control() const { return FControl; }
    void SetControl(QWidget *value) { FControl = value; }
    TButtonOption &Options() { return FOptions; }
    const TButtonOption &Options() const { return FOptions; }

private:
    // Runs after the click handlers of the form, as the button's own click comes first.
    void browse();

    QPointer<QWidget> FControl;
    TButtonOption FOptions;
};
