/*
 * Measures the widgets of live windows and words, in French, what is cut, overlapping or off the
 * screen. The Defauts functions return lists of such lines, empty when nothing is wrong;
 * DefautsVisibles gathers them for what shows now, and Resultat turns a list into a gtest result.
 * FenetreEntiere repeats the gathering page by page through the window's stacks, and
 * OuverteEntiere applies it to windows as they open. FenetresEnChemin instead listens to the
 * application's events and measures dialogs as they hide, while a test drives the program.
 */
#include "LayoutChecks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

namespace LayoutChecks {

namespace {

QString Nom(const QWidget *widget)
{
    const QString name = widget->objectName();
    QString text;
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        text = button->text();
    else if (auto *label = qobject_cast<const QLabel *>(widget))
        text = label->text();
    // One arg call with the three values fills the places in a single pass, so a "%2" inside a
    // widget's text is left as it is.
    return QStringLiteral("%1 « %2 » (%3)").arg(QString::fromLatin1(widget->metaObject()->className()), name, text);
}

QString Rect(const QRect &r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool Controle(const QWidget *widget)
{
    // A view's headers are the view's (TitresEntiers); a spin box's or a
    // combo box's edit is part of its owner, checked as a whole.
    if (qobject_cast<const QHeaderView *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget->parentWidget())
        || qobject_cast<const QComboBox *>(widget->parentWidget()))
        return false;
    // The headers had to be ruled out first: a QHeaderView is itself a QAbstractItemView and would
    // pass here. Plain containers are not listed, so they are judged only through the controls
    // they hold.
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLabel *>(widget)
        || qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QTabBar *>(widget)
        || qobject_cast<const QGroupBox *>(widget) || qobject_cast<const QAbstractItemView *>(widget);
}

// Inside a scrolled view's viewport (cells, their editors) a control may
// legitimately lie beyond what shows; the view itself is checked.
bool DansUneVue(const QWidget *widget, const QWidget *window)
{
    // The viewport is tested, not the area: a table's corner button is a child of the view but not
    // of its viewport, so it is not caught here and DefautsDesControles passes over it separately.
    for (const QWidget *w = widget->parentWidget(); w && w != window; w = w->parentWidget())
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(w); area && area->viewport()->isAncestorOf(widget))
            return true;
    return false;
}

} // namespace

testing::AssertionResult EcranDeTest()
{
    // The origin must match as well as the size. Pixel measures depend on the screen, so a test
    // can demand this one before it trusts its results.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || screen->geometry() != QRect(0, 0, 1280, 800))
        return testing::AssertionFailure() << "écran " << (screen ? Rect(screen->geometry()).toStdString() : "absent")
                                           << " au lieu de 1280×800 (option SCREEN du test)";
    return testing::AssertionSuccess();
}

namespace {

testing::AssertionResult Resultat(const QStringList &defauts)
{
    if (defauts.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << defauts.join(u'\n').toStdString();
}

// Each visible section must hold its title in both directions, in the header's own font. Works
// from the model's text, so a header without a model is itself a defect.
QStringList DefautsDesTitres(const QHeaderView *header)
{
    const QAbstractItemModel *model = header->model();
    if (!model)
        return {QStringLiteral("en-tête sans modèle")};
    QStringList defauts;
    const QFontMetrics metrics = header->fontMetrics();
    const int marge = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString titre = model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
        // A title may have several lines. Each must fit the width by itself, while the height is
        // asked for the lot: two lines of 15 pixels need a header 30 high. An empty title still
        // counts as one empty line.
        const QStringList lignes = titre.split(u'\n');
        for (const QString &ligne : lignes) {
            const int voulu = metrics.horizontalAdvance(ligne) + 2 * marge;
            if (voulu > header->sectionSize(section))
                defauts << QStringLiteral("le titre « %1 » demande %2 pixels, sa colonne en a %3")
                               .arg(ligne).arg(voulu).arg(header->sectionSize(section));
        }
        const int hauteur = int(lignes.size()) * metrics.height();
        if (hauteur > header->height())
            defauts << QStringLiteral("le titre « %1 » demande %2 pixels de haut, l'en-tête en a %3")
                           .arg(titre).arg(hauteur).arg(header->height());
    }
    return defauts;
}

// Complements DefautsDesTitres: a column may be wide enough for its title and yet lie partly
// outside what the header shows.
QStringList DefautsDesSections(const QHeaderView *header)
{
    QStringList defauts;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        // The position takes the scrolling into account, so a column scrolled off to the left
        // starts below 0. On the other side, a column at 250 that is 80 wide ends at 330 and is
        // reported in a viewport of 300.
        const int debut = header->sectionViewportPosition(section);
        const int fin = debut + header->sectionSize(section);
        if (debut < 0 || fin > header->viewport()->width())
            defauts << QStringLiteral("la colonne « %1 » va de %2 à %3, l'en-tête montre %4 pixels")
                           .arg(header->model()->headerData(section, header->orientation()).toString())
                           .arg(debut)
                           .arg(fin)
                           .arg(header->viewport()->width());
    }
    return defauts;
}

