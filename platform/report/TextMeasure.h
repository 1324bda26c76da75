#pragma once
// Measures text in millimetres on a fixed 1200 dpi reference, so that pages
// break the same way whether they go to the preview, a printer or a PDF.

#include <QFont>
#include <QImage>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class QFontMetricsF;

class TextMeasure
{
public:
    TextMeasure();
    ~TextMeasure();   // where QFontMetricsF is complete
    TextMeasure(const TextMeasure &) = delete;
    TextMeasure &operator=(const TextMeasure &) = delete;

    double lineHeight(const QFont &font);
    // The text broken into lines no wider than `width` (words longer than the
    // width are cut); explicit line breaks are kept.
    QStringList wrap(const QString &text, const QFont &font, double width);

private:
    const QFontMetricsF &metrics(const QFont &font);
    static constexpr double kDotsPerMm = 1200.0 / 25.4;

    QImage m_device;
    // A report uses a handful of fonts: comparing fonts is far cheaper than
    // building their key, on every text measured.
    std::vector<std::pair<QFont, std::unique_ptr<QFontMetricsF>>> m_metrics;
};
