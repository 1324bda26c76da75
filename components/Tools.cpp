/*
 * Turns typed text into amounts, rounds computed ones, shows one-button message boxes, reads and
 * writes name=value files, and adjusts forms. The functions keep no state of their own but read
 * shared settings when called: FormatSettings::current(), FormatMontant and GlobalServerLog.
 * Unreadable typed text is reported on screen and becomes 0, whereas a bad divisor, an
 * out-of-range product or an empty list raises ConversionError. Arrondi and ArrondiProduit share
 * one rounding threshold, so they must change together.
 */
#include "Tools.h"

#include "Cp1252.h"
#include "FormatSettings.h"
#include "Globales.h"
#include "MessageVek.h"
#include "SaveFile.h"
#include "ServerLog.h"
#include "UCryptage.h"
#include "VekError.h"

#include <QApplication>
#include <QDate>
#include <QDateTimeEdit>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <limits>

namespace {

// Arrondi rounds up from this digit after the last decimal kept.
constexpr int kArrondiRoundUpFrom = 6;

// ReadValueFromFile cuts a line at its first "=", so a name holding one would not be found again;
// a value may contain it.
bool isWritableLine(const QString &name, const QString &value)
{
    const QString line = name + u'=' + value;
    return !name.contains(u'=') && !line.contains(u'\r') && !line.contains(u'\n') && Cp1252::canEncode(line);
}

const QMainWindow *mainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *main = qobject_cast<QMainWindow *>(widget))
            return main;
    }
    return nullptr;
}

QSize clientSize(const QMainWindow *main)
{
    // The viewport is what the MDI area leaves for its sub-windows, without its frame and scroll
    // bars.
    if (auto *area = qobject_cast<QMdiArea *>(main->centralWidget()))
        return area->viewport()->size();
    return main->centralWidget() ? main->centralWidget()->size() : main->size();
}

} // namespace

QString TexteFormatMontant(const Montant &value)
{
    return value.formatPrintf(FormatMontant.isEmpty() ? QStringLiteral("%15.2f") : FormatMontant);
}

Montant StrToMontant(const QString &S)
{
    if (S.isEmpty())
        return {};
    const QChar separator = FormatSettings::current().decimalSeparator;
    const std::optional<Montant> value = Montant::parse(S, separator);
    if (!value) {
        MsgError(QStringLiteral("Erreur de conversion, format erroné"));
        if (GlobalServerLog)
            GlobalServerLog->AddError(QStringLiteral("KWEN : Erreur de conversion, format erroné"),
                                      QStringLiteral("Outils"));
        return {};
    }
    // The typed text decides the precision, not the value: with a comma as separator, "2,345"
    // gives 2.34, the tie going to the even digit.
    return value->roundedHalfEven(S.contains(separator) ? 2 : 0);
}

Montant Arrondi(int N, Montant X)
{
    return X.roundedOnNextDecimal(N, kArrondiRoundUpFrom);
}

// Rounding happens twice: for N = 2, 0.12596 first becomes 0.1260, whose third decimal 6 then
// gives 0.13.
Montant Arrondi(int N, double X)
{
    return Arrondi(N, Montant::fromDouble(X));
}

Montant ArrondiProduit(int N, Montant A, Montant B, qint64 Diviseur)
{
    using Wide = __int128;
    if (Diviseur <= 0)
        throw ConversionError(QStringLiteral("Division par zéro"));
    N = std::clamp(N, 0, Montant::kDecimals);
    // The product counts 10^-8; one unit of the decimal after the N-th:
    Wide unite = Diviseur;
    // For N = 2 this multiplies by 10^5, so that cut counts thousandths.
    for (int i = N + 1; i < 2 * Montant::kDecimals; ++i)
        unite *= 10;
    // Truncated toward zero, so the last digit keeps the sign of the value.
    Wide cut = Wide(A.raw()) * B.raw() / unite;
    // The remainder takes the sign of cut, so a negative amount never reaches the threshold: for N
    // = 2, -629 thousandths gives -9 and ends at -0.62, while 626 gives 6 and ends at 0.63.
    const Wide lastDigit = cut % 10;
    cut -= lastDigit;
    if (lastDigit >= kArrondiRoundUpFrom)
        cut += 10;
    Wide raw = cut;
    // Brings cut from N + 1 decimals to the four of Montant: one factor of ten for N = 2, none for
    // N = 3. N = 4 has one decimal too many and is divided instead; cut then ends in 0, so nothing
    // is lost.
    for (int i = N + 1; i < Montant::kDecimals; ++i)
        raw *= 10;
    if (N + 1 > Montant::kDecimals)
        raw /= 10;
    if (raw > std::numeric_limits<qint64>::max() || raw < -std::numeric_limits<qint64>::max())
        throw ConversionError(QStringLiteral("Montant hors des limites permises"));
    return Montant::fromRaw(qint64(raw));
}

