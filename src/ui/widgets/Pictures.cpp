#include "ui/widgets/Pictures.h"

#include "core/OrganisationLogo.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <functional>

namespace Pictures {
namespace {

// Every picture is drawn on a 32 x 32 grid and scaled to the size asked for.
constexpr qreal kGrid = 32.0;

const QColor kGreen(0x2E, 0x9E, 0x44);
const QColor kRed(0xD0, 0x30, 0x30);
const QColor kOrange(0xF0, 0x90, 0x20);
const QColor kNavy(0x20, 0x3A, 0x7A);
const QColor kBlue(0x30, 0x70, 0xD0);
const QColor kDark(0x40, 0x40, 0x48);
const QColor kPaper(0xFA, 0xFA, 0xFA);

using Drawing = std::function<void(QPainter &)>;

QImage render(int iSize, qreal dpr, const Drawing &draw)
{
    const int pixels = qMax(1, qRound(iSize * dpr));
    QImage result(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    result.setDevicePixelRatio(dpr);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(iSize / kGrid, iSize / kGrid);
    draw(painter);
    return result;
}

QPen pen(const QColor &color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void disc(QPainter &p, const QColor &color)
{
    QRadialGradient fill(QPointF(12, 10), 20);
    fill.setColorAt(0, color.lighter(140));
    fill.setColorAt(1, color);
    p.setPen(pen(color.darker(130), 1.5));
    p.setBrush(fill);
    p.drawEllipse(QPointF(16, 16), 14, 14);
}

void triangle(QPainter &p, const QColor &color, const QRectF &box)
{
    QPainterPath path;
    path.moveTo(box.topLeft());
    path.lineTo(box.right(), box.center().y());
    path.lineTo(box.bottomLeft());
    path.closeSubpath();
    p.setPen(pen(color.darker(130), 1.2));
    p.setBrush(color);
    p.drawPath(path);
}

void bars(QPainter &p, const QColor &color, const QRectF &box)
{
    const qreal w = box.width() * 0.36;
    p.setPen(pen(color.darker(130), 1.0));
    p.setBrush(color);
    p.drawRoundedRect(QRectF(box.left(), box.top(), w, box.height()), 1.5, 1.5);
    p.drawRoundedRect(QRectF(box.right() - w, box.top(), w, box.height()), 1.5, 1.5);
}

// A plug on the left and a socket on the right; gap 0 means plugged in.
void plug(QPainter &p, qreal gap, const QColor &cable)
{
    const qreal shift = gap / 2;
    p.setPen(pen(cable, 3));
    p.drawLine(QPointF(1, 16), QPointF(7 - shift, 16));
    p.drawLine(QPointF(25 + shift, 16), QPointF(31, 16));
    p.setPen(pen(kDark, 1.2));
    p.setBrush(QColor(0x90, 0x90, 0x98));
    p.drawRoundedRect(QRectF(6 - shift, 10, 8, 12), 2, 2);
    p.setBrush(QColor(0xC8, 0xA0, 0x30));
    p.drawRect(QRectF(14 - shift, 12, 4, 2));
    p.drawRect(QRectF(14 - shift, 18, 4, 2));
    p.setBrush(QColor(0x90, 0x90, 0x98));
    p.drawRoundedRect(QRectF(18 + shift, 9, 8, 14), 2, 2);
}

void page(QPainter &p, const QRectF &box)
{
    QPainterPath sheet;
    sheet.moveTo(box.topLeft());
    sheet.lineTo(box.right() - 7, box.top());
    sheet.lineTo(box.right(), box.top() + 7);
    sheet.lineTo(box.bottomRight());
    sheet.lineTo(box.bottomLeft());
    sheet.closeSubpath();
    p.setPen(pen(kDark, 1.2));
    p.setBrush(kPaper);
    p.drawPath(sheet);
    p.setBrush(QColor(0xD8, 0xD8, 0xD8));
    QPainterPath fold;
    fold.moveTo(box.right() - 7, box.top());
    fold.lineTo(box.right() - 7, box.top() + 7);
    fold.lineTo(box.right(), box.top() + 7);
    p.drawPath(fold);
}

void label(QPainter &p, const QRectF &box, const QString &text, const QColor &color, qreal pointSize)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(qMax(1, qRound(pointSize)));
    font.setBold(true);
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, text);
}

void monitor(QPainter &p)
{
    p.setPen(pen(kDark, 1.5));
    p.setBrush(QColor(0x60, 0x90, 0xD0));
    p.drawRoundedRect(QRectF(3, 4, 26, 18), 2, 2);
    p.setBrush(kDark);
    p.drawRect(QRectF(13, 22, 6, 4));
    p.drawRoundedRect(QRectF(8, 26, 16, 3), 1, 1);
}

void network(QPainter &p)
{
    p.setPen(pen(kDark, 2));
    p.drawLine(QPointF(16, 9), QPointF(7, 24));
    p.drawLine(QPointF(16, 9), QPointF(25, 24));
    p.drawLine(QPointF(7, 24), QPointF(25, 24));
    p.setPen(pen(kNavy.darker(120), 1.2));
    p.setBrush(kBlue);
    for (const QPointF &node : {QPointF(16, 8), QPointF(6, 25), QPointF(26, 25)})
        p.drawEllipse(node, 5, 5);
}

void comPort(QPainter &p)
{
    QPainterPath shell;
    shell.moveTo(3, 9);
    shell.lineTo(29, 9);
    shell.lineTo(25, 23);
    shell.lineTo(7, 23);
    shell.closeSubpath();
    p.setPen(pen(kDark, 1.5));
    p.setBrush(QColor(0xB0, 0xB4, 0xBC));
    p.drawPath(shell);
    p.setPen(Qt::NoPen);
    p.setBrush(kDark);
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(8 + i * 4, 13.5), 1.3, 1.3);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(10 + i * 4, 18.5), 1.3, 1.3);
}

