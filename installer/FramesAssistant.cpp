/*
 * Builds the pages of the installation wizard with Qt widgets and layouts. Small local helpers
 * make the titles, wrapped paragraphs and kind buttons so that the pages look alike. Each page is
 * put together in its constructor, and the widgets that change later are kept in public pointers,
 * some of them starting empty or hidden until other code fills or shows them. No signal is
 * connected here, so clicks have no effect beyond what Qt does by itself. Widgets belong to their
 * Qt parent and go with the page.
 */
#include "FramesAssistant.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString str(const char *text) { return QString::fromUtf8(text); }

// Scales the label's own font instead of setting a fixed size, so a title follows the application
// font: 10 points give 12. This needs a font sized in points, since pointSizeF() is -1 for one
// sized in pixels.
QLabel *Titre(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}

QLabel *Texte(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// The button stays down once clicked, which lets a button group treat it as one choice among
// several.
QToolButton *BoutonType(const QString &caption, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(caption);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // A tool button keeps to the width of its text by default; expanding makes stacked buttons
    // equally wide.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(36);
    return button;
}

} // namespace

// The caller must put the returned panel in a layout and show it when a code is to be displayed.
// LabelCode is overwritten with a label owned by the panel, so it is valid only as long as the
// panel lives.
QWidget *PanneauEtablissement(QWidget *parent, QLabel *&LabelCode)
{
    auto *panel = new QWidget(parent);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(str("Etablissement concerné par cette session :"), panel));
    LabelCode = new QLabel(panel);
    QFont large = LabelCode->font();
    large.setBold(true);
    // A 10 point font becomes 18 points.
    large.setPointSizeF(large.pointSizeF() * 1.8);
    LabelCode->setFont(large);
    layout->addWidget(LabelCode, 1);
    // An explicit hide() holds when the parent is shown: the strip appears only after a show() or
    // setVisible(true) of its own, and takes no room in the layout until then.
    panel->hide();
    return panel;
}

TFrameWelcome::TFrameWelcome(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(96, 96));
    // Keeps the icon level with the title when the page is taller than the picture.
    picture->setAlignment(Qt::AlignTop);
    layout->addWidget(picture);
    // Made without a parent because a widget has one top layout; addLayout() below hands it to the
    // page's layout.
    auto *texts = new QVBoxLayout;
    texts->addWidget(Titre(str("Bienvenue dans le programme d'installation de Vek MySQL"), this));
    texts->addWidget(Texte(str("Vous êtes sur le point d'accéder à la procédure d'installation de Vek MySQL."), this));
    texts->addWidget(Texte(str("Il est fortement recommandé de fermer tous les programmes en cours d'exécution avant de "
                               "continuer. Ceci peut s'avérer utile afin d'éviter tout conflit durant l'installation."),
                           this));
    // The stretch takes the spare height and pushes the closing instruction to the bottom of the
    // page.
    texts->addStretch();
    texts->addWidget(Texte(str("Cliquez sur \"Suivant\" pour continuer ou sur \"Annuler\" pour quitter le programme "
                               "d'installation."),
                           this));
    layout->addLayout(texts, 1);
}

// No button is checked at the start, so the page opens without a chosen kind and with an
// invitation to select one.
TFrameInstallKind::TFrameInstallKind(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Titre(str("Type d'installation"), this));
    layout->addWidget(Texte(str("Le programme d'installation de Vek MySQL vous donne la possibilité d'effectuer 4 types "
                                "d'installations différents."),
                            this));
    SpeedButtonServeur = BoutonType(str("Installation d'un poste serveur"), this);
    SpeedButtonClient = BoutonType(str("Installation d'un poste client en réseau"), this);
    SpeedButtonMonoposte = BoutonType(str("Installation d'un poste client autonome"), this);
    SpeedButtonAdmin = BoutonType(str("Installation d'un poste administrateur"), this);
    // A button group is exclusive by default: checking one kind releases the other. The buttons
    // are added without an id, so Qt gives them negative ones, from -2 downwards; these must not
    // be taken for TTypeInstall values.
    Groupe = new QButtonGroup(this);
    for (QToolButton *button : {SpeedButtonServeur, SpeedButtonClient, SpeedButtonMonoposte, SpeedButtonAdmin}) {
        Groupe->addButton(button);
        layout->addWidget(button);
    }
    LabelType = new QLabel(this);
    QFont bold = LabelType->font();
    bold.setBold(true);
    LabelType->setFont(bold);
    layout->addWidget(LabelType);
    auto *box = new QGroupBox(str("Commentaires"), this);
    auto *boxLayout = new QVBoxLayout(box);
    LabelCommentaire = Texte(str("Sélectionnez un type d'installation"), box);
    // The box takes the remaining height, and a label would otherwise centre its text vertically
    // in it.
    LabelCommentaire->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    boxLayout->addWidget(LabelCommentaire);
    layout->addWidget(box, 1);
}

