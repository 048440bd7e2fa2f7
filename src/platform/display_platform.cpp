/*
 * Picks the platform through a chain of early returns, from the user's own setting down to Qt's
 * default, calling offers_layer_shell at most once.
 */
#include "platform/platform.h"

namespace velmaris::platform {

DisplayChoice display_platform_for(const SessionEnvironment& session,
                                   const std::function<bool()>& offers_layer_shell) {
    const bool on_wayland_display = !session.wayland_display.isEmpty();
    if (!session.qt_qpa_platform.isEmpty()) {
        // Qt takes the first of a list ("wayland;xcb") that starts.
        const bool wayland_chosen = session.qt_qpa_platform.startsWith("wayland");
        // The callback stands last in the && chain, so "xcb" or an empty wayland_display skips its
        // round trip.
        return {std::nullopt, wayland_chosen && on_wayland_display && offers_layer_shell()};
    }
    if (on_wayland_display && offers_layer_shell()) return {QByteArray("wayland"), true};
    const bool wayland_session = session.xdg_session_type == "wayland" || on_wayland_display;
    if (wayland_session && !session.display.isEmpty()) return {QByteArray("xcb"), false};
    return {};
}

}  // namespace velmaris::platform
