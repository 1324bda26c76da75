/*
 * Finds the drive whose parameter file an installation will use, and creates that file when there
 * is none. On the network, the dialog lists one entry for each file found, and ChoixUniteReseau
 * shows it only when there is something to choose or add. On the machine, ChoixDisqueLocal
 * examines the fixed disks without this dialog and records the answer in the registry. FParams
 * keeps the parameter objects while the list items only point to them, and FServeursSansFichier
 * decides whether a server may still be added.
 */
#include "FormSelectDriveParam.h"

#include "DialogLayout.h"
#include "DialogueInstallateur.h"
#include "DriveTable.h"
#include "FormSelectUnite.h"
#include "TypeInstall.h"
#include "UBoutonsVek.h"
#include "VekError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

QString TFormSelectDriveParam::ProgrammeCourant;

namespace {

QString DossierParam(const QString &drive)
{
    const QString file = CheminParam(drive);
    return file.left(file.lastIndexOf(u'\\'));
}

void CreeDossierParam(const QString &drive)
{
    // mkpath also succeeds when the folder already exists, so this can be called before every file
    // creation.
    const QString folder = DossierParam(drive);
    if (!QDir().mkpath(CheminHote(folder)))
        throw VekError(QStringLiteral("Impossible de créer le répertoire \r\n") + folder);
}

} // namespace

bool EstProgrammeInstalleur(const QString &programFile)
{
    // Without any separator both searches give -1, so mid starts at 0 and keeps the whole name.
    // "C:\Vek\Pindle.EXE" gives "Pindle.EXE", then "Pindle", which matches once folded.
    QString name = programFile.mid(qMax(programFile.lastIndexOf(u'/'), programFile.lastIndexOf(u'\\')) + 1);
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return MajSansAccent(name) == QLatin1String("PINDLE");
}

TFormSelectDriveParam::TFormSelectDriveParam(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Serveurs MySQL disponibles"));
    PrepareDialogue(this);
    LabelTitre = new QLabel(QStringLiteral("Avec quel serveur MySQL souhaitez-vous travailler ?"), this);
    ListBoxServer = new QListWidget(this);
    BitBtnAddServer = new QPushButton(QStringLiteral("Ajouter un serveur"), this);
    BtOK = new TBoutonOK(this);
    BtCancel = new TBoutonAnnuler(this);
    connect(ListBoxServer, &QListWidget::itemSelectionChanged, this, &TFormSelectDriveParam::ListBoxServerClick);
    connect(BitBtnAddServer, &QPushButton::clicked, this, &TFormSelectDriveParam::BitBtnAddServerClick);

    auto *corps = new QVBoxLayout;
    corps->addWidget(LabelTitre);
    corps->addWidget(ListBoxServer);
    auto *row = new QHBoxLayout;
    row->addWidget(ImageInformation(this), 0, Qt::AlignTop);
    row->addLayout(corps, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(row);
    main->addLayout(RightAlignedButtons({BitBtnAddServer, BtOK, BtCancel}));

    FParams.Recherche(&FServeursSansFichier);
    // Novell entries stay in FParams but are not offered, so the list count can be lower than
    // FParams.Count().
    for (int i = 0; i < FParams.Count(); ++i)
        if (FParams.Items(i)->HostPlateforme != QLatin1String(kPlateformeNovell))
            Liste(FParams.Items(i));
    // ChoixUniteReseau relies on this: with a single entry it reads Selection() without showing
    // the window.
    if (ListBoxServer->count() == 1)
        ListBoxServer->setCurrentRow(0);
    MajBoutons();
}

void TFormSelectDriveParam::Liste(TParamInstall *param)
{
    auto *item = new QListWidgetItem(MajSansAccent(param->HostIBServer) + QStringLiteral(" (") + param->HostPlateforme
                                         + u')',
                                     ListBoxServer);
    // The item borrows the pointer; the object must stay in FParams as long as the item is listed.
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(param)));
}

TParamInstall *TFormSelectDriveParam::Selection() const
{
    const QListWidgetItem *item = ListBoxServer->currentItem();
    // A list can have a current item that is not selected, so both are checked before the pointer
    // is used.
    return item && item->isSelected() ? static_cast<TParamInstall *>(item->data(Qt::UserRole).value<void *>()) : nullptr;
}

bool TFormSelectDriveParam::PeutAjouter() const
{
    const QString program = ProgrammeCourant.isEmpty() ? QCoreApplication::applicationFilePath() : ProgrammeCourant;
    // All three conditions are needed. The last one changes during the dialog, as AjouteServeur
    // takes servers off the list.
    return EstProgrammeInstalleur(program) && TypeInstall == tiServeur && !FServeursSansFichier.isEmpty();
}

void TFormSelectDriveParam::MajBoutons()
{
    BtOK->setEnabled(Selection() != nullptr);
    BitBtnAddServer->setVisible(PeutAjouter());
}

void TFormSelectDriveParam::ListBoxServerClick()
{
    MajBoutons();
}

void TFormSelectDriveParam::BitBtnAddServerClick()
{
    AjouteServeur();
}

