#pragma once
// The chapter list window "Chapitres": the chapters of the working
// establishment for the fiscal year, created, modified, shown and deleted
// through the chapter dialog, printed as "Nomenclature des chapitres
// budgétaires", and dragged from its grid onto the budget tree.

#include "StructureListWindow.h"

#include <QPoint>

class ChapitresData;

// The data a chapter dragged from the list carries: its number and its type,
// separated by a tab. The drop target may also read the source grid's current row.
inline constexpr char kChapitreMimeType[] = "application/x-vek-chapitre";

class TfrmSelectChapitre : public StructureListWindow
{
    Q_OBJECT
public:
    explicit TfrmSelectChapitre(TdmMain &dm, QWidget *parent = nullptr);

    void Add() override;
    void Delete() override;
    void Modify() override;
    void View() override;
    void Print() override;
    void Preview() override;

    ChapitresData &Data() const;

private:
    void MavoDBGrid1MouseDown(Qt::MouseButton button, QPoint pos);
    void MavoDBGrid1MouseMove(Qt::MouseButtons buttons, QPoint pos);
    void MavoDBGrid1MouseUp();
    void StartDrag();

    QPoint FPressPos;
    bool FPressed = false;
    bool FDoubleClick = false;
};

// Registers the chapter and chart-of-accounts windows with the main window's
// commands; the program calls it once the main data module exists.
void RegisterStructureWindows(TdmMain &dm);
