#pragma once
// A generated report: its pages as lists of drawing operations in
// millimetres from the top-left corner of the printable area. The same pages
// are drawn on the preview, the printer and a PDF file; only the page numbers
// that need the page count are worked out while drawing.

#include <QFont>
#include <QLineF>
#include <QPageLayout>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

class QPainter;
class QPrinter;

struct PageNumbers
{
    int page = 1;    // from 1
    int count = 1;   // 0 where pages print as they are laid out (no page text asks for it)
};
using PageTextSource = std::function<QString(PageNumbers)>;

// Lines of text already broken to the width of their box.
struct TextRun
{
    QRectF box;                 // the lines start at box.top()
    QFont font;
    Qt::Alignment horizontal = Qt::AlignLeft;
    QStringList lines;
    double lineHeight = 0;
};

// One line whose text is known only once the pages are counted.
struct PageTextRun
{
    QRectF box;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    PageTextSource text;
};

struct LineRun
{
    QLineF line;
    double width = 0.2;
};

struct FrameRun
{
    QRectF box;
    double width = 0.2;
};

using DrawOp = std::variant<TextRun, PageTextRun, LineRun, FrameRun>;

void moveDown(DrawOp &op, double dy);

struct ReportPage
{
    std::vector<DrawOp> ops;
    std::vector<DrawOp> footer;      // dropped from the last page when its band asks so
};

// Where pages go, one at a time, as soon as each is final.
using PageSink = std::function<void(ReportPage &&page)>;

// Draws one page with a painter whose origin is the top-left corner of the
// printable area, at `pixelsPerMm` device pixels a millimetre.
void paintReportPage(QPainter &painter, const ReportPage &page, PageNumbers numbers, double pixelsPerMm);

// Pages printed as they come, on a printer or a PDF file already set up: the
// job starts with the first page and ends with finish(). Throws PrintJobError
// when the printer refuses the job.
class PagePrinter
{
public:
    PagePrinter(QPrinter &printer, const QPageLayout &layout);
    ~PagePrinter();
    PagePrinter(const PagePrinter &) = delete;
    PagePrinter &operator=(const PagePrinter &) = delete;

    void add(const ReportPage &page, PageNumbers numbers);
    void finish();
    int pageCount() const { return m_pages; }

private:
    QPrinter &m_printer;
    std::unique_ptr<QPainter> m_painter;
    double m_pixelsPerMm = 0;
    int m_pages = 0;
};

class ReportDocument
{
public:
    ReportDocument() = default;
    ReportDocument(QPageLayout layout, std::vector<ReportPage> pages);

    const QPageLayout &pageLayout() const { return m_layout; }
    int pageCount() const { return int(m_pages.size()); }
    const ReportPage &page(int index) const { return m_pages.at(index); }

    // Draws one page (from 0), as paintReportPage does.
    void paintPage(QPainter &painter, int index, double pixelsPerMm) const;
    // Draws every page on a printer already set up; throws PrintJobError
    // when the printer refuses the job.
    void print(QPrinter &printer) const;

private:
    QPageLayout m_layout;
    std::vector<ReportPage> m_pages;
};
