#pragma once
// What the establishment parameters need of the boarding service to change
// its options: the boarding service registers these when it exists. Until
// then the options button says that the window is not available.

#include <QString>

#include <functional>

class QWidget;

// The options as the options window gives them, ready for SPUPDATESAH:
// flags 'O' or 'N'; the rate-or-amount choices 'S', 'G' or a blank.
struct TOptionsSAH
{
    QString CotFCSH = QStringLiteral("N");
    QString FCSHTxMtGlob = QStringLiteral(" ");
    QString PCPRI = QStringLiteral("N");
    QString PCPRITxMtGlob = QStringLiteral(" ");
    QString Internat = QStringLiteral("N");
    int NbMaitre = 0;
    QString Recept = QStringLiteral("N");
    QString Envoie = QStringLiteral("N");
    QString EnvTous = QStringLiteral("N");
    QString PCCPart = QStringLiteral("N");
    QString RepAch = QStringLiteral("N");
    QString PCRepAch = QStringLiteral("N");
    QString RepFou = QStringLiteral("N");
    QString PCRepFou = QStringLiteral("N");
};

namespace ProprietesSAHService {

struct Services
{
    // TdmSAH.IsSAHSaisi and TdmSAH.IsGenerationEffectuee, without message.
    std::function<bool()> IsSAHSaisi;
    std::function<bool()> IsGenerationEffectuee;
    // TfrmPropertySAH shown modally over parent: True and the options on OK.
    std::function<bool(QWidget *parent, TOptionsSAH &options)> EditeOptions;
    // TdmSAH.PurgeSAH with the restaurant chapter: 0 done; it shows and logs
    // its own failures.
    std::function<int(const QString &chapitreRestauration)> PurgeSAH;

    bool Complets() const { return IsSAHSaisi && IsGenerationEffectuee && EditeOptions && PurgeSAH; }
};

void Enregistre(Services services);
const Services &Courants();

} // namespace ProprietesSAHService
