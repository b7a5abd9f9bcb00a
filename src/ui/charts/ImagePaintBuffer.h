#pragma once

// A chart layer's paint buffer held as an image in memory, so that a curve can fill
// its pixel columns straight into it (`TPixelColumns`); painted and shown as the
// toolkit's own pixmap buffer is.
//
// An opaque buffer is for the chart's lowest layers when the chart draws a background
// over every pixel of them: it is neither cleared nor blended, only copied. It keeps
// its picture from one drawing to the next, so a drawing may be limited to the pixels
// that changed (setDamage): the painter reaches no other pixel, and whatever sets
// pixels without the painter reads the limit from the painter's engine
// (`QPaintEngine::systemClip`).

#include <qcustomplot.h>

#include <QImage>
#include <QRegion>

#include <optional>

class TImagePaintBuffer : public QCPAbstractPaintBuffer
{
public:
    TImagePaintBuffer(const QSize &size, double fDevicePixelRatio, bool bOpaque);

    bool opaque() const { return m_bOpaque; }
    // Changes whenever the picture is made anew, its pixels undefined until drawn whole.
    quint64 generation() const { return m_iGeneration; }

    // The drawings from now on reach only the pixels of `damage` (none when it is
    // empty); without, they reach every pixel. Only an opaque buffer keeps the rest.
    void setDamage(std::optional<QRegion> damage);

    // Whether a drawing through `painter` may change pixels of `rect` (in the
    // painter's coordinates): not when a limit such as setDamage's leaves them out.
    // Whatever draws only there may skip the work.
    static bool Reaches(const QPainter &painter, const QRect &rect);

    QCPPainter *startPainting() override;
    void donePainting() override;
    void draw(QCPPainter *painter) const override;
    void clear(const QColor &colour) override;

protected:
    void reallocateBuffer() override;

private:
    bool m_bOpaque;
    quint64 m_iGeneration = 0;
    std::optional<QRegion> m_damage;
    QImage m_image;
};
