#pragma once
// The amount entry grid of the boarding-service assistant, its deduction dialogs and the
// shared-charges window: a text grid whose cell texts are the data, with typed columns.
//
// What it guarantees:
// - the current cell only changes through one gate (SelectCell), whether the change comes
//   from a key, the mouse or code; a refused move leaves the cursor and the open editor
//   where they were;
// - what the grid reads, sums or computes is an exact Montant; an empty cell reads 0, and a
//   text that does not read, or a value outside the amount range, counts as 0: no exception
//   leaves a key, mouse or paint handler;
// - a number column's cell takes a number of its column's form or nothing of it: a value
//   refused, typed, pasted, middle-clicked or dropped, by the column or by the owner
//   (RefuseEdit), leaves the cell its earlier text and gives a box or the refusal's beep;
// - drawing never writes into a cell: an empty amount cell is drawn "0.00" and stays empty;
// - line codes (TLignePCC) travel with their rows when rows are inserted or removed.
//
// Rows are numbered as the forms know them: row 0 is the header (the column captions),
// data rows are 1 to RowCount() - 1, and there is always at least one data row.

#include "Montant.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <memory>
#include <vector>

class GridCells;
class GridInplaceEdit;
class SqlDataSet;
class TStringGridMod;

// The program's amount format as the grids see it; the main window copies FormatMontant
// into it. "%15.0f" means amounts without decimals, anything else two decimals.
extern QString FormatMontantGrille;
// True when the grids show amounts without decimals.
bool GrilleSansDecimales();

// The grids' rounding of a computed value to N decimals (at most 4): the digit after the
// N-th decides, up from 6 with ArrondiPrepa, up from 5 without; further digits are cut.
// A negative value is always cut toward zero.
Montant ArrondiMontant(int N, bool ArrondiPrepa, Montant X);

// A cell's text read as an amount: two decimals, or none when Tag is "TC" and the grids
// have no decimals; a tie goes away from zero. Empty, unreadable or out-of-range text: 0.
Montant CellToFloat(const QString &Text, const QString &Tag = {});

// The line code a cell carries: what a row of the users' contribution table is.
class TLignePCC
{
public:
    explicit TLignePCC(int code = 0) : LignePCC(code) {}
    int LignePCC;
};

enum TGridColumnType { ctString, ctInteger, ctFloat, ctBoolean };
enum TMoveTabKey { tkReturn, tkTab };

class TGridColumns;

// One typed column. Caption, alignment and width show at once in the grid.
class TGridColumn
{
public:
    TGridColumnType ColumnType() const { return FColumnType; }
    void SetColumnType(TGridColumnType value);
    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment value);
    int Width() const { return FWidth; }
    void SetWidth(int value);
    // Field of the data set loaded into the column by LoadFromQuery; empty: not loaded.
    QString Field;
    // The column takes part in the variants' computations.
    bool Calcul = true;
    // The move key may add a row from this column.
    bool CanCreate = true;
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    // The decimals a ctFloat cell takes, typed or pasted (0 to 4); two at creation,
    // as many as the grid reads of a cell.
    int Decimals() const { return FDecimals; }
    void SetDecimals(int value);

    bool IsNumeric() const { return FColumnType == ctInteger || FColumnType == ctFloat; }
    int Index() const;
    // Copies type, caption, alignment, width, decimals and the three flags; not the field.
    void Assign(const TGridColumn &source);

private:
    friend class TGridColumns;
    TGridColumn(TGridColumns *owner, int width) : FOwner(owner), FWidth(width) {}
    void Changed();

    TGridColumns *FOwner;
    TGridColumnType FColumnType = ctString;
    QString FCaption;
    Qt::Alignment FAlignment = Qt::AlignLeft;
    int FWidth;
    bool FReadOnly = false;
    int FDecimals = 2;
};

// The grid's columns; any change of the collection rebuilds the grid's columns.
class TGridColumns
{
public:
    explicit TGridColumns(TStringGridMod *grid) : FGrid(grid) {}
    TGridColumns(const TGridColumns &) = delete;
    TGridColumns &operator=(const TGridColumns &) = delete;

