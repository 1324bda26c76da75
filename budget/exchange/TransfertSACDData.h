#pragma once
// The attached establishment's side of the exchange with its supporting
// establishment, without window: sending its budget (the entry, the board's
// and the authorities' modifications) and taking in the answers (the
// agreements, which replace its lines of the year, and the results).
//
// Guarantees: a reception checks every received file before it writes, and
// writes all or nothing, its status included; a refused file or a failing
// step leaves every table and status as they were. A transfer writes its zip
// whole or keeps the earlier one. Each failure is shown and logged in French
// where it happens; the completion message is shown only for a success.

#include <QString>
#include <QStringList>
#include <functional>

class QProgressBar;
class TdmMain;
class TdmTransfert;

class TransfertSACDData
{
public:
    TransfertSACDData(TdmMain &dm, TdmTransfert &transfert);
    // The files of the last reception leave the work folder.
    ~TransfertSACDData();
    TransfertSACDData(const TransfertSACDData &) = delete;
    TransfertSACDData &operator=(const TransfertSACDData &) = delete;

    // The fiscal year in preparation, read when the wizard shows: the zip
    // names carry it.
    int Annee = 0;
    // Shows the running step's label and lets the window repaint; may be empty.
    std::function<void(const QString &)> Etape;
    QProgressBar *Progression = nullptr;

    // "Transfert saisie terminé.", "Réception accord saisie terminée.", ...
    static QString MessageFin(int Type);

    // Kind 1, 4 or 7 into the folder typed by the user (its subfolder named
    // after the establishment).
    bool EffectuerTransfert(int Type, const QString &Dossier);
    // Kind 2, 3, 5, 6 or 8 from that folder.
    bool EffectuerReception(int Type, const QString &Dossier);

private:
    bool EcritEnsemble(int Type, const QString &Travail);
    void PiecesSACD(int Type);
    bool DezipperReception(int Type, const QString &Source);
    bool RecoitAccord(int Type);
    bool RecoitResultat(int Type, const QString &Source);
    bool MajStatutTransfert(int Type);
    void Etape_(const QString &Texte);

    TdmMain &FdmMain;
    TdmTransfert &FTransfert;
    QString FTravail;
    QStringList FFichiersRecus;
};
