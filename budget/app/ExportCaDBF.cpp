/*
 * Asks where the edition's result should go and leaves the answer as a tag that callers test
 * against zero. QuestionExtraction shows the dialog modally and reads the tag once it has closed.
 * OK either takes the printer choice at once or checks the folder and hands it to Extrait, which
 * runs the two registered exports and sets the tag from their outcome. The global ModeDocument
 * picks the wording and help topic when the window is shown, so it must be set before the question
 * is asked.
 */
#include "ExportCaDBF.h"

#include "DialogLayout.h"
#include "DocumentServices.h"
#include "FoldrDlg.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "MessageVek.h"
#include "ServiceUnavailable.h"
#include "Tools.h"
#include "UBoutonsVek.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmExportCaDBF::TfrmExportCaDBF(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportCaDBF"));
    setWindowTitle(QStringLiteral("Extraction du résultat d'édition"));
    SetFormFont(this, PoliceEcran);

    auto *question = new QLabel(QStringLiteral("Souhaitez-vous conserver le résultat de l'édition au format DBase pour "
                                               "une exploitation ultérieure ou lancer l'impression?"),
                                this);
    question->setWordWrap(true);
    lbTypeEdition = new QLabel(this);
    lbTypeEdition->setObjectName(QStringLiteral("lbTypeEdition"));
    QFont gras = lbTypeEdition->font();
    gras.setBold(true);
    lbTypeEdition->setFont(gras);
    rbImprime = new QRadioButton(QStringLiteral("Imprimante"), this);
    rbImprime->setObjectName(QStringLiteral("rbImprime"));
    rbDBF = new QRadioButton(QStringLiteral("Fichiers DBF"), this);
    rbDBF->setObjectName(QStringLiteral("rbDBF"));
    // The two radio buttons exclude one another because they share this dialog as parent; there is
    // no button group to keep up.
    rbImprime->setChecked(true);
    edRepertoire = new QLineEdit(this);
    edRepertoire->setObjectName(QStringLiteral("edRepertoire"));
    btParcourir = new QPushButton(QStringLiteral("Parcourir"), this);
    btParcourir->setObjectName(QStringLiteral("btParcourir"));
    // Otherwise this button would become the default one when it takes the focus, and Enter would
    // browse instead of running OK.
    btParcourir->setAutoDefault(false);
    FolderDialog = new TFolderDialog(this);
    FolderDialog->SetTitle(TFolderDialog::DefaultTitle);

    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    BoutonAnnuler1 = new TBoutonAnnuler(this);
    BoutonAnnuler1->setObjectName(QStringLiteral("BoutonAnnuler1"));
    btAide = new TBoutonAide(this);
    btAide->setObjectName(QStringLiteral("btAide"));

    auto *dossier = new QGridLayout;
    dossier->addWidget(new QLabel(QStringLiteral("Sélectionnez le répertoire de destination :"), this), 0, 0, 1, 2);
    dossier->addWidget(edRepertoire, 1, 0);
    dossier->addWidget(btParcourir, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(lbTypeEdition);
    layout->addWidget(rbImprime);
    layout->addWidget(rbDBF);
    layout->addLayout(dossier);
    layout->addLayout(RightAlignedButtons({btOK, BoutonAnnuler1, btAide}));

    // Opening: the folder can be typed until a click on a radio button says otherwise.
    connect(rbImprime, &QRadioButton::clicked, this, &TfrmExportCaDBF::MajDestination);
    connect(rbDBF, &QRadioButton::clicked, this, &TfrmExportCaDBF::MajDestination);
    connect(btParcourir, &QPushButton::clicked, this, &TfrmExportCaDBF::btParcourirClick);
    connect(btOK, &QPushButton::clicked, this, &TfrmExportCaDBF::btOKClick);
    // Cancel clears the tag because QuestionExtraction returns Tag() and not the dialog's result
    // code.
    connect(BoutonAnnuler1, &QPushButton::clicked, this, [this] {
        FTag = 0;
        done(mrCancel);
    });
    resize(420, 240);
}

