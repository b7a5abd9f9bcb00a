#include "ui/charts/LoudnessGraph.h"

#include <QPaintEngine>

#include <algorithm>
#include <cmath>

namespace {

// Dark and mostly transparent, so a shadow under a light curve stays a hint.
const QColor kShadowColour(0, 0, 0, 70);

// The smallest block; below two blocks per pixel column the chart samples the points.
constexpr qsizetype kFirstBlock = 4;

} // namespace

TLoudnessGraph::TLoudnessGraph(QCPAxis *keyAxis, QCPAxis *valueAxis)
    : QCPGraph(keyAxis, valueAxis)
{
    setLineStyle(QCPGraph::lsLine);
    setScatterStyle(QCPScatterStyle::ssNone);
    // A day of points reaches the screen as a few per pixel column.
    setAdaptiveSampling(true);
}

void TLoudnessGraph::setPoints(const QVector<QCPGraphData> &points)
{
    clearPoints();
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QCPGraphData &point = points.at(i);
        extend(point.value);
        m_bSampleKeys = m_bSampleKeys && point.key == double(i);
        if (m_bSampleKeys)
            addToBlocks(i, point.value);
    }
    if (!m_bSampleKeys)
        m_blocks.clear();
    data()->set(points, true);
}

void TLoudnessGraph::addPoint(double fKey, double fValue)
{
    const qsizetype index = data()->size();
    extend(fValue);
    m_bSampleKeys = m_bSampleKeys && fKey == double(index);
    if (m_bSampleKeys)
        addToBlocks(index, fValue);
    else
        m_blocks.clear();
    data()->add(QCPGraphData(fKey, fValue));
}

void TLoudnessGraph::clearPoints()
{
    m_extent.reset();
    m_bSampleKeys = true;
    m_blocks.clear();
    m_breaks.clear();
    data()->clear();
}

void TLoudnessGraph::setBreaks(std::vector<int> rows)
{
    m_breaks = std::move(rows);
}

void TLoudnessGraph::breakBefore(int iRow)
{
    m_breaks.push_back(iRow);
}

void TLoudnessGraph::breakLine(QVector<QCPGraphData> *lineData) const
{
    if (m_breaks.empty() || !lineData || lineData->size() < 2)
        return;
    // The breaks after the first point; none before the last means nothing to do.
    auto next = std::upper_bound(m_breaks.begin(), m_breaks.end(), lineData->constFirst().key,
                                 [](double key, int row) { return key < double(row); });
    if (next == m_breaks.end() || double(*next - 1) >= lineData->constLast().key)
        return;
    // Dense points stand for pixel columns rather than samples, so a break is placed
    // between the columns of the samples on its two sides.
    const QCPAxis *keys = keyAxis();
    const auto column = [keys](double key) { return std::floor(keys->coordToPixel(key)); };
    QVector<QCPGraphData> broken;
    broken.reserve(lineData->size() + 16);
    broken.append(lineData->constFirst());
    for (qsizetype i = 1; i < lineData->size(); ++i) {
        const double before = column(lineData->at(i - 1).key);
        const double after = column(lineData->at(i).key);
        bool bBreak = false;
        for (; next != m_breaks.end() && column(double(*next)) <= after; ++next) {
            const double last = column(double(*next - 1));
            bBreak = bBreak || (last != column(double(*next)) && before <= last);
        }
        if (bBreak)
            broken.append(QCPGraphData((lineData->at(i - 1).key + lineData->at(i).key) / 2, qQNaN()));
        broken.append(lineData->at(i));
    }
    lineData->swap(broken);
}

void TLoudnessGraph::extend(double fValue)
{
    if (!std::isfinite(fValue))
        return;
    if (!m_extent) {
        m_extent = QCPRange(fValue, fValue);
        return;
    }
    m_extent->lower = qMin(m_extent->lower, fValue);
    m_extent->upper = qMax(m_extent->upper, fValue);
}

