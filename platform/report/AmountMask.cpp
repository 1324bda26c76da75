/*
 * Formats an amount by a text mask of up to three sections separated by ";": positive, negative
 * and zero. The constructor parses each section once into prefix, integer places, decimal places
 * and suffix. format() then picks a section, rounds the amount to its decimals, and builds the
 * integer and decimal digits separately before joining them with the section's text.
 */
#include "AmountMask.h"

#include <algorithm>

namespace {

bool isPlaceholder(QChar c) { return c == u'0' || c == u'#'; }

// The pattern split at ';' outside quoted text.
QStringList splitSections(const QString &mask)
{
    // Starts with one empty section, so even an empty mask yields one and sectionFor() can take
    // the first without a test.
    QStringList sections(1);
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections << QString();
            continue;
        }
        // Quotes are kept in the text, since parseSection() still needs them: "0;'a;b'" gives "0"
        // and "'a;b'".
        sections.last() += c;
    }
    return sections;
}

} // namespace

AmountMask::AmountMask(const QString &mask) : m_text(mask)
{
    const QStringList patterns = splitSections(mask);
    for (int i = 0; i < std::min<int>(patterns.size(), 3); ++i)
        m_sections.push_back(parseSection(patterns.at(i)));
}

QString AmountMask::forDecimals(int decimals)
{
    // The comma only switches grouping on: 2 gives "0,.00", and 0 or less gives "0,.", which shows
    // no decimals.
    return QStringLiteral("0,.") + QString(std::max(decimals, 0), u'0');
}

AmountMask::Section AmountMask::parseSection(const QString &pattern)
{
    // Tokens of the pattern; the decimal point is a literal of its own kind.
    struct Raw { QChar kind; QString text; };   // '0', '#', '.', or 'L' for literal text
    std::vector<Raw> raw;
    Section section;
    bool seenPoint = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\'' || c == u'"') {
            // A quote that is never closed runs to the end of the pattern.
            const qsizetype end = pattern.indexOf(c, i + 1);
            raw.push_back({u'L', pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1)});
            i = end < 0 ? pattern.size() : end;
        } else if (isPlaceholder(c)) {
            raw.push_back({c, {}});
        } else if (c == u'.' && !seenPoint) {
            // Only the first point separates the decimals; later points, and commas after it, are
            // plain text.
            raw.push_back({u'.', {}});
            seenPoint = true;
        } else if (c == u',' && !seenPoint) {
            section.grouping = true;
        } else {
            raw.push_back({u'L', QString(c)});
        }
    }
    const auto isDigit = [](const Raw &r) { return r.kind == u'0' || r.kind == u'#'; };
    // Text before the first placeholder is prefix, text after the last is suffix. "'EUR' #,##0.00
    // x" gives prefix "EUR ", four integer places with grouping, two decimals and suffix " x".
    // Without a placeholder, firstDigit is the end and all text becomes prefix.
    const auto firstDigit = std::find_if(raw.begin(), raw.end(), isDigit);
    const auto lastDigit = std::find_if(raw.rbegin(), raw.rend(), isDigit);
    bool inDecimals = false;
    for (auto r = raw.begin(); r != raw.end(); ++r) {
        if (r->kind == u'.') {
            inDecimals = true;
        } else if (r < firstDigit || r >= lastDigit.base()) {
            (r < firstDigit ? section.prefix : section.suffix) += r->text;
        } else if (isDigit(*r)) {
            Token token{r->kind == u'0' ? Token::Digit : Token::OptionalDigit, {}};
            (inDecimals ? section.decimalPart : section.integerPart).push_back(token);
        } else if (!inDecimals) {
            section.integerPart.push_back({Token::Literal, r->text});
        }
    }
    return section;
}

