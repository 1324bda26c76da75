#pragma once
// The supporting establishment's side of the exchange with one of its
// attached establishments, without window: taking in the budget it sends (its
// lines of every year, reserves, working capital, totals, identity, chapters,
// accounts, codes and, for an establishment that is not one of this database,
// its procurement) and answering it (the agreements with the lines of the
// fiscal year, the board's and the authorities' results).
//
// Guarantees: every received file is checked (its fields, and that it is the
// selected establishment's) before anything is written; a reception replaces
// the pair's rows all or nothing, its status included. An agreement without
// any line is never sent. Each failure is shown and logged in French where it
// happens; the completion message is shown only for a success.

#include <QString>
#include <QStringList>
#include <functional>

class QProgressBar;
class TdmMain;
class TdmTransfert;

class TransfertSupportData
{
public:
    TransfertSupportData(TdmMain &dm, TdmTransfert &transfert);
    // The files of the last reception leave the work folder.
    ~TransfertSupportData();
    TransfertSupportData(const TransfertSupportData &) = delete;
    TransfertSupportData &operator=(const TransfertSupportData &) = delete;

    // The fiscal year in preparation, read when the wizard shows.
    int Annee = 0;
    std::function<void(const QString &)> Etape;
    QProgressBar *Progression = nullptr;

    static QString MessageFin(int Mode, int Type);

    // The answer of kind 2, 3, 5, 6 or 8 to EtabSACD, into the folder typed
    // by the user (its subfolder named after EtabSACD).
    bool EffectuerTransfert(int Type, const QString &Dossier, const QString &EtabSACD);
    // The set of kind 1, 4 or 7 from EtabSACD.
    bool EffectuerReception(int Type, const QString &Dossier, const QString &EtabSACD);

private:
    bool EnvoieLignes(int Type, const QString &Destination, const QString &EtabSACD);
    bool EnvoieResultat(int Type, const QString &Destination, const QString &EtabSACD);
    bool ControleEnsemble(int Type, const QString &EtabSACD);
    bool RecoitEnsemble(int Type, const QString &EtabSACD);
    bool RecoitFichier(int Etape, const QString &EtabSACD);
    bool RecoitIdentite(const QString &EtabSACD);
    bool MajStatutTransfert(int Type, const QString &EtabSACD);
    void Etape_(const QString &Texte);

    TdmMain &FdmMain;
    TdmTransfert &FTransfert;
    QString FTravail;
    QStringList FFichiersRecus;
};
