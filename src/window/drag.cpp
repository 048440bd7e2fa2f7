/*
 * Picks SystemMove for platform names that start with "wayland", "wayland-egl" included, unless
 * the window is a layer surface.
 */
#include "window/drag.h"

namespace velmaris {

DragMode drag_mode(const QString& display_platform, bool layer_surface) {
    if (layer_surface) return DragMode::FollowPointer;
    return display_platform.startsWith(QLatin1String("wayland")) ? DragMode::SystemMove
                                                                 : DragMode::FollowPointer;
}

}  // namespace velmaris
