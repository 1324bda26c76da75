#pragma once
// The choice of documents before the board, "Impression/Aperçu des documents
// officiels": the budget's general pieces (optionally through the reserves),
// piece B4 of the boarding service, piece B7, piece B14, or the readiness
// report for the board.

#include <QDialog>

class QCheckBox;
class QLabel;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TRadioGroup;

class TfrmPreviewDocuments : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 190;

    // The boarding-service item is enabled with GereSAH, the shared-charges
    // item with SupportImmobilier.
    TfrmPreviewDocuments(bool GereSAH, bool SupportImmobilier, QWidget *parent = nullptr);

    // What OK answers for the choice made: 0, 10, 20, 30 by position, 99 for
    // the readiness report, 100 for the general pieces with the reserves.
    int Choix() const;
    // The description of an item; "Pas de description." for none.
    static QString Description(int item);

    TRadioGroup *rgList;
    QLabel *stDescription;
    QCheckBox *cbReserve;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BtHelp;

private:
    void MajChoix();
};

// Shows the choice modally: its answer on OK, -1 otherwise.
int ShowPreviewDocuments(bool GereSAH, bool SupportImmobilier);
