// How a drag by the title bar moves the window (the bar itself follows the press and the
// motion: TitleBar).
#pragma once

#include <QString>

namespace velmaris {

// The program follows the pointer itself, or, where clients cannot place their windows
// (Wayland), the compositor moves the window. By Qt's display platform (QGuiApplication's
// platformName()), not by the system the program runs on; a layer surface, which the program
// places itself by its margins, follows the pointer on Wayland too.
enum class DragMode { FollowPointer, SystemMove };
DragMode drag_mode(const QString& display_platform, bool layer_surface = false);

}  // namespace velmaris
