#include "platform/platform.h"

#include "started_programs.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSocketNotifier>
#include <QStringDecoder>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

namespace velmaris::platform {
namespace {

int end_request_pipe[2] = {-1, -1};

// A signal handler may do next to nothing: it writes one byte, which the event loop reads.
void note_end_request(int) {
    const int saved_errno = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(end_request_pipe[1], &byte, 1);
    errno = saved_errno;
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
    if (pid > 0 && started::add(pid)) _child = pid;
}

void started::end(Child child) {
    kill(static_cast<pid_t>(child), SIGKILL);
}

void started::release(Child) {}

void on_end_request(QObject* context, std::function<void()> ask_to_end) {
    // Without the pipe the signals keep ending the program on the spot, as they did. Not
    // pipe2, which macOS lacks; ping inherits neither end, and a full pipe never blocks.
    if (pipe(end_request_pipe) != 0) return;
    for (const int end : end_request_pipe) {
        fcntl(end, F_SETFD, FD_CLOEXEC);
        fcntl(end, F_SETFL, O_NONBLOCK);
    }
    auto* notifier = new QSocketNotifier(end_request_pipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [notifier, ask_to_end = std::move(ask_to_end)] {
                         notifier->setEnabled(false);  // asked once is enough
                         ask_to_end();
                     });
    struct sigaction action = {};
    action.sa_handler = note_end_request;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
        // One ignored at the start stays ignored, as in every program that catches these:
        // nohup, or a launcher, meant the program to outlive its terminal.
        struct sigaction inherited = {};
        if (sigaction(signal_number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;
        sigaction(signal_number, &action, nullptr);
    }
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

}  // namespace velmaris::platform
