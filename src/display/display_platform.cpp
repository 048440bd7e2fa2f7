// The rule: which way the program goes in a session (display/display_platform.h).
#include "display/display_platform.h"

namespace velmaris::display {

DisplayChoice display_platform_for(const SessionEnvironment& session,
                                   const std::function<CompositorOffers()>& compositor) {
    const bool on_wayland_display = !session.wayland_display.isEmpty();
    const bool on_x = !session.display.isEmpty();
    if (!session.qt_qpa_platform.isEmpty()) {
        // Qt takes the first of a list ("wayland;xcb") that starts.
        const bool wayland_chosen = session.qt_qpa_platform.startsWith("wayland");
        return {std::nullopt, wayland_chosen && on_wayland_display && compositor().layer_shell};
    }
    if (on_wayland_display) {
        const CompositorOffers offers = compositor();
        if (offers.layer_shell && !(offers.kwin && on_x)) return {QByteArray("wayland"), true};
    }
    const bool wayland_session = session.xdg_session_type == "wayland" || on_wayland_display;
    if (wayland_session && on_x) return {QByteArray("xcb"), false};
    return {};
}

}  // namespace velmaris::display
