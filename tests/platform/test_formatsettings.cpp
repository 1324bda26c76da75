/*
 * Checks how a program's short date format and its separator turn into a format Qt understands.
 * The tests set the two fields directly, take them from a stored text or read them from the
 * system, then look at the Qt format or at a date written with it.
 */
#include "FormatSettings.h"

#include <QDate>
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatSettings, DateFormatOfTheProgramBecomesQtFormat)
{
    struct Case { QString program; QChar separator; QString qt; };
    // Each slash gives way to the separator, and a lower-case mm means the month, which Qt writes
    // MM: dd/mm/yy with a point becomes dd.MM.yy. Quoted text is kept, double quotes turn into
    // single ones, and a letter that is no date part comes out quoted.
    const Case cases[] = {
        {"dd/MM/yyyy", u'/', "dd/MM/yyyy"},
        {"dd/mm/yy", u'.', "dd.MM.yy"},
        {"d/M/yyyy", u'-', "d-M-yyyy"},
        {"dd/MM/yyyy 'le d'", u'/', "dd/MM/yyyy 'le d'"},
        {"dd/MM/yyyy \"d\"", u'/', "dd/MM/yyyy 'd'"},
        {"dd/MM/yyyy h", u'/', "dd/MM/yyyy 'h'"},
    };
    for (const Case &c : cases) {
        FormatSettings settings;
        settings.shortDateFormat = c.program;
        settings.dateSeparator = c.separator;
        EXPECT_EQ(settings.qtShortDateFormat(), c.qt) << c.program.toStdString();
    }
    FormatSettings settings;
    settings.shortDateFormat = "dd/MM/yyyy";
    settings.dateSeparator = u'.';
    EXPECT_EQ(QDate(2011, 3, 7).toString(settings.qtShortDateFormat()), "07.03.2011");
}

TEST(FormatSettings, ThirdCharacterOfAStoredFormatIsTheSeparator)
{
    FormatSettings settings;
    // The trailing blanks of the stored text are dropped, and the dash at index 2 becomes the
    // separator.
    settings.setShortDateFormatFrom("dd-MM-yy   ");
    EXPECT_EQ(settings.shortDateFormat, "dd-MM-yy");
    EXPECT_EQ(settings.dateSeparator, u'-');
    EXPECT_EQ(settings.qtShortDateFormat(), "dd-MM-yy");
}

TEST(FormatSettings, SystemSettingsUseTheProgramNotation)
{
    const FormatSettings system = FormatSettings::fromSystem();
    EXPECT_FALSE(system.decimalSeparator.isNull());
    EXPECT_FALSE(system.dateSeparator.isLetter());
    EXPECT_FALSE(QDate(2011, 3, 7).toString(system.qtShortDateFormat()).isEmpty());
}

} // namespace