    int Count() const { return int(FItems.size()); }
    // The column at Index; null outside the collection.
    TGridColumn *GetItem(int Index) const;
    TGridColumn *Add();
    TGridColumn *AddColumn(const QString &Caption, const QString &Field, bool ReadOnly, int Width,
                           TGridColumnType ColumnType, Qt::Alignment Alignment);
    void Delete(int Index);
    void Clear();
    TStringGridMod *Grid() const { return FGrid; }

private:
    friend class TGridColumn;
    TStringGridMod *FGrid;
    std::vector<std::unique_ptr<TGridColumn>> FItems;
};

// The base grid. Owners set the columns, then call Loaded() once; they react through the
// signals below, each carrying the grid as Sender so that one handler may serve several grids.
class TStringGridMod : public QTableView
{
    Q_OBJECT
public:
    explicit TStringGridMod(QWidget *parent = nullptr);
    ~TStringGridMod() override;

    TGridColumns &Columns() { return FColumns; }
    const TGridColumns &Columns() const { return FColumns; }
    // The column at ACol; null when the grid has no such typed column.
    TGridColumn *GetColumn(int ACol) const { return FColumns.GetItem(ACol); }

    // The room of every visible column, its frame and a vertical scroll bar:
    // a layout never gives it less width, so every column shows whole.
    QSize minimumSizeHint() const override;

    // Enter (13) or Tab (9) moves to the next editable cell; with Tab, Tab stays in the
    // grid and Shift+Tab leaves it.
    TMoveTabKey MoveTabKey() const { return FMoveTabKey; }
    void SetMoveTabKey(TMoveTabKey value);
    // Where the owner shows the grid's total; forgotten when the label is freed.
    QLabel *LabelTotal() const { return FLabelTotal; }
    void SetLabelTotal(QLabel *value) { FLabelTotal = value; }
    // Column labels kept with the grid for its owner; the grid does not read them.
    QStringList Libelles;
    // Rounding mode of the computed columns (ArrondiMontant).
    bool ArrondiPrepa = true;
    // Remove an empty last row when the focus leaves the grid.
    bool ExecuteDoExit = true;

    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int value) { FDefaultColWidth = value; }
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    void SetDefaultRowHeight(int value);

    // The width a column's caption needs in the title row: its text in the
    // grid's font and the cell's margins as DrawCellText leaves them.
    int CaptionWidth(int ACol) const;
    // Widens every column whose caption would be cut in the title row.
    void FitColumnsToCaptions();
    // The width the columns take together.
    int ColumnsWidth() const;

    // Cells, rows and the current cell, as code sets them. Cells never fires an event;
    // an open editor on the cell shows the new text at once.
    int ColCount() const;
    int RowCount() const;
    void SetRowCount(int value);  // 2 at least
    QString Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const QString &Value);
    // The line code object of a cell; null when it has none.
    TLignePCC *LignePCC(int ACol, int ARow) const;
    // Gives the cell a line code object holding Code, or changes the code of the one it has.
    void SetLignePCC(int ACol, int ARow, int Code);
    // The cell's line code; -1 when it has none.
    int LineCode(int ACol, int ARow) const;
    int Col() const;
    int Row() const;
    // Moves the current cell through the gate; false when the move was refused.
    bool SetCurrentCell(int ACol, int ARow);
    bool SetCol(int ACol) { return SetCurrentCell(ACol, Row()); }
    bool SetRow(int ARow) { return SetCurrentCell(Col(), ARow); }
    bool EditorMode() const;
    void SetEditorMode(bool value);
    // Gives the current cell back the text it held before the change OnSetEditText
    // tells: a value the owner refuses, typed or pasted, changes nothing stored.
    void RefuseEdit();
    // The text drawn in a cell.
    virtual QString DisplayText(int ACol, int ARow) const;

    virtual bool MoveToNextCell(int ACol, int ARow);  // false when the move was refused
    virtual void GotoFirstCell() { MoveToNextCell(-1, 1); }
    // The cell read by CellToFloat without tag; empty or unreadable: 0.
    virtual Montant GetCellValue(int ACol, int ARow) const;
    virtual void Recalc() {}
    // The non-empty cells read with the tag "TC"; an amount column's sum to two decimals.
    // A text or flag column gives 0.
    virtual Montant ColumnSum(int ACol) const;
    // Over the data rows, an empty cell counting 0; 0 for a text or flag column.
    virtual Montant ColumnMin(int ACol) const;
    virtual Montant ColumnMax(int ACol) const;
    virtual void DeleteRow(int ARow);
    virtual void InsertRow(int ARow);
    // Leaves the header and one empty data row, without line codes.
    void Clear();
    // One data row per record, the fields of the columns written as cell texts (amounts
    // with two decimals); with WithLignePCC each loaded cell carries the record's
    // LIGNE_PCC. An empty result leaves the rows as they were. Then Recalc.
    void LoadFromQuery(bool WithLignePCC, SqlDataSet &Query);
    // Called by the owner once its columns are set: shows them and goes to the first cell.
    void Loaded();

