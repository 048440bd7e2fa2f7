#include "platform/platform.h"

#include <QProcess>

#include <mutex>
#include <string>
#include <vector>

#include <windows.h>  // CREATE_NO_WINDOW: a console program started without a console window

static_assert(CREATE_NO_WINDOW == 0x08000000);

namespace velmaris::platform {
namespace {

// The lock is held only to add, remove or end, never across a wait: the program's end waits on
// the polling thread for no longer than that.
struct StartedPrograms {
    std::mutex mutex;
    std::vector<HANDLE> children;
    bool ending = false;
};

StartedPrograms& started_programs() {
    static auto* programs = new StartedPrograms;  // never destroyed: a probe may outlast main
    return *programs;
}

}  // namespace

// The handle is opened right after the start, while QProcess still holds its own (it lets go
// only once a wait has seen the child end), so the pid is still the child's; Windows reuses no
// pid while a handle to its process is open, so ending this handle later never ends another
// process.
StartedProgram::StartedProgram(const QProcess& process) {
    const auto pid = static_cast<DWORD>(process.processId());
    if (!pid) return;
    HANDLE child = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
    if (!child) return;
    StartedPrograms& programs = started_programs();
    const std::lock_guard lock(programs.mutex);
    if (programs.ending) {
        TerminateProcess(child, 1);
        CloseHandle(child);
        return;
    }
    programs.children.push_back(child);
    _child = reinterpret_cast<std::intptr_t>(child);
}

void StartedProgram::withdraw() {
    if (!_child) return;
    const auto child = reinterpret_cast<HANDLE>(_child);
    StartedPrograms& programs = started_programs();
    const std::lock_guard lock(programs.mutex);
    std::erase(programs.children, child);
    CloseHandle(child);
    _child = 0;
}

void end_started_programs() {
    StartedPrograms& programs = started_programs();
    const std::lock_guard lock(programs.mutex);
    programs.ending = true;
    for (HANDLE child : programs.children) TerminateProcess(child, 1);
}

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

// Windows has one windowing system.
DisplayChoice display_platform() {
    return {};
}

}  // namespace velmaris::platform
