#pragma once
// The management-code list window "Codes de gestion": the working
// establishment's codes, created, modified, shown and deleted through the
// management-code dialog, and printed as "Liste des codes de gestion".

#include "StructureListWindow.h"

class CodesGestionData;

class TfrmSelectCodeGestion : public StructureListWindow
{
    Q_OBJECT
public:
    explicit TfrmSelectCodeGestion(TdmMain &dm, QWidget *parent = nullptr);

    void Add() override;
    void Delete() override;
    void Modify() override;
    void View() override;
    void Print() override;
    void Preview() override;

    CodesGestionData &Data() const;

    // The code to go to after a deletion.
    QString CodeSuivant;
};

// Registers the management-code window with the main window's commands.
void RegisterCodeGestionWindow(TdmMain &dm);