signals:
    void OnCalculCell(QObject *Sender, Montant Value);
    // Before the cursor leaves cell (ACol, ARow); CanChange false keeps it there.
    void OnCellChange(QObject *Sender, int ACol, int ARow, bool &CanChange);
    // May the cursor go to (ACol, ARow)? Asked also while the move key looks for a cell.
    void OnSelectCell(QObject *Sender, int ACol, int ARow, bool &CanSelect);
    // At every change of the editor's text, once the text is stored in the cell; the
    // owner refuses it with RefuseEdit.
    void OnSetEditText(QObject *Sender, int ACol, int ARow, const QString &Value);
    // A character typed in the grid or its editor, before the grid's own filter;
    // a null Key drops it.
    void OnKeyPress(QObject *Sender, QChar &Key);
    // The focus left the grid for another control of its window.
    void OnExit(QObject *Sender);
    // The current cell changed, or the current cell was clicked.
    void OnClick(QObject *Sender);
    // After the grid drew a data cell: the owner's own drawing (flag columns).
    void OnDrawCell(QObject *Sender, QPainter *Canvas, int ACol, int ARow, const QRect &Rect);

protected:
    // The gate: may the cursor go to (ACol, ARow)?
    virtual bool SelectCell(int ACol, int ARow);
    // The editor's text changed: stores it, then tells the owner.
    virtual void SetEditText(int ACol, int ARow, const QString &Value);
    // A printable character the variant handles itself instead of the editor; true when it did.
    virtual bool HandleCellKey(QChar) { return false; }
    // Whether the in-place editor may open on the cell.
    virtual bool CanEditCell(int ACol, int ARow) const;
    // Draws the cell's text inside Rect (background already painted).
    virtual void DrawCell(QPainter &Canvas, const QRect &Rect, int ACol, int ARow) const;
    void DrawCellText(QPainter &Canvas, const QRect &Rect, int ACol, const QString &Text) const;
    // The mouse went down or up on a data cell that is then current.
    virtual void CellPressed(int, int, QPoint) {}
    virtual void CellReleased(int, int, QPoint) {}

    // While set, the gate lets the grid place its own cursor.
    bool Bypassing() const { return FBypass; }
    // Places the cursor through the gate's bypass; with notify the owner hears OnClick.
    void PlaceCursor(int ACol, int ARow, bool notify);
    bool Moving() const { return FMoving; }
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class GridCells;
    friend class GridInplaceEdit;
    friend class CellGate;
    friend class CellPainter;
    friend class TGridColumn;
    friend class TGridColumns;

    // Key handling shared by the grid and its editor.
    bool FilterCharacter(QChar &key);
    bool TypeCharacter(QChar key);
    void HandleMoveKey();
    bool NavigationKey(int key, Qt::KeyboardModifiers modifiers);
    bool DeleteEmptyRowGoingUp();
    bool EditorCharacter(QChar &key);
    void EditorTextEdited(const QString &text);
    void EditorTab(bool forward);
    void LeaveByTab(bool forward);

    bool MoveCurrent(int ACol, int ARow);
    void KeepCursorInside();
    bool AcceptMove(int ACol, int ARow);
    void CurrentCellMoved();
    void PaintCell(QPainter &painter, const QRect &rect, int ACol, int ARow);

    void ShowEditor();
    void HideEditor();
    void CancelEdit();
    void PlaceEditor();
    void FocusChanged(QWidget *old, QWidget *now);
    void DoExit();
    bool Owns(const QWidget *widget) const;

    void RebuildColumns();
    void RefreshColumn(int index);
    Montant ColumnExtreme(int ACol, bool largest) const;
    int NextSelectableColumn(int ACol) const;
    int PreviousSelectableColumn(int ACol) const;
    int FirstSelectableColumn() const;
    bool IsLastSelectableColumn(int ACol) const;
    bool HasSelectableColumn() const;
    bool IsReadOnly(int ACol) const;
    TGridColumnType TypeOf(int ACol) const;
    int RowsPerPage() const;

    TGridColumns FColumns;
    GridCells *FCells;
    GridInplaceEdit *FEditor = nullptr;
    QString FTextBeforeEdit;
    QString FTextBeforeChange;
    QPointer<QLabel> FLabelTotal;
    TMoveTabKey FMoveTabKey = tkReturn;
    QChar FMoveKey = QChar(13);
    int FDefaultColWidth = 64;
    int FDefaultRowHeight = 21;
    bool FBypass = false;
    bool FMoving = false;
    bool FQuiet = false;
    int FPressedCol = -1;
    int FPressedRow = -1;
};

