// What the program does differently on Windows and elsewhere in running a console program and
// in being asked to end. The build picks one source file per system (platform_windows.cpp,
// platform_unix.cpp). Other parts ask too, each where it matters: the ping arguments
// (probe/ping.h) and the font names (window/theme.h), which are data; the tray's watch of its
// host, one source file per system (tray/); the display platform and the layer surface
// (display/); and, by Qt's display platform rather than by system, the drag (window/drag.cpp),
// the tray host watch's XEmbed part and the start-up's message when the display cannot be
// opened (app/app.cpp).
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

}  // namespace velmaris::platform
