#pragma once
// The data module of the public procurement headings.

#include <QObject>

class TdmMain;

class TdmSelectRubriqueMarche : public QObject
{
    Q_OBJECT
public:
    explicit TdmSelectRubriqueMarche(TdmMain &dm, QObject *owner = nullptr);
    ~TdmSelectRubriqueMarche() override;

private:
    TdmMain &FdmMain;
};
