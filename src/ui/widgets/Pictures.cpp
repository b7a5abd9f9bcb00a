/*
 * Draws the program's pictures from SVG resources whose names sit in two tables indexed by the
 * enum values, so each table's order must follow its enum; the static_asserts check only the
 * lengths. render gives a transparent image of the asked device pixels and draws the SVG into a
 * target in logical coordinates; square and productLogo choose that target. Icons add a greyed
 * form from disabledForm for the disabled state. The menu list pairs each picture with its greyed
 * form, drawn once and kept as images.
 */
#include "ui/widgets/Pictures.h"

#include "settings/OrganisationLogo.h"

#include <QPainter>
#include <QSvgRenderer>

#include <iterator>

namespace Pictures {
namespace {

// The files of the pictures in the program's resources, in the order of the enums.
constexpr const char *kPictureFiles[] = {
    "connect", "disconnect",      "play",         "pause",         "status-play", "status-pause", "status-stop",
    "pdf",     "tree-local-root", "tree-network", "tree-com-port",
};
constexpr const char *kMenuImageFiles[] = {
    "menu-instruments", "menu-databases",  "menu-exit",       "menu-options",   "menu-timecode-control",
    "menu-licenses",    "menu-about",      "menu-refresh",    "menu-filter",    "menu-edit-info",
    "menu-delete",      "menu-export-pdf", "menu-export-csv", "menu-clipboard", "menu-close-tab",
};
// TreeComPort is the last picture, so its value plus one is the count.
static_assert(std::size(kPictureFiles) == std::size_t(TPicture::TreeComPort) + 1);
static_assert(std::size(kMenuImageFiles) == std::size_t(TMenuImage::Count));

QString resourceOf(const char *file)
{
    return QStringLiteral(":/pictures/%1.svg").arg(QLatin1String(file));
}

// Draws the picture into `target` of a transparent image of `pixels` device pixels.
QImage render(const char *file, QSize pixels, qreal dpr, const QRectF &target)
{
    // An empty or negative size becomes 1 x 1, so the image is never null when painted on.
    QImage result(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    // With the ratio set the painter works in logical pixels, so targets are given in logical
    // units at any screen scale.
    result.setDevicePixelRatio(dpr);
    QSvgRenderer picture(resourceOf(file));
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    picture.render(&painter, target);
    return result;
}

QImage square(const char *file, int iSize, qreal dpr)
{
    // At iSize 16 and dpr 1.5 the image has 24 x 24 device pixels while the target stays 16 x 16
    // logical.
    const int pixels = qMax(1, qRound(iSize * dpr));
    return render(file, QSize(pixels, pixels), dpr, QRectF(0, 0, iSize, iSize));
}

} // namespace

QImage image(TPicture picture, int iSize, qreal dpr)
{
    return square(kPictureFiles[int(picture)], iSize, dpr);
}

QPixmap pixmap(TPicture picture, int iSize)
{
    // Drawn at ratio 1, so the pixmap has iSize device pixels.
    return QPixmap::fromImage(image(picture, iSize));
}

QIcon icon(TPicture picture)
{
    QIcon result;
    // Each size gets a normal and a disabled pixmap, so either state has its own pixmap at 16, 24
    // and 32 pixels.
    for (const int size : {16, 24, 32}) {
        const QImage normal = image(picture, size);
        result.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
        result.addPixmap(QPixmap::fromImage(disabledForm(normal)), QIcon::Disabled);
    }
    return result;
}

QImage productLogo(QSize size)
{
    // Square, as large as fits and centred.
    const QSize pixels = size.expandedTo(QSize(1, 1));
    const qreal side = qMin(pixels.width(), pixels.height());
    // For 200 x 100 the side is 100 and the target (50, 0, 100, 100); at ratio 1 device and
    // logical pixels agree.
    const QRectF target((pixels.width() - side) / 2, (pixels.height() - side) / 2, side, side);
    return render("product-logo", pixels, 1.0, target);
}

QIcon productIcon()
{
    QIcon icon;
    for (const int side : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(productLogo(QSize(side, side))));
    return icon;
}

QImage organisationLogo(QSize size)
{
    QImage result(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // The logo is given the whole image as its rectangle.
    OrganisationLogo::Draw(painter, QRectF(QPointF(0, 0), QSizeF(result.size())));
    return result;
}

QImage disabledForm(const QImage &source)
{
    // Unpremultiplied ARGB32 lets each pixel's colour be rewritten apart from its alpha.
    QImage result = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
            // Grey levels 0 to 255 map onto 128 to 255 and alpha keeps three fifths: an opaque
            // black pixel becomes grey 128 at alpha 153.
            const int grey = 128 + qGray(pixel) / 2;
            line[x] = qRgba(grey, grey, grey, qAlpha(pixel) * 3 / 5);
        }
    }
    return result;
}

QList<QPixmap> menuImageList()
{
    // Drawn once; images, unlike pixmaps, may outlive the application object.
    static const QList<QImage> images = [] {
        QList<QImage> list;
        // Two images per menu picture, at 2 m and 2 m + 1 as menuImageIndex gives.
        for (int i = 0; i < int(TMenuImage::Count); ++i) {
            const QImage picture = square(kMenuImageFiles[i], 16, 1.0);
            list << picture << disabledForm(picture);
        }
        return list;
    }();
    // New pixmaps are made from the kept images on each call.
    QList<QPixmap> list;
    for (const QImage &picture : images)
        list << QPixmap::fromImage(picture);
    return list;
}

int menuImageIndex(TMenuImage image)
{
    return 2 * int(image);
}

QIcon menuIcon(int iImageIndex)
{
    const QList<QPixmap> list = menuImageList();
    QIcon result;
    // The index and the one after it must both exist: 15 pictures give 30 entries, so 28 is the
    // highest index that passes.
    if (iImageIndex < 0 || iImageIndex + 1 >= list.size())
        return result;
    result.addPixmap(list.at(iImageIndex), QIcon::Normal);
    result.addPixmap(list.at(iImageIndex + 1), QIcon::Disabled);
    return result;
}

} // namespace Pictures