// Two separate demands on each control: to lie whole inside its parent, and to be no smaller than
// its own least size. A control can fail both and then gives two lines.
QStringList DefautsDesControles(const QWidget *window)
{
    QStringList defauts;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        // isVisibleTo asks whether the control would show if the window did, so the check also
        // works on a window that is already hidden, as in Guet.
        if (!widget->isVisibleTo(window) || !Controle(widget) || DansUneVue(widget, window))
            continue;
        if (qobject_cast<const QToolButton *>(widget) && qobject_cast<const QTabBar *>(widget->parentWidget()))
            continue;   // a tab bar's own scroll buttons: OngletsEntiers
        if (qobject_cast<const QAbstractItemView *>(widget->parentWidget()))
            continue;   // a view's own corner button: the view is checked
        const QWidget *parent = widget->parentWidget();
        // A geometry is in the parent's coordinates, hence the comparison with the parent's
        // rect(), which starts at 0,0. The parent is never null here, since the widget was found
        // below the window.
        if (!parent->rect().contains(widget->geometry()))
            defauts << QStringLiteral("%1 en %2 dépasse de %3 (%4)")
                           .arg(Nom(widget), Rect(widget->geometry()), Nom(parent), Rect(parent->rect()));
        // An invalid hint means that the widget asks for no least size. Otherwise one dimension
        // short is enough: 80×20 fails against 75×22.
        const QSize minimum = widget->minimumSizeHint();
        if (minimum.isValid() && (widget->width() < minimum.width() || widget->height() < minimum.height()))
            defauts << QStringLiteral("%1 a %2×%3 pour %4×%5 au moins")
                           .arg(Nom(widget))
                           .arg(widget->width())
                           .arg(widget->height())
                           .arg(minimum.width())
                           .arg(minimum.height());
    }
    return defauts;
}

QStringList DefautsDesOnglets(const QTabBar *bar)
{
    QStringList defauts;
    for (const QToolButton *button : bar->findChildren<QToolButton *>())
        if (button->isVisibleTo(bar)) {
            // One line is enough, however many of the buttons show: their presence already means
            // that the tabs do not fit.
            defauts << QStringLiteral("la barre d'onglets montre ses boutons de défilement");
            break;
        }
    for (int tab = 0; tab < bar->count(); ++tab) {
        if (!bar->isTabVisible(tab))
            continue;
        const QRect rect = bar->tabRect(tab);
        // The bare width of the text, with no padding, so this is the least a tab must have. A tab
        // must also lie whole inside the bar, as one scrolled half away does not.
        const int voulu = bar->fontMetrics().horizontalAdvance(bar->tabText(tab));
        if (!bar->rect().contains(rect) || rect.width() < voulu)
            defauts << QStringLiteral("l'onglet « %1 » en %2 n'est pas entier dans %3")
                           .arg(bar->tabText(tab), Rect(rect), Rect(bar->rect()));
    }
    return defauts;
}

// Sibling tool buttons make a tool bar: side by side by design.
bool BarreOutils(const QWidget *a, const QWidget *b)
{
    return qobject_cast<const QToolButton *>(a) && qobject_cast<const QToolButton *>(b);
}

// A framed label is a caption strip: its frame parts it from what it heads.
bool Bandeau(const QWidget *widget)
{
    auto *label = qobject_cast<const QLabel *>(widget);
    return label && label->frameShape() != QFrame::NoFrame;
}

