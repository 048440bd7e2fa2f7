// How the window meets the display, chosen once at the program's start: the display platform it
// asks Qt for, and whether its window becomes a layer surface in the compositor's top layer
// (Wayland's one way to stay above ordinary windows, offered by wlroots compositors and KWin, not
// mutter; the surface itself is display/layer_shell.h).
#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

namespace velmaris::display {

// On a display platform of the program's choice (its -platform option) or Qt's own, and a layer
// surface or not.
struct DisplayChoice {
    std::optional<QByteArray> platform;  // nothing: Qt's own choice, or the user's
    bool layer_shell = false;
    bool operator==(const DisplayChoice&) const = default;
};

// The choice for this session: off Windows display_platform_for below, on this process's
// environment and, in a build with LayerShellQt, the compositor's answer (a build without it
// never looks at the compositor and never takes a layer surface); on Windows Qt's own. Made once,
// before the application object exists, which takes the platform as its -platform option: the
// choice is this program's alone, and nothing it starts inherits it.
DisplayChoice display_platform();

// What a Linux session's environment asks for, by variable name, and the way the program goes in
// it. Where the compositor offers layer-shell, a layer surface on Wayland: above every window,
// placed by the program. Otherwise, in a Wayland session a client can neither keep a window above
// the others nor place it; through XWayland (DISPLAY set) it can, so there it is "xcb"; with
// neither, a plain Wayland window. KWin offers layer-shell but keeps an X11 window above too,
// and its layer surfaces' pointer places follow the surface while a button is held (a drag that
// pauses jumps back): under KWin XWayland goes first. A platform the user chose (QT_QPA_PLATFORM)
// always stands, and is a layer surface where it is Wayland's and the compositor offers it.
// `compositor` asks the compositor (a connection and a round trip): only called where
// WAYLAND_DISPLAY is set and the answer matters.
struct SessionEnvironment {
    QByteArray qt_qpa_platform, xdg_session_type, wayland_display, display;
};
struct CompositorOffers {
    bool layer_shell = false;  // zwlr_layer_shell_v1
    bool kwin = false;         // KWin's own globals: KDE Plasma's compositor
};
DisplayChoice display_platform_for(const SessionEnvironment& session,
                                   const std::function<CompositorOffers()>& compositor);

}  // namespace velmaris::display
