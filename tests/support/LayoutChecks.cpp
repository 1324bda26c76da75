#include "LayoutChecks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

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
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLabel *>(widget)
        || qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QTabBar *>(widget)
        || qobject_cast<const QGroupBox *>(widget) || qobject_cast<const QAbstractItemView *>(widget);
}

// Inside a scrolled view's viewport (cells, their editors) a control may
// legitimately lie beyond what shows; the view itself is checked.
bool DansUneVue(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *w = widget->parentWidget(); w && w != window; w = w->parentWidget())
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(w); area && area->viewport()->isAncestorOf(widget))
            return true;
    return false;
}

} // namespace

testing::AssertionResult EcranDeTest()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || screen->geometry() != QRect(0, 0, 1280, 800))
        return testing::AssertionFailure() << "écran " << (screen ? Rect(screen->geometry()).toStdString() : "absent")
                                           << " au lieu de 1280×800 (option SCREEN du test)";
    return testing::AssertionSuccess();
}

testing::AssertionResult TitresEntiers(const QHeaderView *header)
{
    const QAbstractItemModel *model = header->model();
    if (!model)
        return testing::AssertionFailure() << "en-tête sans modèle";
    const QFontMetrics metrics = header->fontMetrics();
    const int marge = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString titre = model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
        const QStringList lignes = titre.split(u'\n');
        for (const QString &ligne : lignes) {
            const int voulu = metrics.horizontalAdvance(ligne) + 2 * marge;
            if (voulu > header->sectionSize(section))
                return testing::AssertionFailure() << "le titre « " << ligne.toStdString() << " » demande " << voulu
                                                   << " pixels, sa colonne en a " << header->sectionSize(section);
        }
        const int hauteur = int(lignes.size()) * metrics.height();
        if (hauteur > header->height())
            return testing::AssertionFailure() << "le titre « " << titre.toStdString() << " » demande " << hauteur
                                               << " pixels de haut, l'en-tête en a " << header->height();
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult SectionsVisibles(const QHeaderView *header)
{
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const int debut = header->sectionViewportPosition(section);
        const int fin = debut + header->sectionSize(section);
        if (debut < 0 || fin > header->viewport()->width())
            return testing::AssertionFailure()
                << "la colonne « "
                << header->model()->headerData(section, header->orientation()).toString().toStdString()
                << " » va de " << debut << " à " << fin << ", l'en-tête montre " << header->viewport()->width()
                << " pixels";
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult DansEcran(const QWidget *window)
{
    const QRect ecran = window->screen()->availableGeometry();
    const QRect cadre = window->frameGeometry();
    if (!ecran.contains(cadre))
        return testing::AssertionFailure() << "la fenêtre " << Rect(cadre).toStdString() << " déborde de l'écran "
                                           << Rect(ecran).toStdString();
    return testing::AssertionSuccess();
}

testing::AssertionResult ControlesEntiers(const QWidget *window)
{
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window) || !Controle(widget) || DansUneVue(widget, window))
            continue;
        if (qobject_cast<const QToolButton *>(widget) && qobject_cast<const QTabBar *>(widget->parentWidget()))
            continue;   // a tab bar's own scroll buttons: OngletsEntiers
        const QWidget *parent = widget->parentWidget();
        if (!parent->rect().contains(widget->geometry()))
            return testing::AssertionFailure() << Nom(widget).toStdString() << " en " << Rect(widget->geometry()).toStdString()
                                               << " dépasse de " << Nom(parent).toStdString() << " ("
                                               << Rect(parent->rect()).toStdString() << ")";
        const QSize minimum = widget->minimumSizeHint();
        if (minimum.isValid() && (widget->width() < minimum.width() || widget->height() < minimum.height()))
            return testing::AssertionFailure() << Nom(widget).toStdString() << " a " << widget->width() << "×"
                                               << widget->height() << " pour " << minimum.width() << "×"
                                               << minimum.height() << " au moins";
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult OngletsEntiers(const QTabBar *bar)
{
    for (const QToolButton *button : bar->findChildren<QToolButton *>())
        if (button->isVisibleTo(bar))
            return testing::AssertionFailure() << "la barre d'onglets montre ses boutons de défilement";
    for (int tab = 0; tab < bar->count(); ++tab) {
        if (!bar->isTabVisible(tab))
            continue;
        const QRect rect = bar->tabRect(tab);
        const int voulu = bar->fontMetrics().horizontalAdvance(bar->tabText(tab));
        if (!bar->rect().contains(rect) || rect.width() < voulu)
            return testing::AssertionFailure() << "l'onglet « " << bar->tabText(tab).toStdString() << " » en "
                                               << Rect(rect).toStdString() << " n'est pas entier dans "
                                               << Rect(bar->rect()).toStdString();
    }
    return testing::AssertionSuccess();
}

void Photo(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("VEK_LAYOUT_PICTURES");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace LayoutChecks