// Variants 1, 2 and 5: the last column holds the product of two columns of its row divided
// by Divisor, rounded by ArrondiMontant (none or two decimals as the grids' format says).
// It is computed again when a trigger column whose Calcul is set is edited, then told
// through OnCalculCell; Recalc computes every row while the last column's Calcul is set.
class TStringGridProduct : public TStringGridMod
{
    Q_OBJECT
public:
    void Recalc() override;

protected:
    TStringGridProduct(QWidget *parent, int left, int right, QList<int> triggers, int divisor);
    int Divisor() const { return FDivisor; }
    // 0 is refused with a message and the divisor kept.
    void SetDivisor(int value);
    void SetEditText(int ACol, int ARow, const QString &Value) override;

private:
    void WriteProduct(int ARow);

    int FLeft;
    int FRight;
    QList<int> FTriggers;
    int FDivisor;
};

// Four columns; the last := column 1 x column 2 / Divisor.
class TStringGridMod1 : public TStringGridProduct
{
    Q_OBJECT
public:
    explicit TStringGridMod1(QWidget *parent = nullptr);
    using TStringGridProduct::Divisor;
    using TStringGridProduct::SetDivisor;
};

// Libellé, Etablissement, Nombre, Tarif; Montant := Nombre x Tarif.
class TStringGridMod2 : public TStringGridProduct
{
    Q_OBJECT
public:
    explicit TStringGridMod2(QWidget *parent = nullptr);
};

// Etablissement and two amounts; the owner totals them through OnCalculCell.
class TStringGridMod3 : public TStringGridMod
{
    Q_OBJECT
public:
    explicit TStringGridMod3(QWidget *parent = nullptr);
    void Recalc() override { emit OnCalculCell(this, Montant()); }

protected:
    void SetEditText(int ACol, int ARow, const QString &Value) override;
};

// Libellé and Montant.
class TStringGridMod4 : public TStringGridMod
{
    Q_OBJECT
public:
    explicit TStringGridMod4(QWidget *parent = nullptr);
    void Recalc() override;

protected:
    void SetEditText(int ACol, int ARow, const QString &Value) override;
};

// Shared charges kept: the last column := column 1 x column 4 / Divisor.
class TStringGridMod5 : public TStringGridProduct
{
    Q_OBJECT
public:
    explicit TStringGridMod5(QWidget *parent = nullptr);
    using TStringGridProduct::Divisor;
    using TStringGridProduct::SetDivisor;
};

// The rate table of the users' contribution: each cell's line code (1 to 11) says what the
// row is, which of Taux and Montant takes the cursor, and which Montant cells carry a
// button that opens a deduction dialog (OnCellClick).
class TStringGridMod6 : public TStringGridMod
{
    Q_OBJECT
public:
    static constexpr int ButtonWidth = 16;
    static constexpr int ClickZone = 20;

    explicit TStringGridMod6(QWidget *parent = nullptr);
    // The first data row whose cell in the current column carries Code; 0 when none.
    int FindRow(int Code) const;
    void Recalc() override { emit OnCalculCell(this, Montant()); }
    QString DisplayText(int ACol, int ARow) const override;
    bool HasButton(int ACol, int ARow) const;

signals:
    void OnCellClick(QObject *Sender, TGridColumn *Column);

protected:
    bool SelectCell(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const QString &Value) override;
    bool HandleCellKey(QChar key) override;
    bool CanEditCell(int ACol, int ARow) const override;
    void DrawCell(QPainter &Canvas, const QRect &Rect, int ACol, int ARow) const override;
    void CellPressed(int ACol, int ARow, QPoint pos) override;
    void CellReleased(int ACol, int ARow, QPoint pos) override;

private:
    bool FButtonPressed = false;
};