// Finds controls that overlap or touch. They are grouped by parent because only siblings share the
// coordinates of their geometry; controls with different parents are not compared.
QStringList DefautsDeVoisinage(const QWidget *window)
{
    QHash<const QWidget *, QList<const QWidget *>> parFamille;
    for (const QWidget *widget : window->findChildren<QWidget *>())
        if (widget->isVisibleTo(window) && Controle(widget) && !DansUneVue(widget, window)
            && !qobject_cast<const QTabBar *>(widget->parentWidget()))
            parFamille[widget->parentWidget()].append(widget);
    QStringList defauts;
    for (const QList<const QWidget *> &freres : std::as_const(parFamille))
        for (int i = 0; i < freres.size(); ++i)
            for (int j = i + 1; j < freres.size(); ++j) {
                // j starts after i, so a pair is looked at once and a control is not compared with
                // itself.
                const QWidget *a = freres.at(i), *b = freres.at(j);
                if (BarreOutils(a, b))
                    continue;
                const QRect ra = a->geometry(), rb = b->geometry();
                // Overlapping is a defect even for a caption strip; only touching is forgiven it.
                // Growing one rectangle by a pixel finds the neighbours without a gap: a control
                // at x 0, 50 wide, touches one at x 50, but not one at x 51. Corners that meet
                // count too.
                if (ra.intersects(rb))
                    defauts << QStringLiteral("%1 en %2 chevauche %3 en %4").arg(Nom(a), Rect(ra), Nom(b), Rect(rb));
                else if (ra.adjusted(-1, -1, 1, 1).intersects(rb) && !Bandeau(a) && !Bandeau(b))
                    defauts << QStringLiteral("%1 en %2 touche %3 en %4").arg(Nom(a), Rect(ra), Nom(b), Rect(rb));
            }
    return defauts;
}

const QHeaderView *EnTeteDesColonnes(const QAbstractItemView *view)
{
    if (auto *table = qobject_cast<const QTableView *>(view))
        return table->horizontalHeader();
    if (auto *tree = qobject_cast<const QTreeView *>(view))
        return tree->header();
    // Other views, such as lists, have no header of columns, and DefautsDesContenus then has
    // nothing to compare.
    return nullptr;
}

QStringList DefautsDesContenus(const QAbstractItemView *view)
{
    const QHeaderView *header = EnTeteDesColonnes(view);
    if (!header || !view->model())
        return {};
    QStringList defauts;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        // Called through the base class, where the method is public: the table and the tree
        // override it as protected.
        const int voulu = view->sizeHintForColumn(section);
        if (voulu > header->sectionSize(section))
            defauts << QStringLiteral("les cellules de la colonne « %1 » demandent %2 pixels, elle en a %3")
                           .arg(view->model()->headerData(section, Qt::Horizontal).toString())
                           .arg(voulu)
                           .arg(header->sectionSize(section));
    }
    return defauts;
}

