/*
 * Asks the user for a drive, or for the machine that hosts the MySQL server, with one window
 * layout for both. TFormSelectHost reuses the drive window, puts server names in its combo box and
 * adds a platform row. The two selection functions create the window, fill it and run it, and OK
 * can be pressed only while an entry is chosen. SelectionUnite may answer without showing
 * anything, whereas SelectionServeur repeats until the user confirms or cancels.
 */
#include "FormSelectUnite.h"

#include "DialogLayout.h"
#include "DialogueInstallateur.h"
#include "DriveTable.h"
#include "UBoutonsVek.h"
#include "UTools.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TFormSelectUnite::TFormSelectUnite(QWidget *parent) : QDialog(parent)
{
    PrepareDialogue(this);
    LabelMessage = new QLabel(this);
    LabelMessage->setWordWrap(true);
    ComboBoxDrive = new QComboBox(this);
    BtOK = new TBoutonOK(this);
    // The combo box is still empty; from here on ComboBoxDriveChange follows its index.
    BtOK->setEnabled(false);
    BtCancel = new TBoutonAnnuler(this);
    connect(ComboBoxDrive, &QComboBox::currentIndexChanged, this, &TFormSelectUnite::ComboBoxDriveChange);

    // Kept as a member so that TFormSelectHost can add its row under the combo box.
    Corps = new QVBoxLayout;
    Corps->addWidget(LabelMessage);
    Corps->addWidget(ComboBoxDrive);
    auto *row = new QHBoxLayout;
    row->addWidget(ImageInformation(this), 0, Qt::AlignTop);
    row->addLayout(Corps, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(row);
    main->addLayout(RightAlignedButtons({BtOK, BtCancel}));
    setMinimumWidth(400);
}

void TFormSelectUnite::ComboBoxDriveChange()
{
    BtOK->setEnabled(ComboBoxDrive->currentIndex() >= 0);
}

TFormSelectHost::TFormSelectHost(QWidget *parent) : TFormSelectUnite(parent)
{
    setWindowTitle(QStringLiteral("Serveur MySQL"));
    LabelMessage->setText(QStringLiteral("Sur quelle machine est hébergé le serveur MySQL ?"));
    RadioLinux = new QRadioButton(QStringLiteral("Linux"), this);
    // The sole choice, checked from the start; SelectionServeur does not read it and returns
    // "LINUX" itself.
    RadioLinux->setChecked(true);
    auto *type = new QHBoxLayout;
    type->addWidget(new QLabel(QStringLiteral("Il s'agit d'un serveur"), this));
    type->addWidget(RadioLinux);
    type->addStretch();
    Corps->addLayout(type);
}

QString SelectionUnite(const QString &message, int driveType, const QString &server)
{
    TFormSelectUnite form;
    form.setWindowTitle(driveType == DriveTable::DriveFixed ? QStringLiteral("Sélection d'un disque local")
                                                            : QStringLiteral("Sélection d'une unité réseau"));
    form.LabelMessage->setText(message);
    QStringList drives;
    ListeLecteurs(drives, driveType, server);
    if (drives.size() == 1)
        return drives.first();
    form.ComboBoxDrive->addItems(drives);
    // indexOf gives -1 when the usual letter is absent. With local disks "D:" and "E:", nothing is
    // preselected and OK stays disabled until the user picks one.
    form.ComboBoxDrive->setCurrentIndex(
        drives.indexOf(driveType == DriveTable::DriveFixed ? QStringLiteral("C:") : QStringLiteral("F:")));
    return form.exec() == mrOk ? form.ComboBoxDrive->currentText() : QString();
}

namespace {

// The server part of every network drive, each once, sorted.
QStringList ServeursDesUnites()
{
    QStringList drives;
    ListeLecteurs(drives, DriveTable::DriveRemote);
    QStringList servers;
    for (const QString &drive : drives) {
        const QString form = CheminServeur(drive);
        // Keeps what precedes the first colon: "SRV:VOL" gives "SRV". Without a colon, left(-1)
        // returns the whole text.
        const QString server = form.left(form.indexOf(u':'));
        // Case is ignored, so "SRV1" and "srv1" make one entry, spelled as first met.
        if (!servers.contains(server, Qt::CaseInsensitive))
            servers << server;
    }
    servers.sort(Qt::CaseInsensitive);
    return servers;
}

} // namespace

THoteServeur SelectionServeur(const QStringList *servers)
{
    TFormSelectHost form;
    form.ComboBoxDrive->addItems(servers ? *servers : ServeursDesUnites());
    // Filling an empty combo box selects its first entry; this undoes it, so the user has to pick
    // a server.
    form.ComboBoxDrive->setCurrentIndex(-1);
    // Answering No shows the same window again with the previous choice still in place; Cancel is
    // the way out without a server.
    for (;;) {
        if (form.exec() != mrOk)
            return {};
        const THoteServeur chosen{form.ComboBoxDrive->currentText(), QStringLiteral("LINUX")};
        const QString question = QStringLiteral("Confirmez-vous que votre serveur MySQL\r\nest installé sur la machine ")
            + chosen.Host + QStringLiteral("\r\net qu'il s'agit d'un serveur ") + chosen.Plateforme
            + QStringLiteral(" ?");
        if (MessageDlgVek(question, mkConfirmation, mbYes | mbNo) == mrYes)
            return chosen;
    }
}
