#pragma once

// Where the main window opens. A place kept from another screen (a larger monitor, a
// docking station, a projector) must not put the window's title bar, buttons or
// status bar out of reach, and a first start must not open a window that is too small
// to work in or too large for a laptop. Rectangles are the window's own area, without
// its frame; the frame's margins are given, as the desktop adds them around it.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;
struct TWindowGeometry;

namespace WindowPlacement {

// The smallest window: with a title bar and borders it still fits an 800 x 600 screen
// beside a desktop panel.
inline constexpr QSize kMinimumSize{760, 520};
// The size of a first start on a screen that has room for it.
inline constexpr QSize kFirstStartSize{1280, 800};
// The frame assumed before the desktop has told the window its own: a title bar and
// thin borders.
inline constexpr QMargins kAssumedFrame{4, 30, 4, 4};

// A first start: kFirstStartSize, or the whole available area if that is smaller,
// with the frame centred in the area.
QRect FirstStart(const QRect &available, const QMargins &frame);

// A kept place made to fit: no larger than the available area less the frame (but not
// smaller than kMinimumSize), and moved as little as it takes to bring the frame
// inside the area. A place that fits is kept as it is.
QRect Fit(const QRect &kept, const QRect &available, const QMargins &frame);

// Puts the window where the settings kept it, made to fit the screen that place lies
// on (or the window's own), or at a first start's place when none was chosen; then
// maximizes it when it was.
void Restore(QWidget &window, const TWindowGeometry &kept);

} // namespace WindowPlacement
