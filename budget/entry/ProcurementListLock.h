#pragma once
// While a procurement list window (forecast or headings) is open, the working
// establishment's parameters cannot be opened from the main window: each
// window holds one lock from its creation to its destruction, counted in
// NbFenetresEPCP, and the main window's menu rules read that count. The
// window gives it back when it closes, or when it is freed without closing.

class ProcurementListLock
{
public:
    ProcurementListLock();
    ~ProcurementListLock() { Release(); }
    ProcurementListLock(const ProcurementListLock &) = delete;
    ProcurementListLock &operator=(const ProcurementListLock &) = delete;

    // Once only; later calls do nothing.
    void Release();

private:
    bool FHeld = true;
};
