/*
 * Builds a band from its items and lays it out for one row as drawing operations plus a height.
 * The text, line, frame and cell factories all go through add(), which gives the band ownership
 * and returns a reference for further settings. layout() wraps layoutItems() between the before
 * and after handlers. Items of fixed extent are laid out first and may raise the height, then
 * those that stretch to the band's bottom are drawn at the final height.
 */
#include "ReportBand.h"

#include "ReportSum.h"

template <class Item, class... Args> Item &ReportBand::add(Args &&...args)
{
    auto item = std::make_unique<Item>(std::forward<Args>(args)...);
    // Taken before the move, which leaves `item` null. The item stays at its heap address when the
    // vector grows, so the reference holds as long as the band does.
    Item &ref = *item;
    m_items.push_back(std::move(item));
    return ref;
}

ReportText &ReportBand::text(const QRectF &box, const QString &text)
{
    return add<ReportText>(box, ReportText::Kind::Fixed, text);
}

ReportText &ReportBand::text(const QRectF &box, TextSource source) { return add<ReportText>(box, std::move(source)); }

ReportText &ReportBand::field(const QRectF &box, const QString &field)
{
    return add<ReportText>(box, ReportText::Kind::Field, field);
}

ReportText &ReportBand::amount(const QRectF &box, const QString &field)
{
    return add<ReportText>(box, ReportText::Kind::AmountField, field);
}

ReportText &ReportBand::amount(const QRectF &box, AmountSource source)
{
    return add<ReportText>(box, std::move(source));
}

ReportText &ReportBand::amount(const QRectF &box, const ReportSum &sum)
{
    // The sum is captured by reference and read at each layout, so it must outlive the band and
    // prints its total at that moment.
    return amount(box, AmountSource([&sum](const RowContext &) { return std::optional<Montant>(sum.value()); }));
}

ReportText &ReportBand::pageText(const QRectF &box, PageTextSource source, bool usesCount)
{
    return add<ReportText>(box, std::move(source), usesCount);
}

ReportText &ReportBand::pageNumber(const QRectF &box, const QString &caption)
{
    // Only n.page is read, so the page count is not asked for and pages need not wait for it.
    return pageText(box, [caption](PageNumbers n) { return caption + QString::number(n.page); }, false);
}

ReportText &ReportBand::pageOfPages(const QRectF &box)
{
    return pageText(box, [](PageNumbers n) { return QStringLiteral("%1 / %2").arg(n.page).arg(n.count); });
}

ReportLine &ReportBand::hline(double x, double y, double width)
{
    return add<ReportLine>(QLineF(x, y, x + width, y), false);
}

// The line starts with no length; its layout pulls the lower end down to the band's height.
ReportLine &ReportBand::vrule(double x, double top) { return add<ReportLine>(QLineF(x, top, x, top), true); }

ReportFrame &ReportBand::frame(const QRectF &box) { return add<ReportFrame>(box, false); }

ReportFrame &ReportBand::frameToBandHeight(const QRectF &box) { return add<ReportFrame>(box, true); }

DiagonalCell &ReportBand::diagonalCell(const QRectF &box, const QString &above, const QString &below)
{
    return add<DiagonalCell>(box, above, below);
}

ReportBand &ReportBand::beforePrint(std::function<void(const RowContext &)> handler)
{
    m_beforePrint.push_back(std::move(handler));
    return *this;
}

ReportBand &ReportBand::afterPrint(std::function<void(const RowContext &)> handler)
{
    m_afterPrint.push_back(std::move(handler));
    return *this;
}

BandBlock ReportBand::layout(const RowContext &row, ItemEnvironment &env) const
{
    // Handlers run even for a hidden band, since visibility is tested only afterwards in
    // layoutItems(); a handler can therefore show or hide the band for this row.
    for (const auto &handler : m_beforePrint)
        handler(row);
    BandBlock block = layoutItems(row, env);
    for (const auto &handler : m_afterPrint)
        handler(row);
    return block;
}

BandBlock ReportBand::layoutItems(const RowContext &row, ItemEnvironment &env) const
{
    BandBlock block;
    block.row = row;
    // A band that does not print still gives a block with its row, but with zero height and no
    // operations.
    if (!m_visible || (m_rule && !m_rule(row)))
        return block;

    double height = m_height;
    std::vector<const ReportItem *> followers;
    for (const auto &item : m_items) {
        if (!item->printsFor(row))
            continue;
        if (item->followsBandHeight()) {
            followers.push_back(item.get());
            // Followers are only measured here, because a later item may still raise the height.
            // With a 5 mm band and a text reaching down to 12 mm, a follower is drawn at 12 mm.
            height = std::max(height, item->neededBottom(row, env));
        } else {
            height = std::max(height, item->layout(row, env, m_height, block.ops));
        }
    }
    for (const ReportItem *item : followers)
        item->layout(row, env, height, block.ops);
    block.height = height;
    return block;
}

ReportBand &ensureBand(std::unique_ptr<ReportBand> &band, double height)
{
    // A height of 0 means none given: an existing band of 8 mm stays at 8 mm.
    if (!band)
        band = std::make_unique<ReportBand>(height);
    else if (height > 0)
        band->setHeight(height);
    return *band;
}

bool ReportBand::usesPageCount() const
{
    for (const auto &item : m_items)
        if (item->usesPageCount())
            return true;
    return false;
}
