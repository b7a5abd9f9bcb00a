#pragma once

// The logo of the letterhead: the built-in drawing, or a PNG or SVG file of the
// station's. An SVG stays vectors on a PDF page; a picture is drawn as read.
//
// A file that cannot be read gives a logo that draws nothing and says why: a
// document is still worth writing without its logo.

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;
class QSvgRenderer;

class LetterheadLogo
{
public:
    // The logo of sFile; an empty name gives the built-in drawing.
    static LetterheadLogo Load(const QString &sFile);

    // Draws nothing: the file could not be read.
    bool isEmpty() const { return m_kind == Kind::None; }
    // Why the file could not be read; empty when it was.
    QString errorString() const { return m_sError; }
    // The drawing's proportions (empty for an empty logo).
    QSizeF size() const;
    // Draws the logo as large as fits into `target`, keeping its proportions: centred
    // across, at the top.
    void draw(QPainter &painter, const QRectF &target) const;
    // The height of the logo drawn `width` wide, 0 for an empty logo.
    qreal heightFor(qreal width) const;

private:
    enum class Kind { BuiltIn, Svg, Picture, None };

    Kind m_kind = Kind::BuiltIn;
    // Shared: a renderer cannot be copied, and a logo goes with every page frame.
    std::shared_ptr<QSvgRenderer> m_svg;
    QImage m_picture;
    QString m_sError;
};
