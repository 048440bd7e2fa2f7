#include "platform/platform.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringDecoder>

#include <mutex>
#include <vector>

#include <signal.h>
#include <sys/types.h>

namespace velmaris::platform {
namespace {

// The lock is held only to add, remove or signal, never across a wait: the program's end waits
// on the polling thread for no longer than that.
struct StartedPrograms {
    std::mutex mutex;
    std::vector<pid_t> pids;
    bool ending = false;
};

StartedPrograms& started_programs() {
    static auto* programs = new StartedPrograms;  // never destroyed: a probe may outlast main
    return *programs;
}

}  // namespace

// A pid is another process's only once its own has been reaped and the kernel has handed it
// out again. A probe withdraws its ping as soon as it stops reading it, before it kills it or
// waits for it; only a ping that ended by itself may have been reaped by Qt a moment earlier
// (in the wait that saw it end, or in its SIGCHLD handler), and for its pid to name another
// process within that moment the kernel, which hands pids out in turn up to pid_max, would
// have had to start every other one first.
StartedProgram::StartedProgram(const QProcess& process) {
    const auto pid = static_cast<pid_t>(process.processId());
    if (pid <= 0) return;
    StartedPrograms& programs = started_programs();
    const std::lock_guard lock(programs.mutex);
    if (programs.ending) {
        kill(pid, SIGKILL);
        return;
    }
    programs.pids.push_back(pid);
    _child = pid;
}

void StartedProgram::withdraw() {
    if (!_child) return;
    StartedPrograms& programs = started_programs();
    const std::lock_guard lock(programs.mutex);
    std::erase(programs.pids, static_cast<pid_t>(_child));
    _child = 0;
}

void end_started_programs() {
    StartedPrograms& programs = started_programs();
    const std::lock_guard lock(programs.mutex);
    programs.ending = true;
    for (const pid_t pid : programs.pids) kill(pid, SIGKILL);
}

void prepare_console_program(QProcess& process) {
    // iputils speaks the user's language otherwise. Built once: the environment does not
    // change while the program runs, and a probe should not pay for copying it.
    static const QProcessEnvironment env = [] {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        return e;
    }();
    process.setProcessEnvironment(env);
}

std::optional<QString> decode_console_output(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::System, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

DisplayChoice display_platform() {
    return display_platform_for({qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"),
                                 qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")},
#ifdef VELMARIS_LAYER_SHELL
                                compositor_offers_layer_shell);
#else
                                [] { return false; });
#endif
}

}  // namespace velmaris::platform