void TLoudnessGraph::addToBlocks(qsizetype iSample, double fValue)
{
    if (!std::isfinite(fValue))
        fValue = 0.0;
    const float value = float(fValue);
    for (std::size_t level = 0;; ++level) {
        if (level == m_blocks.size()) {
            // A level starts once the one below has two blocks; its first block covers
            // both (the new sample among them: taking it in again changes nothing).
            if (level == 0) {
                m_blocks.emplace_back();
            } else {
                const std::vector<TSpan> &below = m_blocks[level - 1];
                if (below.size() < 2)
                    return;
                const TSpan merged{qMin(below[0].fMin, below[1].fMin), qMax(below[0].fMax, below[1].fMax)};
                m_blocks.push_back({merged});
            }
        }
        std::vector<TSpan> &spans = m_blocks[level];
        const std::size_t block = std::size_t(iSample / (kFirstBlock << level));
        if (block == spans.size()) {
            spans.push_back({value, value});
        } else {
            spans[block].fMin = qMin(spans[block].fMin, value);
            spans[block].fMax = qMax(spans[block].fMax, value);
        }
    }
}

bool TLoudnessGraph::blockColumns(qsizetype first, qsizetype last, std::vector<TColumnExtent> &columns) const
{
    const QCPAxis *keys = keyAxis();
    const double pixels = keys ? qAbs(keys->coordToPixel(double(last)) - keys->coordToPixel(double(first))) : 0.0;
    const double perPixel = double(last - first + 1) / qMax(1.0, pixels);
    if (!adaptiveSampling() || !m_bSampleKeys || m_blocks.empty() || last <= first || perPixel < 2.0 * kFirstBlock)
        return false;
    // The largest blocks of which at least two fall into each pixel column.
    std::size_t level = 0;
    while (level + 1 < m_blocks.size() && double(kFirstBlock << (level + 1)) * 2.0 <= perPixel)
        ++level;
    const qsizetype size = kFirstBlock << level;
    const std::vector<TSpan> &spans = m_blocks[level];

    columns.clear();
    columns.reserve(std::size_t(pixels) + 2);
    const std::size_t lastBlock = qMin(std::size_t(last / size), spans.size() - 1);
    for (std::size_t block = std::size_t(first / size); block <= lastBlock; ++block) {
        const TSpan &span = spans[block];
        const int x = int(keys->coordToPixel(double(qsizetype(block) * size)));
        if (columns.empty() || columns.back().x != x) {
            columns.push_back({x, span.fMin, span.fMax});
        } else {
            columns.back().fLow = qMin(columns.back().fLow, span.fMin);
            columns.back().fHigh = qMax(columns.back().fHigh, span.fMax);
        }
    }
    return true;
}

void TLoudnessGraph::getOptimizedLineData(QVector<QCPGraphData> *lineData,
                                          const QCPGraphDataContainer::const_iterator &begin,
                                          const QCPGraphDataContainer::const_iterator &end) const
{
    const qsizetype first = begin - data()->constBegin();
    const qsizetype last = end - data()->constBegin() - 1;
    std::vector<TColumnExtent> columns;
    if (!lineData || !blockColumns(first, last, columns)) {
        QCPGraph::getOptimizedLineData(lineData, begin, end);
        breakLine(lineData);
        return;
    }
    const QCPAxis *keys = keyAxis();
    lineData->clear();
    lineData->reserve(qsizetype(columns.size()) * 2 + 2);
    lineData->append(*begin);
    for (const TColumnExtent &column : columns) {
        // Lowest, then highest, inside the column, as a pixel column of samples looks.
        lineData->append(QCPGraphData(keys->pixelToCoord(column.x + 0.25), column.fLow));
        lineData->append(QCPGraphData(keys->pixelToCoord(column.x + 0.75), column.fHigh));
    }
    // The last block may still be filling; the curve ends on its last sample exactly.
    lineData->append(*(end - 1));
    breakLine(lineData);
}

