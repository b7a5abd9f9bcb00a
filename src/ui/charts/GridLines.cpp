#include "ui/charts/GridLines.h"

#include "ui/charts/PixelTarget.h"

#include <QImage>

#include <cmath>
#include <optional>

namespace {

const QString kStockGridLayer = QStringLiteral("stockGrid");

// A one-pixel dotted pen draws one pixel and leaves out two, counted from where the
// line starts.
constexpr int kDotPitch = 3;

// Sets `line` into the picture as the painter's raster engine draws an aliased
// one-pixel line: ends rounded to whole pixels, both ends drawn, the dots of a dotted
// pen counted from the first end. False where the painter must draw it.
bool setPixels(const TPixelTarget &target, const QCPPainter &painter, const QLineF &line)
{
    const QPen &pen = painter.pen();
    const int pitch = pen.style() == Qt::SolidLine ? 1 : pen.style() == Qt::DotLine ? kDotPitch : 0;
    if (pitch == 0 || painter.antialiasing() || painter.modes().testFlag(QCPPainter::pmVectorized)
        || pen.widthF() != 0.0 || pen.dashOffset() != 0.0 || pen.brush().style() != Qt::SolidPattern
        || pen.color().alpha() != 255)
        return false;
    const QLine ends = line.toLine().translated(target.shift);
    const bool bDown = ends.x1() == ends.x2();
    if (!bDown && ends.y1() != ends.y2())
        return false;
    const int from = bDown ? ends.y1() : ends.x1();
    const int to = bDown ? ends.y2() : ends.x2();
    const int step = from <= to ? pitch : -pitch;
    const int count = qAbs(to - from) / pitch + 1;
    const QRgb colour = pen.color().rgba();
    uchar *const bits = target.image->bits();
    const qsizetype stride = target.image->bytesPerLine();
    const int across = bDown ? ends.x1() : ends.y1();
    for (const QRect &rect : target.clip) {
        const int low = bDown ? rect.top() : rect.left();
        const int high = bDown ? rect.bottom() : rect.right();
        if (across < (bDown ? rect.left() : rect.top()) || across > (bDown ? rect.right() : rect.bottom()))
            continue;
        // The dots of the line that fall inside the rectangle, as indices from its first end.
        const auto index = [from, step](int along) { return double(along - from) / step; };
        const int first = qMax(0, int(std::ceil(qMin(index(low), index(high)))));
        const int last = qMin(count - 1, int(std::floor(qMax(index(low), index(high)))));
        for (int i = first; i <= last; ++i) {
            const int along = from + i * step;
            const QPoint pixel = bDown ? QPoint(across, along) : QPoint(along, across);
            reinterpret_cast<QRgb *>(bits + pixel.y() * stride)[pixel.x()] = colour;
        }
    }
    return true;
}

void drawLine(QCPPainter *painter, const std::optional<TPixelTarget> &target, const QLineF &line)
{
    if (!target || !setPixels(*target, *painter, line))
        painter->drawLine(line);
}

} // namespace

TGridLines::TGridLines(QCustomPlot &chart)
    : QCPLayerable(&chart, QStringLiteral("grid"))
{
    QCPLayer *gridLayer = layer();
    chart.addLayer(kStockGridLayer, gridLayer, QCustomPlot::limBelow);
    m_stockGrids = chart.layer(kStockGridLayer);
    m_stockGrids->setVisible(false);
    const QList<QCPLayerable *> drawn = gridLayer->children();
    for (QCPLayerable *layerable : drawn) {
        if (auto *grid = qobject_cast<QCPGrid *>(layerable))
            grid->setLayer(m_stockGrids);
    }
}

void TGridLines::applyDefaultAntialiasingHint(QCPPainter *painter) const
{
    // Each grid says how its lines are drawn.
    painter->setAntialiasing(false);
}

void TGridLines::draw(QCPPainter *painter)
{
    const std::optional<TPixelTarget> target = TPixelTarget::Of(painter);
    // In the order the grids were drawn in, each as the grid itself draws: the zero
    // line first, then a line per tick but the zero line's.
    const QList<QCPLayerable *> stock = m_stockGrids->children();
    for (QCPLayerable *layerable : stock) {
        auto *grid = qobject_cast<QCPGrid *>(layerable);
        auto *axis = grid ? qobject_cast<QCPAxis *>(grid->parentLayerable()) : nullptr;
        if (!axis || !grid->visible() || !axis->realVisibility())
            continue;
        const QVector<double> ticks = axis->tickVector();
        const QRect area = axis->axisRect()->rect();
        const auto lineAt = [axis, &area](double tick) {
            const double t = axis->coordToPixel(tick);
            return axis->orientation() == Qt::Horizontal ? QLineF(t, area.bottom(), t, area.top())
                                                         : QLineF(area.left(), t, area.right(), t);
        };
        qsizetype zeroLine = -1;
        if (grid->zeroLinePen().style() != Qt::NoPen && axis->range().lower < 0 && axis->range().upper > 0) {
            applyAntialiasingHint(painter, grid->antialiasedZeroLine(), QCP::aeZeroLine);
            painter->setPen(grid->zeroLinePen());
            const double epsilon = axis->range().size() * 1E-6;
            for (qsizetype i = 0; i < ticks.size(); ++i) {
                if (qAbs(ticks.at(i)) < epsilon) {
                    zeroLine = i;
                    drawLine(painter, target, lineAt(ticks.at(i)));
                    break;
                }
            }
        }
        applyAntialiasingHint(painter, grid->antialiased(), QCP::aeGrid);
        painter->setPen(grid->pen());
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            if (i != zeroLine)
                drawLine(painter, target, lineAt(ticks.at(i)));
        }
    }
}