// Catches a title to which Qt would append the application's display name: "Clients" with the name
// "Compta" reads "Clients — Compta" on the desktop.
QStringList DefautsDeTitre(const QWidget *window)
{
    // A document window inside another has no title on the desktop, and a window has no handle
    // before its native window is created.
    if (!window->isWindow() || !window->windowHandle() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    const QString titre = window->windowHandle()->title();
    // Without a display name of the program's own, Qt gives the
    // application's name for it and appends nothing.
    const QString nom = QGuiApplication::applicationDisplayName();
    // An empty display name passes as well, since any title ends with an empty string.
    if (nom == QCoreApplication::applicationName() || titre.endsWith(nom))
        return {};
    return {QStringLiteral("le titre « %1 » se lit « %1 — %2 » sur le bureau").arg(titre, nom)};
}

// Every check over what the window shows now.
QStringList DefautsVisibles(QWidget *window)
{
    QStringList defauts = DefautsDeTitre(window);
    // DansEcran gives a finished result, not a list, so its message is added as one more line.
    if (auto ecran = DansEcran(window); !ecran)
        defauts << QString::fromStdString(ecran.message());
    defauts << DefautsDesControles(window) << DefautsDeVoisinage(window);
    // Only horizontal headers: the checks compare widths with the section size, which in a
    // vertical header is a height.
    for (const QHeaderView *header : window->findChildren<QHeaderView *>())
        if (header->isVisibleTo(window) && header->orientation() == Qt::Horizontal)
            defauts << DefautsDesTitres(header) << DefautsDesSections(header);
    // With its header hidden, a view shows no columns to name or resize, and its contents are not
    // checked.
    for (const QAbstractItemView *view : window->findChildren<QAbstractItemView *>())
        if (view->isVisibleTo(window) && !qobject_cast<const QHeaderView *>(view))
            if (const QHeaderView *header = EnTeteDesColonnes(view); header && header->isVisibleTo(window))
                defauts << DefautsDesContenus(view);
    for (const QTabBar *bar : window->findChildren<QTabBar *>())
        if (bar->isVisibleTo(window))
            defauts << DefautsDesOnglets(bar);
    return defauts;
}

// Names a page for the messages and the pictures: its tab's text if it has one, else its object
// name, else its index counted from 0. A tab's page has the stack for parent, and the stack has
// the tab widget.
QString NomDePage(const QWidget *page, int index)
{
    const QWidget *pile = page->parentWidget();
    if (auto *tabs = qobject_cast<const QTabWidget *>(pile ? pile->parentWidget() : nullptr))
        if (const int tab = tabs->indexOf(page); tab >= 0)
            return tabs->tabText(tab).remove(u'&');
    return page->objectName().isEmpty() ? QStringLiteral("page %1").arg(index) : page->objectName();
}

// The stacks of `scope` not inside another stack of `scope`; a tab widget's
// stack counts as its tab widget's.
QList<QStackedWidget *> PilesDe(QWidget *scope)
{
    // Inner stacks are left out because ParcourtLesPages reaches them later, with the page that
    // holds them as the new scope.
    QList<QStackedWidget *> piles;
    for (QStackedWidget *pile : scope->findChildren<QStackedWidget *>()) {
        bool imbriquee = false;
        // The walk stops before the scope, so the stack to which a page given as scope belongs
        // does not make the page's own stacks look nested.
        for (QWidget *w = pile->parentWidget(); w && w != scope; w = w->parentWidget())
            if (qobject_cast<QStackedWidget *>(w))
                imbriquee = true;
        if (!imbriquee)
            piles << pile;
    }
    return piles;
}

// Shows the pages in turn, checks the whole window on each, then goes down into the page's own
// stacks. `ou` is the path so far, as in " > Général > page 1", and new defects are added to the
// caller's list.
void ParcourtLesPages(QWidget *window, QWidget *scope, const QString &ou, const QString &name, QStringList &defauts)
{
    for (QStackedWidget *pile : PilesDe(scope)) {
        if (!pile->isVisibleTo(window))
            continue;
        auto *tabs = qobject_cast<QTabWidget *>(pile->parentWidget());
        // Kept so that the stack can be put back: the window must be left as it was found, for the
        // next stack and for the caller.
        const int avant = pile->currentIndex();
        for (int index = 0; index < pile->count(); ++index) {
            QWidget *page = pile->widget(index);
            // A hidden or disabled tab is passed over: the user cannot open its page.
            if (tabs && (!tabs->isTabVisible(tabs->indexOf(page)) || !tabs->isTabEnabled(tabs->indexOf(page))))
                continue;
            // Through the tab widget rather than its stack, so that the tab bar follows the page.
            if (tabs)
                tabs->setCurrentWidget(page);
            else
                pile->setCurrentIndex(index);
            // Switching pages posts layout requests. They must be handled before measuring, or the
            // geometry would be that of a page not yet laid out.
            QCoreApplication::processEvents();
            const QString ici = ou + QStringLiteral(" > ") + NomDePage(page, index);
            // The bare text is looked up, so a defect already listed by FenetreEntiere's first
            // pass, which adds no path, is not repeated. One first met on a page is stored with
            // its path, and is listed again for another page that shows it.
            for (const QString &defaut : DefautsVisibles(window))
                if (!defauts.contains(defaut))
                    defauts << ici + QStringLiteral(" : ") + defaut;
            Photo(window, name + ici);
            // Must run while this page is current: the stacks of a page that does not show would
            // be passed over as not visible.
            ParcourtLesPages(window, page, ici, name, defauts);
        }
        if (tabs)
            tabs->setCurrentIndex(avant);
        else
            pile->setCurrentIndex(avant);
        QCoreApplication::processEvents();
    }
}

} // namespace

testing::AssertionResult TitresEntiers(const QHeaderView *header)
{
    return Resultat(DefautsDesTitres(header));
}

testing::AssertionResult SectionsVisibles(const QHeaderView *header)
{
    return Resultat(DefautsDesSections(header));
}

