#pragma once

// The picture in memory under a painter, where a chart's layer may set its pixels
// straight rather than through the painter: the painter's raster engine sets a thin
// line, or fills a region of many rectangles, one span per call.

#include <QPoint>
#include <QRegion>

#include <optional>

class QCPPainter;
class QImage;

struct TPixelTarget
{
    QImage *image;
    // The painter's shift into the picture, in whole pixels.
    QPoint shift;
    // The pixels of the picture the painter reaches: its clip, within the limit of a
    // drawing limited to the pixels that changed (ImagePaintBuffer).
    QRegion clip;

    // The picture under `painter`; none where the painter draws into anything else
    // than premultiplied 32-bit ARGB or opaque 32-bit RGB at one pixel per unit, is
    // transformed other than shifted by whole pixels, blends other than over what is
    // there, or clips to more than one rectangle.
    static std::optional<TPixelTarget> Of(QCPPainter *painter);
};
