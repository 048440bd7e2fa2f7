#include "platform/platform.h"

#include <QProcess>

#include <windows.h>  // CREATE_NO_WINDOW: a console program started without a console window

static_assert(CREATE_NO_WINDOW == 0x08000000);

namespace velmaris::platform {

void prepare_console_program(QProcess& process) {
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NO_WINDOW; });
}

// Windows has one windowing system.
void choose_display_platform() {}

}  // namespace velmaris::platform