// The title and the first comment start empty, which lets the same page serve for different lists.
TFrameListAppli::TFrameListAppli(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    LabelTitre = Titre(QString(), this);
    LabelCommentaire = Texte(QString(), this);
    LabelCommentaire2 = Texte(str("Certains modules sont obligatoires et ne peuvent donc être désélectionnés."), this);
    layout->addWidget(LabelTitre);
    layout->addWidget(LabelCommentaire);
    layout->addWidget(LabelCommentaire2);
    auto *middle = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    LabelListe = new QLabel(str("Liste des modules disponibles :"), this);
    CheckListBox = new QListWidget(this);
    left->addWidget(LabelListe);
    left->addWidget(CheckListBox, 1);
    // The stretch factors 3 here and 2 for the description share the width: about 300 and 200
    // pixels out of 500.
    middle->addLayout(left, 3);
    GroupBoxDescription = new QGroupBox(str("Description"), this);
    auto *boxLayout = new QVBoxLayout(GroupBoxDescription);
    MemoDescription = new QPlainTextEdit(GroupBoxDescription);
    MemoDescription->setReadOnly(true);
    LabelNombre = new QLabel(GroupBoxDescription);
    LabelNombre->setWordWrap(true);   // the count goes on two lines in a narrow box
    BoutonDetail = new QPushButton(str("&Detail"), GroupBoxDescription);
    // Hidden until there is a detail to open; the count label then gives up some of its width.
    BoutonDetail->hide();
    boxLayout->addWidget(MemoDescription, 1);
    auto *countLine = new QHBoxLayout;
    countLine->addWidget(LabelNombre, 1);
    countLine->addWidget(BoutonDetail);
    boxLayout->addLayout(countLine);
    middle->addWidget(GroupBoxDescription, 2);
    layout->addLayout(middle, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(str("Espace disque nécessaire :"), this));
    LabelTaille = new QLabel(this);
    bottom->addWidget(LabelTaille, 1);
    CheckBoxExpert = new QCheckBox(str("Mode &Expert"), this);
    CheckBoxExpert->hide();
    bottom->addWidget(CheckBoxExpert);
    layout->addLayout(bottom);
    // Fills LabelCodeEts through the reference parameter, so both pointers are set by this one
    // call.
    PanelEts = PanneauEtablissement(this, LabelCodeEts);
    layout->addWidget(PanelEts);
}

TFrameResume::TFrameResume(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Titre(str("Prêt pour l'installation"), this));
    layout->addWidget(Texte(str("Le programme est maintenant prêt à lancer l'installation des applications que vous avez "
                                "sélectionnées."),
                            this));
    layout->addWidget(Texte(str("Cliquez sur \"Installer\" pour lancer l'installation ou sur \"Précédent\" pour revoir "
                                "votre sélection."),
                            this));
    RichEditResume = new QTextEdit(this);
    // The summary can be scrolled and copied but not edited.
    RichEditResume->setReadOnly(true);
    layout->addWidget(RichEditResume, 1);
}

TFrameSuiviInstall::TFrameSuiviInstall(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Titre(str("Installation en cours"), this));
    layout->addWidget(Texte(str("Veuillez patienter pendant que le programme procède à l'installation des applications."),
                            this));
    RichEditLog = new QTextEdit(this);
    RichEditLog->setReadOnly(true);
    // Each log line stays on one row, and long paths or commands are reached with the horizontal
    // bar.
    RichEditLog->setLineWrapMode(QTextEdit::NoWrap);
    // Bars that are always present keep the text area from changing size while the log grows.
    RichEditLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEditLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(RichEditLog, 1);
    Animation = new QProgressBar(this);
    // Equal bounds of 0 put the bar in Qt's busy mode: it moves without showing a percentage, so
    // no progress value has to be supplied.
    Animation->setRange(0, 0);
    Animation->setTextVisible(false);
    Animation->hide();
    layout->addWidget(Animation);
}
