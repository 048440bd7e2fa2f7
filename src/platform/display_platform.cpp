#include "platform/platform.h"

namespace velmaris::platform {

std::optional<QByteArray> display_platform_for(const SessionEnvironment& session) {
    if (!session.qt_qpa_platform.isEmpty()) return std::nullopt;
    const bool wayland_session =
        session.xdg_session_type == "wayland" || !session.wayland_display.isEmpty();
    if (wayland_session && !session.display.isEmpty()) return QByteArray("xcb");
    return std::nullopt;
}

}  // namespace velmaris::platform
