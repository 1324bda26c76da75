/*
 * Measures fonts and breaks text by converting millimetres into dots of a one-pixel image, whose
 * resolution the constructor sets once. Line heights and wrapping share a list of metrics that
 * gains an entry the first time a font is asked for. Paragraphs that fit skip the layout engine,
 * which handles just the longer ones.
 */
#include "TextMeasure.h"

#include <QFontMetricsF>
#include <QTextLayout>

TextMeasure::TextMeasure() : m_device(1, 1, QImage::Format_Mono)
{
    m_device.setDotsPerMeterX(qRound(kDotsPerMm * 1000));
    m_device.setDotsPerMeterY(qRound(kDotsPerMm * 1000));
}

TextMeasure::~TextMeasure() = default;

const QFontMetricsF &TextMeasure::metrics(const QFont &font)
{
    for (const auto &[known, metrics] : m_metrics)
        if (known == font)
            return *metrics;
    m_metrics.emplace_back(font, std::make_unique<QFontMetricsF>(font, &m_device));
    return *m_metrics.back().second;
}

double TextMeasure::lineHeight(const QFont &font)
{
    return metrics(font).height() / kDotsPerMm;
}

QStringList TextMeasure::wrap(const QString &text, const QFont &font, double width)
{
    QStringList lines;
    const double limit = width * kDotsPerMm;
    for (const QString &paragraph : text.split(u'\n')) {
        // An empty or fitting paragraph passes unchanged, so blank lines survive and its outer
        // blanks stay, whereas lines cut by the layout are trimmed.
        if (paragraph.isEmpty() || metrics(font).horizontalAdvance(paragraph) <= limit) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, font, &m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(limit);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    return lines;
}
