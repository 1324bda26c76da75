/*
 * Builds the launcher's window from a fixed table of groups and rows, then enables the rows whose
 * program is found. CreeControles makes every check box disabled and every picture hidden;
 * InitLanceur then looks them up by object name and stores the program and its folder under the
 * slot's launcher key. A click keeps a single box checked, and "Lancer" goes from that box's tag
 * through CleDuTag to the same key. The controls must therefore exist before the slots are
 * prepared, and names, tags and keys must match those of EmplacementsLanceur.cpp.
 */
#include "Main.h"

#include "EmplacementsLanceur.h"
#include "MessageVek.h"
#include "Registry.h"
#include "UBoutonsVek.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QVBoxLayout>

namespace Vek {

namespace {

constexpr int kTaillePicto = 33;

struct Ligne
{
    const char *caption;
    // Must equal the CheckBox name of a slot definition. Its first two letters are replaced by "I"
    // to name the picture, so the "cb" prefix is required.
    const char *checkBox;
    // Index into the key list of CleDuTag; it follows neither the order of the rows nor that of
    // the slots.
    int tag;
    const char *tooltip;
};

struct Groupe
{
    const char *caption;
    QList<Ligne> lignes;
};

const QList<Groupe> &Groupes()
{
    // Rows appear in this order, and moving one is harmless as long as its name and tag move with
    // it. The captions hold accented letters, hence the UTF-8 conversion when the controls are
    // made.
    static const QList<Groupe> groupes = {
        {"Exercice antérieur",
         {{"Comptabilité Budgétaire", "cbZelkAnterieur", 0, ""},
          {"Comptabilité Générale", "cbHarnofAnterieur", 1, ""},
          {"Régies", "cbOmbretAnterieur", 9, "Régies de recettes et d'avances"},
          {"Administration ", "cbAdminAnterieur", 3, ""},
          {"Compte Financier", "cbPilskAnterieur", 2, ""}}},
        {"Exercice en cours",
         {{"Comptabilité Budgétaire", "cbZelkEnCours", 4, ""},
          {"Comptabilité Générale", "cbHarnofEnCours", 5, ""},
          {"Régies", "cbOmbretEnCours", 6, "Régies de recettes et d'avances"},
          {"Administration ", "cbAdminEnCours", 7, ""},
          {"Compte Financier", "cbPilskEnCours", 10, ""}}},
        {"Exercice en préparation", {{"Préparation Budgétaire", "cbQuillmar", 8, ""}}},
    };
    return groupes;
}

// The picture of a program: its initial on the family's colour of the year.
QPixmap Picto(const QString &caption, const QColor &couleur)
{
    QPixmap pixmap(kTaillePicto, kTaillePicto);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(couleur);
    painter.setPen(couleur.darker(140));
    // The 30-pixel square starts at 1.5, leaving the same margin on all sides of the 33-pixel
    // picture so that the outline is not cut off.
    painter.drawRoundedRect(QRectF(1.5, 1.5, kTaillePicto - 3, kTaillePicto - 3), 6, 6);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(17);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Only the first letter is drawn, so "Comptabilité Budgétaire" and "Comptabilité Générale"
    // both show "C"; the caption beside the picture tells them apart.
    painter.drawText(pixmap.rect(), Qt::AlignCenter, caption.left(1));
    return pixmap;
}

const QString kOuvertureImpossible = QStringLiteral("Ouverture impossible de \"\\SOFTWARE\\Dranvel\\Vek\"");

} // namespace

TfrmLanceur::TfrmLanceur(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setWindowTitle(QStringLiteral("Vek - version 6.1"));
    CreeControles();

    Registry cle(Registry::RootKey::LocalMachine);
    if (!cle.openKey(kCleLanceur, true))
        MessageDlgVek(kOuvertureImpossible, mkWarning, mbOK);
    // Must be filled before the loop below, because administration slots are checked against these
    // names.
    FNomsValeurs = cle.getValueNames();
    const QString exercice = cle.readString(QStringLiteral("EXERCICE"));
    const QString exerciceAnterieur = cle.readString(QStringLiteral("EXERCICE_A"));
    for (const DefinitionEmplacement &definition : Emplacements()) {
        // A slot without a fiscal year gets an empty string, which leaves the year out of its
        // registry value name.
        const QString annee = definition.Annee == Exercice::Anterieur ? exerciceAnterieur
                              : definition.Annee == Exercice::EnCours ? exercice
                                                                      : QString();
        InitLanceur(definition, annee);
    }

    adjustSize();
    // Hidden pictures keep their room in the layout, so this size does not depend on how many
    // slots were found.
    setFixedSize(sizeHint());
    // Subtracting the window's own centre from the screen's gives the top-left corner that centres
    // it; this needs the final size set just above.
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmLanceur::CreeControles()
{
    // One colour for each group, picked by its position; a further group in Groupes needs a
    // further colour here, or the index would run past the array.
    const QColor couleurs[] = {QColor(0x5a, 0x7d, 0x9a), QColor(0x2e, 0x7d, 0x32), QColor(0xc0, 0x6c, 0x12)};
    auto *groupes = new QHBoxLayout;
    int numero = 0;
    QVBoxLayout *derniere = nullptr;
    for (const Groupe &groupe : Groupes()) {
        auto *boite = new QGroupBox(QString::fromUtf8(groupe.caption), this);
        QFont gras = boite->font();
        gras.setBold(true);
        boite->setFont(gras);
        auto *lignes = new QVBoxLayout(boite);
        for (const Ligne &ligne : groupe.lignes) {
            const QString caption = QString::fromUtf8(ligne.caption);
            auto *image = new QLabel(boite);
            // "cbZelkAnterieur" loses "cb" and becomes "IZelkAnterieur", the name InitLanceur
            // looks for.
            image->setObjectName(QStringLiteral("I") + QString::fromLatin1(ligne.checkBox).mid(2));
            image->setFixedSize(kTaillePicto, kTaillePicto);
            image->setPixmap(Picto(caption, couleurs[numero]));
            image->setVisible(false);
            auto *checkBox = new QCheckBox(caption, boite);
            checkBox->setObjectName(QLatin1String(ligne.checkBox));
            // The group box is bold and its children would inherit that; the window's own font
            // keeps bold for the group title.
            checkBox->setFont(font());
            checkBox->setProperty("tag", ligne.tag);
            checkBox->setToolTip(QString::fromUtf8(ligne.tooltip));
            checkBox->setEnabled(false);
            // The clicked signal comes from the user's action and not from setChecked, so
            // unchecking the other boxes in code does not run the handler again.
            connect(checkBox, &QCheckBox::clicked, this, [this, checkBox] { CheckBoxClick(checkBox); });
            FCheckBoxes << checkBox;
            auto *rangee = new QHBoxLayout;
            rangee->addWidget(image);
            // A hidden picture keeps its room, so the boxes stay aligned.
            QSizePolicy place = image->sizePolicy();
            place.setRetainSizeWhenHidden(true);
            image->setSizePolicy(place);
            rangee->addWidget(checkBox, 1);
            lignes->addLayout(rangee);
        }
        // Takes up the spare height, so a group with few rows keeps them at the top.
        lignes->addStretch(1);
        auto *colonne = new QVBoxLayout;
        colonne->addWidget(boite, 1);
        groupes->addLayout(colonne);
        derniere = colonne;
        ++numero;
    }
    BoutonLancer = new TBoutonOK(this);
    BoutonLancer->setObjectName(QStringLiteral("BoutonLancer"));
    BoutonLancer->setText(QStringLiteral("Lancer"));
    BoutonLancer->SetModalResult(mrNone);
    BoutonLancer->setEnabled(false);
    BoutonAnnuler = new TBoutonAnnuler(this);
    BoutonAnnuler->setObjectName(QStringLiteral("BoutonAnnuler"));
    BoutonAnnuler->SetModalResult(mrNone);
    // The buttons go under the last group's box, in its column. This relies on Groupes having at
    // least one entry, as the pointer is null before the loop.
    derniere->addWidget(BoutonLancer);
    derniere->addWidget(BoutonAnnuler);
    connect(BoutonLancer, &QPushButton::clicked, this, &TfrmLanceur::BoutonLancerClick);
    connect(BoutonAnnuler, &QPushButton::clicked, this, &TfrmLanceur::BoutonAnnulerClick);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groupes);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmLanceur::InitLanceur(const DefinitionEmplacement &definition, const QString &annee)
{
    Registry cle(Registry::RootKey::LocalMachine);
    if (!cle.openKey(kCleLanceur, true)) {
        MessageDlgVek(kOuvertureImpossible, mkWarning, mbOK);
        return;
    }
    const EmplacementPrepare emplacement = PrepareEmplacement(cle, FNomsValeurs, definition, annee);
    if (!emplacement.Actif)
        return;
    // Both lookups are used without a null check, so each slot definition must have its row in
    // Groupes, with matching names.
    auto *checkBox = findChild<QCheckBox *>(definition.CheckBox);
    auto *image = findChild<QLabel *>(definition.Image);
    checkBox->setEnabled(true);
    image->setVisible(true);
    image->setToolTip(emplacement.Infobulle);
    // Filed under the launcher key, which is what CleDuTag returns for the box's tag; a different
    // key in either list would leave "Lancer" with nothing to start.
    FCommandes.insert(definition.Cle, emplacement.Programme);
    FDossiers.insert(definition.Cle, emplacement.Dossier);
}

void TfrmLanceur::CheckBoxClick(QCheckBox *sender)
{
    for (QCheckBox *autre : std::as_const(FCheckBoxes)) {
        if (autre != sender && autre->isChecked()) {
            const QSignalBlocker silence(autre);
            autre->setChecked(false);
        }
    }
    // Clicking the checked box again unchecks it and leaves none selected, so "Lancer" is disabled
    // once more.
    BoutonLancer->setEnabled(sender->isChecked());
}

void TfrmLanceur::BoutonLancerClick()
{
    for (QCheckBox *checkBox : std::as_const(FCheckBoxes)) {
        if (!checkBox->isChecked())
            continue;
        const QString cle = CleDuTag(checkBox->property("tag").toInt());
        // No argument, no shell; the program's own folder as its current folder.
        // The launcher stays as it is; a program that does not start is said.
        if (FCommandes.contains(cle) && !QProcess::startDetached(FCommandes.value(cle), {}, FDossiers.value(cle))) {
            MessageDlgVek(QStringLiteral("Impossible de lancer \"%1\".").arg(FCommandes.value(cle)), mkWarning, mbOK);
            checkBox->setFocus();
        }
        // At most one box is checked, so the search ends at the first one, whether or not its
        // program started.
        return;
    }
}

void TfrmLanceur::BoutonAnnulerClick()
{
    // ExecuteLanceur reads this once the event loop has ended; closing the window any other way
    // leaves it at 0.
    FCodeSortie = 1;
    close();
}

} // namespace Vek