const AmountMask::Section &AmountMask::sectionFor(Montant value, bool &withMinus) const
{
    withMinus = false;
    const Section &positive = m_sections.front();
    // Zero is judged on the rounded amount: with two decimals, -0.004 takes the zero section if
    // there is one, and with a single section it shows no minus.
    const Montant shown = value.roundedHalfEven(std::min(positive.decimals(), Montant::kDecimals));
    if (shown.isZero() && m_sections.size() > 2)
        return m_sections[2];
    if (value.isNegative() && m_sections.size() > 1)
        return m_sections[1];
    // Reached by a negative amount only when it has no section of its own; a negative section must
    // carry its own sign.
    withMinus = value.isNegative() && !shown.isZero();
    return positive;
}

QString AmountMask::format(Montant value) const
{
    bool withMinus = false;
    const Section &section = sectionFor(value, withMinus);
    // The absolute value is used because the sign comes from the section or from withMinus.
    // Rounding is repeated since this section may have other decimals than the positive one.
    const Montant rounded = value.abs().roundedHalfEven(std::min(section.decimals(), Montant::kDecimals));
    const qint64 units = rounded.raw() / Montant::kScale;
    const qint64 fraction = rounded.raw() % Montant::kScale;
    const QString decimals = decimalText(section, fraction);
    QString text = section.prefix;
    if (withMinus)
        text.prepend(u'-');
    text += integerText(section, units);
    if (!decimals.isEmpty())
        text += m_decimal + decimals;
    return text + section.suffix;
}

QString AmountMask::integerText(const Section &section, qint64 units) const
{
    // Digits are at least as many as the placeholders from the leftmost '0'.
    int placeholders = 0, minimum = 0;
    for (const Token &t : section.integerPart) {
        if (t.kind == Token::Literal)
            continue;
        ++placeholders;
        if (t.kind == Token::Digit && minimum == 0)
            minimum = placeholders;
    }
    // Turns the position of the leftmost '0' into a count from there to the end: in "#000" it is 2
    // of 4, so 4 - 2 + 1 = 3 digits.
    if (minimum > 0)
        minimum = placeholders - minimum + 1;
    // Zero gives no digits of its own, so "#.00" shows one half without a leading 0.
    QString digits = units == 0 ? QString() : QString::number(units);
    if (digits.size() < minimum)
        digits = QString(minimum - digits.size(), u'0') + digits;

    if (section.grouping) {
        // Works from the right, so an insertion does not shift the places still to come: "1234567"
        // is cut at 4, then at 1.
        for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
            digits.insert(at, m_thousands);
        return digits;
    }
    // Literals inside the integer part ("### ##0") show only between digits.
    QString text;
    qsizetype remaining = digits.size();
    // Stops when the digits run out: "### ##0" shows 12345 as "12 345" but 123 without the space.
    // Digits beyond the placeholders are put in front: 1234567 gives "1234 567".
    for (auto t = section.integerPart.rbegin(); t != section.integerPart.rend() && remaining > 0; ++t) {
        if (t->kind == Token::Literal)
            text.prepend(t->literal);
        else
            text.prepend(digits.at(--remaining));
    }
    return digits.left(remaining) + text;
}

QString AmountMask::decimalText(const Section &section, qint64 fraction) const
{
    // The zeros on the left restore the place value a plain number loses; those on the right serve
    // masks with more places than Montant keeps. The cut loses nothing, as format() has already
    // rounded.
    QString digits = QString::number(fraction).rightJustified(Montant::kDecimals, u'0');
    digits = digits.leftJustified(section.decimals(), u'0').left(section.decimals());
    // Optional places ('#') drop their trailing zeros.
    qsizetype keep = digits.size();
    // Stops at the first '0' place or nonzero digit: "0.0#" shows .50 as "5". With "0.##" and no
    // fraction nothing is left, and format() omits the separator too.
    while (keep > 0 && section.decimalPart[keep - 1].kind == Token::OptionalDigit && digits.at(keep - 1) == u'0')
        --keep;
    return digits.left(keep);
}
