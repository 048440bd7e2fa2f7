// The application's image: a teal disc with a black "V", on transparency. One drawing serves
// the window's and the tray's icon and the icons the packages install.
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

namespace velmaris {

// The disc's colour (the tests find the icon on screen by it).
inline const QColor ICON_TEAL(6, 160, 160, 255);

// `size` by `size` pixels. From 64 up, drawn on a 64 by 64 grid scaled to fit: the disc fills
// the box from (4, 4) to (60, 60), the letter's text box starts at (18, 16), in the default font
// (so a QGuiApplication must exist). Below 64, the sizes trays and task bars draw (16 to 48),
// drawn for their size, since the letter scaled down would melt into a pixel or two: the same
// disc, and the "V" as two strokes at least two pixels wide across its middle. `smooth`
// antialiases the edges; without it every pixel has exactly one of the three colours.
QImage draw_app_image(int size, bool smooth);

// The program's icon, for its windows (task bars, window lists, Alt+Tab) and for the tray: the
// sizes below 64 drawn for their size (identity::SMALL_ICON_SIZES), then 64 and 128.
QIcon draw_app_icon();

}  // namespace velmaris