testing::AssertionResult ContenusEntiers(const QAbstractItemView *view)
{
    return Resultat(DefautsDesContenus(view));
}

// Checks the frame and not just the contents. A document window is checked against its area first,
// then the window around it is checked in turn.
testing::AssertionResult DansEcran(const QWidget *window)
{
    if (!window->isWindow()) {
        // A document window: its frame whole inside the area that shows it,
        // and that area's window on the screen.
        const QWidget *cadre = qobject_cast<const QMdiSubWindow *>(window->parentWidget()) ? window->parentWidget() : window;
        // A widget that is not a window has a parent, so there is always an area to compare with.
        const QWidget *zone = cadre->parentWidget();
        if (!zone->rect().contains(cadre->geometry()))
            return testing::AssertionFailure() << "la fenêtre " << Rect(cadre->geometry()).toStdString()
                                               << " déborde de sa zone " << Rect(zone->rect()).toStdString();
        // Ends after this one call, since window() returns a widget that is a window.
        return DansEcran(window->window());
    }
    // The available part of the screen leaves out what the desktop keeps for its panels, so a
    // window beneath one of them is reported.
    const QRect ecran = window->screen()->availableGeometry();
    const QRect cadre = window->frameGeometry();
    if (!ecran.contains(cadre))
        return testing::AssertionFailure() << "la fenêtre " << Rect(cadre).toStdString() << " déborde de l'écran "
                                           << Rect(ecran).toStdString();
    return testing::AssertionSuccess();
}

testing::AssertionResult ControlesEntiers(const QWidget *window)
{
    return Resultat(DefautsDesControles(window));
}

testing::AssertionResult OngletsEntiers(const QTabBar *bar)
{
    return Resultat(DefautsDesOnglets(bar));
}

testing::AssertionResult ControlesSepares(const QWidget *window)
{
    return Resultat(DefautsDeVoisinage(window));
}

// The window is checked and pictured as it stands first, then page by page, so defects seen at
// once carry no path. Without a name, its class name serves for the pictures.
testing::AssertionResult FenetreEntiere(QWidget *window, const QString &name)
{
    const QString nom = name.isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : name;
    QStringList defauts = DefautsVisibles(window);
    Photo(window, nom);
    ParcourtLesPages(window, window, QString(), nom, defauts);
    return Resultat(defauts);
}

// `open` may run a dialog's modal loop and return only once that is closed. The timer ticks inside
// such a loop, checks the dialog and ends it, which lets `open` go on. A window that `open`
// returns is checked afterwards.
testing::AssertionResult OuverteEntiere(const std::function<QWidget *()> &open, const QString &name,
                                        const std::function<bool(QDialog *)> &answer)
{
    QStringList defauts;
    int verifiees = 0;
    // The pointers turn null when their dialog is destroyed, so a later dialog created at the same
    // address is not taken for one already seen.
    QList<QPointer<QDialog>> vus;
    QTimer veille;
    QObject::connect(&veille, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || vus.contains(dialog))
            return;
        // Noted before anything else is done: answering or checking can process events, and a tick
        // in the middle would otherwise take up the same dialog again.
        vus << dialog;
        // When `answer` returns true it has dealt with the dialog, which is then neither checked
        // nor counted. With false, or without an `answer`, the dialog is checked and closed here.
        if (answer && answer(dialog))
            return;
        ++verifiees;
        const QString nom = name + QStringLiteral(" (") + QString::fromLatin1(dialog->metaObject()->className())
                            + u')';
        if (auto resultat = FenetreEntiere(dialog, nom); !resultat)
            defauts << nom + QStringLiteral(" :\n") + QString::fromStdString(resultat.message());
        dialog->done(2);   // Annuler
        if (dialog->isVisible())
            dialog->hide();   // one that asks before it closes ends its loop all the same
    });
    veille.start(20);
    QWidget *window = open();
    veille.stop();
    // Null when there were only dialogs, already handled by the timer.
    if (window) {
        if (!QTest::qWaitForWindowExposed(window))
            defauts << name + QStringLiteral(" : la fenêtre ne s'affiche pas");
        ++verifiees;
        if (auto resultat = FenetreEntiere(window, name); !resultat)
            defauts << name + QStringLiteral(" :\n") + QString::fromStdString(resultat.message());
    }
    // Nothing checked is a defect in itself, or a test whose window failed to open would pass.
    if (verifiees == 0)
        defauts << name + QStringLiteral(" : aucune fenêtre ne s'est ouverte");
    return Resultat(defauts);
}

