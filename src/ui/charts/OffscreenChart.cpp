#include "ui/charts/OffscreenChart.h"

namespace {

// Wide enough to stay a visible line when the picture is scaled down to a page.
constexpr qreal kFrameWidth = 2.0;

} // namespace

TOffscreenChart::TOffscreenChart(const TLoudnessChart &source, const QSize &size)
    : TLoudnessChart(source, size)
    , m_source(source)
{
    setBackground(QBrush(Qt::white));
    CopyView(source);
    LayOut();
}

int TOffscreenChart::sampleCount() const
{
    return m_source.sampleCount();
}

QString TOffscreenChart::timeCode(qint64 iSample) const
{
    return m_source.timeCode(iSample);
}

void TOffscreenChart::draw(QCPPainter *painter)
{
    TLoudnessChart::draw(painter);
    painter->setPen(QPen(Qt::black, kFrameWidth));
    painter->setBrush(Qt::NoBrush);
    const qreal inset = kFrameWidth / 2;
    painter->drawRect(QRectF(viewport()).adjusted(inset, inset, -inset, -inset));
}
