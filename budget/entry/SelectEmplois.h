#pragma once
// The staff summary window "Saisie de l'état récapitulatif des emplois": the
// working establishment's posts, created (one after another while the user
// ends each dialog with Appliquer), modified, shown and deleted through the
// post dialog, and printed as piece B14.

#include "Select.h"

class RecapEmploisData;
class TdmMain;

class TfrmSelectEmplois : public TfrmSelect
{
    Q_OBJECT
public:
    explicit TfrmSelectEmplois(TdmMain &dm, QWidget *parent = nullptr);
    ~TfrmSelectEmplois() override;

    void Add() override;
    void Delete() override;
    void Modify() override;
    void View() override;
    void Print() override;
    void Preview() override;
    void RefreshData() override;

    RecapEmploisData &Data() const { return *FData; }

    bool AjoutEnChaine = false;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void SetupGrid();
    void DataChange();
    void EdatteindreChange(const QString &text);
    // Piece B14 on the printer (0) or the screen (1), then the list read again.
    void PrintPieceB14(int destination);

    TdmMain &FdmMain;
    RecapEmploisData *FData;
};

// Registers the staff summary window with the main window's commands.
void RegisterRecapEmploisWindow(TdmMain &dm);