// A short loudness bar graph, the sign of the product.
void meterBars(QPainter &p, const QRectF &box)
{
    const QColor colors[] = {kGreen, kGreen, kGreen, QColor(0xE0, 0xC0, 0x20), kRed};
    const qreal heights[] = {0.45, 0.7, 0.55, 0.85, 1.0};
    const qreal w = box.width() / 5;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        const qreal h = box.height() * heights[i];
        p.setBrush(colors[i]);
        p.drawRoundedRect(QRectF(box.left() + i * w + w * 0.12, box.bottom() - h, w * 0.76, h), w * 0.15, w * 0.15);
    }
}

void drawPicture(QPainter &p, TPicture picture)
{
    switch (picture) {
    case TPicture::Connect:
        plug(p, 0, kGreen);
        break;
    case TPicture::Disconnect:
        plug(p, 6, kRed);
        p.setPen(pen(kRed, 2));
        p.drawLine(QPointF(14, 4), QPointF(18, 28));
        break;
    case TPicture::Play:
        triangle(p, kGreen, QRectF(7, 4, 20, 24));
        break;
    case TPicture::Pause:
        bars(p, kBlue, QRectF(7, 5, 18, 22));
        break;
    case TPicture::StatusPlay:
        disc(p, kGreen);
        triangle(p, Qt::white, QRectF(12, 9, 11, 14));
        break;
    case TPicture::StatusPause:
        disc(p, kOrange);
        bars(p, Qt::white, QRectF(10, 9, 12, 14));
        break;
    case TPicture::StatusStop:
        disc(p, kRed);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(10, 10, 12, 12), 1.5, 1.5);
        break;
    case TPicture::PDF:
        page(p, QRectF(5, 2, 22, 28));
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawRoundedRect(QRectF(2, 15, 24, 11), 2, 2);
        label(p, QRectF(2, 15, 24, 11), QStringLiteral("PDF"), Qt::white, 9);
        break;
    case TPicture::TreeLocalRoot:
        monitor(p);
        break;
    case TPicture::TreeNetwork:
        network(p);
        break;
    case TPicture::TreeComPort:
        comPort(p);
        break;
    }
}

