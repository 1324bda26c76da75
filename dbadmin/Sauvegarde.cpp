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
    return QStringLiteral("C:\\Vudurid\\Svg\\") + base;
}

QString DossierDuChamp(const QString &champ)
{
    const QString texte = champ.trimmed();
    if (texte.isEmpty())
        return {};
    const bool windows = (texte.size() >= 2 && texte[1] == u':') || texte.startsWith(QLatin1String("\\\\"));
    return windows ? WindowsPath::resolve(texte) : QDir::cleanPath(texte);
}

void ParcourirDossier(QLineEdit *champ)
{
    TFolderDialog dialog(champ);
    dialog.SetDirectory(DossierDuChamp(champ->text()));
    if (dialog.Execute())
        champ->setText(dialog.Directory());
}

TfrmSauvegarde::TfrmSauvegarde(TdmMain &dm, QWidget *parent)
    : QDialog(parent), FdmSauvRest(std::make_unique<TdmSauvRest>(TdmSauvRest::ContexteBaseCourante(dm), true))
{
    setObjectName(QStringLiteral("frmSauvegarde"));
    setWindowTitle(QStringLiteral("Sauvegarde de la base de données"));
    setProperty(kHelpContextProperty, kHelpContext);
    const TListBase &base = *dm.BaseCourante;

    lbMessage = new QLabel(QStringLiteral("Vous allez sauvegarder la base \"%1\".").arg(base.Desc), this);
    edRepertoire = new QLineEdit(this);
    edRepertoire->setObjectName(QStringLiteral("edRepertoire"));
    btParcourir = new QPushButton(QStringLiteral("Parcourir"), this);
    edComments = new QLineEdit(this);
    edComments->setObjectName(QStringLiteral("edComments"));
    edComments->setMaxLength(kLongueurDescription);
    labStatus = new QLabel(this);
    QFont gras = labStatus->font();
    gras.setBold(true);
    labStatus->setFont(gras);
    btSauvegarder = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Sauvegarder"), this);
    btSauvegarder->setDefault(true);
    btFermer = new TBoutonFermer(this);
    btAide = new TBoutonAide(this);

    auto *dossier = new QHBoxLayout;
    dossier->addWidget(edRepertoire, 1);
    dossier->addWidget(btParcourir);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btSauvegarder);
    boutons->addWidget(btFermer);
    boutons->addWidget(btAide);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbMessage);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("Emplacement du fichier de sauvegarde :"), this));
    layout->addLayout(dossier);
    layout->addWidget(new QLabel(QStringLiteral("Description de la sauvegarde :"), this));
    layout->addWidget(edComments);
    layout->addWidget(labStatus);
    layout->addLayout(boutons);
    resize(480, sizeHint().height());

    connect(edRepertoire, &QLineEdit::textChanged, this, &TfrmSauvegarde::edRepertoireChange);
    connect(btParcourir, &QPushButton::clicked, this, &TfrmSauvegarde::btParcourirClick);
    connect(btSauvegarder, &QPushButton::clicked, this, &TfrmSauvegarde::btSauvegarderClick);

    // On a remote server the images go to the database's own folder, made here.
    if (dm.IsServeurDistant()) {
        QDir().mkpath(DossierDuChamp(DossierParDefaut(base.Base)));
        edRepertoire->setText(DossierParDefaut(base.Base));
    }
    edRepertoireChange();
}

TfrmSauvegarde::~TfrmSauvegarde() = default;

void TfrmSauvegarde::edRepertoireChange()
{
    const QString dossier = DossierDuChamp(edRepertoire->text());
    btSauvegarder->setEnabled(!dossier.isEmpty() && QFileInfo(dossier).isDir());
    labStatus->clear();
}

void TfrmSauvegarde::btParcourirClick()
{
    ParcourirDossier(edRepertoire);
}

void TfrmSauvegarde::btSauvegarderClick()
{
    btSauvegarder->setEnabled(false);
    const QString dossier = DossierDuChamp(edRepertoire->text());
    if (QFileInfo(dossier).isDir()) {
        WaitCursor sablier;
        labStatus->setText(QStringLiteral("Sauvegarde en cours. Veuillez patienter..."));
        labStatus->repaint();
        try {
            FdmSauvRest->Sauvegarde(dossier, edComments->text().trimmed());
            labStatus->setText(QStringLiteral("Sauvegarde effectuée"));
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
