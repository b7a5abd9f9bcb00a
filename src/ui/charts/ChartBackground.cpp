/*
 * Draws a chart's background on a layerable of its own, either plain white or a grey-to-white
 * gradient with a frame. draw covers the whole viewport. For the plain look, when the painter
 * targets an in-memory image clipped to several rectangles, it writes white pixels straight into
 * the image instead of painting.
 */
#include "ui/charts/ChartBackground.h"

#include "ui/charts/PixelTarget.h"

#include <QImage>

#include <algorithm>

namespace {

const QColor kGradientTop(0xDA, 0xDA, 0xDA);
const QColor kInactiveCaption(0xBF, 0xCD, 0xDB);

} // namespace

TChartBackground::TChartBackground(QCustomPlot &chart, TLook look)
    : QCPLayerable(&chart, QStringLiteral("background"))
    , m_look(look)
{
}

void TChartBackground::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    // With antialiasing off, the fills and the one-pixel frame land on whole pixels.
    painter->setAntialiasing(false);
}

void TChartBackground::draw(QCPPainter *painter)
{
    const QRect area = parentPlot()->viewport();
    if (m_look == TLook::Plain) {
        // Set straight into a picture in memory where a drawing limited to the pixels
        // a sample changed clips to many narrow rectangles; the painter fills one
        // rectangle faster.
        const std::optional<TPixelTarget> target = TPixelTarget::Of(painter);
        if (target && target->clip.rectCount() > 1) {
            const QRgb white = qRgb(255, 255, 255);
            uchar *const bits = target->image->bits();
            const qsizetype stride = target->image->bytesPerLine();
            // Each clip rectangle is first cut to the viewport, shifted into image coordinates,
            // and then filled one row at a time as 32-bit pixels.
            for (const QRect &rect : target->clip.intersected(area.translated(target->shift))) {
                for (int y = rect.top(); y <= rect.bottom(); ++y)
                    std::fill_n(reinterpret_cast<QRgb *>(bits + y * stride) + rect.left(), rect.width(), white);
            }
            return;
        }
        painter->fillRect(area, Qt::white);
        return;
    }
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0.0, kGradientTop);
    gradient.setColorAt(1.0, Qt::white);
    painter->fillRect(area, gradient);
    painter->setPen(QPen(kInactiveCaption));
    painter->setBrush(Qt::NoBrush);
    // The frame is shrunk by one pixel so its right and bottom edges fall inside the viewport.
    painter->drawRect(area.adjusted(0, 0, -1, -1));
}
