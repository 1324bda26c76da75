#pragma once
// The base of the list windows: the list grid under two folding search
// strips, the "Sélection" menu that joins the main menu bar while the window
// is current, its popup twin, and the binding of the main window's list
// buttons to the current list window. Each list window overrides the seven
// operations; in the base they do nothing.

#include "DocumentWindow.h"

#include <QPointer>
#include <QVariantList>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class SqlDataSet;
class DataSetGridLink;
class TExpandPanel;
class TMavoDBGrid;

enum TFormMode { fmNone, fmReadOnly, fmReadWrite };

class TfrmSelect : public QWidget, public DocumentWindow
{
    Q_OBJECT
public:
    explicit TfrmSelect(QWidget *parent = nullptr);
    ~TfrmSelect() override;

    TFormMode FormMode() const { return FFormMode; }
    void SetFormMode(TFormMode value);

    // The operations, in the family's order of declaration.
    virtual void Add() {}
    virtual void Delete() {}
    virtual void Modify() {}
    virtual void View() {}
    virtual void Print() {}
    virtual void Preview() {}
    // Reloads the list; other windows call it to make this one reload.
    virtual void RefreshData() {}

    // The menu handlers; only Modify checks that its item is enabled.
    void mmSelectionAddClick() { Add(); }
    void mmSelectionModifyClick();
    void mmselectionDeleteClick() { Delete(); }
    void mmSelectionViewClick() { View(); }
    void mmSelectionPrintClick() { Preview(); }
    void mmRefreshDataClick() { RefreshData(); }

    QList<MergedMenu> MergedMenus() const override;
    void FormActivate() override;
    void FormDeactivate() override;
    void FormResize();

    // The grid shows the data set and follows its current row both ways.
    void SetDataSet(SqlDataSet *dataSet);
    SqlDataSet *DataSet() const { return FDataSet; }

    TExpandPanel *pnStatut;
    QLabel *Label1;
    QLineEdit *Edatteindre;
    TExpandPanel *pnSelection;
    QLabel *Label3;
    QComboBox *cbSelection;
    QComboBox *cbSearch;
    QLabel *Label4;
    QComboBox *cbTri;
    QLabel *Label2;
    QLineEdit *Edatteindre2;
    TMavoDBGrid *MavoDBGrid1;
    QMenu *mmSelection;
    QAction *mmSelectionAdd, *mmSelectionModify, *mmselectionDelete, *mmSelectionView, *mmSelectionPrint,
        *mmRefreshData;
    QMenu *PopupMenu1;
    QAction *pmAdd, *pmModify, *pmDelete, *pmView, *pmPrint, *pmRefreshData;

protected:
    // Reloads the list through the deferred opener: on the same row (after a
    // modification), on its first row (after a deletion), on the row of the
    // key given (after an addition), or as the opening leaves it.
    void ReopenKeepingRow(SqlDataSet *dataSet, const QVariantList &params = {});
    void ReopenAtFirstRow(SqlDataSet *dataSet, const QVariantList &params = {});
    void ReopenAtKey(SqlDataSet *dataSet, const QString &keyFields, const QVariantList &keyValues,
                     const QVariantList &params = {});
    void Reopen(SqlDataSet *dataSet, const QVariantList &params = {});
    // The main window's list buttons copy the menu's commands while they act on this window.
    void CopyCommandsToListButtons();
    // The model column that takes the width the others leave (FormResize);
    // -1 for the second one shown, or the first when it is alone.
    void SetStretchedColumn(int column) { FStretchedColumn = column; }

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreatePanels();
    void CreateMenus();
    QAction *menuItem(QMenu *menu, const char *name, const QString &caption, const QString &hint,
                      void (TfrmSelect::*handler)());
    void cbSelectionChange();

    TFormMode FFormMode = fmNone;
    QPointer<SqlDataSet> FDataSet;
    DataSetGridLink *FLink = nullptr;
    bool FShown = false;
    int FStretchedColumn = -1;
};
