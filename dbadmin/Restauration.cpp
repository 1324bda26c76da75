/*
 * Shows the backup images of a folder and restores the chosen one over the current database.
 * Typing a folder or selecting an image leads to Rafraichit(), which fills the list when the
 * folder changes and decides whether the restore button is enabled. FImages and the list widget
 * are kept in the same order, so the row selected is the index of the image to restore.
 * btRestaurerClick() asks for confirmation, waits until no other user is connected, and closes the
 * dialog once a restore has succeeded or failed.
 */
#include "Restauration.h"

#include "HelpTopic.h"
#include "MessageVek.h"
#include "Sauvegarde.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"
#include "VekError.h"
#include "WaitCursor.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace Ostrel {

namespace {

const QString kEchec = QStringLiteral("ECHEC ! La base n'est pas correctement restaurée");

} // namespace

TfrmRestauration::TfrmRestauration(TdmMain &dm, QWidget *parent)
    : QDialog(parent), FdmMain(dm),
      FdmSauvRest(std::make_unique<TdmSauvRest>(TdmSauvRest::ContexteBaseCourante(dm), true))
{
    setObjectName(QStringLiteral("frmRestauration"));
    setWindowTitle(QStringLiteral("Restauration de la base de données"));
    setProperty(kHelpContextProperty, kHelpContext);
    // A current database is required: the pointer is used without a test, and the caller has to
    // make sure one is chosen.
    const TListBase &base = *dm.BaseCourante;

    lbImages = new QListWidget(this);
    lbImages->setObjectName(QStringLiteral("lbImages"));
    auto *liste = new QVBoxLayout;
    liste->addWidget(new QLabel(QStringLiteral("Sélectionnez une image de sauvegarde et lancez la restauration :"), this));
    liste->addWidget(lbImages, 1);
    const CadreImage cadre = ConstruitCadreImage(
        this, QStringLiteral("Vous allez restaurer la base \"%1\".").arg(base.Desc),
        new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Restaurer"), this), liste);
    lbMessage = cadre.message;
    edRepertoire = cadre.dossier;
    btParcourir = cadre.parcourir;
    labStatus = cadre.statut;
    btRestaurer = cadre.action;
    btFermer = cadre.fermer;
    btAide = cadre.aide;
    resize(480, 360);

    // Connected before the folder is set below: setText() then fills the list through textChanged,
    // which is why only the other branch calls Rafraichit() itself.
    connect(edRepertoire, &QLineEdit::textChanged, this, &TfrmRestauration::Rafraichit);
    connect(lbImages, &QListWidget::itemSelectionChanged, this, &TfrmRestauration::Rafraichit);
    connect(btRestaurer, &QPushButton::clicked, this, &TfrmRestauration::btRestaurerClick);

    // On a remote server the images are looked for in the database's own folder.
    if (dm.IsServeurDistant())
        edRepertoire->setText(DossierParDefaut(base.Base));
    else
        Rafraichit();
}

TfrmRestauration::~TfrmRestauration() = default;

void TfrmRestauration::Rafraichit()
{
    const QString dossier = DossierDuChamp(edRepertoire->text());
    const bool existe = !dossier.isEmpty() && QFileInfo(dossier).isDir();
    // The folder is read again only when it differs from the last one. This function also runs at
    // each change of selection, and refilling the list then would wipe the selection just made.
    if (dossier != FDernierDossier) {
        FDernierDossier = dossier;
        if (existe) {
            RemplitListe(dossier);
        } else {
            lbImages->clear();
            FImages.clear();
        }
    }
    btRestaurer->setEnabled(existe && lbImages->count() > 0 && !lbImages->selectedItems().isEmpty());
    labStatus->clear();
}

void TfrmRestauration::RemplitListe(const QString &dossier)
{
    WaitCursor sablier;
    // Without the blocker, clearing and filling the list could emit selection changes that call
    // Rafraichit() again in the middle of the work.
    const QSignalBlocker bloque(lbImages);
    lbImages->clear();
    FImages.clear();
    // Hidden files are left out, as a hidden image never was listed.
    for (const QFileInfo &fichier : QDir(dossier).entryInfoList({QStringLiteral("*.mbk")}, QDir::Files | QDir::Readable)) {
        TSauvInfos infos;
        // A file that ListeImages() does not accept is left out of both the list and FImages, so
        // their ranks stay equal.
        if (!FdmSauvRest->ListeImages(fichier.absoluteFilePath(), infos))
            continue;
        // Newest first; an image of the same date after those already listed.
        const auto position = std::find_if(FImages.begin(), FImages.end(),
                                           [&](const TSauvInfos &autre) { return autre.Date < infos.Date; });
        // Taken before the insertion, which makes the iterator invalid, and used for both lists.
        // With images of the 12th, 10th and 10th, one of the 11th gets rank 1 and another of the
        // 10th rank 3, the end.
        const int rang = int(position - FImages.begin());
        QString texte = infos.Date.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        if (!infos.Description.isEmpty())
            texte += QStringLiteral(" - ") + infos.Description;
        FImages.insert(position, infos);
        lbImages->insertItem(rang, texte);
    }
}

void TfrmRestauration::btRestaurerClick()
{
    // The row is -1 when the list has no current item.
    const int rang = lbImages->currentRow();
    if (rang < 0 || rang >= int(FImages.size()))
        return;
    if (MessageDlgVek(QStringLiteral("Attention, \r\n\r\ncette opération va écraser les informations\r\n"
                                     "actuelles de la base de données.\r\n\r\nConfirmez-vous cette opération ?"),
                      mkConfirmation, mbYes | mbNo, 0, mbNo)
        != mrYes)
        return;
    // Stays disabled during the work; the last line enables it again when the user gives up
    // waiting or the image file is no longer there.
    btRestaurer->setEnabled(false);
    const QString image = FImages[size_t(rang)].Chemin;
    if (QFileInfo(image).isFile()) {
        try {
            for (;;) {
                bool seul = false;
                {
                    WaitCursor sablier;
                    seul = FdmMain.JeSuisSeul();
                    if (seul) {
                        labStatus->setText(QStringLiteral("Restauration en cours. Veuillez patienter..."));
                        // Draws the text at once; clear of this call it would wait for the event
                        // loop, which does not run before the restore returns.
                        labStatus->repaint();
                        // Set before the call, so that a restore that throws half-way still counts
                        // as launched and the caller looks again at whether the database exists.
                        FRestaurationLancee = true;
                        FdmSauvRest->Restauration(image, true);
                        labStatus->setText(QStringLiteral("Restauration terminée"));
                    }
                }
                if (seul) {
                    MessageDlgVek(QStringLiteral("Restauration terminée."), mkInformation, mbOK);
                    accept();
                    return;
                }
                if (MessageDlgVek(QStringLiteral("D'autres utilisateurs travaillent sur la même base.\r\n"), mkWarning,
                                  mbRetry | mbCancel)
                    != mrRetry)
                    break;
            }
        } catch (const VekError &) {
            // The dialog closes after a failure too; accept() therefore does not mean success.
            labStatus->setText(kEchec);
            MessageDlgVek(kEchec + u'.', mkError, mbOK);
            accept();
            return;
        }
    }
    btRestaurer->setEnabled(true);
}

// The dialog's own result is not used, as it is the same after success and failure; the answer is
// whether a restore was started at all.
bool AfficheRestauration(TdmMain &dm, QWidget *parent)
{
    TfrmRestauration dialogue(dm, parent);
    dialogue.exec();
    return dialogue.RestaurationLancee();
}

} // namespace Ostrel
