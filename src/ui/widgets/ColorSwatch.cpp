/*
 * A sunken frame holds a fixed-size label whose pixmap is filled with the colour. setColor stores
 * the colour and refills the pixmap, and displayColor resolves system colours through ColorMath.
 * An event filter on the label turns a left release into clicked.
 */
#include "ui/widgets/ColorSwatch.h"

#include "settings/ColorMath.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace {

constexpr int kSwatchWidth = 34;
constexpr int kSwatchHeight = 14;

} // namespace

TColorSwatch::TColorSwatch(const QString &sName, QWidget *parent)
    : QFrame(parent)
    , m_img(new QLabel(this))
{
    QString sPanel = sName;
    // The first three characters are replaced whatever they are: "imgTablePeakHigh" becomes
    // "pnlTablePeakHigh".
    sPanel.replace(0, 3, QStringLiteral("pnl"));
    setObjectName(sPanel);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);

    m_img->setObjectName(sName);
    m_img->setFixedSize(kSwatchWidth, kSwatchHeight);
    m_img->setCursor(Qt::PointingHandCursor);
    m_img->installEventFilter(this);
    // Hidden, the swatch keeps its place, so the panel does not shrink.
    QSizePolicy policy = m_img->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_img->setSizePolicy(policy);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_img);
    // The panel is fixed at the layout's hint: the 34 x 14 swatch, its 2-pixel margins and the
    // frame line. It therefore neither grows nor shrinks in its parent's layout.
    setFixedSize(sizeHint());
    // Before any setColor this paints the default TColor.
    fill();
}

void TColorSwatch::setColor(TColor color)
{
    m_color = color;
    fill();
}

QColor TColorSwatch::displayColor() const
{
    const TColor shown = ColorMath::resolveSystemColor(m_color);
    return QColor(shown.red(), shown.green(), shown.blue());
}

void TColorSwatch::setSwatchVisible(bool bVisible)
{
    m_img->setVisible(bVisible);
}

bool TColorSwatch::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release on an enabled swatch counts, and it is consumed here. Every other
    // event goes on to QFrame.
    if (watched == m_img && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_img->isEnabled()) {
        emit clicked();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TColorSwatch::fill()
{
    // The pixmap takes the label's size so the colour covers the whole swatch.
    QPixmap pixmap(m_img->size());
    pixmap.fill(displayColor());
    m_img->setPixmap(pixmap);
}
