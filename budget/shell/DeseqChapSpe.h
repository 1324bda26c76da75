#pragma once
// The notice "Déséquilibre des Chapitres de Services Spéciaux": the
// special-service chapters whose expenses and receipts differ, shown for
// information before a documents command goes on (OK) or stops (cancel).

#include "DeseqNotice.h"

class TMavoDBGrid;
class TdmMain;

class TfrmDeseqChapSpe : public TDeseqNotice
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 191;

    // The grid shows dm.tqDesequiChapSpe as it stands when the notice shows.
    explicit TfrmDeseqChapSpe(TdmMain &dm, QWidget *parent = nullptr);

    TMavoDBGrid *DBGDeseqChapSpe;
};
