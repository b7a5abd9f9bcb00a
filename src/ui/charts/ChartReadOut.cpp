/*
 * Draws the read-out on the chart's "overlay" layer. Show stores the sample's key and lines and
 * makes the layerable visible; Hide makes it invisible and drops the lines. Neither paints
 * anything itself: draw runs when the chart replots, and paints a dashed vertical line at the key
 * with a box of lines beside it. Nothing is drawn when there are no lines or the key lies outside
 * the axis rect.
 */
#include "ui/charts/ChartReadOut.h"

namespace {

constexpr int kPadding = 5;
constexpr int kSwatch = 10;
constexpr int kBoxGap = 8;

} // namespace

TChartReadOut::TChartReadOut(QCustomPlot &chart)
    : QCPLayerable(&chart, QStringLiteral("overlay"))
{
    // Hidden until the first Show, so a new chart carries no read-out.
    setVisible(false);
}

void TChartReadOut::Show(double fKey, QList<TReadOutLine> lines)
{
    m_fKey = fKey;
    m_lines = std::move(lines);
    setVisible(true);
}

void TChartReadOut::Hide()
{
    setVisible(false);
    // With the lines gone, draw also returns early if the layer is painted while still flagged
    // visible.
    m_lines.clear();
}

void TChartReadOut::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    // Whatever the chart's default, the line and box are drawn without antialiasing.
    painter->setAntialiasing(false);
}

void TChartReadOut::draw(QCPPainter *painter)
{
    QCustomPlot *chart = parentPlot();
    const QRect area = chart->axisRect()->rect();
    const double x = chart->xAxis->coordToPixel(m_fKey);
    // The key becomes a pixel column. A sample panned or zoomed out of view draws nothing, instead
    // of a line on the axis.
    if (m_lines.isEmpty() || x < area.left() || x > area.right())
        return;
    painter->setClipRect(area);

    painter->setPen(QPen(QColor(80, 80, 80), 1, Qt::DashLine));
    painter->drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));

    QFont font = chart->xAxis->tickLabelFont();
    const QFontMetrics metrics(font);
    int textWidth = 0;
    for (const TReadOutLine &line : std::as_const(m_lines))
        textWidth = qMax(textWidth, metrics.horizontalAdvance(line.sText));
    const int lineHeight = metrics.height();
    // Left pad, swatch, gap, text, right pad: with text 100 wide, 5*3 + 10 + 100 = 125.
    const int width = kPadding * 3 + kSwatch + textWidth;
    const int height = kPadding * 2 + lineHeight * int(m_lines.size());
    // Beside the line, on the side with room; at the top, where the curves of a
    // loudness chart seldom run.
    int left = int(x) + kBoxGap;
    // Flipped to the left of the line when it would overrun: x 900, right edge 950, width 125
    // gives 908 + 125 > 950, so left = 900 - 8 - 125 = 767.
    if (left + width > area.right())
        left = int(x) - kBoxGap - width;
    // A box flipped past the left edge is pushed back to start at the area's left.
    const QRect box(qMax(area.left(), left), area.top() + kBoxGap, width, height);

    painter->setPen(QPen(QColor(120, 120, 120)));
    painter->setBrush(QColor(255, 255, 255, 230));
    painter->drawRect(box);
    painter->setFont(font);
    int y = box.top() + kPadding;
    for (int i = 0; i < m_lines.size(); ++i) {
        const TReadOutLine &line = m_lines.at(i);
        const QRect swatch(box.left() + kPadding, y + (lineHeight - kSwatch) / 2, kSwatch, kSwatch);
        int textLeft = box.left() + kPadding;
        // The first line names the sample; the others carry their curve's colour.
        if (i > 0) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(line.colour);
            painter->drawRect(swatch);
            // The extra 1 is there because QRect::right() is left + width - 1.
            textLeft = swatch.right() + kPadding + 1;
        }
        painter->setPen(QPen(Qt::black));
        painter->drawText(QRect(textLeft, y, box.right() - textLeft, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          line.sText);
        y += lineHeight;
    }
}
