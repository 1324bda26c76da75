/*
 * Edits the installation parameters: the drive of the parameter file, the establishment codes, the
 * drive of each application group and the MySQL administrator's password. Codes and group drives
 * are pending edits, held in the list widget and in the copy FGroupes until OkClick carries them
 * to FPrincipaux and writes the file. Moving the file and changing the password take effect at
 * once, so Annuler does not undo them. The password works on FSession, the rest on FPrincipaux.
 */
#include "FormParamInstall.h"

#include "CParamGroupe.h"
#include "FormParamLinux.h"
#include "FormSelectUnite.h"
#include "FrameCodeEts.h"
#include "MessageVek.h"
#include "ParamInstallFile.h"
#include "SaveFile.h"
#include "TypeInstall.h"
#include "UCompteMySQL.h"
#include "VekError.h"
#include "WindowFit.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The literals hold accented letters, so they are decoded explicitly as UTF-8.
QString str(const char *text) { return QString::fromUtf8(text); }

QLabel *Texte(const char *text, QWidget *parent)
{
    auto *label = new QLabel(str(text), parent);
    label->setWordWrap(true);
    return label;
}

// The folder of the parameter file and its key on a drive, as a host path.
QString DossierParam(const QString &drive)
{
    return CheminHote(DossierDe(CheminParam(drive)));
}

} // namespace

