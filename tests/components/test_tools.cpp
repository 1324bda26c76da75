/*
 * Checks the helpers for amounts, school codes, message boxes, name=value files and forms, mostly
 * through tables of inputs and expected results. Tests that may open a box or write to the log run
 * on a fixture that captures both, so nothing waits for a user and the exact texts can be
 * compared. The box answer, the captured lists and the program's format settings are shared state:
 * the fixture sets them before each test and puts the global ones back afterwards. Tests without
 * the fixture restore by hand what they change.
 */
#include "Tools.h"

#include "Cp1252.h"
#include "FormatSettings.h"
#include "Globales.h"
#include "MessageVek.h"
#include "ServerLog.h"
#include "VekError.h"

#include "QtPrinters.h"
#include "TestEnvironment.h"

#include <QDate>
#include <QDateEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

// The parse result is dereferenced without a check, so the text must be a readable amount.
Montant m(const char *text)
{
    return *Montant::parse(QString::fromLatin1(text));
}

// Records every message box and log entry, answering the boxes with `answer`.
class Recorded : public testing::Test
{
protected:
    void SetUp() override
    {
        // The responder captures `this` and reads `answer` at each call, so a test can change its
        // reply between two boxes.
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            shown_.push_back(shown);
            return answer;
        });
        // Entries are kept as type|message|detail; the third argument is dropped, so no test
        // depends on it.
        TServerLog::SetRecorder([this](const QString &type, const QString &msg, const QString &,
                                       const QString &detail) { logged_ << type + u'|' + msg + u'|' + detail; });
        GlobalServerLog = &log_;
        savedFormats_ = FormatSettings::current();
        // The point is forced so that the literals in the tests read alike whatever the machine's
        // locale.
        FormatSettings::current().decimalSeparator = u'.';
    }

    // The hooks and the global pointer refer to this fixture, which is destroyed after each test;
    // left in place, they would dangle.
    void TearDown() override
    {
        SetMessageDlgResponder(nullptr);
        TServerLog::SetRecorder(nullptr);
        GlobalServerLog = nullptr;
        FormatSettings::current() = savedFormats_;
    }

    int answer = mrOk;
    std::vector<MessageDlgShown> shown_;
    QStringList logged_;
    TServerLog log_;
    FormatSettings savedFormats_;
    TestEnvironment env;
};

using StrToMontantTest = Recorded;

