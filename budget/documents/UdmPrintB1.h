#pragma once
// The data module of the official budget pieces and of the board's DBF extraction.

#include <QObject>

class Report;
class TdmMain;

class TdmPrintB1 : public QObject
{
    Q_OBJECT
public:
    explicit TdmPrintB1(TdmMain &dm, QObject *owner = nullptr);
    ~TdmPrintB1() override;

    // A board batch sends every piece to the printer chosen once. Restore
    // false: the report prints without its dialog on the master's printer setup,
    // keeping its own document name. Restore true: its print dialog is
    // back, the rest unchanged (the master is not used and may be null).
    static void SharePrinterSetup(Report &report, const Report *master, bool restore);

private:
    TdmMain &FdmMain;
};
