#pragma once

// The organisation's logo "Orvane", drawn with QPainter only, so the main window shows
// it as a picture and the PDF documents draw it as vectors from the same drawing.

#include <QRectF>
#include <QSizeF>

class QPainter;

namespace OrganisationLogo {

// The drawing's own proportions; callers scale it to a width with the height in
// proportion.
inline constexpr QSizeF kDesignSize{200.0, 60.0};

// Draws the logo into `target`, as large as fits, centred, keeping its proportions.
void Draw(QPainter &painter, const QRectF &target);

} // namespace OrganisationLogo
