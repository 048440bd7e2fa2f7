#include "platform/platform.h"

#include "started_programs.h"

#include <QProcess>

#include <string>

#include <windows.h>  // CREATE_NO_WINDOW: a console program started without a console window

static_assert(CREATE_NO_WINDOW == 0x08000000);

namespace velmaris::platform {

// The handle is opened right after the start, while QProcess still holds its own (it lets go
// only once a wait has seen the child end), so the pid is still the child's; Windows reuses no
// pid while a handle to its process is open, so ending this handle later never ends another
// process.
StartedProgram::StartedProgram(const QProcess& process) {
    const auto pid = static_cast<DWORD>(process.processId());
    if (!pid) return;
    HANDLE child = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
    if (!child) return;
    const auto handle = reinterpret_cast<started::Child>(child);
    if (started::add(handle)) _child = handle;
}

void started::end(Child child) {
    TerminateProcess(reinterpret_cast<HANDLE>(child), 1);
}

void started::release(Child child) {
    CloseHandle(reinterpret_cast<HANDLE>(child));
}

// Nothing to catch: a log-off ends every process of the session, ping's too, and a process
// ended from outside (TerminateProcess) is given no say.
void on_end_request(QObject*, std::function<void()>) {}

void prepare_console_program(QProcess& process) {
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NO_WINDOW; });
}

std::optional<QString> decode_console_output(const QByteArray& bytes) {
    if (bytes.isEmpty()) return QString();
    const int size = static_cast<int>(bytes.size());
    const int length =
        MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, bytes.constData(), size, nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring text(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_OEMCP, MB_ERR_INVALID_CHARS, bytes.constData(), size, text.data(),
                        length);
    return QString::fromStdWString(text);
}

}  // namespace velmaris::platform
