#include "ui/mainwindow/WindowPlacement.h"

#include "settings/SettingsFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtGlobal>

namespace WindowPlacement {

namespace {

// The room the window's own area has when its frame stays inside the available area.
QSize roomFor(const QRect &available, const QMargins &frame)
{
    return available.size().shrunkBy(frame);
}

// Moves one edge pair so that [start, start + length) with its frame lies inside
// [areaStart, areaStart + areaLength); the leading edge wins when it cannot.
int fitInto(int start, int length, int frameBefore, int frameAfter, int areaStart, int areaLength)
{
    const int lowest = areaStart + frameBefore;
    const int highest = areaStart + areaLength - frameAfter - length;
    return qMax(lowest, qMin(start, highest));
}

} // namespace

QRect FirstStart(const QRect &available, const QMargins &frame)
{
    const QSize size = kFirstStartSize.boundedTo(roomFor(available, frame)).expandedTo(kMinimumSize);
    // The frame, not the window's own area, is centred.
    QRect framed(QPoint(), size.grownBy(frame));
    framed.moveCenter(available.center());
    return framed.marginsRemoved(frame);
}

QRect Fit(const QRect &kept, const QRect &available, const QMargins &frame)
{
    const QSize size = kept.size().boundedTo(roomFor(available, frame)).expandedTo(kMinimumSize);
    const int left = fitInto(kept.left(), size.width(), frame.left(), frame.right(), available.left(),
                             available.width());
    const int top = fitInto(kept.top(), size.height(), frame.top(), frame.bottom(), available.top(),
                            available.height());
    return QRect(QPoint(left, top), size);
}

void Restore(QWidget &window, const TWindowGeometry &g)
{
    const QRect kept(g.iLeft, g.iTop, g.iWidth, g.iHeight);
    // The window opens on the screen its kept place lies on, or else on its own.
    const QScreen *screen = QGuiApplication::screenAt(kept.center());
    if (!screen)
        screen = window.screen();
    const QRect available = screen->availableGeometry();
    // Before the window is on screen the desktop has not said how large its frame is.
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    const QMargins known(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    const QMargins frame = known.isNull() ? kAssumedFrame : known;
    // The default place (a first start, or a file from a desk with other monitors)
    // is no place the operator chose.
    TWindowGeometry unplaced;
    unplaced.bMaximized = g.bMaximized;
    window.setGeometry(g == unplaced ? FirstStart(available, frame) : Fit(kept, available, frame));
    if (g.bMaximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

} // namespace WindowPlacement