void TLoudnessGraph::drawLinePlot(QCPPainter *painter, const QVector<QPointF> &lines) const
{
    const QPen pen = painter->pen();
    if (pen.style() == Qt::NoPen || pen.color().alpha() == 0 || lines.size() < 2)
        return;
    applyDefaultAntialiasingHint(painter);
    // Many points per pixel column (a long session seen whole) draw as dense vertical
    // strokes, where smoothing costs much and shows nothing.
    if (isDense(lines)) {
        if (drawPixelColumns(painter, lines))
            return;
        painter->setAntialiasing(false);
    }
    QPen shadow = pen;
    shadow.setColor(kShadowColour);
    painter->save();
    painter->translate(1.0, 1.0);
    painter->setPen(shadow);
    drawPolyline(painter, lines);
    painter->restore();
    drawPolyline(painter, lines);
}

bool TLoudnessGraph::isDense(const QVector<QPointF> &lines) const
{
    return lines.size() > 2 * qMax(1, keyAxis()->axisRect()->width());
}

TPixelColumns TLoudnessGraph::columnsOf(const QVector<QPointF> &lines, const QPointF &shift, const QRect &clip,
                                        const QPen &pen)
{
    QVector<QPointF> points;
    points.reserve(lines.size());
    for (const QPointF &point : lines)
        points.append(point + shift);
    return TPixelColumns::FromPolyline(points, qRound(pen.widthF()), clip.left(), clip.width());
}

