/*
 * Lists the budget chapters in a grid, runs the chapter dialog on them and lets one be dragged out
 * with the mouse. Each writing command hands the dialog or the confirmation a callback into
 * ChapitresData, and Add and Modify reopen the list once the dialog answers mrOk. Dragging is a
 * small state machine: a press arms FPressed, a move that goes far enough disarms it and starts
 * the drag, and a release clears the flags. RegisterStructureWindows gives the command registry
 * the functions that build this window and the chart-of-accounts window.
 */
#include "SelectChapitre.h"

#include "Chapitre.h"
#include "ChapitresData.h"
#include "CommandRegistry.h"
#include "HelpTopic.h"
#include "ListReport.h"
#include "MavoDBGrid.h"
#include "MessageVek.h"
#include "SelectPlan.h"
#include "SqlDataSet.h"
#include "UdmMain.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <functional>

namespace {

constexpr int kHelpContext = 30;
// The grid's title row: a press there is not on a chapter.
constexpr int kTitleHeight = 18;

} // namespace

TfrmSelectChapitre::TfrmSelectChapitre(TdmMain &dm, QWidget *parent)
    : StructureListWindow(dm, new ChapitresData(dm), parent)
{
    setObjectName(QStringLiteral("frmSelectChapitre"));
    setWindowTitle(QStringLiteral("Chapitres"));
    setProperty(kHelpContextProperty, kHelpContext);
    SetupSelection(QStringLiteral("&Chapitres"), ChapitresData::Selections());
    SetupGrid({{QStringLiteral("CHAPITRE_ID"), QStringLiteral("Numéro"), {}},
               {QStringLiteral("LIBELLE"), QStringLiteral("Libellé"), {}},
               {QStringLiteral("TYPE_CHAPITRE"), QStringLiteral("Type"), &TexteRecettesDepenses},
               {QStringLiteral("CODE_SERVICE"), QStringLiteral("Service"), &ChapitresData::TexteService}});
    SetupSearch(QStringLiteral("CHAPITRE_ID"), 3);

    connect(MavoDBGrid1, &TMavoDBGrid::OnMouseDown, this,
            [this](QObject *, Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) {
                MavoDBGrid1MouseDown(button, pos);
            });
    connect(MavoDBGrid1, &TMavoDBGrid::OnMouseMove, this,
            [this](QObject *, Qt::MouseButtons buttons, Qt::KeyboardModifiers, QPoint pos) {
                MavoDBGrid1MouseMove(buttons, pos);
            });
    connect(MavoDBGrid1, &TMavoDBGrid::OnMouseUp, this, [this] { MavoDBGrid1MouseUp(); });
    // A double click opens the chapter: the press it ends starts no drag.
    connect(MavoDBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        // The flag lasts until the next release, so a press reported in the meantime cannot arm a
        // drag.
        FDoubleClick = true;
        FPressed = false;
    });
    OpenList();
}

ChapitresData &TfrmSelectChapitre::Data() const
{
    // The cast relies on the constructor giving the base class a ChapitresData; another data class
    // there would make it undefined behaviour.
    return static_cast<ChapitresData &>(ListData());
}

void TfrmSelectChapitre::Add()
{
    // The command checks the menu item itself, so a call that does not come from the menu obeys
    // the same restriction.
    if (!mmSelectionAdd->isEnabled())
        return;
    // A new chapter is proposed with service G and type R; the dialog returns the user's choices
    // through these same variables.
    QString code, libelle, service = QStringLiteral("G"), type = QStringLiteral("R");
    const auto ajoute = std::bind_front(&ChapitresData::Ajouter, &Data());
    if (ShowChapitre(0, code, libelle, service, type, QStringLiteral(" "), 0, 0, ajoute) != mrOk)
        return;
    // code now holds what the dialog returned, which lets the reopened list stand on the new
    // chapter.
    ReopenAtKey(&List(), ChapitresData::ChampsCle(), ChapitresData::ValeursCle(code), Data().Parametres());
}

