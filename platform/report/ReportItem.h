#pragma once
// What a band holds: texts (fixed, field, amount, computed, page number),
// rules, frames and the cell split by a diagonal. Positions and sizes are in
// millimetres from the band's top-left corner.

#include "AmountMask.h"
#include "ReportDocument.h"
#include "RowContext.h"

#include <QFont>
#include <QRectF>
#include <functional>
#include <optional>
#include <vector>

class TextMeasure;

using RowPredicate = std::function<bool(const RowContext &)>;
using TextSource = std::function<QString(const RowContext &)>;
// Nothing means a blank cell.
using AmountSource = std::function<std::optional<Montant>(const RowContext &)>;

// What an item needs from its report while it is laid out.
struct ItemEnvironment
{
    const QFont &font;            // the report's font
    const AmountMask &mask;       // the report's amount mask
    TextMeasure &measure;
};

class ReportItem
{
public:
    explicit ReportItem(const QRectF &box) : m_box(box) {}
    virtual ~ReportItem() = default;

    const QRectF &box() const { return m_box; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    void setVisibleWhen(RowPredicate rule) { m_rule = std::move(rule); }
    bool printsFor(const RowContext &row) const { return m_visible && (!m_rule || m_rule(row)); }

    // Items that follow the band's final height (rules and frames down the
    // whole band) are laid out once the other items have set it.
    virtual bool followsBandHeight() const { return false; }
    // Whether its drawing needs the report's page count.
    virtual bool usesPageCount() const { return false; }
    // The bottom an item that follows the band's height needs for itself.
    virtual double neededBottom(const RowContext &, ItemEnvironment &) const { return m_box.top(); }
    // Adds the item's drawing for `row`; returns the bottom it reaches.
    virtual double layout(const RowContext &row, ItemEnvironment &env, double bandHeight,
                          std::vector<DrawOp> &out) const = 0;

protected:
    QRectF m_box;

private:
    bool m_visible = true;
    RowPredicate m_rule;
};

class ReportText : public ReportItem
{
public:
    enum class Kind { Fixed, Field, Computed, AmountField, AmountComputed, PageText };

    ReportText(const QRectF &box, Kind kind, QString text);
    ReportText(const QRectF &box, TextSource source);
    ReportText(const QRectF &box, AmountSource source);
    // A page text that needs the page count only when `usesCount` says so.
    ReportText(const QRectF &box, PageTextSource source, bool usesCount = true);

    ReportText &bold(bool on = true) { m_bold = on; return *this; }
    ReportText &italic(bool on = true) { m_italic = on; return *this; }
    ReportText &underline(bool on = true) { m_underline = on; return *this; }
    ReportText &pointSize(double size) { m_pointSize = size; return *this; }
    ReportText &family(const QString &name) { m_family = name; return *this; }
    ReportText &alignLeft() { return align(Qt::AlignLeft); }
    ReportText &alignRight() { return align(Qt::AlignRight); }
    ReportText &alignCenter() { return align(Qt::AlignHCenter); }
    // Breaks the text into lines within the width; the item grows downwards.
    ReportText &wordWrap(bool on = true) { m_wrap = on; return *this; }
    // A frame round the text, the text kept `padding` mm from it.
    ReportText &framed(double padding = 0.8) { m_framed = true; m_padding = padding; return *this; }
    // The frame follows the band's height (cells of one table row).
    ReportText &frameToBandHeight() { m_framed = true; m_frameToBand = true; return *this; }
    ReportText &blankWhenZero(bool on = true) { m_blankWhenZero = on; return *this; }
    // An amount whose value is NULL prints blank instead of 0.
    ReportText &blankWhenNull(bool on = true) { m_blankWhenNull = on; return *this; }
    ReportText &visibleWhen(RowPredicate rule) { setVisibleWhen(std::move(rule)); return *this; }

    // The text of a fixed item, changed by a band's before-print handler.
    void setText(const QString &text) { m_text = text; }
    const QString &text() const { return m_text; }
    // The text the item prints for `row` (blank for page texts).
    QString textFor(const RowContext &row, const AmountMask &reportMask) const;

    bool followsBandHeight() const override { return m_frameToBand; }
    bool usesPageCount() const override { return m_kind == Kind::PageText && m_usesPageCount; }
    double neededBottom(const RowContext &row, ItemEnvironment &env) const override;
    double layout(const RowContext &row, ItemEnvironment &env, double bandHeight,
                  std::vector<DrawOp> &out) const override;

private:
    struct Lines {
        QFont font;
        QStringList lines;
        double lineHeight = 0;
        double height = 0;          // the item's height with these lines
    };
    Lines lines(const RowContext &row, ItemEnvironment &env) const;
    double verticalPadding() const { return m_framed ? 0.3 : 0; }
    ReportText &align(Qt::Alignment a) { m_horizontal = a; return *this; }
    QFont fontFrom(const QFont &base) const;
    QString amountText(std::optional<Montant> value, const AmountMask &reportMask) const;

    Kind m_kind;
    QString m_text;               // fixed text or field name
    TextSource m_source;
    AmountSource m_amountSource;
    PageTextSource m_pageSource;
    std::optional<double> m_pointSize;
    QString m_family;
    bool m_bold = false, m_italic = false, m_underline = false;
    Qt::Alignment m_horizontal = Qt::AlignLeft;
    bool m_wrap = false, m_framed = false, m_frameToBand = false;
    bool m_blankWhenZero = false, m_blankWhenNull = false;
    bool m_usesPageCount = false;
    double m_padding = 0;
};

// A straight rule. A vertical rule may run down the whole band.
class ReportLine : public ReportItem
{
public:
    ReportLine(const QLineF &line, bool toBandBottom);
    ReportLine &width(double mm) { m_width = mm; return *this; }
    ReportLine &visibleWhen(RowPredicate rule) { setVisibleWhen(std::move(rule)); return *this; }

    bool followsBandHeight() const override { return m_toBandBottom; }
    double layout(const RowContext &row, ItemEnvironment &env, double bandHeight,
                  std::vector<DrawOp> &out) const override;

private:
    QLineF m_line;
    bool m_toBandBottom;
    double m_width = 0.2;
};

// An empty frame, of its own height or of the band's.
class ReportFrame : public ReportItem
{
public:
    ReportFrame(const QRectF &box, bool toBandBottom);
    ReportFrame &width(double mm) { m_width = mm; return *this; }
    ReportFrame &visibleWhen(RowPredicate rule) { setVisibleWhen(std::move(rule)); return *this; }

    bool followsBandHeight() const override { return m_toBandBottom; }
    double layout(const RowContext &row, ItemEnvironment &env, double bandHeight,
                  std::vector<DrawOp> &out) const override;

private:
    bool m_toBandBottom;
    double m_width = 0.2;
};

// A framed cell cut from its top-left to its bottom-right corner, one
// caption above the diagonal (top right) and one below it (bottom left).
class DiagonalCell : public ReportItem
{
public:
    DiagonalCell(const QRectF &box, QString above, QString below);
    DiagonalCell &bold(bool on = true) { m_bold = on; return *this; }
    DiagonalCell &pointSize(double size) { m_pointSize = size; return *this; }

    double layout(const RowContext &row, ItemEnvironment &env, double bandHeight,
                  std::vector<DrawOp> &out) const override;

private:
    QString m_above, m_below;
    bool m_bold = false;
    std::optional<double> m_pointSize;
};