// An existing file is kept as it is: only its host and platform are rewritten below.
bool TFormSelectDriveParam::CreeFichierVide(const QString &drive)
{
    try {
        CreeDossierParam(drive);
        QFile file(CheminHote(CheminParam(drive)));
        // NewOnly makes open fail instead of emptying a file that appears between the test and the
        // call. The file is closed when it goes out of scope and stays empty until AjouteServeur
        // writes it.
        if (!file.exists() && !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw VekError(QStringLiteral("Le fichier %1 ne peut pas être créé : %2.").arg(CheminParam(drive), file.errorString()));
    } catch (const VekError &error) {
        // The error stops here as a message, so AjouteServeur only has to test the result.
        MessageDlgVek(error.message() + QStringLiteral("\r\nVérifiez vos droits en écriture sur cette unité"), mkError, mbOK);
        return false;
    }
    return true;
}

void TFormSelectDriveParam::AjouteServeur()
{
    // Tested again because ChoixUniteReseau and the button both lead here.
    if (!PeutAjouter())
        return;
    const THoteServeur server = SelectionServeur(&FServeursSansFichier);
    if (server.Host.isEmpty())
        return;
    const QString drive = SelectionUnite(
        QStringLiteral("Veuillez indiquer l'unité réseau du serveur %1 où le programme pourra enregistrer les paramètres "
                       "pour ce type d'installation.").arg(server.Host),
        DriveTable::DriveRemote, server.Host);
    if (drive.isEmpty() || !CreeFichierVide(drive))
        return;
    auto param = std::make_unique<TParamInstall>();
    // The file is read first, so that settings already in it survive when the host and platform
    // are replaced. The lambda runs only if that reading succeeds, and ecrit is true only if the
    // writing does too.
    const bool ecrit = param->LitDepuisUnite(drive) && [&] {
        param->HostIBServer = server.Host;
        param->HostPlateforme = server.Plateforme;
        return param->EcritFichier();
    }();
    if (ecrit) {
        // The item receives the raw pointer just before FParams takes the object over; release()
        // does not move it, so the pointer stays good.
        Liste(param.get());
        FParams.Add(param.release());
    }
    FServeursSansFichier.removeAll(MajSansAccent(server.Host));
    // Liste appends, so the new server is the last row. Selecting it makes Selection() return it
    // to ChoixUniteReseau.
    if (ecrit)
        ListBoxServer->setCurrentRow(ListBoxServer->count() - 1);
    // Needed after the removal: once no server without a file is left, the add button disappears.
    MajBoutons();
}

namespace {

QString LecteurDuFichier(const TParamInstall *param)
{
    // No selection gives an empty drive, which is also the answer when adding a server is
    // cancelled.
    return param ? LecteurDe(param->FileName) : QString();
}

} // namespace

QString ChoixUniteReseau()
{
    try {
        TFormSelectDriveParam form;
        // Two facts decide what follows: how many files are listed and whether some server has
        // none. Nothing listed ends in a message or goes straight to adding a server; one file
        // with nothing to add is taken as it is; otherwise the user chooses.
        const int listed = form.ListBoxServer->count();
        const bool sansFichier = !form.ServeursSansFichier().isEmpty();
        if (listed == 0 && !sansFichier) {
            MessageDlgVek(QStringLiteral("Votre poste n'a accès à aucune unité réseau !"), mkInformation, mbOK);
            return {};
        }
        if (listed == 0 && !form.PeutAjouter()) {
            MessageDlgVek(QStringLiteral("Aucun fichier de paramètres valide n'a été trouvé sur le réseau"), mkInformation,
                          mbOK);
            return {};
        }
        if (listed == 0) {
            form.AjouteServeur();
            return LecteurDuFichier(form.Selection());
        }
        // For example, one listed file and two servers without a file still give an immediate
        // answer when the program is not the installer, since adding is then not allowed.
        if (listed == 1 && (!sansFichier || !form.PeutAjouter()))
            return LecteurDuFichier(form.Selection());
        if (form.exec() == mrCancel)
            return {};
        return LecteurDuFichier(form.Selection());
    } catch (const VekError &error) {
        MessageDlgVek(error.message(), mkError, mbOK);
        return {};
    }
}

QString ChoixDisqueLocal()
{
    QStringList disks;
    ListeLecteurs(disks, DriveTable::DriveFixed);
    if (disks.isEmpty())
        throw VekError(QStringLiteral("Aucune unité locale n'est disponible sur ce poste"));
    QStringList kept;
    for (qsizetype i = disks.size() - 1; i >= 0; --i) {
        TParamInstall param;
        // A file counts only if it exists, can be read and names no server; one that carries a
        // server name is not taken as this machine's own.
        if (ExisteParam(disks.at(i)) && param.LitDepuisUnite(disks.at(i)) && EstVide(param.HostIBServer))
            kept << disks.at(i);
    }
    if (kept.size() > 1)
        throw VekError(QStringLiteral("Plusieurs fichiers de paramètres valides ont été trouvés sur ce poste"));
    // value(0) gives an empty string when nothing was kept, which leads to the choice of a disk
    // below.
    QString disk = kept.value(0);
    if (disk.isEmpty()) {
        disk = disks.size() == 1
            ? disks.first()
            : SelectionUnite(QStringLiteral("Veuillez indiquer le disque local où le programme pourra enregistrer les "
                                            "paramètres pour ce type d'installation."),
                             DriveTable::DriveFixed);
        if (disk.isEmpty())
            throw VekError(QStringLiteral("Aucun disque local n'a été sélectionné"));
        CreeDossierParam(disk);
        // A file already present is not overwritten; a new one is written with the Windows
        // platform and no server name, so the search above will accept it next time.
        if (!QFile::exists(CheminHote(CheminParam(disk)))) {
            TParamInstall param;
            param.HostPlateforme = QString::fromLatin1(kPlateformeWindows);
            if (!param.EcritFichier(CheminParam(disk)))
                throw VekError(param.Message);
        }
    }
    const TRegParamDrive registry(DriveTable::DriveFixed);
    // The registry is written only when it holds another disk.
    if (registry.Lit() != disk)
        registry.Ecrit(disk);
    return disk;
}

QString ChoixUniteParam(int driveType)
{
    return driveType == DriveTable::DriveRemote ? ChoixUniteReseau() : ChoixDisqueLocal();
}
