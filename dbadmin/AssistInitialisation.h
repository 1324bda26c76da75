#pragma once
// The initialisation wizard: makes a database that does not exist yet from the
// initial image its installation gives, without history nor protected access,
// and says on its last page whether it worked.

#include "ModeleAssistant.h"

class QLabel;

namespace Ostrel {

class TdmMain;
class TMainForm;

class TfrmAssistInitialisation : public TfrmModeleAssistant
{
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("Assistant d'initialisation de la base");

    TfrmAssistInitialisation(TdmMain &dm, TMainForm &mainForm, QWidget *parent = nullptr);

    bool Reussi() const { return FReussi; }

    QLabel *labResultat;
    QLabel *labConseil;

protected:
    void PageAffichee(int page) override;
    bool PageValide(int page) override;
    void Executer() override;

private:
    TdmMain &FdmMain;
    TMainForm &FMainForm;
    bool FReussi = false;
};

} // namespace Ostrel