// Tells whether at least one zip file, hidden or not, lies at any depth under the installation
// folder of the drive. The search stops at the first match, and a folder that does not exist gives
// false. DeplacerClick refuses to move the parameter file when this is true.
bool ArchivesDInstallation(const QString &drive)
{
    const QString folder = CheminHote(drive + QStringLiteral("\\VudUrid\\QOB_Inst"));
    QDirIterator it(folder, {QStringLiteral("*.zip")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    return it.hasNext();
}

// Both parameter sets are kept as plain pointers, so they must outlive the dialog. The groups are
// copied before Remplit, which lists them from the copy; the widgets must exist by then, hence
// Construit in between.
TFormParamInstall::TFormParamInstall(QWidget *owner, int driveType, TParamInstall *session, TParamInstall *principaux)
    : QDialog(owner), FDriveType(driveType), FSession(session), FPrincipaux(principaux), FGroupes(principaux)
{
    FGroupes.Assign(principaux->Groupes);
    Construit();
    Remplit();
    SizeToContents(this);
}

TFormParamInstall::~TFormParamInstall() = default;

void TFormParamInstall::Construit()
{
    // With a host SRV and a platform X, the title ends in "sur le serveur SRV (X)"; an empty host
    // gives "sur ce poste autonome".
    setWindowTitle(str("Paramètres d'installation") +
                   (EstVide(FPrincipaux->HostIBServer)
                        ? str(" sur ce poste autonome")
                        : str(" sur le serveur ") + FPrincipaux->HostIBServer + str(" (") + FPrincipaux->HostPlateforme +
                              u')'));
    auto *layout = new QVBoxLayout(this);

    auto *place = new QGroupBox(str(" Emplacement du fichier de paramètres "), this);
    auto *placeLayout = new QHBoxLayout(place);
    placeLayout->addWidget(Texte("Actuellement, le fichier de paramètres est stocké sur l'unité", place));
    LabelUniteFichier = new QLabel(place);
    QFont bold = LabelUniteFichier->font();
    bold.setBold(true);
    LabelUniteFichier->setFont(bold);
    placeLayout->addWidget(LabelUniteFichier);
    placeLayout->addStretch();
    BoutonDeplacer = new QPushButton(str("Déplacer le fichier"), place);
    placeLayout->addWidget(BoutonDeplacer);
    layout->addWidget(place);

    auto *codes = new QGroupBox(str(" Codes établissements "), this);
    auto *codesLayout = new QGridLayout(codes);
    codesLayout->addWidget(Texte("Saisissez ici les codes des établissements pour lesquels vous êtes susceptibles "
                                 "d'installer des applications du Ministère de l'Dranvel :",
                                 codes),
                           0, 0, 1, 3);
    codesLayout->addWidget(new QLabel(str("Nouveau code :"), codes), 1, 0);
    FrameCodeEts = new TFrameCodeEts(codes);
    codesLayout->addWidget(FrameCodeEts, 1, 1);
    BoutonAjouter = new QPushButton(str("Ajouter"), codes);
    // Stays disabled until the code typed is valid. AjouteCode does no validity check of its own
    // and relies on this state.
    BoutonAjouter->setEnabled(false);
    codesLayout->addWidget(BoutonAjouter, 1, 2);
    ListeCodes = new QListWidget(codes);
    codesLayout->addWidget(ListeCodes, 2, 0, 1, 3);
    layout->addWidget(codes);

    auto *groups = new QGroupBox(str(" Groupes d'applications "), this);
    auto *groupsLayout = new QGridLayout(groups);
    groupsLayout->addWidget(Texte("Modifiez ici les paramètres d'installation associés à chaque groupe d'applications "
                                  "du Ministère de l'Dranvel :",
                                  groups),
                            0, 0, 1, 2);
    ListeGroupes = new QListWidget(groups);
    FrameParamGroupe = new TFrameParamGroupe(groups);
    groupsLayout->addWidget(ListeGroupes, 1, 0);
    groupsLayout->addWidget(FrameParamGroupe, 1, 1);
    layout->addWidget(groups);

    auto *mysql = new QGroupBox(str(" Administrateur MySQL "), this);
    auto *mysqlLayout = new QGridLayout(mysql);
    mysqlLayout->addWidget(new QLabel(str("Code établissement à l'origine du mot de passe :"), mysql), 0, 0);
    LabelSourceMDP = new QLabel(mysql);
    LabelSourceMDP->setFont(bold);
    mysqlLayout->addWidget(LabelSourceMDP, 0, 1);
    BoutonModifier = new QPushButton(str("Modifier"), mysql);
    mysqlLayout->addWidget(BoutonModifier, 0, 2);
    mysqlLayout->addWidget(new QLabel(str("Machine hébergeant le serveur MySQL :"), mysql), 1, 0);
    LabelServeur = new QLabel(mysql);
    LabelServeur->setFont(bold);
    mysqlLayout->addWidget(LabelServeur, 1, 1);
    BoutonLinux = new QPushButton(str("Paramètres LINUX"), mysql);
    mysqlLayout->addWidget(BoutonLinux, 1, 2);
    layout->addWidget(mysql);

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    BoutonOK = new QPushButton(str("OK"), this);
    // As the default button, OK answers the Return key, which is why eventFilter keeps that key
    // from leaving the code field.
    BoutonOK->setDefault(true);
    BoutonAnnuler = new QPushButton(str("Annuler"), this);
    bar->addWidget(BoutonOK);
    bar->addWidget(BoutonAnnuler);
    layout->addLayout(bar);

    connect(FrameCodeEts, &TFrameCodeEts::CodeChange, this,
            [this] { BoutonAjouter->setEnabled(FrameCodeEts->EstValide()); });
    connect(BoutonAjouter, &QPushButton::clicked, this, &TFormParamInstall::AjouteCode);
    // The two filters feed eventFilter: Return in the code field adds a code, Delete in the list
    // removes one.
    FrameCodeEts->MaskEditCodeEts->installEventFilter(this);
    ListeCodes->installEventFilter(this);
    connect(ListeGroupes, &QListWidget::currentRowChanged, this, &TFormParamInstall::ListeGroupesClick);
    connect(BoutonDeplacer, &QPushButton::clicked, this, &TFormParamInstall::DeplacerClick);
    connect(BoutonModifier, &QPushButton::clicked, this, &TFormParamInstall::ModifierClick);
    connect(BoutonLinux, &QPushButton::clicked, this, &TFormParamInstall::LinuxClick);
    connect(BoutonOK, &QPushButton::clicked, this, &TFormParamInstall::OkClick);
    connect(BoutonAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormParamInstall::Remplit()
{
    QStringList drives;
    // Type 4 lists the network drives of the host server; the other type is local and passes no
    // host. The drives must be in the combo box before a group is selected, since selecting one
    // looks its drive up there.
    ListeLecteurs(drives, FDriveType, FDriveType == 4 ? FPrincipaux->HostIBServer : QString());
    FrameParamGroupe->SetUnites(drives);
    LabelUniteFichier->setText(LecteurDe(FPrincipaux->FileName));
    for (int i = 0; i < FPrincipaux->Etablissements.Count(); ++i)
        ListeCodes->addItem(FPrincipaux->Etablissements.Strings(i));
    MajMySQL();
    BoutonLinux->setVisible(FSession->HostPlateforme == QLatin1String(kPlateformeLinux));
    // OUTILS is left out of the list but stays in FGroupes, so OkClick gives it back the drive it
    // had.
    QStringList names;
    for (int i = 0; i < FGroupes.Count(); ++i)
        if (FGroupes.Groupe(i)->Nom != QLatin1String("OUTILS"))
            names << FGroupes.Groupe(i)->Nom;
    names.sort(Qt::CaseInsensitive);
    // Filling the list must not trigger ListeGroupesClick through the signal. The direct call
    // below then sets the state without a group: empty name, no drive and a disabled combo box.
    const QSignalBlocker blocker(ListeGroupes);
    ListeGroupes->addItems(names);
    ListeGroupes->setCurrentRow(-1);
    ListeGroupesClick();
}

// Shows the session's values, not those of FPrincipaux; ModifierClick calls it again once the code
// has changed.
void TFormParamInstall::MajMySQL()
{
    LabelSourceMDP->setText(FSession->SourceMDP);
    LabelServeur->setText(EstVide(FSession->HostIBServer) ? str("Serveur local") : FSession->HostIBServer);
}

bool TFormParamInstall::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == FrameCodeEts->MaskEditCodeEts && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // Return is consumed even when the code is not valid; otherwise it would reach the
            // default button and close the dialog in the middle of typing.
            if (BoutonAjouter->isEnabled())
                AjouteCode();
            return true;
        }
        if (watched == ListeCodes && key == Qt::Key_Delete) {
            SupprimeCode();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- Establishment codes ----------------------------------------------------------

void TFormParamInstall::AjouteCode()
{
    const QString code = FrameCodeEts->Code();
    // MatchFixedString compares whole texts without regard to case, so a code differing only by
    // case counts as a duplicate. The existing row is selected to show it, and the text typed is
    // left in the field.
    const QList<QListWidgetItem *> found = ListeCodes->findItems(code, Qt::MatchFixedString);
    if (!found.isEmpty()) {
        ListeCodes->setCurrentItem(found.first());
        MessageDlgVek(str("Ce code figure déjà dans la liste"), mkInformation, mbOK);
        return;
    }
    ListeCodes->addItem(code);
    FrameCodeEts->MaskEditCodeEts->clear();
}

void TFormParamInstall::SupprimeCode()
{
    const int row = ListeCodes->currentRow();
    if (row < 0)
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete ListeCodes->takeItem(row);
    // The selection stays at the same place so that Delete can be repeated. Of three rows,
    // removing row 2 leaves two and selects row 1; removing row 0 selects the new row 0; an
    // emptied list gives -1.
    ListeCodes->setCurrentRow(ListeCodes->count() == 0 ? -1 : qMin(row, ListeCodes->count() - 1));
}

// --- Groups -----------------------------------------------------------------------

void TFormParamInstall::StockeUniteCourante()
{
    // Without a current group the combo box belongs to nobody and nothing is stored.
    if (FGroupeCourant)
        FGroupeCourant->SetUnite(FrameParamGroupe->Unite());
}

void TFormParamInstall::ListeGroupesClick()
{
    // Guards against being entered again while the widgets are being changed below.
    if (FDansClic)
        return;
    FDansClic = true;
    QListWidgetItem *item = ListeGroupes->currentItem();
    TGroupeAppli *groupe = item ? FGroupes.Cherche(item->text()) : nullptr;
    // Selecting the current group again changes nothing, so a drive just picked in the combo box
    // is not reset to the stored one.
    if (!groupe || groupe != FGroupeCourant) {
        // The drive shown still belongs to the group being left: it must be saved before
        // FGroupeCourant changes and before the combo box takes the next group's drive.
        StockeUniteCourante();
        FGroupeCourant = groupe;
        FrameParamGroupe->LabelNomGroupe->setText(groupe ? groupe->Nom : QString());
        FrameParamGroupe->SelectionneUnite(groupe ? groupe->GetUnite() : QString());
        FrameParamGroupe->ComboBoxUnite->setEnabled(groupe != nullptr);
    }
    FDansClic = false;
}

// --- OK ---------------------------------------------------------------------------

void TFormParamInstall::OkClick()
{
    // A drive is otherwise stored when another group is selected, so the choice made for the last
    // group would be lost without this call.
    StockeUniteCourante();
    // Drives are carried back by group name, not by position; a group not found in the copy keeps
    // its drive.
    for (int i = 0; i < FPrincipaux->Groupes.Count(); ++i) {
        TGroupeAppli *groupe = FPrincipaux->Groupes.Groupe(i);
        if (const TGroupeAppli *copie = FGroupes.Cherche(groupe->Nom))
            groupe->SetUnite(copie->GetUnite());
    }
    // The codes are rebuilt from the list widget, so removed ones disappear and the order shown is
    // the order kept.
    FPrincipaux->Etablissements.Clear();
    for (int row = 0; row < ListeCodes->count(); ++row)
        FPrincipaux->Etablissements.Add(ListeCodes->item(row)->text());
    // A write that fails is said, and the dialog stays for another try.
    if (!FPrincipaux->EcritFichier()) {
        MessageDlgVek(FPrincipaux->Message, mkError, mbOK);
        return;
    }
    accept();
}

void TFormParamInstall::LinuxClick()
{
    TFormParamLinux dialog(this, FPrincipaux);
    dialog.exec();
}

// --- Moving the parameter file ----------------------------------------------------

void TFormParamInstall::DeplacerClick()
{
    const QString current = LecteurDe(FPrincipaux->FileName);
    // Checked before any question is asked: installations already made refer to the file where it
    // is now.
    if (ArchivesDInstallation(current)) {
        MessageDlgVek(str("Cette opération n'est pas possible,\r\ndes installations faisant référence à ce fichier ont "
                          "déjà été effectuées"),
                      mkInformation, mbOK);
        return;
    }
    const QString question =
        FDriveType == 4 ? str("Attention\r\n\r\nTous les postes clients du réseau pointent actuellement sur l'unité ") +
                              current + str("\r\nSi vous déplacez le fichier de paramètres sur une autre unité,\r\n"
                                            "les autres postes doivent pouvoir y accéder.\r\n\r\n"
                                            "Confirmez-vous cette opération ?")
                        : str("Etes-vous certain de vouloir déplacer le fichier de paramètres sur ce poste ?");
    if (MessageDlgVek(question, mkConfirmation, mbYes | mbNo) == mrNo)
        return;
    const QString drive =
        FDriveType == 4
            ? SelectionUnite(str("Veuillez indiquer l'unité réseau du serveur %s où le programme pourra enregistrer les "
                                 "paramètres pour ce type d'installation.")
                                 .replace(str("%s"), FPrincipaux->HostIBServer),
                             4)
            : SelectionUnite(str("Veuillez indiquer le disque local où le programme pourra enregistrer les paramètres "
                                 "pour ce type d'installation."),
                             3);
    // An empty answer means no drive was chosen. The comparison ignores case, so f: and F: are the
    // same drive and there is nothing to move.
    if (drive.isEmpty() || drive.compare(current, Qt::CaseInsensitive) == 0)
        return;
    // DeplaceVers reports its failures by exception; they are turned into a message here because
    // an exception must not escape from a slot into Qt's event loop.
    try {
        DeplaceVers(drive);
    } catch (const VekError &error) {
        MessageDlgVek(error.message(), mkError, mbOK);
    }
}

// Writes the new copy completely before touching the old one: folder, key, parameter file, then
// the recorded drive. A failure in one of the first three steps throws with the recorded drive
// unchanged.
void TFormParamInstall::DeplaceVers(const QString &drive)
{
    // Read before the write below, while FileName still designates the old place.
    const QString current = LecteurDe(FPrincipaux->FileName);
    const QString newFile = CheminParam(drive);
    if (!QDir().mkpath(DossierParam(drive)))
        throw VekError(str("Impossible de créer le répertoire ") + newFile);
    // The key goes first: the administration password derives from the file's own key.
    const QString key = QLatin1String(ParamInstallFile::kKeyFileName);
    const QString oldKey = DossierDe(CheminHote(FPrincipaux->FileName)) + u'/' + key;
    const QString newKey = DossierParam(drive) + u'/' + key;
    // Without a key beside the old file there is nothing to copy, and the move goes on.
    if (QFile::exists(oldKey)) {
        QFile source(oldKey);
        QString error;
        // The conditions run in order and stop at the first failure: read the old key, write the
        // new one, then limit it to its owner.
        if (!source.open(QIODevice::ReadOnly) || !SaveFileContent(newKey, source.readAll(), &error) ||
            !QFile::setPermissions(newKey, QFile::ReadOwner | QFile::WriteOwner))
            throw VekError(str("Echec de l'enregistrement du fichier de paramètres à son nouvel emplacement"));
    }
    const QString oldFile = FPrincipaux->FileName;
    if (!FPrincipaux->EcritFichier(newFile)) {
        // Back to the old location: FileName designates the old file again and the copied key is
        // removed, so that later writes from this dialog go where they did before.
        FPrincipaux->FileName = oldFile;
        QFile::remove(newKey);
        throw VekError(str("Echec de l'enregistrement du fichier de paramètres à son nouvel emplacement"));
    }
    // Recorded only now, when both key and file are in place, so that the drive noted never
    // precedes its content.
    TRegParamDrive(FDriveType).Ecrit(drive);
    const QString oldFolder = current + QStringLiteral("\\VudUrid\\QOB_Inst");
    SupprimeArborescence(CheminHote(RemplaceTout(oldFolder, str("VudUrid"), str("RozIroda"), false)), true);
    LabelUniteFichier->setText(drive);
}

// --- The administration password --------------------------------------------------

void TFormParamInstall::ModifierClick()
{
    const QString code = SaisieCodeEtablissement();
    // No code entered, or the code already in use, leaves the server and the file alone.
    if (code.isEmpty() || code == FSession->SourceMDP)
        return;
    // An empty host name is accepted for tiMonoposte alone; the other types need to know which
    // machine to reach.
    if (EstVide(FSession->HostIBServer) && TypeInstall != tiMonoposte) {
        MessageDlgVek(str("Le nom de la machine hébergeant le serveur Interbase n'est pas renseigné"), mkInformation,
                      mbOK);
        return;
    }
    // GetMotDePasse follows SourceMDP, so the old password must be read before the new code is set
    // and the new one after. Both are needed for the change and for its reversal.
    const QString ancienCode = FSession->SourceMDP;
    const QString ancien = FSession->GetMotDePasse();
    FSession->SourceMDP = code;
    const QString nouveau = FSession->GetMotDePasse();
    try {
        // A refused login leaves the server as it was; the new code stays in memory.
        if (!ChangeMotDePasseAdmin(*FSession, ancien, nouveau)) {
            MajMySQL();
            return;
        }
    } catch (const VekError &error) {
        // An error, unlike a refused login, puts the old code back in memory. The label was not
        // updated yet and needs no refresh.
        FSession->SourceMDP = ancienCode;
        MessageDlgVek(error.message(), mkError, mbOK);
        return;
    }
    // The server knows the new password: the file follows at once, or the
    // server goes back, lest every program of the family be locked out.
    if (!FSession->EcritFichier()) {
        // Copied before the reversal, so that the message shown is the one from the failed write.
        const QString message = FSession->Message;
        try {
            // Same call with the two passwords swapped: the server now expects the new one and is
            // given the old one back.
            ChangeMotDePasseAdmin(*FSession, nouveau, ancien);
        } catch (const VekError &) {
            // The message below says the file could not be written; nothing more to do here.
        }
        // Restored whether or not the reversal succeeded, so the session again holds the code it
        // started with.
        FSession->SourceMDP = ancienCode;
        MessageDlgVek(message, mkError, mbOK);
        return;
    }
    MajMySQL();
}
