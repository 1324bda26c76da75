#pragma once
// The procurement forecast window "Commande publique": the working
// establishment's forecast rows, all of them or those of one category,
// heading or procedure, in one of three orders; created one after another
// while the user ends each dialog with Appliquer, modified one after another
// with Suivant, shown and deleted through the forecast dialog; previewed as
// the forecast report under the list's selection and sort. Rows are changed
// only while the establishment's budget may be entered; while the window is
// open the establishment's parameters cannot be opened.

#include "ProcurementListLock.h"
#include "StructureListWindow.h"
#include "udmSelectCommPub.h"

class TfrmSelectCommandePublique : public StructureListWindow
{
    Q_OBJECT
public:
    TfrmSelectCommandePublique(TdmMain &dm, TdmSelectCommPuB &data, QWidget *parent = nullptr);

    void Add() override;
    void Delete() override;
    void Modify() override;
    void View() override;
    void Print() override;
    void Preview() override;

    TdmSelectCommPuB &Data() const { return FData; }
    // The selection and the sort the list shows, as the report takes them.
    TFiltreEPCP Filtre() const { return FFiltre; }
    TTriEPCP Tri() const { return FTri; }

    bool AjoutEnChaine = false;
    bool ModifEnChaine = false;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Selectionne(int selection, const QString &key);
    // Reads the list again and stands on the row of that heading and procedure, if any.
    void RefreshAt(const QString &code, const QString &procedure);

    TdmSelectCommPuB &FData;
    TFiltreEPCP FFiltre;
    TTriEPCP FTri = TTriEPCP::Categorie;
    ProcurementListLock FLock;
};

// Registers the forecast window with the main window's commands.
void RegisterCommandePubliqueWindow(TdmMain &dm);
