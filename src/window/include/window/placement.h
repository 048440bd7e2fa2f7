// Keeping the window where the user can reach it: a frameless window is moved only by its own
// bar, so one whose bar is on no screen cannot be brought back, only closed or killed. Screens
// come and go (a monitor unplugged, a resolution lowered, a remote session on a smaller screen)
// while it is shown or hidden.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace velmaris {

class TitleBar;

// What of the bar's empty part must lie on one screen for the user to grab it.
inline constexpr QSize GRAB_SIZE{100, 20};

// Where the window must move, or nothing when it may stay. It stays while a GRAB_SIZE part of
// `grab_area` (the bar's empty part; all of it when smaller) lies on one of the screens'
// available areas, however much of the rest is off screen. Otherwise it moves the least
// distance that puts it wholly onto the nearest screen (its top left corner, when it is larger).
std::optional<QPoint> rescued_position(const QRect& window, const QRect& grab_area,
                                       const QList<QRect>& screens);

// Applies rescued_position to `window` whenever it is shown and whenever the screens, or their
// available areas, change; the part to grab is the empty part of `bar`.
void keep_reachable(QWidget* window, TitleBar* bar);

}  // namespace velmaris
