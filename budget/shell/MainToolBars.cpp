// The main window's tool bars and status bar, and the display commands that
// show or hide them.

#include "Main.h"

#include "DataModuleHelpers.h"
#include "Globales.h"
#include "KeyRegistry.h"
#include "MavoSpeedButton.h"
#include "SpeedButton.h"
#include "StatusPanel.h"
#include "ToolBarLayout.h"
#include "Tools.h"
#include "UdmMain.h"
#include "VekError.h"

#include <QFrame>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>

namespace {

// Settings section read by ReadDisplayOptions and written by WriteDisplayOption; both must use the
// same one or a choice would not be found at the next start.
const QString kSectionOptions = QStringLiteral("VEK\\Options");

// The pictures the style has no standard icon for.
QIcon drawn(const std::function<void(QPainter &)> &draw)
{
    // The glyph functions draw in this 16 by 16 square, so their coordinates must stay between 0
    // and 15.
    QPixmap picture(16, 16);
    // A new pixmap has undefined content; without this fill, stray pixels could show around the
    // drawing.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return QIcon(picture);
}

QIcon plusGlyph()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0, 128, 0), 3));
        p.drawLine(8, 2, 8, 14);
        p.drawLine(2, 8, 14, 8);
    });
}

// The thin black point is drawn second, so that it lies over the lower left end of the thick blue
// stroke.
QIcon pencilGlyph()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0, 0, 160), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(3, 13, 13, 3);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(2, 14, 4, 12);
    });
}

QIcon crossGlyph()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(QColor(192, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(3, 3, 13, 13);
        p.drawLine(13, 3, 3, 13);
    });
}

// The lens is a circle of radius 4 centred on (6, 6). The handle starts at (10, 10), just outside
// it, and runs towards the lower right corner.
QIcon loupeGlyph()
{
    return drawn([](QPainter &p) {
        p.setPen(QPen(Qt::black, 2));
        p.drawEllipse(2, 2, 8, 8);
        p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(10, 10, 14, 14);
    });
}

// Painted from back to front: the sheet going in, the grey body, then the sheet coming out. The
// last one spans rows 10 to 15 and must cover the body, which ends at row 12.
QIcon printerGlyph()
{
    return drawn([](QPainter &p) {
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 8, 5);
        p.setBrush(Qt::lightGray);
        p.drawRect(1, 6, 14, 6);
        p.setBrush(Qt::white);
        p.drawRect(4, 10, 8, 5);
    });
}

// Makes a vertical separator owned by the bar. Only its size is set here; callers drop the
// returned pointer, and the bar frees the line.
QFrame *bevel(QWidget *bar)
{
    auto *line = new QFrame(bar);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->resize(2, ToolBarLayout::kBevelHeight);
    return line;
}

} // namespace

namespace {

// Creates a button of the bar without any click handler. The type parameter exists for sbSACD,
// which needs the class that takes a popup menu; the others use the default. The hint is handed
// over whole, with the bar character between its two parts.
template <typename Button = TSpeedButton>
Button *speedButton(QWidget *bar, const char *name, const QIcon &glyph, const QString &hint)
{
    auto *button = new Button(bar);
    button->setObjectName(QLatin1String(name));
    button->setIcon(glyph);
    button->setAutoRaise(true);
    SetHint(button, hint);
    return button;
}

} // namespace

// Creates the panel and then the three bars inside it, without placing them; MajToolsBar does
// that. It must run before CreateMenus, which needs sbSACD, and before ReadDisplayOptions, which
// shows or hides the panel.
void TfrmMain::CreateToolBars()
{
    pnToolsBar = new QWidget(this);
    pnToolsBar->setObjectName(QStringLiteral("pnToolsBar"));
    auto *bevel1 = new QFrame(pnToolsBar);
    bevel1->setObjectName(QStringLiteral("Bevel1"));
    bevel1->setFrameShape(QFrame::HLine);
    bevel1->setFrameShadow(QFrame::Sunken);
    // Wide enough that the line does not have to follow the window's width when it is resized.
    bevel1->setGeometry(0, 0, 4000, 2);
    CreateStandardBar();
    CreateListBars();
}