bool IsValidNumEtab(const QString &S)
{
    return IsNumEtabValide(S);
}

void ShowMsg(const QString &Msg, unsigned char Kind)
{
    MessageDlgVek(Msg, Kind, mbOK, 0);
}

void MsgError(const QString &Msg) { ShowMsg(Msg, mkError); }
void MsgInfo(const QString &Msg) { ShowMsg(Msg, mkInformation); }
void MsgWarning(const QString &Msg) { ShowMsg(Msg, mkWarning); }

bool WriteValuesFile(const QString &FileName, const QStringList &Names, const QStringList &Values)
{
    if (Values.size() < Names.size())
        return false;
    // The whole content is built and checked before the user is asked anything, so a refused line
    // never follows a Yes. Values beyond the last name are ignored.
    QByteArray content;
    for (qsizetype i = 0; i < Names.size(); ++i) {
        if (!isWritableLine(Names[i], Values[i]))
            return false;
        content += Cp1252::encode(Names[i] + u'=' + Values[i]) + "\r\n";
    }
    if (QFileInfo::exists(FileName)) {
        const QString question =
            QStringLiteral("Le fichier %1 existe déjà. Voulez-vous le remplacer ?").arg(FileName);
        if (MessageDlgVek(question, mkConfirmation, mbYes | mbNo, 0, mbNo) != mrYes)
            return false;
    }
    return SaveFileContent(FileName, content);
}

QString ReadValueFromFile(const QString &FileName, const QString &Name)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Impossible d'ouvrir le fichier %1").arg(FileName), FileName);
    const QStringList lines = Cp1252::decode(file.readAll()).split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Lines without "=" are skipped and blanks are kept; "A=b=c" gives "b=c" for A.
        const qsizetype equals = line.indexOf(u'=');
        if (equals >= 0 && line.left(equals).compare(Name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return {};
}

void ApplyDateFormat(QWidget *Form)
{
    const QString format = FormatSettings::current().qtShortDateFormat();
    for (QDateTimeEdit *edit : Form->findChildren<QDateTimeEdit *>()) {
        if (!(edit->displayedSections() & QDateTimeEdit::TimeSections_Mask))
            edit->setDisplayFormat(format);
    }
}

int MinOfInts(const QList<int> &Values)
{
    // On an empty list min_element returns the end iterator, which must not be dereferenced.
    if (Values.isEmpty())
        throw ConversionError(QStringLiteral("MinOfInts : liste vide"));
    return *std::min_element(Values.cbegin(), Values.cend());
}

int MaxOfInts(const QList<int> &Values)
{
    if (Values.isEmpty())
        throw ConversionError(QStringLiteral("MaxOfInts : liste vide"));
    return *std::max_element(Values.cbegin(), Values.cend());
}

int MinOfTwo(int A, int B) { return std::min(A, B); }
int MaxOfTwo(int A, int B) { return std::max(A, B); }
int CurrentYear() { return QDate::currentDate().year(); }

void SetFormFont(QWidget *Form, const QString &FontName)
{
    // Starting from the form's current font keeps its size and weight.
    QFont font = Form->font();
    font.setFamily(FontName);
    Form->setFont(font);
    Form->update();
}

QString BoolToON(bool B)
{
    return B ? QStringLiteral("O") : QStringLiteral("N");
}

QString FirstUpper(const QString &S)
{
    QString text = S.toLower();
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

void FitToMainForm(QWidget *Form, int DX, int DY)
{
    const QMainWindow *main = mainWindow();
    if (!main)
        return;
    const QSize client = clientSize(main);
    // Inside an MDI area the sub-window carries the position and size, so it is moved rather than
    // the form it holds.
    QWidget *frame = qobject_cast<QMdiSubWindow *>(Form->parentWidget()) ? Form->parentWidget() : Form;
    frame->move(0, 0);
    frame->resize(client.width() - DX - 4, client.height() - DY - 4);
}

int VisibleHeight(const QWidget *Control)
{
    // isHidden, unlike isVisible, still counts a control whose form is not shown yet, so layouts
    // can be computed beforehand.
    return Control->isHidden() ? 0 : Control->height();
}

QString Spaces(int N)
{
    return N > 0 ? QString(N, u' ') : QString();
}
