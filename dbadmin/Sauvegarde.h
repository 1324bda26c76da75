#pragma once
// The backup dialog: where the image goes (for a remote server, the default
// folder of the database's images, made when missing), a description of at
// most 40 characters, and the backup itself, which says how it ended.

#include <QDialog>
#include <memory>

class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class TBoutonAide;
class TBoutonFermer;

namespace Ostrel {

class TdmMain;
class TdmSauvRest;

class TfrmSauvegarde : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 20;
    static constexpr int kLongueurDescription = 40;

    // VekError when the history cannot be reached.
    explicit TfrmSauvegarde(TdmMain &dm, QWidget *parent = nullptr);
    ~TfrmSauvegarde() override;

    QLabel *lbMessage;
    QLineEdit *edRepertoire;
    QPushButton *btParcourir;
    QLineEdit *edComments;
    QLabel *labStatus;
    QPushButton *btSauvegarder;
    TBoutonFermer *btFermer;
    TBoutonAide *btAide;

private:
    void edRepertoireChange();
    void btSauvegarderClick();

    std::unique_ptr<TdmSauvRest> FdmSauvRest;
};

// The database's default folder of images on a remote server, as a Windows path.
QString DossierParDefaut(const QString &base);
// The host folder a folder field names: a Windows path ("C:\...", "\\serveur\...")
// through the drive table, any other as it is; empty for a blank field.
QString DossierDuChamp(const QString &champ);
// The browse button of a folder field: the folder chosen replaces the field's.
void ParcourirDossier(QLineEdit *champ);

// What the backup and restore dialogs share: the message, the folder of the
// images with its browse button, what is particular to the dialog, the status
// in bold, and the dialog's action with Fermer and Aide.
struct CadreImage
{
    QLabel *message;
    QLineEdit *dossier;
    QPushButton *parcourir;
    QLabel *statut;
    QPushButton *action;
    TBoutonFermer *fermer;
    TBoutonAide *aide;
};
CadreImage ConstruitCadreImage(QDialog *dialogue, const QString &message, QPushButton *action, QLayout *particulier);

} // namespace Ostrel
