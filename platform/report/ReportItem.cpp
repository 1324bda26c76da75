/*
 * Turns each kind of item into drawing operations in millimetres from the band's top, and reports
 * how far down it reaches. For a text, textFor() finds the string, lines() breaks and measures it,
 * and layout() places it. Lines and frames can stretch to the band height they are given, and a
 * diagonal cell keeps its box. The band uses the returned bottoms to grow, so layout() returns a
 * position, not a height.
 */
#include "ReportItem.h"

#include "TextMeasure.h"

ReportText::ReportText(const QRectF &box, Kind kind, QString text)
    : ReportItem(box), m_kind(kind), m_text(std::move(text))
{
    if (kind == Kind::AmountField)
        m_horizontal = Qt::AlignRight;
}

ReportText::ReportText(const QRectF &box, TextSource source)
    : ReportItem(box), m_kind(Kind::Computed), m_source(std::move(source))
{
}

ReportText::ReportText(const QRectF &box, AmountSource source)
    : ReportItem(box), m_kind(Kind::AmountComputed), m_amountSource(std::move(source)), m_horizontal(Qt::AlignRight)
{
}

ReportText::ReportText(const QRectF &box, PageTextSource source, bool usesCount)
    : ReportItem(box), m_kind(Kind::PageText), m_pageSource(std::move(source)), m_usesPageCount(usesCount)
{
}

QFont ReportText::fontFrom(const QFont &base) const
{
    QFont font = base;
    if (!m_family.isEmpty())
        font.setFamily(m_family);
    if (m_pointSize)
        font.setPointSizeF(*m_pointSize);
    // Styles are only added to the report's font: an item that does not ask for bold still prints
    // bold when the base font is bold.
    font.setBold(m_bold || base.bold());
    font.setItalic(m_italic || base.italic());
    font.setUnderline(m_underline || base.underline());
    return font;
}

QString ReportText::amountText(std::optional<Montant> value, const AmountMask &reportMask) const
{
    // A missing amount prints nothing, whereas zero is blank only when the item asks for it.
    if (!value || (m_blankWhenZero && value->isZero()))
        return {};
    return reportMask.format(*value);
}

QString ReportText::textFor(const RowContext &row, const AmountMask &reportMask) const
{
    switch (m_kind) {
    case Kind::Fixed:
        return m_text;
    case Kind::Field:
        return row.text(m_text);
    case Kind::Computed:
        return m_source(row);
    case Kind::AmountField: {
        const QVariant value = row.value(m_text);
        // Tested before the conversion, so that a null field can stay blank without depending on
        // how it converts to an amount.
        if (value.isNull() && m_blankWhenNull)
            return {};
        return amountText(Montant::fromSqlValue(value), reportMask);
    }
    case Kind::AmountComputed:
        return amountText(m_amountSource(row), reportMask);
    // The page numbers are not known here; layout() passes the source on to be called while
    // drawing.
    case Kind::PageText:
        break;
    }
    return {};
}

ReportText::Lines ReportText::lines(const RowContext &row, ItemEnvironment &env) const
{
    Lines result;
    result.font = fontFrom(env.font);
    result.lineHeight = env.measure.lineHeight(result.font);
    // The box height is the minimum. Page text and empty text keep it as it is.
    result.height = m_box.height();
    if (m_kind == Kind::PageText)
        return result;
    const QString text = textFor(row, env.mask);
    if (text.isEmpty())
        return result;
    result.lines = m_wrap ? env.measure.wrap(text, result.font, m_box.width() - 2 * m_padding) : text.split(u'\n');
    const double needed = result.lines.size() * result.lineHeight + 2 * verticalPadding();
    // Three lines of 4 mm with 1 mm of padding above and below need 14 mm, so a 10 mm box grows to
    // 14. A single line without wrapping does not enlarge its box, even if its font is taller.
    if (m_wrap || result.lines.size() > 1)
        result.height = std::max(result.height, needed);
    return result;
}

