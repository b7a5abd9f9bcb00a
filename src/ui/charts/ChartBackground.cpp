#include "ui/charts/ChartBackground.h"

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
    painter->setAntialiasing(false);
}

void TChartBackground::draw(QCPPainter *painter)
{
    const QRect area = parentPlot()->viewport();
    if (m_look == TLook::Plain) {
        painter->fillRect(area, Qt::white);
        return;
    }
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    gradient.setColorAt(0.0, kGradientTop);
    gradient.setColorAt(1.0, Qt::white);
    painter->fillRect(area, gradient);
    painter->setPen(QPen(kInactiveCaption));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(area.adjusted(0, 0, -1, -1));
}
