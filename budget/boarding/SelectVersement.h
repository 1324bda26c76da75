#pragma once
// "Versement Forfaitaire": the working establishment's flat-rate payments,
// one row per host, created, modified, viewed and deleted through the payment
// dialog, and the letter of the current host previewed or printed. While it
// is the active window the boarding-service entry cannot be opened.

#include "Select.h"
#include "SqlDataSet.h"
#include "UdmVersement.h"

class TdmMain;

class TfrmSelectVersement : public TfrmSelect
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 91;

    TfrmSelectVersement(TdmMain &dm, TdmVersement &versement, QWidget *parent = nullptr);
    ~TfrmSelectVersement() override;

    void Add() override;
    void Delete() override;
    void Modify() override;
    void View() override;
    void Print() override;
    void Preview() override;
    void RefreshData() override;

    void FormActivate() override;
    void FormDeactivate() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void SetupGrid();
    void DataChange();
    void EdatteindreChange(const QString &text);
    bool HasRow() const;
    TVersement Courant() const;

    TdmMain &FdmMain;
    TdmVersement &FVersement;
};

// Registers the window with the main window's commands.
void RegisterVersementWindow(TdmMain &dm, TdmVersement &versement);
