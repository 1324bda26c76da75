/*
 * Builds one modal dialog that serves as error window and as question, and reduces its outcome to
 * a bool. Both public functions go through Montre, which creates the dialog on the stack, fills
 * its texts, hides what the mode does not need and runs it. The constructor builds the widgets of
 * both modes.
 */
#include "ErrorSAH.h"

#include "Globales.h"
#include "MessageVek.h"
#include "Tools.h"
#include "UBoutonsVek.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>

namespace {

QLabel *Image(QStyle::StandardPixmap pixmap, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(parent->style()->standardIcon(pixmap).pixmap(32, 32));
    label->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    return label;
}

bool Montre(bool question, const QString &comment, const QString &summary)
{
    // With no active window the parent is null and the dialog stands alone.
    TfrmErrorSAH form(QApplication::activeWindow());
    // Set before exec, because showEvent reads it while the dialog is being shown.
    form.FShowConfirm = question ? 1 : 0;
    form.stComment->setText(comment);
    form.mmSummary->setPlainText(summary);
    if (question) {
        form.setWindowTitle(QStringLiteral("Contrôle de la saisie"));
        form.imgError->hide();
        form.BtYes->setText(QStringLiteral("&Oui"));
    } else {
        form.imgConfirm->hide();
        form.BtNo->hide();
    }
    // A result other than mrOk gives false: Escape, which rejects a QDialog, therefore counts as
    // "Non" in the question.
    return form.exec() == mrOk;
}

} // namespace

TfrmErrorSAH::TfrmErrorSAH(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmErrorSAH"));
    setWindowTitle(QStringLiteral("Erreur de saisie du Service Annexe d'Hébergement"));
    SetFormFont(this, PoliceEcran);
    imgError = Image(QStyle::SP_MessageBoxCritical, this);
    imgConfirm = Image(QStyle::SP_MessageBoxQuestion, this);
    stTitle = new QLabel(QStringLiteral("Incohérence entre les tableaux :"), this);
    QFont gras = stTitle->font();
    gras.setBold(true);
    stTitle->setFont(gras);
    stComment = new QLabel(this);
    stComment->setWordWrap(true);
    mmSummary = new QPlainTextEdit(this);
    mmSummary->setReadOnly(true);
    mmSummary->setMinimumSize(380, 90);
    stConfirm = new QLabel(QStringLiteral("Voulez-vous continuer ?"), this);
    // Hidden from the start; showEvent brings it back for the question.
    stConfirm->hide();
    BtYes = new TBoutonOK(this);
    BtNo = new TBoutonAnnuler(this);
    BtNo->setText(QStringLiteral("&Non"));

    auto *images = new QVBoxLayout;
    images->addWidget(imgError);
    images->addWidget(imgConfirm);
    images->addStretch();
    auto *textes = new QVBoxLayout;
    textes->addWidget(stTitle);
    textes->addWidget(stComment);
    textes->addWidget(mmSummary);
    textes->addWidget(stConfirm);
    auto *haut = new QHBoxLayout;
    haut->addLayout(images);
    // The stretch of 1 gives the extra width to the texts, while the icons keep theirs.
    haut->addLayout(textes, 1);
    // The buttons stay centred whether one or both show.
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(BtYes);
    boutons->addWidget(BtNo);
    boutons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(haut);
    layout->addLayout(boutons);
}

void TfrmErrorSAH::showEvent(QShowEvent *event)
{
    // Decided before the base class handles the event, so the layout already counts the line or
    // leaves it out.
    stConfirm->setVisible(FShowConfirm == 1);
    QDialog::showEvent(event);
}

bool ShowErrorSAH(const QString &Comment, const QString &Summary)
{
    return Montre(false, Comment, Summary);
}

bool ConfirmErrorSAH(const QString &Comment, const QString &Summary)
{
    return Montre(true, Comment, Summary);
}
