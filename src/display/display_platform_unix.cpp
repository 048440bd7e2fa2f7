// The choice off Windows: by this process's environment and what the compositor offers.
#include "display/display_platform.h"

#include "compositor.h"

namespace velmaris::display {

DisplayChoice display_platform() {
    const SessionEnvironment session{qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"),
                                     qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")};
    return display_platform_for(session, compositor_offers);
}

}  // namespace velmaris::display
