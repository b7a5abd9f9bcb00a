/*
 * Keeps a frame over a control while the control has the keyboard focus. add gives each control at
 * most one mark, made as its direct child, and the mark follows the control's focus and size
 * through an event filter. The mark lets mouse input through and takes no focus, so it only
 * paints. grabUnmarked hides a visible mark while the control is grabbed, so copies of the control
 * show no frame.
 */
#include "ui/widgets/FocusMark.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>

FocusMark::FocusMark(QWidget &control)
    : QWidget(&control)
    , m_control(control)
{
    setObjectName(QStringLiteral("focusMark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Hidden until the first FocusIn; add shows it at once when the control already has the focus,
    // since that event has passed.
    hide();
    control.installEventFilter(this);
}

FocusMark *FocusMark::add(QWidget &control)
{
    // A second call for the same control returns the existing mark instead of stacking another
    // frame and filter.
    if (auto *mark = control.findChild<FocusMark *>(QString(), Qt::FindDirectChildrenOnly))
        return mark;
    auto *mark = new FocusMark(control);
    if (control.hasFocus()) {
        mark->setGeometry(control.rect());
        mark->show();
    }
    return mark;
}

QPixmap FocusMark::grabUnmarked(QWidget &control)
{
    auto *mark = control.findChild<FocusMark *>(QString(), Qt::FindDirectChildrenOnly);
    // Only a showing mark is hidden and shown again, so grabbing an unfocused control leaves its
    // mark hidden.
    const bool bShown = mark && mark->isVisible();
    if (bShown)
        mark->hide();
    QPixmap picture = control.grab();
    if (bShown)
        mark->show();
    return picture;
}

bool FocusMark::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_control) {
        switch (event->type()) {
        case QEvent::FocusIn:
            setGeometry(m_control.rect());
            // Above the viewport and scroll bars, which the control may have made after it.
            raise();
            show();
            break;
        case QEvent::FocusOut:
            hide();
            break;
        case QEvent::Resize:
            setGeometry(m_control.rect());
            break;
        default:
            break;
        }
    }
    // The filter only watches and passes every event on, so the control still gets its own focus
    // and resize events.
    return QWidget::eventFilter(watched, event);
}

void FocusMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Active, QPalette::Highlight), kWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path: inset by half its width to stay whole.
    const qreal inset = kWidth / 2.0;
    // With kWidth 2 on a 100 x 30 mark the path runs from (1, 1) to (99, 29), so both pixel rows
    // of the line fall inside.
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}
