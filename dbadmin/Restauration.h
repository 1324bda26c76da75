#pragma once
// The restore dialog: the images of the chosen database found in a folder,
// newest first, and the restore of the one selected once the user confirms and
// no one else works on the database. Any image that is not a valid image of
// that database is left out of the list.

#include "UdmSauvRest.h"

#include <QDialog>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TBoutonAide;
class TBoutonFermer;

namespace Ostrel {

class TdmMain;

class TfrmRestauration : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 30;

    // VekError when the history cannot be reached.
    explicit TfrmRestauration(TdmMain &dm, QWidget *parent = nullptr);
    ~TfrmRestauration() override;

    // True once a restore was run, whatever its outcome.
    bool RestaurationLancee() const { return FRestaurationLancee; }
    // The images listed, in the list's order.
    const std::vector<TSauvInfos> &Images() const { return FImages; }

    QLabel *lbMessage;
    QLineEdit *edRepertoire;
    QPushButton *btParcourir;
    QListWidget *lbImages;
    QLabel *labStatus;
    QPushButton *btRestaurer;
    TBoutonFermer *btFermer;
    TBoutonAide *btAide;

private:
    void Rafraichit();
    void RemplitListe(const QString &dossier);
    void btRestaurerClick();

    TdmMain &FdmMain;
    std::unique_ptr<TdmSauvRest> FdmSauvRest;
    std::vector<TSauvInfos> FImages;
    QString FDernierDossier;
    bool FRestaurationLancee = false;
};

// The restore dialog after the protected access; true when a restore was run.
bool AfficheRestauration(TdmMain &dm, QWidget *parent);

} // namespace Ostrel
