#pragma once
// The notice "Déséquilibre des contributions internes": per chapter, what the
// establishment put on account 6588 and on account 7588, their totals and
// the difference, shown before a documents command goes on (OK) or stops.

#include "DeseqNotice.h"
#include "Montant.h"

class TMavoDBGrid;
class TNumberEdit;
class TdmMain;

class TfrmDeseqContribService : public TDeseqNotice
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 197;

    // The grid shows dm.tqDeseqContribServices as the caller opened it; the
    // totals are read here. Errors of the data layer propagate.
    explicit TfrmDeseqContribService(TdmMain &dm, QWidget *parent = nullptr);

    TMavoDBGrid *DBGDeseqContribServices;
    TNumberEdit *edTot6588, *edTot7588, *edDiff6588_7588;

private:
    static Montant TotalCompte(TdmMain &dm, const QString &compte);
};
