/*
 * Draws the built-in logo into any rectangle: a ring with an arc inside it and a name beside them.
 * The shapes are laid out in kDesignSize units and scaled by one factor for both axes, then
 * centred in the target. A target of a different aspect ratio therefore leaves empty margins
 * instead of stretching the logo.
 */
#include "settings/OrganisationLogo.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace OrganisationLogo {

void Draw(QPainter &p, const QRectF &target)
{
    const QColor navy(0x20, 0x3A, 0x7A);
    const QColor orange(0xF0, 0x90, 0x20);
    // A target with zero or negative width or height gives a scale of zero or less, and nothing is
    // drawn.
    const qreal scale = qMin(target.width() / kDesignSize.width(), target.height() / kDesignSize.height());
    if (scale <= 0)
        return;

    // The painter is saved and restored around the drawing, so the caller's pen, brush, font and
    // transform survive the call.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(target.x() + (target.width() - kDesignSize.width() * scale) / 2,
                target.y() + (target.height() - kDesignSize.height() * scale) / 2);
    p.scale(scale, scale);

    p.setPen(QPen(navy, 7));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(30, 30), 22, 22);
    p.setPen(QPen(orange, 5, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree: the arc starts at 30 degrees and sweeps 120 degrees
    // counterclockwise over a circle of radius 12 centred on the ring.
    p.drawArc(QRectF(18, 18, 24, 24), 30 * 16, 120 * 16);
    const QString name = QStringLiteral("Orvane");
    const QRectF room(60, 0, 136, 60);
    // The font's width varies by platform: take the largest size that fits, found once
    // (a report draws the logo on every page).
    static const QFont font = [&name, &room] {
        QFont fitted(QStringLiteral("Sans Serif"));
        fitted.setBold(true);
        // The name is measured in design units, before scaling, since the painter applies the
        // scale afterwards. The size shrinks one pixel at a time from 36, and the test stops once
        // it reaches 8, so the smallest size used is 9.
        int pixelSize = 36;
        do {
            fitted.setPixelSize(pixelSize);
        } while (QFontMetricsF(fitted).horizontalAdvance(name) > room.width() && --pixelSize > 8);
        return fitted;
    }();
    p.setFont(font);
    p.setPen(navy);
    p.drawText(room, Qt::AlignVCenter | Qt::AlignLeft, name);
    p.restore();
}

} // namespace OrganisationLogo
