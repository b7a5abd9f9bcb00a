/*
 * Decides whether a painter's target is a picture in memory whose pixels can be written straight:
 * a premultiplied ARGB or RGB32 image at one pixel per unit, blended over, shifted by whole pixels
 * only, and clipped to at most one rectangle.
 */
#include "ui/charts/PixelTarget.h"

#include <qcustomplot.h>

#include <QImage>
#include <QPaintEngine>

std::optional<TPixelTarget> TPixelTarget::Of(QCPPainter *painter)
{
    QPaintDevice *device = painter->device();
    const QTransform &transform = painter->transform();
    if (!device || device->devType() != QInternal::Image || transform.type() > QTransform::TxTranslate
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return std::nullopt;
    auto *image = static_cast<QImage *>(device);
    if ((image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32)
        || image->devicePixelRatio() != 1.0)
        return std::nullopt;
    const QPointF shift(transform.dx(), transform.dy());
    // A fractional shift would put the filled columns between pixels, so only the painter may draw
    // then.
    if (shift != QPointF(shift.toPoint()))
        return std::nullopt;
    QRect area = image->rect();
    if (painter->hasClipping()) {
        const QRegion region = painter->clipRegion();
        if (region.rectCount() != 1)
            return std::nullopt;
        // The clip region is in the painter's coordinates; shifting it gives picture pixels.
        area &= region.boundingRect().translated(shift.toPoint());
    }
    const QRegion limit = painter->paintEngine()->systemClip();
    // An empty system clip means the whole picture is open to drawing.
    return TPixelTarget{image, shift.toPoint(), limit.isEmpty() ? QRegion(area) : limit.intersected(area)};
}
