/*
 * Lets the user type an establishment code or pick one from a list. TFrameCodeEts holds the masked
 * field, checks the code at each change and emits CodeChange. TFormCreateEts listens to that
 * signal to enable OK, and SaisieCodeEtablissement runs it and returns the code. TFormSelectEts is
 * independent of the field: it enables OK according to the selected row.
 */
#include "FrameCodeEts.h"

#include "DialogLayout.h"
#include "DialogueInstallateur.h"
#include "UBoutonsVek.h"
#include "UCryptage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

QFont Gras(QFont font)
{
    // The font is a copy, so only the weight differs from the font the widget already had.
    font.setBold(true);
    return font;
}

QHBoxLayout *AvecImage(QWidget *owner, QLayout *corps)
{
    // The row has no parent yet; the caller must add it to the window's main layout, which then
    // takes it over together with corps.
    auto *row = new QHBoxLayout;
    row->addWidget(ImageInformation(owner), 0, Qt::AlignTop);
    row->addLayout(corps, 1);
    return row;
}

} // namespace

TFrameCodeEts::TFrameCodeEts(QWidget *parent) : QWidget(parent)
{
    MaskEditCodeEts = new QLineEdit(this);
    // ">" turns letters into capitals, each "9" takes a digit and "A" a letter; the space after
    // the semicolon fills the places not typed yet.
    MaskEditCodeEts->setInputMask(QStringLiteral(">9999999A; "));
    MaskEditCodeEts->setMaxLength(8);
    MaskEditCodeEts->setFont(Gras(MaskEditCodeEts->font()));
    LabelCodeNonValide = new QLabel(QStringLiteral("Code invalide"), this);
    LabelCodeNonValide->setFont(Gras(LabelCodeNonValide->font()));
    LabelCodeNonValide->setStyleSheet(QStringLiteral("color: red"));
    LabelCodeNonValide->hide();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(MaskEditCodeEts);
    row->addWidget(LabelCodeNonValide);
    row->addStretch();
    connect(MaskEditCodeEts, &QLineEdit::textChanged, this, &TFrameCodeEts::MaskEditCodeEtsChange);
}

QString TFrameCodeEts::Code() const
{
    // Spaces are dropped so that the length counts only typed characters, which
    // MaskEditCodeEtsChange relies on.
    return MaskEditCodeEts->text().remove(u' ');
}

bool TFrameCodeEts::EstValide() const
{
    return IsNumEtabValide(Code());
}

void TFrameCodeEts::MaskEditCodeEtsChange()
{
    // An unfinished code is not reported: "0123456" has seven characters, so the label stays
    // hidden although EstValide is what decides on OK.
    LabelCodeNonValide->setVisible(Code().size() == 8 && !EstValide());
    // Emitted for valid and invalid text alike; a listener has to call EstValide itself.
    emit CodeChange();
}

TFormCreateEts::TFormCreateEts(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Code de votre établissement"));
    PrepareDialogue(this);
    auto *message = new QLabel(QStringLiteral("Veuillez saisir le code de votre établissement. Ce code est nécessaire "
                                              "à l'installation de certaines applications du Ministère de l'Dranvel :"),
                               this);
    message->setFont(Gras(message->font()));
    message->setWordWrap(true);
    FrameCodeEts = new TFrameCodeEts(this);
    auto *remarque = new QLabel(QStringLiteral("(Dans le cas de plusieurs établissements, choisissez un code "
                                               "\"principal\". Vous pourrez définir les autres établissements en "
                                               "cliquant sur le bouton \"Paramètres\" de l'écran suivant)."),
                                this);
    remarque->setWordWrap(true);
    BtOK = new TBoutonOK(this);
    // The field starts empty and no CodeChange has been sent yet, so the button has to be disabled
    // here.
    BtOK->setEnabled(false);
    BtCancel = new TBoutonAnnuler(this);
    connect(FrameCodeEts, &TFrameCodeEts::CodeChange, this, &TFormCreateEts::FrameCodeEtsMaskEditCodeEtsChange);

    auto *corps = new QVBoxLayout;
    corps->addWidget(message);
    corps->addWidget(new QLabel(QStringLiteral("Code de votre établissement :"), this));
    corps->addWidget(FrameCodeEts);
    corps->addWidget(remarque);
    auto *main = new QVBoxLayout(this);
    main->addLayout(AvecImage(this, corps));
    main->addLayout(RightAlignedButtons({BtOK, BtCancel}));
    setMinimumWidth(460);
}

void TFormCreateEts::FrameCodeEtsMaskEditCodeEtsChange()
{
    // Follows the code in both directions: erasing one character of a valid code disables OK
    // again.
    BtOK->setEnabled(FrameCodeEts->EstValide());
}

TFormSelectEts::TFormSelectEts(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Sélection d'un établissement"));
    PrepareDialogue(this);
    ListBoxEts = new QListWidget(this);
    auto *attention = new QLabel(QStringLiteral("ATTENTION : ce choix sera appliqué à tous les programmes installés "
                                                "pendant cette session."),
                                 this);
    attention->setWordWrap(true);
    BtOK = new TBoutonOK(this);
    // The list is empty until the caller fills it. This window has no Cancel button, and OK waits
    // for a selected row.
    BtOK->setEnabled(false);
    connect(ListBoxEts, &QListWidget::itemSelectionChanged, this, &TFormSelectEts::ListBoxEtsClick);

    auto *corps = new QVBoxLayout;
    corps->addWidget(new QLabel(QStringLiteral("Quel établissement est concerné par cette session d'installations ?"), this));
    corps->addWidget(ListBoxEts);
    corps->addWidget(attention);
    auto *main = new QVBoxLayout(this);
    main->addLayout(AvecImage(this, corps));
    main->addLayout(RightAlignedButtons({BtOK}));
}

void TFormSelectEts::ListBoxEtsClick()
{
    BtOK->setEnabled(!ListBoxEts->selectedItems().isEmpty());
}

QString SaisieCodeEtablissement()
{
    TFormCreateEts form;
    // OK is enabled only for a valid code, so the text needs no second check here.
    return form.exec() == mrOk ? form.FrameCodeEts->Code() : QString();
}
