#include "platform/platform.h"

#include <QProcess>

#include <string>

#include <windows.h>  // CREATE_NO_WINDOW: a console program started without a console window

static_assert(CREATE_NO_WINDOW == 0x08000000);

namespace velmaris::platform {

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
std::optional<QByteArray> display_platform() {
    return std::nullopt;
}

}  // namespace velmaris::platform