TEST_F(StrToMontantTest, RoundsTypedTextToTwoDecimalsOrUnits)
{
    // Ties go to the even digit: 12.345 gives 12.34 but 12.355 gives 12.36, and 0.005 gives 0
    // while 0.015 gives 0.02. Empty text is zero without any message, and spaces around a number
    // are accepted.
    const std::pair<const char *, const char *> cases[] = {
        {"", "0"}, {"12", "12"}, {"12.345", "12.34"}, {"12.355", "12.36"}, {"-12.345", "-12.34"},
        {"12.3449", "12.34"}, {"0.005", "0"}, {"0.015", "0.02"}, {" 7 ", "7"}, {"0.0149", "0.01"},
        {"0.01499", "0.02"}, // taken to four decimals first: 0.0150, then to even
        {"1e3", "1000"}, {"-0.5", "-0.5"}, {".5", "0.5"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(StrToMontant(QString::fromLatin1(text)), m(expected)) << text;
    EXPECT_TRUE(shown_.empty());
    EXPECT_TRUE(logged_.isEmpty());
}

TEST_F(StrToMontantTest, TextThatDoesNotReadIsShownLoggedAndGivesZero)
{
    // Text made only of spaces is an error, unlike empty text, and so is a space between digits.
    // The comma fails because the fixture set the point as separator.
    for (const QString &text : {QStringLiteral("abc"), QStringLiteral("12,5"), QStringLiteral("  "),
                                QStringLiteral("1 000")}) {
        shown_.clear();
        logged_.clear();
        EXPECT_EQ(StrToMontant(text), Montant()) << text.toStdString();
        // An ASSERT, because the next checks read shown_[0], which must exist.
        ASSERT_EQ(shown_.size(), 1u);
        EXPECT_EQ(shown_[0].text, QString::fromUtf8("Erreur de conversion, format erroné"));
        EXPECT_EQ(shown_[0].kind, mkError);
        EXPECT_EQ(shown_[0].buttons, TMsgDlgButtons(mbOK));
        EXPECT_EQ(logged_, QStringList(QString::fromUtf8("Erreur|KWEN : Erreur de conversion, format erroné|Outils")));
    }
}

TEST_F(StrToMontantTest, FollowsTheProgramSeparator)
{
    // The separator is read at each call: the comma now works, with the same tie to even, and the
    // point becomes the error that shows the single box.
    FormatSettings::current().decimalSeparator = u',';
    EXPECT_EQ(StrToMontant("12,345"), m("12.34"));
    EXPECT_EQ(StrToMontant("12.5"), Montant());
    EXPECT_EQ(shown_.size(), 1u);
}

TEST(Arrondi, CutsAtTheNextDecimalUpFromSix)
{
    struct Case { int n; const char *value; const char *expected; };
    // Only the digit just after the kept place counts, and it must be 6 or more: 1.236 gives 1.24,
    // but 1.2359 gives 1.23 because that digit is 5. A negative amount is not pushed away from
    // zero: -1.237 gives -1.23. With four places or more the amount comes back unchanged, and 9.96
    // to one place carries over to 10.
    const Case cases[] = {
        {2, "1.235", "1.23"}, {2, "1.236", "1.24"}, {2, "1.2359", "1.23"}, {2, "-1.237", "-1.23"},
        {2, "0.0049", "0"}, {0, "1.5", "1"}, {0, "1.59", "1"}, {0, "1.6", "2"},
        {7, "1.2345", "1.2345"}, {4, "-1.2345", "-1.2345"}, {1, "9.96", "10"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Arrondi(c.n, m(c.value)), m(c.expected)) << c.n << " " << c.value;
}

TEST(Arrondi, ComputedDoublesAreTakenToTheNearestTenThousandthFirst)
{
    // Cut straight from the double, the digit after 2.00 would be 5 and the result 2.00; taken
    // first to 2.0060, that digit is 6 and the result 2.01.
    EXPECT_EQ(Arrondi(2, 2.006), m("2.01"));   // 2.00599999... as a double
    EXPECT_EQ(Arrondi(2, 0.1 * 3), m("0.3"));  // 0.30000000000000004
    EXPECT_EQ(Arrondi(2, 1.236), m("1.24"));
    EXPECT_EQ(Arrondi(0, -2.6), m("-2"));
}

// The product is rounded from all its digits: 1.2599 x 0.1 = 0.12599 gives
// 0.12, where a product first taken to four decimals (0.1260) would give 0.13.
TEST(Arrondi, ProductsAreRoundedFromTheirExactValue)
{
    struct Case { int n; const char *a, *b; qint64 diviseur; const char *expected; };
    // The divisor applies before rounding: 333.33 x 3.3333 / 100 is 11.1108..., hence 11.11. The
    // rule of 6 still holds on the exact product: 2.5 x 0.7 = 1.75 gives 2, 2.5 x 0.62 = 1.55
    // gives 1, and 0.0003 x 0.2 = 0.00006 rises to 0.0001.
    const Case cases[] = {
        {2, "1.2599", "0.1", 1, "0.12"},   {2, "1.26", "0.1", 1, "0.13"},     {2, "200", "5", 100, "10"},
        {2, "333.33", "3.3333", 100, "11.11"}, {2, "-1.2599", "0.1", 1, "-0.12"}, {0, "2.5", "0.7", 1, "2"},
        {0, "2.5", "0.62", 1, "1"},        {4, "0.0003", "0.5", 1, "0.0001"}, {4, "0.0003", "0.2", 1, "0.0001"},
        {2, "0.0001", "0.0001", 1, "0"},   {7, "1.5", "2", 1, "3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ArrondiProduit(c.n, m(c.a), m(c.b), c.diviseur), m(c.expected)) << c.n << " " << c.a << " " << c.b;
    // A zero divisor and a product too large, here 8.1e29, raise the same exception instead of
    // giving a wrong amount.
    EXPECT_THROW(ArrondiProduit(2, m("1"), m("1"), 0), ConversionError);
    EXPECT_THROW(ArrondiProduit(2, m("900000000000000"), m("900000000000000")), ConversionError);
}

TEST(IsValidNumEtab, AcceptsSevenDigitsAndTheirCheckLetter)
{
    // The letter follows the remainder of the number by 23: 22 gives Z, 23 starts again at A, and
    // 750001 leaves 17, which gives U.
    const char *valid[] = {"0000000A", "0000001B", "0000022Z", "0000023A", "0750001U", "9999999P"};
    for (const char *code : valid)
        EXPECT_TRUE(IsValidNumEtab(QString::fromLatin1(code))) << code;
    // The form is strict: exactly eight characters, a capital letter, no trimming. The signed and
    // space-led codes are there because a lenient number conversion would accept them.
    const char *invalid[] = {"0750001u", "0750001", "0750001U ", "0750001UX", "075000AU", "+750001U",
                             " 750001U", "0750001V", "", "0000000I", "00000 0A", "-000001B"};
    for (const char *code : invalid)
        EXPECT_FALSE(IsValidNumEtab(QString::fromLatin1(code))) << code;
    EXPECT_FALSE(IsValidNumEtab(QString::fromUtf8("٠٠٠٠٠٠٠A"))); // digits, but not ASCII ones
}

using MessagesTest = Recorded;

TEST_F(MessagesTest, OneLineBoxesHaveTheirKindAndTheOkButton)
{
    ShowMsg("a", mkPlain);
    MsgError("b");
    MsgInfo("c");
    MsgWarning("d");
    ASSERT_EQ(shown_.size(), 4u);
    const int kinds[] = {mkPlain, mkError, mkInformation, mkWarning};
    // Boxes are stored in call order, so index i matches the i-th call and its text is the i-th
    // letter from a.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shown_[i].text, QString(QChar(u'a' + int(i))));
        EXPECT_EQ(shown_[i].kind, kinds[i]);
        EXPECT_EQ(shown_[i].buttons, TMsgDlgButtons(mbOK));
    }
}

using ValuesFileTest = Recorded;

TEST_F(ValuesFileTest, WritesNameValueLinesInTheFamilysCodePage)
{
    const QString file = env.path("resultat.txt");
    // There is one value more than there are names; the surplus is ignored and the write still
    // succeeds. The file does not exist yet, so no question is asked.
    EXPECT_TRUE(WriteValuesFile(file, {"ETAB", QString::fromUtf8("Libellé"), "VIDE"},
                                {"0750001U", QString::fromUtf8("Collège €"), "", "extra"}));
    // Lines end in CR LF and accented letters take one Windows-1252 byte each. A \x escape
    // swallows every hexadecimal digit after it, so take care when changing the letter that
    // follows one.
    EXPECT_EQ(TestEnvironment::contentOf(file), QByteArray("ETAB=0750001U\r\nLibell\xe9=Coll\xe8ge \x80\r\nVIDE=\r\n"));
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(ReadValueFromFile(file, "libellé"), QString::fromUtf8("Collège €"));
    EXPECT_EQ(ReadValueFromFile(file, "VIDE"), "");
    // A name that is absent reads as empty text, just like a name with an empty value.
    EXPECT_EQ(ReadValueFromFile(file, "ABSENT"), "");
}

TEST_F(ValuesFileTest, ExistingFileIsReplacedOnlyOnYes)
{
    const QString file = env.writeFile("resultat.txt", "OLD=1\r\n");
    answer = mrNo;
    EXPECT_FALSE(WriteValuesFile(file, {"NEW"}, {"2"}));
    EXPECT_EQ(TestEnvironment::contentOf(file), QByteArray("OLD=1\r\n"));
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].text,
              QString::fromUtf8("Le fichier %1 existe déjà. Voulez-vous le remplacer\u00a0?").arg(file));
    EXPECT_EQ(shown_[0].kind, mkConfirmation);
    EXPECT_EQ(shown_[0].buttons, mbYes | mbNo);

    // Anything short of a Yes must leave the file as it was, not just an explicit No.
    answer = mrCancel; // closed from the title bar
    EXPECT_FALSE(WriteValuesFile(file, {"NEW"}, {"2"}));
    EXPECT_EQ(TestEnvironment::contentOf(file), QByteArray("OLD=1\r\n"));

    answer = mrYes;
    EXPECT_TRUE(WriteValuesFile(file, {"NEW"}, {"2"}));
    EXPECT_EQ(TestEnvironment::contentOf(file), QByteArray("NEW=2\r\n"));
}

TEST_F(ValuesFileTest, LineThatCannotBeWrittenFailsTheWholeFile)
{
    const QString file = env.writeFile("resultat.txt", "OLD=1\r\n");
    // Yes is prepared so that a refusal cannot explain the failures. The empty box list checked
    // after the loop shows that the lines are examined before the question is put, and the old
    // content that they are examined before the file is touched.
    answer = mrYes;
    const std::pair<QStringList, QStringList> cases[] = {
        {{"A", "B"}, {"1"}},                       // a value missing
        {{"A=B"}, {"1"}},                          // would read back as another name
        {{"A"}, {"1\r\nB=2"}},                     // would add a line
        {{"A"}, {QString::fromUtf8("≠")}},         // not in the code page
    };
    for (const auto &[names, values] : cases) {
        EXPECT_FALSE(WriteValuesFile(file, names, values)) << names.join(',').toStdString();
        EXPECT_EQ(TestEnvironment::contentOf(file), QByteArray("OLD=1\r\n"));
    }
    EXPECT_TRUE(shown_.empty());
    // `plain` is a file, so no path can exist beneath it and the write fails on opening rather
    // than on the content.
    env.writeFile("plain", "x");
    EXPECT_FALSE(WriteValuesFile(env.path("plain/resultat.txt"), {"A"}, {"1"}));
}

TEST_F(ValuesFileTest, ReadingFindsTheFirstNameWithoutRegardToCase)
{
    // A line without = is passed over, the value starts after the first = and may hold others, and
    // both line endings are read. Of two equal names the first wins, and a leading space is part
    // of the name, so " code" finds only the last line.
    const QString file = env.writeFile("valeurs.txt", "x\nCode=a=b\r\ncode=second\n Code=blank\n");
    EXPECT_EQ(ReadValueFromFile(file, "CODE"), "a=b");
    EXPECT_EQ(ReadValueFromFile(file, " code"), "blank");
    EXPECT_THROW(ReadValueFromFile(env.path("absent.txt"), "x"), FileError);
    // Writing a file inside makes `dossier` a directory, which must be refused like a missing
    // file.
    env.writeFile("dossier/f", "");
    EXPECT_THROW(ReadValueFromFile(env.path("dossier"), "x"), FileError);
}

TEST(ApplyDateFormat, NumericDatePickersTakeTheProgramFormat)
{
    const FormatSettings saved = FormatSettings::current();
    FormatSettings::current().setShortDateFormatFrom("dd-MM-yy");
    QWidget form;
    auto *date = new QDateEdit(&form);
    // This picker sits one level deeper, so the format has to reach all descendants of the form,
    // not just its direct children.
    auto *inner = new QDateEdit(new QWidget(&form));
    auto *dateTime = new QDateTimeEdit(&form);
    dateTime->setDisplayFormat("dd/MM/yyyy HH:mm");
    // QTimeEdit and QDateEdit both derive from QDateTimeEdit, so a search on that base class would
    // also change the pickers that show a time; these two must keep their format.
    auto *time = new QTimeEdit(&form);
    const QString timeFormat = time->displayFormat();
    auto *named = new QDateEdit(&form);
    named->setDisplayFormat("dddd d MMMM yyyy");
    ApplyDateFormat(&form);
    EXPECT_EQ(date->displayFormat(), "dd-MM-yy");
    EXPECT_EQ(inner->displayFormat(), "dd-MM-yy");
    EXPECT_EQ(dateTime->displayFormat(), "dd/MM/yyyy HH:mm");
    EXPECT_EQ(time->displayFormat(), timeFormat);
    EXPECT_EQ(named->displayFormat(), "dd-MM-yy");
    date->setDate(QDate(2011, 3, 7));
    EXPECT_EQ(date->text(), "07-03-11");
    FormatSettings::current() = saved;
}

TEST(SmallHelpers, ComputeWhatTheirNamesSay)
{
    EXPECT_EQ(MinOfInts({4, -2, 9}), -2);
    EXPECT_EQ(MaxOfInts({4, -2, 9}), 9);
    EXPECT_EQ(MinOfInts({5}), 5);
    // An empty list has no least or greatest value, so it raises an exception rather than
    // returning some number.
    EXPECT_THROW(MinOfInts({}), ConversionError);
    EXPECT_THROW(MaxOfInts({}), ConversionError);
    EXPECT_EQ(MinOfTwo(3, -3), -3);
    EXPECT_EQ(MaxOfTwo(3, -3), 3);
    EXPECT_EQ(CurrentYear(), QDate::currentDate().year());
    EXPECT_EQ(BoolToON(true), "O");
    EXPECT_EQ(BoolToON(false), "N");
    // Only the very first letter is raised and all the rest is lowered, even after a hyphen;
    // accented letters follow the same rule.
    EXPECT_EQ(FirstUpper("jEAN-pIERRE"), "Jean-pierre");
    EXPECT_EQ(FirstUpper(QString::fromUtf8("éCOLE")), QString::fromUtf8("École"));
    EXPECT_EQ(FirstUpper(""), "");
    EXPECT_EQ(Spaces(3), "   ");
    EXPECT_EQ(Spaces(0), "");
    EXPECT_EQ(Spaces(-2), "");
}

TEST(FormHelpers, FontHeightAndPlacement)
{
    QWidget form;
    SetFormFont(&form, "DejaVu Serif");
    EXPECT_EQ(form.font().family(), "DejaVu Serif");

    auto *child = new QWidget(&form);
    child->resize(50, 30);
    // The form has not been shown, so isVisible() is false for the child, yet its height counts:
    // only an explicit hide() brings it to 0.
    EXPECT_EQ(VisibleHeight(child), 30);
    child->hide();
    EXPECT_EQ(VisibleHeight(child), 0);

    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(800, 600);
    auto *document = new QWidget;
    QMdiSubWindow *sub = area->addSubWindow(document);
    // Showing the window runs the layouts that give the central area its size, on which the
    // expected geometry is based.
    main.show();
    // Moved away from the corner first, so that ending at 0,0 proves the call placed it.
    sub->move(30, 40);
    // The call gets the inner widget but must act on the QMdiSubWindow around it. The size is the
    // viewport's less each margin and 4 more: 10 takes 14 off the width, 20 takes 24 off the
    // height.
    FitToMainForm(document, 10, 20);
    const QSize client = area->viewport()->size();
    EXPECT_EQ(sub->geometry(), QRect(0, 0, client.width() - 14, client.height() - 24));
}

} // namespace