// Builds the buttons from left to right with separators between the groups. Those that start a
// command repeat a menu entry, and ApplyMenuState later gives most of them that entry's state.
void TfrmMain::CreateStandardBar()
{
    const auto icon = [this](QStyle::StandardPixmap p) { return style()->standardIcon(p); };
    ToolsBarStd = new QWidget(pnToolsBar);
    ToolsBarStd->setObjectName(QStringLiteral("ToolsBarStd"));
    QWidget *bar = ToolsBarStd;
    sbSelectEtab = speedButton(bar, "sbSelectEtab", icon(QStyle::SP_DirHomeIcon),
                               QStringLiteral("Choix d'un établissement|Choix d'un établissement."));
    SbEtab = speedButton(bar, "SbEtab", icon(QStyle::SP_FileDialogInfoView), QStringLiteral("Paramètres établissement."));
    bevel(bar);
    sbViewBudget = speedButton(bar, "sbViewBudget", icon(QStyle::SP_FileDialogDetailedView),
                               QStringLiteral("Pièces de développement|Saisie des pièces de développement."));
    sbSAH = speedButton(bar, "sbSAH", icon(QStyle::SP_DesktopIcon),
                        QStringLiteral("SAH|Saisie du Service Annexe d'Hébergement."));
    sbSACD = speedButton<TMavoSpeedButton>(bar, "sbSACD", icon(QStyle::SP_DriveNetIcon),
                                           QStringLiteral("Echanges SACD/Support|Echanges Service à comptabilité "
                                                          "distincte/Support"));
    bevel(bar);
    sbChapitre = speedButton(bar, "sbChapitre", icon(QStyle::SP_DirIcon), QStringLiteral("Chapitres|Gestion des chapitres."));
    sbPlan = speedButton(bar, "sbPlan", icon(QStyle::SP_FileDialogListView),
                         QStringLiteral("Plan comptable|Gestion du plan comptable."));
    sbGestion = speedButton(bar, "sbGestion", icon(QStyle::SP_FileDialogContentsView),
                            QStringLiteral("Codes de gestion|Gestion des codes de gestion."));
    bevel(bar);
    sbRefresh = speedButton(bar, "sbRefresh", icon(QStyle::SP_BrowserReload), QStringLiteral("Actualiser|Actualiser les données."));
    bevel(bar);
    sbPrint = speedButton(bar, "sbPrint", printerGlyph(), QStringLiteral("Imprimer|Imprimer."));
    bevel(bar);
    sbProperty = speedButton(bar, "sbProperty", icon(QStyle::SP_ComputerIcon),
                             QStringLiteral("Paramètres application|Paramètres application."));

    // Disabled until something opens them. sbSelectEtab and sbProperty are left out, so an
    // establishment can be chosen and the application settings opened from the start. sbRefresh
    // and sbPrint get no handler here: the window they act on has to supply it.
    for (TSpeedButton *b : {SbEtab, sbViewBudget, sbSAH, sbChapitre, sbPlan, sbGestion, sbRefresh, sbPrint})
        b->setEnabled(false);
    // Apart from the loop because a braced list needs elements of one type, and this button is a
    // TMavoSpeedButton.
    sbSACD->setEnabled(false);
    // Each handler goes through RunGuarded, as item does for the menus, so a failure is reported
    // the same way from a button as from a menu.
    sbSelectEtab->OnClick = [this] { RunGuarded([this] { mmChangeEtabClick(); }); };
    SbEtab->OnClick = [this] { RunGuarded([this] { mmEtabClick(); }); };
    sbViewBudget->OnClick = [this] { RunGuarded([this] { ExecuteCommande(TCommande::Developpement); }); };
    sbSAH->OnClick = [this] { RunGuarded([this] { ExecuteCommande(TCommande::SAHSaisie); }); };
    sbChapitre->OnClick = [this] { RunGuarded([this] { OuvreFenetre(TFenetre::Chapitres); }); };
    sbPlan->OnClick = [this] { RunGuarded([this] { OuvreFenetre(TFenetre::PlanComptable); }); };
    sbGestion->OnClick = [this] { RunGuarded([this] { OuvreFenetre(TFenetre::CodesGestion); }); };
    sbProperty->OnClick = [this] { RunGuarded([this] { mmAppPropertyClick(); }); };
}

// Creates the two bars used by the list and budget windows. No handler is set here, so a window
// that shows one of them must also bind its buttons.
void TfrmMain::CreateListBars()
{
    ToolsBarRef = new QWidget(pnToolsBar);
    ToolsBarRef->setObjectName(QStringLiteral("ToolsBarRef"));
    sbAdd = speedButton(ToolsBarRef, "sbAdd", plusGlyph(), QStringLiteral("Ajouter|Ajouter un élément."));
    sbModify = speedButton(ToolsBarRef, "sbModify", pencilGlyph(), QStringLiteral("Modifier|Modifier l'élément sélectionné."));
    sbDelete = speedButton(ToolsBarRef, "sbDelete", crossGlyph(), QStringLiteral("Supprimer|Supprimer l'élément sélectionné."));
    sbView = speedButton(ToolsBarRef, "sbView", loupeGlyph(), QStringLiteral("Visualiser|Visualiser l'élément sélectionné."));
    // An explicit hide keeps the bar hidden when the panel around it is shown, until it is shown
    // by its own call.
    ToolsBarRef->hide();

    ToolsBarBudget = new QWidget(pnToolsBar);
    ToolsBarBudget->setObjectName(QStringLiteral("ToolsBarBudget"));
    QWidget *bar = ToolsBarBudget;
    sbAddChapitre = speedButton(bar, "sbAddChapitre", plusGlyph(), QStringLiteral("Ajouter un chapitre|Ajouter un chapitre."));
    sbModifChapitre = speedButton(bar, "sbModifChapitre", pencilGlyph(),
                                  QStringLiteral("Modifier un chapitre|Modifier un chapitre."));
    sbDeleteChapitre = speedButton(bar, "sbDeleteChapitre", crossGlyph(),
                                   QStringLiteral("Supprimer un chapitre|Supprimer un chapitre."));
    bevel(bar);
    sbAddLines = speedButton(bar, "sbAddLines", plusGlyph(), QStringLiteral("Ajouter une ligne|Ajouter une ligne."));
    sbModifLines = speedButton(bar, "sbModifLines", pencilGlyph(), QStringLiteral("Modifier une ligne|Modifier une ligne."));
    sbDeleteLines = speedButton(bar, "sbDeleteLines", crossGlyph(),
                                QStringLiteral("Supprimer une ligne|Supprimer une ligne."));
    ToolsBarBudget->hide();
    // Only the list buttons start disabled; those of the budget bar keep their default state and
    // depend on the bar being hidden.
    for (TSpeedButton *b : {sbAdd, sbModify, sbDelete, sbView})
        b->setEnabled(false);
}

