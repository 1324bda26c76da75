#pragma once
// The chart-of-accounts list window "Plan comptable": the accounts of the
// fiscal year for the working establishment's chart type, shared by every
// establishment of that type; created, modified, shown and deleted through
// the account dialog, printed as "Nomenclature des comptes".

#include "StructureListWindow.h"

class PlanComptesData;

class TfrmSelectPlan : public StructureListWindow
{
    Q_OBJECT
public:
    explicit TfrmSelectPlan(TdmMain &dm, QWidget *parent = nullptr);

    void Add() override;
    void Delete() override;
    void Modify() override;
    void View() override;
    void Print() override;
    void Preview() override;

    PlanComptesData &Data() const;
};
