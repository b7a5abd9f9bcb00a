/*
 * Loads a letterhead logo from a file, as an SVG drawing or a raster picture, keeping an error
 * text when neither works. It draws whichever kind it holds into a target, scaled and centred.
 * size() drives both heightFor and draw, so a logo without a size has height 0 and draws nothing.
 * An empty file name returns the logo as default-constructed.
 */
#include "export/LetterheadLogo.h"

#include "settings/OrganisationLogo.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

LetterheadLogo LetterheadLogo::Load(const QString &sFile)
{
    LetterheadLogo logo;
    if (sFile.isEmpty())
        return logo;
    // Set before any check, so that every failure below returns kind None with m_sError filled in.
    logo.m_kind = Kind::None;
    const QFileInfo file(sFile);
    if (!file.isFile() || !file.isReadable()) {
        logo.m_sError = QStringLiteral("%1 cannot be read.").arg(sFile);
        return logo;
    }
    const QString sSuffix = file.suffix().toLower();
    // The kind is chosen by suffix alone. An SVG with an empty default size is rejected, since
    // size() would give nothing to scale.
    if (sSuffix == QLatin1String("svg") || sSuffix == QLatin1String("svgz")) {
        auto svg = std::make_shared<QSvgRenderer>(sFile);
        if (!svg->isValid() || svg->defaultSize().isEmpty()) {
            logo.m_sError = QStringLiteral("%1 is no SVG drawing that can be read.").arg(sFile);
            return logo;
        }
        logo.m_svg = std::move(svg);
        logo.m_kind = Kind::Svg;
        return logo;
    }
    QImageReader reader(sFile);
    QImage picture = reader.read();
    if (picture.isNull()) {
        logo.m_sError = QStringLiteral("%1 cannot be read as a picture: %2").arg(sFile, reader.errorString());
        return logo;
    }
    logo.m_picture = std::move(picture);
    logo.m_kind = Kind::Picture;
    return logo;
}

QSizeF LetterheadLogo::size() const
{
    switch (m_kind) {
    case Kind::BuiltIn:
        return OrganisationLogo::kDesignSize;
    case Kind::Svg:
        return m_svg->defaultSize();
    case Kind::Picture:
        return m_picture.size();
    case Kind::None:
        break;
    }
    return {};
}

qreal LetterheadLogo::heightFor(qreal width) const
{
    const QSizeF own = size();
    return own.isEmpty() ? 0 : width * own.height() / own.width();
}

void LetterheadLogo::draw(QPainter &painter, const QRectF &target) const
{
    const QSizeF own = size();
    if (own.isEmpty() || target.isEmpty())
        return;
    // The logo keeps its aspect, sits centred horizontally, and is top-aligned. Example: a 400x100
    // logo in a 200x80 target becomes 200x50 at the top. A 100x100 logo becomes 80x80, shifted 60
    // to the right.
    const QSizeF fitted = own.scaled(target.size(), Qt::KeepAspectRatio);
    const QRectF place(target.x() + (target.width() - fitted.width()) / 2, target.y(), fitted.width(), fitted.height());
    switch (m_kind) {
    case Kind::BuiltIn:
        OrganisationLogo::Draw(painter, place);
        break;
    case Kind::Svg:
        m_svg->render(&painter, place);
        break;
    case Kind::Picture:
        painter.drawImage(place, m_picture);
        break;
    case Kind::None:
        break;
    }
}
