#pragma once
// What the amount grid stands on: its cell store (texts and line codes, the model behind
// the view), the selection model through which every change of the current cell passes,
// the cell painter and the in-place editor. Only StringGridMod1 uses them.

#include "DecimalComma.h"

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStringList>
#include <QStyledItemDelegate>
#include <memory>
#include <vector>

class TLignePCC;
class TStringGridMod;

// The cells of the grid. Rows are numbered as the grid numbers them: 0 is the header,
// data row r is model row r - 1. Line codes move with their rows.
class GridCells : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridCells(TStringGridMod *grid);
    ~GridCells() override;
    // The grid is going away: nothing asks it for texts any more.
    void Detach() { FGrid = nullptr; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int Columns() const { return FColumns; }
    void SetColumns(int count);
    int DataRows() const { return int(FRows.size()); }
    void SetDataRows(int count);

    bool Contains(int col, int row) const;
    QString Text(int col, int row) const;
    void SetText(int col, int row, const QString &text);
    TLignePCC *Object(int col, int row) const;
    void SetObject(int col, int row, std::unique_ptr<TLignePCC> object);
    // A new empty row takes the place of `row`; the rows from it on move down.
    void InsertRow(int row);
    void RemoveRow(int row);
    void ClearRow(int row);
    void RepaintColumn(int col);

private:
    struct Row
    {
        QStringList texts;
        std::vector<std::unique_ptr<TLignePCC>> objects;
    };
    Row EmptyRow() const;

    TStringGridMod *FGrid;
    QStringList FHeader;
    std::vector<Row> FRows;
    int FColumns = 1;
};

// Every change of the current cell, whoever asks for it, goes through the grid's gate.
class CellGate : public QItemSelectionModel
{
    Q_OBJECT
public:
    CellGate(QAbstractItemModel *model, TStringGridMod *grid);
    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override;

private:
    TStringGridMod *FGrid;
};

// Paints each data cell through the grid, which knows the column types.
class CellPainter : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CellPainter(TStringGridMod *grid);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    TStringGridMod *FGrid;
};

// The editor over the current cell. Every character it would take passes the grid's key
// handling first, and the keys that move the cursor go to the grid, so nothing it does
// moves the cursor behind the gate. Each change of its text is stored in the cell at once.
class GridInplaceEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit GridInplaceEdit(TStringGridMod *grid);
    // In a numeric column the text always reads as a number of the column's form
    // (DecimalComma): what it would not take, typed, pasted, middle-clicked or dropped,
    // is refused whole and the cell keeps its text. Too many decimals are told in a box,
    // any other refusal by the refusal's beep.
    void SetNumeric(bool numeric, const NumberForm &form);
    // Shows the cell's text: the grid's own, never a refusal of the user's.
    void ShowText(const QString &text);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool GoesToGrid(const QKeyEvent *event) const;
    void Refuse(const QString &refused);
    TStringGridMod *FGrid;
    NumberValidator *FNumberCharacters;
    NumberForm FForm;
    bool FNumeric = false;
    bool FShowing = false;
};

// The character a key types, as the grid's key handling sees it: Tab as 9 even on the
// event Qt makes up for tab navigation; null for a key that types nothing (Delete,
// Shift+Tab, a Control combination).
QChar TypedCharacter(const QKeyEvent *event);