void drawMenuImage(QPainter &p, TMenuImage menuImage)
{
    switch (menuImage) {
    case TMenuImage::Instruments:
        p.setPen(pen(kDark, 1.5));
        p.setBrush(QColor(0x30, 0x34, 0x40));
        p.drawRoundedRect(QRectF(2, 4, 28, 24), 3, 3);
        meterBars(p, QRectF(6, 8, 20, 16));
        break;
    case TMenuImage::Databases: {
        p.setPen(pen(kNavy, 1.5));
        p.setBrush(QColor(0x90, 0xB8, 0xE8));
        p.drawRect(QRectF(5, 7, 22, 19));
        p.drawEllipse(QRectF(5, 21, 22, 8));
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(5.8, 20, 20.4, 5));
        p.setPen(pen(kNavy, 1.5));
        p.drawLine(QPointF(5, 7), QPointF(5, 25));
        p.drawLine(QPointF(27, 7), QPointF(27, 25));
        p.setBrush(QColor(0xC8, 0xDC, 0xF4));
        p.drawEllipse(QRectF(5, 3, 22, 8));
        break;
    }
    case TMenuImage::Exit:
        p.setPen(pen(kDark, 1.5));
        p.setBrush(QColor(0xC8, 0x96, 0x5A));
        p.drawRect(QRectF(4, 3, 14, 26));
        p.setPen(pen(kRed, 3));
        p.drawLine(QPointF(13, 16), QPointF(28, 16));
        p.drawLine(QPointF(23, 10), QPointF(29, 16));
        p.drawLine(QPointF(23, 22), QPointF(29, 16));
        break;
    case TMenuImage::Options: {
        p.setPen(pen(kDark, 1.2));
        p.setBrush(QColor(0x80, 0x88, 0x98));
        QPainterPath gear;
        for (int i = 0; i < 8; ++i) {
            QTransform t;
            t.translate(16, 16);
            t.rotate(i * 45);
            gear.addPolygon(t.map(QPolygonF(QRectF(-3, -15, 6, 8))));
        }
        gear.addEllipse(QPointF(16, 16), 10, 10);
        gear.setFillRule(Qt::WindingFill);
        p.drawPath(gear.simplified());
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 16), 4, 4);
        break;
    }
    case TMenuImage::TimecodeControl:
        p.setPen(pen(kNavy, 2));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16, 16), 13, 13);
        p.setPen(pen(kDark, 2.5));
        p.drawLine(QPointF(16, 16), QPointF(16, 8));
        p.drawLine(QPointF(16, 16), QPointF(22, 19));
        break;
    case TMenuImage::Licenses:
        page(p, QRectF(5, 2, 22, 28));
        p.setPen(pen(QColor(0x90, 0x90, 0x90), 1.5));
        for (int y : {9, 13, 17})
            p.drawLine(QPointF(9, y), QPointF(21, y));
        p.setPen(pen(kRed.darker(120), 1));
        p.setBrush(kRed);
        p.drawEllipse(QPointF(20, 23), 4.5, 4.5);
        break;
    case TMenuImage::About:
        disc(p, kBlue);
        label(p, QRectF(2, 2, 28, 28), QStringLiteral("i"), Qt::white, 20);
        break;
    case TMenuImage::Refresh: {
        p.setPen(pen(kGreen, 3.5));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(5, 5, 22, 22), 100 * 16, 280 * 16);
        QPainterPath head;
        head.moveTo(13, 1);
        head.lineTo(20, 6);
        head.lineTo(13, 11);
        head.closeSubpath();
        p.setPen(pen(kGreen, 1));
        p.setBrush(kGreen);
        p.drawPath(head);
        break;
    }
    case TMenuImage::Filter: {
        QPainterPath funnel;
        funnel.moveTo(3, 4);
        funnel.lineTo(29, 4);
        funnel.lineTo(19, 16);
        funnel.lineTo(19, 28);
        funnel.lineTo(13, 24);
        funnel.lineTo(13, 16);
        funnel.closeSubpath();
        p.setPen(pen(kNavy, 1.5));
        p.setBrush(kBlue);
        p.drawPath(funnel);
        break;
    }
    case TMenuImage::EditInfo: {
        page(p, QRectF(3, 2, 20, 26));
        QTransform t;
        t.translate(20, 18);
        t.rotate(45);
        p.setPen(pen(kDark, 1.2));
        p.setBrush(kOrange);
        p.drawPolygon(t.map(QPolygonF(QRectF(-3, -12, 6, 20))));
        p.setBrush(kDark);
        QPolygonF tip;
        tip << QPointF(-3, 8) << QPointF(3, 8) << QPointF(0, 13);
        p.drawPolygon(t.map(tip));
        break;
    }
    case TMenuImage::Delete:
        p.setPen(pen(kRed, 5));
        p.drawLine(QPointF(7, 7), QPointF(25, 25));
        p.drawLine(QPointF(25, 7), QPointF(7, 25));
        break;
    case TMenuImage::ExportPDF:
        drawPicture(p, TPicture::PDF);
        break;
    case TMenuImage::ExportCSV:
        page(p, QRectF(5, 2, 22, 28));
        p.setPen(pen(kGreen, 1.2));
        for (int y : {10, 15, 20, 25})
            p.drawLine(QPointF(8, y), QPointF(24, y));
        p.drawLine(QPointF(14, 10), QPointF(14, 25));
        p.drawLine(QPointF(19, 10), QPointF(19, 25));
        break;
    case TMenuImage::Clipboard:
        p.setPen(pen(kDark, 1.5));
        p.setBrush(QColor(0xC8, 0x96, 0x5A));
        p.drawRoundedRect(QRectF(4, 4, 24, 26), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(8, 8, 16, 19));
        p.setBrush(QColor(0x90, 0x90, 0x98));
        p.drawRoundedRect(QRectF(11, 2, 10, 6), 1.5, 1.5);
        p.setPen(pen(kBlue, 1.5));
        p.drawPolyline(QPolygonF({QPointF(10, 23), QPointF(14, 17), QPointF(18, 20), QPointF(22, 13)}));
        break;
    case TMenuImage::CloseTab:
        p.setPen(pen(kDark, 1.5));
        p.setBrush(QColor(0xE0, 0xE4, 0xEC));
        p.drawRoundedRect(QRectF(2, 6, 28, 22), 2, 2);
        p.setPen(pen(kRed, 3));
        p.drawLine(QPointF(11, 12), QPointF(21, 22));
        p.drawLine(QPointF(21, 12), QPointF(11, 22));
        break;
    case TMenuImage::Count:
        break;
    }
}

