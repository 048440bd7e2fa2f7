// The window as a layer surface in the Wayland compositor's top layer, where the start-up chose
// it (display_platform.h): above every ordinary window, placed by its margins from the top left
// corner of its screen. Built with LayerShellQt (layer_shell.cpp); without it
// (layer_shell_none.cpp) nothing is ever a layer surface.
#pragma once

#include <QPoint>

class QWidget;

namespace velmaris::display {

// Makes `window`, not yet shown, a layer surface: in the top layer, anchored at the top left,
// reserving no screen space, taking the keyboard when clicked (Tab and Space), shown again on
// another screen when its own goes away. Does nothing where the display platform is not
// Wayland's, or in a build without LayerShellQt. Only this window: any other (a warning box) is
// Qt's own.
void make_layer_surface(QWidget* window);

bool is_layer_surface(const QWidget* window);

// Where the window's top left corner is, on the screens' common plane, and moving it there: a
// layer surface by its margins, any other window as Qt places it.
QPoint window_position(const QWidget* window);
void move_window(QWidget* window, QPoint top_left);

}  // namespace velmaris::display