// Creates the five panels in index order. Other code reaches them by index, panel 0 holding the
// establishment's id, so a panel inserted in between would shift the meaning of those after it.
void TfrmMain::CreateStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    const auto icon = [this](QStyle::StandardPixmap p) { return style()->standardIcon(p); };
    StatusPanels[0] = new StatusPanel(icon(QStyle::SP_DirHomeIcon), 90, bar);
    StatusPanels[1] = new StatusPanel(icon(QStyle::SP_FileDialogInfoView), 90, bar);
    StatusPanels[2] = new StatusPanel(QIcon(), 350, bar);
    StatusPanels[3] = new StatusPanel(icon(QStyle::SP_ComputerIcon), 130, bar);
    StatusPanels[4] = new StatusPanel(icon(QStyle::SP_FileDialogDetailedView), 0, bar);
    for (int i = 0; i < 5; ++i) {
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // Only the last panel has a stretch factor, so it takes the width left by the other four.
        bar->addWidget(StatusPanels[i], i == 4 ? 1 : 0);
    }
}

// Lays out the buttons again for the chosen size. It is needed after a change of size and also
// after ApplyMenuState, which can hide or show buttons. Before CreateToolBars has run there is no
// panel, and the call does nothing.
void TfrmMain::MajToolsBar(bool bigButtons)
{
    if (!pnToolsBar)
        return;
    const QList<QWidget *> bars = {ToolsBarStd, ToolsBarRef, ToolsBarBudget};
    for (QWidget *bar : bars)
        ToolBarLayout::LayoutBar(bar, bigButtons);
    // Comes after the loop, so that the rows are arranged from bars whose buttons are already laid
    // out.
    ToolBarLayout::LayoutRows(pnToolsBar, bars, bigButtons);
}

// "O" shows a bar; any other value, none included, hides it.
void TfrmMain::ReadDisplayOptions()
{
    // Both bars and both check marks must exist by now, so this runs after CreateToolBars,
    // CreateStatusBar and CreateMenus. If there is no settings object, neither option is read and
    // both bars end up hidden.
    QString toolBar, statusBarOption;
    if (TKeyIniFile *settings = FdmMain.KeyIniFile) {
        settings->SetKey(kSectionOptions);
        settings->ReadValue(QStringLiteral("ToolBar"), toolBar);
        settings->ReadValue(QStringLiteral("StatusBar"), statusBarOption);
    }
    // The bar and its check mark are set from the same value; the click handlers rely on them
    // agreeing, as they derive the bar's state from the mark.
    pnToolsBar->setVisible(toolBar == QStringLiteral("O"));
    mmToolsBar->setChecked(toolBar == QStringLiteral("O"));
    statusBar()->setVisible(statusBarOption == QStringLiteral("O"));
    mmStatusBar->setChecked(statusBarOption == QStringLiteral("O"));
}

// Keeps a display choice for the next start. The callers change the bar first, so a missing
// settings object or a failed write costs only the saved choice, not the change on screen.
void TfrmMain::WriteDisplayOption(const QString &name, bool shown)
{
    TKeyIniFile *settings = FdmMain.KeyIniFile;
    if (!settings)
        return;
    // Only VekError is handled here. Another exception leaves the method and reaches RunGuarded,
    // through which the menu item was started.
    try {
        settings->SetKey(kSectionOptions);
        settings->WriteValue(name, BoolToON(shown));
    } catch (const VekError &error) {
        // The bar follows the command even when the setting cannot be kept.
        MsgError(error.message());
        DataModuleHelpers::LogError(error.message(), QStringLiteral("Options d'affichage"));
    }
}

void TfrmMain::mmToolsBarClick()
{
    // The action checks itself when clicked; the bar follows the check mark.
    pnToolsBar->setVisible(mmToolsBar->isChecked());
    WriteDisplayOption(QStringLiteral("ToolBar"), mmToolsBar->isChecked());
}

void TfrmMain::mmStatusBarClick()
{
    // As with the tool bar, the mark has already changed when this runs, so it is the state to
    // apply and to save.
    statusBar()->setVisible(mmStatusBar->isChecked());
    WriteDisplayOption(QStringLiteral("StatusBar"), mmStatusBar->isChecked());
}
