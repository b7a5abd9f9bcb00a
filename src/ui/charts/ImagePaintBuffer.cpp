/*
 * Keeps a chart layer's picture in an image in memory. startPainting limits the image's paint
 * engine to the damage set by setDamage for the length of one drawing, and donePainting lifts that
 * limit again. draw copies the image onto the widget's painter. reallocateBuffer, run by the
 * constructor and whenever the chart resizes the buffer, makes a fresh image, drops the damage and
 * takes a new generation, so a picture kept from before can never pass for the current one.
 */
#include "ui/charts/ImagePaintBuffer.h"

#include <QPaintEngine>

#include <atomic>

namespace {

// Atomic, so that concurrent calls still each get their own number; the first buffer gets 1, never
// the 0 that a chart uses to mean "no picture yet".
quint64 nextGeneration()
{
    static std::atomic<quint64> generations{0};
    return ++generations;
}

} // namespace

TImagePaintBuffer::TImagePaintBuffer(const QSize &size, double fDevicePixelRatio, bool bOpaque)
    : QCPAbstractPaintBuffer(size, fDevicePixelRatio)
    , m_bOpaque(bOpaque)
{
    TImagePaintBuffer::reallocateBuffer();
}

void TImagePaintBuffer::setDamage(std::optional<QRegion> damage)
{
    m_damage = std::move(damage);
}

bool TImagePaintBuffer::Reaches(const QPainter &painter, const QRect &rect)
{
    const QPaintEngine *engine = painter.paintEngine();
    const QRegion limit = engine ? engine->systemClip() : QRegion();
    // The rect is mapped into device pixels, where the system clip lives; toAlignedRect takes
    // every pixel the mapped rect touches, so a rect that only grazes one damaged pixel still
    // counts as reached.
    return limit.isEmpty() || limit.intersects(painter.deviceTransform().mapRect(QRectF(rect)).toAlignedRect());
}

QCPPainter *TImagePaintBuffer::startPainting()
{
    // The engine limits every painter to its system clip, whatever clip the chart's
    // layers set; an empty one would be no limit at all, so "nothing" is a pixel
    // beside the picture.
    if (m_damage)
        m_image.paintEngine()->setSystemClip(m_damage->isEmpty() ? QRegion(-1, -1, 1, 1) : *m_damage);
    return new QCPPainter(&m_image);
}

void TImagePaintBuffer::donePainting()
{
    if (m_damage)
        m_image.paintEngine()->setSystemClip(QRegion());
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
    m_damage.reset();
    m_iGeneration = nextGeneration();
    // A 400x300 buffer at ratio 2 gets 800x600 pixels; an opaque buffer has no alpha channel, so
    // copying it blends nothing.
    m_image = QImage(mSize * mDevicePixelRatio, m_bOpaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(mDevicePixelRatio);
}
