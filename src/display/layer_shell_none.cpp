// A build without LayerShellQt: windows are Qt's own, placed as Qt places them.
#include "display/layer_shell.h"

#include <QWidget>

namespace velmaris::display {

void make_layer_surface(QWidget*) {}

bool is_layer_surface(const QWidget*) {
    return false;
}

QPoint window_position(const QWidget* window) {
    return window->pos();
}

void move_window(QWidget* window, QPoint top_left) {
    window->move(top_left);
}

}  // namespace velmaris::display