double ReportText::neededBottom(const RowContext &row, ItemEnvironment &env) const
{
    // layout() goes through lines() again, so a computed source may be called twice for one row
    // and should give the same text both times.
    return m_box.top() + lines(row, env).height;
}

double ReportText::layout(const RowContext &row, ItemEnvironment &env, double bandHeight,
                          std::vector<DrawOp> &out) const
{
    const Lines text = lines(row, env);
    // With a band of 20 mm and a box top at 3, the frame is 17 mm high, or more if the text needs
    // it.
    const double height = m_frameToBand ? std::max(text.height, bandHeight - m_box.top()) : text.height;
    const QRectF inner(m_box.left() + m_padding, m_box.top(), m_box.width() - 2 * m_padding, height);
    if (m_kind == Kind::PageText) {
        out.push_back(PageTextRun{inner, text.font, m_horizontal | Qt::AlignVCenter, m_pageSource});
    } else if (!text.lines.isEmpty()) {
        const double block = text.lines.size() * text.lineHeight;
        // Centres the lines as a block: 8 mm of text in a height of 17 starts 4.5 mm below the box
        // top.
        const double top = inner.top() + (height - block) / 2;
        out.push_back(TextRun{QRectF(inner.left(), top, inner.width(), block), text.font, m_horizontal,
                              text.lines, text.lineHeight});
    }
    if (m_framed)
        out.push_back(FrameRun{QRectF(m_box.left(), m_box.top(), m_box.width(), height)});
    return m_box.top() + height;
}

ReportLine::ReportLine(const QLineF &line, bool toBandBottom)
    : ReportItem(QRectF(line.p1(), line.p2()).normalized()), m_line(line), m_toBandBottom(toBandBottom)
{
}

double ReportLine::layout(const RowContext &, ItemEnvironment &, double bandHeight, std::vector<DrawOp> &out) const
{
    QLineF line = m_line;
    if (m_toBandBottom)
        line.setP2(QPointF(line.x1(), bandHeight));
    out.push_back(LineRun{line, m_width});
    return std::max(line.y1(), line.y2());
}

ReportFrame::ReportFrame(const QRectF &box, bool toBandBottom) : ReportItem(box), m_toBandBottom(toBandBottom)
{
}

double ReportFrame::layout(const RowContext &, ItemEnvironment &, double bandHeight, std::vector<DrawOp> &out) const
{
    QRectF box = m_box;
    if (m_toBandBottom)
        box.setBottom(std::max(box.bottom(), bandHeight));
    out.push_back(FrameRun{box, m_width});
    return box.bottom();
}

DiagonalCell::DiagonalCell(const QRectF &box, QString above, QString below)
    : ReportItem(box), m_above(std::move(above)), m_below(std::move(below))
{
}

// The size is fixed: neither the row nor the band height matters, and the texts are not wrapped.
double DiagonalCell::layout(const RowContext &, ItemEnvironment &env, double, std::vector<DrawOp> &out) const
{
    QFont font = env.font;
    font.setBold(m_bold || font.bold());
    if (m_pointSize)
        font.setPointSizeF(*m_pointSize);
    const double lineHeight = env.measure.lineHeight(font);
    const double inset = 1.0;
    const QRectF &b = m_box;
    out.push_back(FrameRun{b});
    out.push_back(LineRun{QLineF(b.topLeft(), b.bottomRight())});
    // The diagonal runs from top left to bottom right, leaving room at the upper right for one
    // text and the lower left for the other. In a box from 10 to 20 mm with 4 mm lines, they
    // occupy 10.5 to 14.5 and 15.5 to 19.5.
    out.push_back(TextRun{QRectF(b.left() + inset, b.top() + inset / 2, b.width() - 2 * inset, lineHeight),
                          font, Qt::AlignRight, {m_above}, lineHeight});
    out.push_back(TextRun{QRectF(b.left() + inset, b.bottom() - inset / 2 - lineHeight, b.width() - 2 * inset,
                                 lineHeight),
                          font, Qt::AlignLeft, {m_below}, lineHeight});
    return b.bottom();
}
