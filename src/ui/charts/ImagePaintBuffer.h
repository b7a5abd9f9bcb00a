#pragma once

// A chart layer's paint buffer held as an image in memory, so that a curve can fill
// its pixel columns straight into it (`TPixelColumns`); painted and shown as the
// toolkit's own pixmap buffer is.
//
// An opaque buffer is for the chart's lowest layers when the chart draws a background
// over every pixel of them: it is neither cleared nor blended, only copied.

#include <qcustomplot.h>

#include <QImage>

class TImagePaintBuffer : public QCPAbstractPaintBuffer
{
public:
    TImagePaintBuffer(const QSize &size, double fDevicePixelRatio, bool bOpaque);

    bool opaque() const { return m_bOpaque; }

    QCPPainter *startPainting() override;
    void draw(QCPPainter *painter) const override;
    void clear(const QColor &colour) override;

protected:
    void reallocateBuffer() override;

private:
    bool m_bOpaque;
    QImage m_image;
};