void TfrmSelectChapitre::Modify()
{
    if (!mmSelectionModify->isEnabled() || !HasRow())
        return;
    // The dialog works on this local copy, so cancelling leaves the list's row untouched.
    TChapitreLigne ligne = Data().LigneCourante();
    const auto modifie = std::bind_front(&ChapitresData::Modifier, &Data());
    if (ShowChapitre(1, ligne.Code, ligne.Libelle, ligne.CodeService, ligne.TypeChapitre, ligne.Reserve,
                     ligne.Immobilier, ligne.Restauration, modifie)
        != mrOk)
        return;
    ReopenKeepingRow(&List(), Data().Parametres());
}

void TfrmSelectChapitre::View()
{
    if (!HasRow())
        return;
    TChapitreLigne ligne = Data().LigneCourante();
    // No write callback is passed in mode 2.
    ShowChapitre(2, ligne.Code, ligne.Libelle, ligne.CodeService, ligne.TypeChapitre, ligne.Reserve, ligne.Immobilier,
                 ligne.Restauration);
}

void TfrmSelectChapitre::Delete()
{
    // The code is read once, before the question, and copied into the callback, so the chapter
    // named to the user is the one deleted.
    const QString code = Data().LigneCourante().Code;
    DeleteCurrent(QStringLiteral("Confirmer la suppression du chapitre %1 ?").arg(code),
                  [this, code] { return Data().Supprimer(code); });
}

void TfrmSelectChapitre::Print()
{
    PrintReport(*Data().ppListeChapitre);
}

void TfrmSelectChapitre::Preview()
{
    Print();
}

// --- Dragging a chapter onto the budget tree ----------------------------------

void TfrmSelectChapitre::MavoDBGrid1MouseDown(Qt::MouseButton button, QPoint pos)
{
    // pos is counted from the viewport, so the viewport's own offset is added to measure from the
    // top of the grid. With an offset of 20, a press at 5 gives 25, past the 18 of the title row,
    // and can arm a drag; with no offset, a press at 10 cannot.
    const int fromTop = pos.y() + MavoDBGrid1->viewport()->y();
    FPressed = button == Qt::LeftButton && fromTop > kTitleHeight && !FDoubleClick && HasRow();
    FPressPos = pos;
}

void TfrmSelectChapitre::MavoDBGrid1MouseMove(Qt::MouseButtons buttons, QPoint pos)
{
    if (!FPressed || !(buttons & Qt::LeftButton))
        return;
    // The distance is horizontal plus vertical travel: with a threshold of 10, moving 4 across and
    // 5 down gives 9 and is still a click, while 6 and 4 start the drag.
    if ((pos - FPressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Disarmed before the drag because exec blocks until the drop, and the release that ends it
    // may not reach the grid; a flag left set would start another drag on a later move.
    FPressed = false;
    StartDrag();
}

void TfrmSelectChapitre::MavoDBGrid1MouseUp()
{
    FPressed = false;
    FDoubleClick = false;
}

void TfrmSelectChapitre::StartDrag()
{
    const TChapitreLigne ligne = Data().LigneCourante();
    auto *mime = new QMimeData;
    // Chapter 70 of type R travels as "70", a tab and "R", in UTF-8.
    mime->setData(QLatin1String(kChapitreMimeType), (ligne.Code + u'\t' + ligne.TypeChapitre).toUtf8());
    auto *drag = new QDrag(MavoDBGrid1);
    // The drag takes ownership of the mime data, so nothing is deleted here.
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}

// --- Registration ----------------------------------------------------------------

void RegisterStructureWindows(TdmMain &dm)
{
    // The registered functions run after this call has returned, so they keep the module's address
    // by value; the module must live as long as a window can be opened from them.
    TdmMain *module = &dm;
    CommandRegistry::RegisterWindow(TFenetre::Chapitres, [module] { return new TfrmSelectChapitre(*module); });
    CommandRegistry::RegisterWindow(TFenetre::PlanComptable, [module] { return new TfrmSelectPlan(*module); });
}
