#pragma once
// The label of a sub-category lodged or fed outside the establishment, with
// the code of the establishment that does it. OK is enabled only for a label
// and a valid establishment code, and refuses the working establishment.

#include "SS_Cat_Libelle.h"

class TfrmSS_Cat_Lib_Etab : public TfrmSS_Cat_Libelle
{
    Q_OBJECT
public:
    TfrmSS_Cat_Lib_Etab(int Mode, const QString &Libelle, const QString &Etablissement, QWidget *parent = nullptr);

    QString Etablissement() const;

    QLineEdit *edEtab = nullptr;

protected:
    void MajOK() override;
    bool Accepte() override;
};

// Shows the dialog modally: its modal result. OK runs `Ecrit` with both texts
// and closes only once it answers true; both are then returned.
int ShowSS_Cat_Lib_Etab(int Mode, QString &Libelle, QString &Etablissement, QWidget *parent = nullptr,
                        const TEcritureSousCategorie &Ecrit = {});
