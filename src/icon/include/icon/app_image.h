// The application's image: a teal disc with a black "V", on transparency. One drawing serves
// the tray icon and the icons the package installs.
#pragma once

#include <QIcon>
#include <QImage>

namespace velmaris {

// `size` by `size` pixels, drawn on a 64 by 64 grid scaled to fit: the disc fills the box from
// (4, 4) to (60, 60), the letter's text box starts at (18, 16), in the default font (so a
// QGuiApplication must exist). `smooth` antialiases the edges; without it every pixel has
// exactly one of the three colours.
QImage draw_app_image(int size, bool smooth);

// The program's icon for its windows (task bars, window lists, Alt+Tab), in the sizes they use.
QIcon draw_app_icon();

}  // namespace velmaris
