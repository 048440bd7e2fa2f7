#include "window/drag.h"

namespace velmaris {

DragMode drag_mode(const QString& display_platform) {
    return display_platform.startsWith(QLatin1String("wayland")) ? DragMode::SystemMove
                                                                 : DragMode::FollowPointer;
}

}  // namespace velmaris
