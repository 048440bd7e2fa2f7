// What the program does differently on Windows and elsewhere in running a console program and
// in choosing its display platform. The build picks one source file per system
// (platform_windows.cpp, platform_unix.cpp). Other parts ask too, each where it matters: the
// ping arguments (probe/ping.h) and the font names (window/theme.h), which are data; the tray's
// watch of its host, one source file per system (tray/); and, by Qt's display platform rather
// than by system, the drag (window/drag.cpp), the tray host watch's XEmbed part and the
// start-up's message when the display cannot be opened (app/app.cpp).
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QObject;
class QProcess;

namespace velmaris::platform {

// Prepares a console program (ping) before it starts: on Windows it gets no console window, so
// nothing flashes up at each probe; elsewhere it speaks English (the C locale), which is what
// its output is read in.
void prepare_console_program(QProcess& process);

// What a console program printed, as text, or nothing when the bytes are not valid text. On
// Windows a console program writes in the console's (OEM) code page, 850 on Spanish Windows,
// not in the program's own ANSI one; elsewhere in the locale's encoding (UTF-8, as a rule).
std::optional<QString> decode_console_output(const QByteArray& bytes);

// A console program this program started (ping), known from just after its start until it is
// withdrawn, so that the program's end can end it too: the program leaves through _Exit, where
// no destructor ends a child, and a ping stuck resolving a name would outlive it. Withdrawn
// before the child is waited for and reaped (and on destruction, if not before).
class StartedProgram {
public:
    explicit StartedProgram(const QProcess& process);
    ~StartedProgram() { withdraw(); }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;
    void withdraw();

private:
    std::intptr_t _child = 0;  // the pid on Unix, a process handle of our own on Windows
};

// Ends every started program not yet withdrawn, without waiting for any: the last thing before
// the process ends. A program published after it is ended at once by its publisher.
void end_started_programs();

// Calls `ask_to_end` on `context`'s thread when the program is asked from outside to end: on
// Unix SIGTERM (a log-out, kill), SIGHUP (its terminal gone) and SIGINT (Ctrl+C), which would
// otherwise end it on the spot and leave its running ping behind; one ignored when the program
// started (nohup) stays ignored. The same signal again ends it on the spot, should the first
// not have. Nothing on Windows.
void on_end_request(QObject* context, std::function<void()> ask_to_end);

// How the window is shown: on a display platform of the program's choice (its -platform option)
// or Qt's own, and whether it becomes a layer surface in the compositor's top layer (Wayland's
// one way to stay above ordinary windows, offered by wlroots compositors and KWin, not mutter).
struct DisplayChoice {
    std::optional<QByteArray> platform;  // nothing: Qt's own choice, or the user's
    bool layer_shell = false;
    bool operator==(const DisplayChoice&) const = default;
};

// The choice for this session (on Linux, display_platform_for below; elsewhere Qt's own). Made
// once, before the application object exists, which takes the platform as its -platform
// option: the choice is this program's alone, and nothing it starts inherits it. A build
// without LayerShellQt never takes a layer surface and never looks at the compositor.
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

// What the compositor of WAYLAND_DISPLAY offers, by its registry's globals; nothing when there
// is no compositor to ask. Built only with LayerShellQt.
CompositorOffers compositor_offers();

}  // namespace velmaris::platform
