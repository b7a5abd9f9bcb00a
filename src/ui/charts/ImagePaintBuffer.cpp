#include "ui/charts/ImagePaintBuffer.h"

TImagePaintBuffer::TImagePaintBuffer(const QSize &size, double fDevicePixelRatio, bool bOpaque)
    : QCPAbstractPaintBuffer(size, fDevicePixelRatio)
    , m_bOpaque(bOpaque)
{
    TImagePaintBuffer::reallocateBuffer();
}

QCPPainter *TImagePaintBuffer::startPainting()
{
    return new QCPPainter(&m_image);
}

void TImagePaintBuffer::draw(QCPPainter *painter) const
{
    if (painter && painter->isActive())
        painter->drawImage(QPointF(0.0, 0.0), m_image);
}

void TImagePaintBuffer::clear(const QColor &colour)
{
    if (!m_bOpaque)
        m_image.fill(colour);
}

void TImagePaintBuffer::reallocateBuffer()
{
    setInvalidated();
    m_image = QImage(mSize * mDevicePixelRatio, m_bOpaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(mDevicePixelRatio);
}
