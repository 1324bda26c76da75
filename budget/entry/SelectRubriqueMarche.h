#pragma once
// The procurement headings window "Rubriques de Marchés": the working
// establishment's headings, all of them or those of one category, by category
// or by code; created, modified, shown and deleted through the heading
// dialog, and printed as they are listed. While it is open the
// establishment's parameters cannot be opened.

#include "ProcurementListLock.h"
#include "StructureListWindow.h"

class TdmSelectRubriqueMarche;

class TfrmselectRubriqueMarche : public StructureListWindow
{
    Q_OBJECT
public:
    TfrmselectRubriqueMarche(TdmMain &dm, TdmSelectRubriqueMarche &data, QWidget *parent = nullptr);

    void Add() override;
    void Delete() override;
    void Modify() override;
    void View() override;
    void Print() override;
    void Preview() override;

    TdmSelectRubriqueMarche &Data() const { return FData; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Reads the list again and stands on the first heading whose code begins with `code`.
    void RefreshAt(const QString &code);

    TdmSelectRubriqueMarche &FData;
    ProcurementListLock FLock;
};

// Registers the headings window with the main window's commands.
void RegisterRubriquesMarchesWindow(TdmMain &dm);