QImage centredIn(QSize size, const QSizeF &natural, const std::function<void(QPainter &)> &draw)
{
    QImage result(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal scale = qMin(size.width() / natural.width(), size.height() / natural.height());
    painter.translate((size.width() - natural.width() * scale) / 2, (size.height() - natural.height() * scale) / 2);
    painter.scale(scale, scale);
    draw(painter);
    return result;
}

} // namespace

QImage image(TPicture picture, int iSize, qreal dpr)
{
    return render(iSize, dpr, [picture](QPainter &p) { drawPicture(p, picture); });
}

QPixmap pixmap(TPicture picture, int iSize)
{
    return QPixmap::fromImage(image(picture, iSize));
}

QIcon icon(TPicture picture)
{
    QIcon result;
    for (const int size : {16, 24, 32}) {
        const QImage normal = image(picture, size);
        result.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
        result.addPixmap(QPixmap::fromImage(disabledForm(normal)), QIcon::Disabled);
    }
    return result;
}

QImage productLogo(QSize size)
{
    return centredIn(size, QSizeF(100, 100), [](QPainter &p) {
        QLinearGradient back(0, 0, 0, 100);
        back.setColorAt(0, QColor(0x2A, 0x3C, 0x64));
        back.setColorAt(1, QColor(0x12, 0x1A, 0x30));
        p.setPen(QPen(QColor(0x0A, 0x10, 0x20), 2));
        p.setBrush(back);
        p.drawRoundedRect(QRectF(2, 2, 96, 96), 16, 16);
        meterBars(p, QRectF(16, 14, 68, 50));
        p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 160), 1.5, Qt::DashLine));
        p.drawLine(QPointF(14, 30), QPointF(86, 30));
        label(p, QRectF(4, 66, 92, 28), QStringLiteral("VEXO"), Qt::white, 22);
    });
}

QImage organisationLogo(QSize size)
{
    QImage result(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    OrganisationLogo::Draw(painter, QRectF(QPointF(0, 0), QSizeF(result.size())));
    return result;
}

QImage disabledForm(const QImage &source)
{
    QImage result = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const QRgb pixel = line[x];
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
        for (int i = 0; i < int(TMenuImage::Count); ++i) {
            const QImage picture = render(16, 1.0, [i](QPainter &p) { drawMenuImage(p, TMenuImage(i)); });
            list << picture << disabledForm(picture);
        }
        return list;
    }();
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
    if (iImageIndex < 0 || iImageIndex + 1 >= list.size())
        return result;
    result.addPixmap(list.at(iImageIndex), QIcon::Normal);
    result.addPixmap(list.at(iImageIndex + 1), QIcon::Disabled);
    return result;
}

} // namespace Pictures
