/*
 * Builds the backup dialog and the frame of widgets it shares with the restore dialog. Whatever is
 * typed or browsed in the folder field passes through DossierDuChamp before it reaches the file
 * system, and the action button is enabled only while that result is an existing folder. A click
 * resolves the field once more, runs the backup through TdmSauvRest, then closes the dialog on
 * success or leaves it open for another try.
 */
#include "Sauvegarde.h"

#include "ButtonGlyphs.h"
#include "FoldrDlg.h"
#include "HelpTopic.h"
#include "MessageVek.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"
#include "UdmSauvRest.h"
#include "VekError.h"
#include "WaitCursor.h"
#include "WindowsPath.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace Ostrel {

QString DossierParDefaut(const QString &base)
{
    // The name is appended unchanged and the result is still a Windows path, so it has to go
    // through DossierDuChamp before any file call.
    return QStringLiteral("C:\\Vudurid\\Svg\\") + base;
}

QString DossierDuChamp(const QString &champ)
{
    const QString texte = champ.trimmed();
    if (texte.isEmpty())
        return {};
    // A colon in second place or two leading backslashes mark a Windows path: "D:\svg" is
    // resolved, while "/srv/svg/../img" is merely cleaned to "/srv/img". The size test guards
    // texte[1] for a one-character field.
    const bool windows = (texte.size() >= 2 && texte[1] == u':') || texte.startsWith(QLatin1String("\\\\"));
    return windows ? WindowsPath::resolve(texte) : QDir::cleanPath(texte);
}

void ParcourirDossier(QLineEdit *champ)
{
    // Cancelling leaves the field as it was; a chosen folder goes in by setText, so the field's
    // textChanged handlers run as if it had been typed.
    TFolderDialog dialog(champ);
    dialog.SetDirectory(DossierDuChamp(champ->text()));
    if (dialog.Execute())
        champ->setText(dialog.Directory());
}

CadreImage ConstruitCadreImage(QDialog *dialogue, const QString &message, QPushButton *action, QLayout *particulier)
{
    // The initialisers follow the member order of CadreImage, so reordering that struct means
    // reordering these too.
    CadreImage cadre{new QLabel(message, dialogue), new QLineEdit(dialogue), new QPushButton(QStringLiteral("Parcourir"), dialogue),
                     new QLabel(dialogue), action, new TBoutonFermer(dialogue), new TBoutonAide(dialogue)};
    cadre.dossier->setObjectName(QStringLiteral("edRepertoire"));
    QFont gras = cadre.statut->font();
    gras.setBold(true);
    cadre.statut->setFont(gras);
    action->setDefault(true);
    // The lambda captures the field's pointer and not the frame, which is a local that is gone
    // when the click comes.
    QObject::connect(cadre.parcourir, &QPushButton::clicked, dialogue, [champ = cadre.dossier] { ParcourirDossier(champ); });

    auto *dossier = new QHBoxLayout;
    dossier->addWidget(cadre.dossier, 1);
    dossier->addWidget(cadre.parcourir);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    // The casts give the list a single element type, without which the loop would not compile.
    for (QPushButton *bouton : {action, static_cast<QPushButton *>(cadre.fermer), static_cast<QPushButton *>(cadre.aide)})
        boutons->addWidget(bouton);
    auto *layout = new QVBoxLayout(dialogue);
    layout->addWidget(cadre.message);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("Emplacement du fichier de sauvegarde :"), dialogue));
    layout->addLayout(dossier);
    layout->addLayout(particulier, 1);
    layout->addWidget(cadre.statut);
    layout->addLayout(boutons);
    return cadre;
}

// The backup module is built in the initialiser list, so its exception leaves before any widget is
// made. BaseCourante is dereferenced below, so a database must have been chosen.
TfrmSauvegarde::TfrmSauvegarde(TdmMain &dm, QWidget *parent)
    : QDialog(parent), FdmSauvRest(std::make_unique<TdmSauvRest>(TdmSauvRest::ContexteBaseCourante(dm), true))
{
    setObjectName(QStringLiteral("frmSauvegarde"));
    setWindowTitle(QStringLiteral("Sauvegarde de la base de données"));
    setProperty(kHelpContextProperty, kHelpContext);
    const TListBase &base = *dm.BaseCourante;

    edComments = new QLineEdit(this);
    edComments->setObjectName(QStringLiteral("edComments"));
    edComments->setMaxLength(kLongueurDescription);
    auto *description = new QVBoxLayout;
    description->addWidget(new QLabel(QStringLiteral("Description de la sauvegarde :"), this));
    description->addWidget(edComments);
    description->addStretch();
    const CadreImage cadre = ConstruitCadreImage(
        this, QStringLiteral("Vous allez sauvegarder la base \"%1\".").arg(base.Desc),
        new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Sauvegarder"), this), description);
    lbMessage = cadre.message;
    edRepertoire = cadre.dossier;
    btParcourir = cadre.parcourir;
    labStatus = cadre.statut;
    btSauvegarder = cadre.action;
    btFermer = cadre.fermer;
    btAide = cadre.aide;
    resize(480, sizeHint().height());

    connect(edRepertoire, &QLineEdit::textChanged, this, &TfrmSauvegarde::edRepertoireChange);
    connect(btSauvegarder, &QPushButton::clicked, this, &TfrmSauvegarde::btSauvegarderClick);

    // On a remote server the images go to the database's own folder, made here.
    if (dm.IsServeurDistant()) {
        // The folder is made before the field is filled: setText triggers edRepertoireChange,
        // which enables the button only if the folder already exists.
        QDir().mkpath(DossierDuChamp(DossierParDefaut(base.Base)));
        edRepertoire->setText(DossierParDefaut(base.Base));
    }
    // Without a remote server the field was never changed, so this call sets the button's initial
    // state.
    edRepertoireChange();
}

// Defined here because the unique_ptr needs the complete TdmSauvRest, which the header only
// declares.
TfrmSauvegarde::~TfrmSauvegarde() = default;

void TfrmSauvegarde::edRepertoireChange()
{
    const QString dossier = DossierDuChamp(edRepertoire->text());
    btSauvegarder->setEnabled(!dossier.isEmpty() && QFileInfo(dossier).isDir());
    labStatus->clear();
}

void TfrmSauvegarde::btSauvegarderClick()
{
    // Disabled for the whole run so that a second click cannot start another backup.
    btSauvegarder->setEnabled(false);
    const QString dossier = DossierDuChamp(edRepertoire->text());
    // The folder may have gone since the last edit; then nothing is run and the button is enabled
    // again.
    if (QFileInfo(dossier).isDir()) {
        WaitCursor sablier;
        labStatus->setText(QStringLiteral("Sauvegarde en cours. Veuillez patienter..."));
        // Painted at once, since the call that follows holds up the event loop.
        labStatus->repaint();
        try {
            FdmSauvRest->Sauvegarde(dossier, edComments->text().trimmed());
            labStatus->setText(QStringLiteral("Sauvegarde effectuée"));
            // The normal cursor comes back before the message box, which would otherwise show
            // under the wait cursor.
            sablier.restore();
            MessageDlgVek(QStringLiteral("Sauvegarde effectuée."), mkInformation, mbOK);
            accept();
            return;
        } catch (const VekError &) {
            labStatus->setText(QStringLiteral("ECHEC ! La base n'est pas sauvegardée"));
            sablier.restore();
            MessageDlgVek(QStringLiteral("ECHEC ! La base n'est pas sauvegardée."), mkError, mbOK);
        }
    }
    btSauvegarder->setEnabled(true);
}

} // namespace Ostrel
