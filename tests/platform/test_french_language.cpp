// Qt's own dialogs and texts in French once the programs' start has loaded
// Qt's French translations, and the family's dates French whatever the
// system's language.
#include "FormatSettings.h"
#include "FrenchLanguage.h"
#include "QtPrinters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Every caption the dialog shows: labels, buttons, group boxes, column titles.
QStringList Captions(const QWidget &dialog)
{
    // The window title comes first, so a search of the list finds it among the other captions.
    QStringList captions{dialog.windowTitle()};
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        captions << label->text();
    for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        captions << button->text();
    for (const QGroupBox *box : dialog.findChildren<QGroupBox *>())
        captions << box->title();
    // Column titles belong to the header's model and not to child widgets, so they are asked for
    // section by section.
    for (const QHeaderView *header : dialog.findChildren<QHeaderView *>())
        for (int section = 0; section < header->count(); ++section)
            captions << header->model()->headerData(section, header->orientation()).toString();
    // The ampersand marks the shortcut letter and would keep "&Annuler" from matching "Annuler".
    for (QString &caption : captions)
        caption.remove(u'&');
    return captions;
}

class FrenchLanguage : public testing::Test
{
protected:
    // The translations are loaded once, before the first test of the suite. The result is static
    // because each test gets a fixture object of its own; the tests assert it first, since without
    // the translations their other checks would say nothing useful.
    static void SetUpTestSuite() { loaded = LoadFrenchLanguage(); }
    static inline bool loaded = false;
};

TEST_F(FrenchLanguage, ThePrintDialogSpeaksFrench)
{
    ASSERT_TRUE(loaded) << QtTranslationsFolder().toStdString();
    QPrinter printer;
    QPrintDialog dialog(&printer);
    const QStringList captions = Captions(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Imprimer"));
    for (const char *french : {"Imprimante", "Imprimer", "Annuler"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(french))) << french << " " << captions.join(u'|').toStdString();
    // The list is searched for whole captions, so an English word inside a longer text does not
    // count here.
    for (const char *english : {"Print", "Printer", "Cancel", "Output file", "Properties"})
        EXPECT_FALSE(captions.contains(QString::fromUtf8(english))) << english;
}

TEST_F(FrenchLanguage, TheFileChooserSpeaksFrench)
{
    ASSERT_TRUE(loaded);
    QFileDialog dialog(nullptr, QString(), QDir::tempPath());
    // The system's own dialog would have no Qt child widgets for Captions to collect.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // In this mode the accepting button is the one that saves, which is why "Enregistrer" is
    // expected.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList captions = Captions(dialog);
    for (const char *french : {"Nom", "Taille", "Dernière modification", "Enregistrer", "Annuler"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(french))) << french << " " << captions.join(u'|').toStdString();
    for (const char *english : {"Name", "Size", "Date Modified", "Save", "Cancel", "Computer"})
        EXPECT_FALSE(captions.contains(QString::fromUtf8(english))) << english;
}

TEST_F(FrenchLanguage, KeyNamesAndDatesAreFrench)
{
    ASSERT_TRUE(loaded);
    // NativeText gives the translated key names; the portable form stays English in any language.
    EXPECT_EQ(QKeySequence(Qt::Key_Insert).toString(QKeySequence::NativeText), QStringLiteral("Inser"));
    EXPECT_EQ(QKeySequence(Qt::Key_Delete).toString(QKeySequence::NativeText), QStringLiteral("Suppr"));
    // A default-constructed QLocale is the application's default, which may differ from
    // QLocale::system().
    EXPECT_EQ(QLocale().language(), QLocale::French);
    // The family's short dates: French ones, even where the system speaks another language.
    const QString shown = QDate(2026, 12, 17).toString(FormatSettings::fromSystem().qtShortDateFormat());
    // A system that is already French may have a short format of its own, so the exact text is
    // required only elsewhere. Day 17 cannot be taken for a month, which makes a swapped order
    // visible.
    if (QLocale::system().language() != QLocale::French)
        EXPECT_EQ(shown, QStringLiteral("17/12/2026"));
    // An English month abbreviation must not appear, whatever the system's language.
    EXPECT_FALSE(shown.contains(QStringLiteral("Dec")));
}

} // namespace
