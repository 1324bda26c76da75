#pragma once
// The reserves window "Gestion des réserves": the working establishment's own
// reserve lines, created, modified, shown and deleted through the reserve
// dialog. While it is open the working establishment cannot change.
//
// Its closing is the next step of the documents workflow that opened it: the
// workflow hands the window a handler that runs first and may keep it open.
// Whatever the handler did, a window that closes gives the main window back
// its change of establishment and recomputes the menus.

#include "Select.h"

#include <functional>

class TdmReserve;

// Who closes the reserves window.
enum class TFermetureReserves {
    Utilisateur,   // its close box, its window menu, Ctrl+F4
    Programme,     // the main window closing every window, or the end of the program
};

class TfrmSelectReserve : public TfrmSelect
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 192;

    // False keeps the window open; at the end of the program the window
    // closes whatever the answer.
    using Fermeture = std::function<bool(TfrmSelectReserve &, TFermetureReserves)>;

    explicit TfrmSelectReserve(TdmReserve &dm, QWidget *parent = nullptr);
    ~TfrmSelectReserve() override;

    void Add() override;
    void Delete() override;
    void Modify() override;
    void View() override;
    void RefreshData() override;

    // Set by the documents workflow when it opens the window.
    void SetFermeture(Fermeture handler) { FFermeture = std::move(handler); }
    // The main window's change of establishment enabled again, and its menus recomputed.
    void RendChangementEtablissement();

    TdmReserve &Data() const { return FdmReserve; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void SetupGrid();
    void DataChange();
    void ElargitPourColonnes();
    void BloqueChangementEtablissement(bool bloque);
    // Closes the window, or the frame's sub-window that holds it.
    void FermeParProgramme();

    TdmReserve &FdmReserve;
    Fermeture FFermeture;
    bool FFinProgramme = false;
};

// Registers the reserves window with the main window's windows.
void RegisterReservesWindow(TdmReserve &dm);
