#pragma once
// The base of the program's list windows: a folding strip of selection, sort
// and search fields above a read-only grid, a hidden total below it, and the
// actions of a list (add, modify, delete, view, print, refresh) shown by the
// window's mode. Each list window overrides the seven operations; in the base
// they do nothing. One window of a kind is open at a time (AfficheVisu).

#include <QFlags>
#include <QMainWindow>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolBar;
class DataSetGridLink;
class SqlDataSet;
class TExpandPanel;
class TMavoDBGrid;

namespace Ostrel {

class TNombreCurrency;

enum TFormMode { fmNone, fmReadOnly, fmModifyOnly, fmReadWrite };
enum TVisuOption { voSelectionner = 0x1, voTrier = 0x2, voAtteindre = 0x4 };
Q_DECLARE_FLAGS(TVisuOptions, TVisuOption)

class TfrmModeleVisu : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmModeleVisu(QWidget *parent = nullptr);
    ~TfrmModeleVisu() override;

    TFormMode FormMode() const { return FFormMode; }
    // fmNone closes the window; the other modes show the actions they allow.
    void SetFormMode(TFormMode value);
    TVisuOptions VisuOptions() const { return FVisuOptions; }
    // Shows the fields of the options, stacked from the top of the strip.
    void SetVisuOptions(TVisuOptions value);
    // The grid column that takes the free width.
    int ColumnToResize = 0;

    virtual void Add() {}
    virtual void Delete() {}
    virtual void Modify() {}
    virtual void View() {}
    virtual void Print() {}
    virtual void Preview() {}
    virtual void RefreshData() {}

    // The grid shows the data set and follows its current row.
    void SetDataSet(SqlDataSet *dataSet);
    void FormResize();
    // Help context 2 on the items of the window's menus.
    void AideMenusVisu();

    TExpandPanel *pnSelection;
    QLabel *lbSelection, *lbTri, *lbAtteindre;
    QComboBox *cbSelection, *cbTri, *cbSearch;
    QLineEdit *edAtteindre;
    QPlainTextEdit *mmRecherche;
    TMavoDBGrid *DBGrid_VisuListe;
    QToolBar *tbVisu;
    QWidget *pnBas;
    QLabel *lbTotal;
    TNombreCurrency *nbcTotal;
    QMenu *mmSelection, *pmVisu;
    QAction *actAjouter, *actModifier, *actSupprimer, *actSep1, *actVisualiser, *actSep2, *actImprimer, *actSep3,
        *actActualiser;

protected:
    // Enter and a double click in the grid: Modify when it is offered, else View.
    void ModifyOrView();
    DataSetGridLink *GridLink() const { return FLink; }

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreeSelection(QWidget *client);
    void CreeActions();
    QAction *action(const QString &caption, const QKeySequence &shortcut, const std::function<void()> &handler);

    TFormMode FFormMode = fmNone;
    TVisuOptions FVisuOptions;
    DataSetGridLink *FLink = nullptr;
};

// Shows a list window of one class: any open window of that class goes, the
// new one gets its caption, mode and options and shows itself; it is freed
// when closed. A window that cannot be made is logged and said; nothing then.
TfrmModeleVisu *AfficheVisuAvec(const char *className, const std::function<TfrmModeleVisu *()> &make,
                                const QString &caption, TFormMode mode, TVisuOptions options);

template <class T>
T *AfficheVisu(const QString &caption, TFormMode mode, TVisuOptions options)
{
    return static_cast<T *>(AfficheVisuAvec(T::staticMetaObject.className(), [] { return new T; }, caption, mode,
                                            options));
}

} // namespace Ostrel

Q_DECLARE_OPERATORS_FOR_FLAGS(Ostrel::TVisuOptions)