// ModeDocument is read at each showing rather than in the constructor: 0 gives the wording before
// the board and topic 198, another value the wording for the board and topic 196.
void TfrmExportCaDBF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const bool pourCA = ModeDocument != 0;
    lbTypeEdition->setText(pourCA ? QStringLiteral("Edition pour le CA") : QStringLiteral("Edition avant le CA"));
    const int aide = pourCA ? 196 : 198;
    setProperty(kHelpContextProperty, aide);
    btAide->setProperty(kHelpContextProperty, aide);
}

void TfrmExportCaDBF::MajDestination()
{
    edRepertoire->setEnabled(rbDBF->isChecked());
    btParcourir->setEnabled(rbDBF->isChecked());
}

void TfrmExportCaDBF::btParcourirClick()
{
    const QString dossier = edRepertoire->text().trimmed();
    // A typed folder that exists becomes the starting point of the browse; an empty or wrong text
    // is not passed on.
    if (!dossier.isEmpty() && QFileInfo(dossier).isDir())
        FolderDialog->SetDirectory(dossier);
    if (FolderDialog->Execute())
        edRepertoire->setText(QDir::toNativeSeparators(FolderDialog->Directory()));
}

void TfrmExportCaDBF::btOKClick()
{
    FTag = 0;
    if (rbImprime->isChecked()) {
        FTag = 1;
        done(mrOk);
        return;
    }
    const QString dossier = edRepertoire->text().trimmed();
    // A bad folder leaves the dialog open with tag 0, so the user can correct the path or choose
    // the printer.
    if (dossier.isEmpty() || !QFileInfo(dossier).isDir()) {
        ShowPlainMessage(dossier + QStringLiteral(" : le répertoire n'existe pas."));
        return;
    }
    Extrait(dossier);
    // The tag now holds Extrait's outcome: 2 closes with mrOk, while 0 after a failed export
    // closes with mrCancel and does not return to the form.
    done(FTag ? mrOk : mrCancel);
}

void TfrmExportCaDBF::Extrait(const QString &dossier)
{
    // Both exports share one try: an error in the first skips the second, and a failure of either
    // skips the success message.
    try {
        BudgetDocuments &documents = BudgetDocumentsRegistry();
        const QString nom = QStringLiteral("L'extraction des chiffres du budget");
        CallRegistered(documents.ExportFPB1, nom, dossier);
        CallRegistered(documents.ExportFDVP, nom, dossier);
    } catch (const VekError &e) {
        MsgError(QStringLiteral("Export DBF : \r") + e.message());
        DataModuleHelpers::LogError(QStringLiteral("KWEN:EXPORT DBF :\r") + e.message());
        FTag = 0;
        return;
    }
    // Three characters from index 5 of the establishment's code complete the names: 0123456A gives
    // 56A, hence FPB156A.dbf and FDVP56A.dbf. The message builds these names itself, so it must
    // follow a change in what the exports write.
    const QString suffixe = EtabCourant.mid(5, 3) + QStringLiteral(".dbf");
    MsgInfo(QStringLiteral("Extraction terminée.\r\n") + QStringLiteral("Les fichiers suivants ont été copiés dans ")
            + dossier + QStringLiteral(" :\r\n") + QStringLiteral("\"FPB1") + suffixe
            + QStringLiteral("\"  (pièce B1)") + QStringLiteral("\r\n") + QStringLiteral("\"FDVP") + suffixe
            + QStringLiteral("\"  (pièces B2, B3, B5, B6, B8 et B9)"));
    FTag = 2;
}

int QuestionExtraction(QWidget *owner)
{
    TfrmExportCaDBF dialog(owner ? owner : QApplication::activeWindow());
    dialog.exec();
    return dialog.Tag();
}