std::optional<QRect> TLoudnessGraph::pixelClip(QCPPainter *painter) const
{
    // Only a picture in memory, at one pixel per unit and only shifted, takes pixels
    // straight; a document or a scaled screen is drawn with strokes.
    QPaintDevice *device = painter->device();
    const QTransform &transform = painter->transform();
    if (!device || device->devType() != QInternal::Image || transform.type() > QTransform::TxTranslate
        || keyAxis()->orientation() != Qt::Horizontal || painter->pen().style() != Qt::SolidLine)
        return std::nullopt;
    const QImage &image = *static_cast<const QImage *>(device);
    if ((image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
        || image.devicePixelRatio() != 1.0)
        return std::nullopt;
    return painter->hasClipping() ? transform.mapRect(painter->clipBoundingRect()).toAlignedRect() : image.rect();
}

bool TLoudnessGraph::drawPixelColumns(QCPPainter *painter, const QVector<QPointF> &lines) const
{
    const std::optional<QRect> clip = pixelClip(painter);
    if (!clip)
        return false;
    const QTransform &transform = painter->transform();
    paintColumns(painter, columnsOf(lines, QPointF(transform.dx(), transform.dy()), *clip, painter->pen()), *clip);
    return true;
}

void TLoudnessGraph::paintColumns(QCPPainter *painter, const TPixelColumns &columns, const QRect &clip) const
{
    QImage &image = *static_cast<QImage *>(painter->device());
    // A drawing limited to the pixels that changed (ImagePaintBuffer) leaves the rest.
    const QRegion limit = painter->paintEngine()->systemClip();
    columns.paint(image, limit.isEmpty() ? QRegion(clip) : limit.intersected(clip), painter->pen().color(),
                  kShadowColour);
}

void TLoudnessGraph::setLaidOutTrace(const TScreenTrace *trace)
{
    m_laidOut = trace;
}

void TLoudnessGraph::draw(QCPPainter *painter)
{
    // The curve as QCPGraph draws it without a selection, fill or point marks: its
    // line, here the columns already worked out for the layout.
    if (m_laidOut && m_laidOut->columns && mSelection.isEmpty() && brush().style() == Qt::NoBrush
        && scatterStyle().isNone()) {
        painter->setPen(pen());
        const std::optional<QRect> clip = pixelClip(painter);
        const QTransform &transform = painter->transform();
        if (clip && *clip == m_laidOut->clip && QPointF(transform.dx(), transform.dy()) == m_laidOut->shift) {
            paintColumns(painter, *m_laidOut->columns, *clip);
            return;
        }
    }
    QCPGraph::draw(painter);
}

TLoudnessGraph::TScreenTrace TLoudnessGraph::screenTrace() const
{
    // As QCPGraph draws a curve without a selection, on a picture at one pixel per unit.
    TScreenTrace trace;
    if (!realVisibility() || !keyAxis() || !valueAxis() || keyAxis()->range().size() <= 0 || data()->isEmpty()
        || lineStyle() == lsNone || pen().style() == Qt::NoPen || pen().color().alpha() == 0)
        return trace;
    const bool bColumns = keyAxis()->orientation() == Qt::Horizontal && pen().style() == Qt::SolidLine;
    if (bColumns) {
        // The layer clips each curve to its axis rect, one pixel higher; a smoothed
        // curve is drawn half a pixel right and down.
        const QCP::AntialiasedElements smoothed = parentPlot()->antialiasedElements();
        const bool bSmoothed = !parentPlot()->notAntialiasedElements().testFlag(QCP::aePlottables)
                               && (smoothed.testFlag(QCP::aePlottables) || antialiased());
        trace.shift = bSmoothed ? QPointF(0.5, 0.5) : QPointF();
        trace.clip = clipRect().translated(0, -1);
        if (std::optional<TPixelColumns> columns = blockTrace(trace.shift, trace.clip)) {
            trace.columns = std::move(columns);
            return trace;
        }
    }
    getLines(&trace.lines, QCPDataRange(0, dataCount()).adjusted(-1, 1));
    if (trace.lines.size() < 2) {
        trace.lines.clear();
        return trace;
    }
    if (bColumns && isDense(trace.lines)) {
        trace.columns = columnsOf(trace.lines, trace.shift, trace.clip, pen());
        trace.lines.clear();
    } else {
        trace.shift = QPointF();
        trace.clip = QRect();
    }
    return trace;
}

std::optional<TPixelColumns> TLoudnessGraph::blockTrace(const QPointF &shift, const QRect &clip) const
{
    // The line getLines gives, in its pixels, made straight from the blocks' pixel
    // columns. Its points inside a column stand a quarter pixel from the column's
    // edges, where only the column they fall in counts, so they are not taken
    // through the key axis and back. A break in view is left to getLines.
    QCPGraphDataContainer::const_iterator begin;
    QCPGraphDataContainer::const_iterator end;
    getVisibleDataBounds(begin, end, QCPDataRange(0, dataCount()).adjusted(-1, 1));
    if (end - begin < 2 || keyAxis()->rangeReversed())
        return std::nullopt;
    const qsizetype first = begin - data()->constBegin();
    const qsizetype last = end - data()->constBegin() - 1;
    const auto breakInView = std::upper_bound(m_breaks.begin(), m_breaks.end(), double(first),
                                              [](double key, int row) { return key < double(row); });
    if (breakInView != m_breaks.end() && *breakInView <= last)
        return std::nullopt;
    std::vector<TColumnExtent> columns;
    if (!blockColumns(first, last, columns))
        return std::nullopt;
    const QCPAxis *keys = keyAxis();
    const QCPAxis *values = valueAxis();
    // Written in place: appending point by point cost as much as working them out.
    QVector<QPointF> points(qsizetype(columns.size()) * 2 + 2);
    QPointF *point = points.data();
    *point++ = QPointF(keys->coordToPixel(begin->key), values->coordToPixel(begin->value)) + shift;
    for (const TColumnExtent &column : columns) {
        *point++ = QPointF(column.x + 0.25, values->coordToPixel(column.fLow)) + shift;
        *point++ = QPointF(column.x + 0.75, values->coordToPixel(column.fHigh)) + shift;
    }
    *point = QPointF(keys->coordToPixel((end - 1)->key), values->coordToPixel((end - 1)->value)) + shift;
    if (!isDense(points))
        return std::nullopt;
    return TPixelColumns::FromPolyline(points, qRound(pen().widthF()), clip.left(), clip.width());
}