namespace {

// Qt's own dialogs are laid out by Qt.
bool DialogueDeQt(const QDialog *dialog)
{
    // inherits compares class names up the hierarchy, so a class derived from one of these counts
    // as Qt's too.
    for (const char *classe : {"QPrintDialog", "QPrintPreviewDialog", "QPageSetupDialog", "QFileDialog", "QMessageBox",
                               "QProgressDialog", "QInputDialog", "QColorDialog", "QFontDialog", "QErrorMessage"})
        if (dialog->inherits(classe))
            return true;
    return false;
}

} // namespace

// Filters the events of the whole application for as long as it lives, so the dialogs to measure
// need not be known beforehand. Dialogs are measured when they hide; the windows of aChaqueImage
// also at each paint.
class FenetresEnChemin::Guet : public QObject
{
public:
    Guet() { qApp->installEventFilter(this); }
    ~Guet() override { qApp->removeEventFilter(this); }

    QStringList mesurees, defauts;
    QList<QPointer<QWidget>> aChaqueImage;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Measuring may itself cause events. The flag lets them through unmeasured, so that a
        // measure does not start another within itself.
        if (FEnMesure || (event->type() != QEvent::Hide && event->type() != QEvent::Paint))
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && aChaqueImage.contains(widget))
            Mesure(widget);
        auto *dialog = qobject_cast<QDialog *>(watched);
        // By now the dialog is hidden, but its widgets keep their geometry and the checks rely on
        // isVisibleTo, so it can still be measured as it was.
        if (event->type() == QEvent::Hide && dialog && !DialogueDeQt(dialog)) {
            // What the user answered: its layout up to date, as its last paint had it.
            if (dialog->layout())
                dialog->layout()->activate();
            Mesure(dialog);
            const QLatin1String classe(dialog->metaObject()->className());
            // The number keeps the pictures in the order of closing and stops a class met twice
            // from overwriting its first picture.
            Photo(dialog, QStringLiteral("chemin-%1-%2").arg(++FPhotos).arg(classe));
        }
        // False on each path: the filter only watches, and the events reach their receivers as
        // usual.
        return false;
    }

private:
    // Can run many times on the same window, at each paint for instance, so a class name and a
    // defect line are each kept once.
    void Mesure(QWidget *window)
    {
        FEnMesure = true;
        const QString classe = QString::fromLatin1(window->metaObject()->className());
        if (!mesurees.contains(classe))
            mesurees << classe;
        for (const QString &defaut : DefautsVisibles(window)) {
            const QString ligne = QStringLiteral("%1 « %2 » : %3").arg(classe, window->windowTitle(), defaut);
            if (!defauts.contains(ligne))
                defauts << ligne;
        }
        FEnMesure = false;
    }

    bool FEnMesure = false;
    int FPhotos = 0;
};

FenetresEnChemin::FenetresEnChemin() : FGuet(std::make_unique<Guet>()) {}

// Defined here, where Guet is complete: the unique_ptr needs the whole class to delete it.
FenetresEnChemin::~FenetresEnChemin() = default;

void FenetresEnChemin::AChaqueImage(QWidget *window)
{
    FGuet->aChaqueImage << window;
}

// Lets a test make sure that the windows it meant to meet were measured, since an empty list of
// defects also comes from having met none.
QStringList FenetresEnChemin::Mesurees() const
{
    return FGuet->mesurees;
}

testing::AssertionResult FenetresEnChemin::Resultat() const
{
    // Qualified because the member's own name hides the function of the namespace.
    return LayoutChecks::Resultat(FGuet->defauts);
}

// Does nothing unless VEK_LAYOUT_PICTURES names a folder that exists or can be created.
void Photo(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("VEK_LAYOUT_PICTURES");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    QString file = name;
    // Each run of other characters becomes one hyphen. Without the Unicode option \w takes ASCII
    // only, so accented letters go too: "Fiche > Général" gives "Fiche-G-n-ral".
    file.replace(QRegularExpression(QStringLiteral("[^\\w-]+")), QStringLiteral("-"));
    // grab renders the widget itself rather than copying the screen, so a dialog that has just
    // been hidden can still be pictured.
    window->grab().save(QDir(folder).filePath(file + QStringLiteral(".png")));
}

} // namespace LayoutChecks
