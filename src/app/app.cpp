#include "app.h"

#include "display/display_platform.h"
#include "display/layer_shell.h"
#include "icon/app_image.h"
#include "identity/identity.h"
#include "load_config.h"
#include "platform/platform.h"
#include "polling/worker.h"
#include "tray/tray.h"
#include "window/once_drawn.h"
#include "window/overlay.h"
#include "window/row_view.h"

#include <QApplication>

#ifdef VELMARIS_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace velmaris {
namespace {

bool starting_gui = false;
QtMessageHandler default_handler = nullptr;
QString first_display_line;  // what Qt said first while the display platform was starting

// When the display platform cannot start, Qt aborts (and dumps core) after lines of its own:
// say in one line why, and leave with a plain failure status instead. DISPLAY is to blame only
// when it is not set; otherwise Qt's own first line tells what went wrong (a platform that is
// not installed, a library missing, an X server that refused).
void message_handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (starting_gui && first_display_line.isEmpty())
        first_display_line = text.section(u'\n', 0, 0).trimmed();
    if (type == QtFatalMsg && starting_gui) {
        const bool no_display = qEnvironmentVariableIsEmpty("DISPLAY") &&
                                qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        const QString why = no_display || first_display_line.isEmpty()
                                ? QStringLiteral(" (¿está definida DISPLAY?)")
                                : QStringLiteral(": ") + first_display_line;
        const QString line =
            QStringLiteral("velmaris-monitor: no se puede abrir la pantalla gráfica%1\n").arg(why);
        std::fputs(line.toUtf8().constData(), stderr);
        std::_Exit(EXIT_FAILURE);
    }
    if (starting_gui) return;  // the fatal message above says all that matters
    if (default_handler) default_handler(type, context, text);
}

// Ends the process at once, whatever the polling thread is doing: nothing is saved, so nothing
// needs to wind down. A ping still running is killed first, without waiting for it: no
// destructor runs past _Exit, and a ping stuck resolving a name would outlive the program.
[[noreturn]] void end_process(int status) {
    platform::end_started_programs();
    std::fflush(nullptr);
#ifdef VELMARIS_LEAK_CHECK
    // _Exit skips LeakSanitizer's check at exit: the checked build makes it here, while all
    // the program still uses is reachable. A leak ends the process with the sanitizer's status.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

}  // namespace

void run(int argc, char** argv) {
    // The display platform chosen here goes on the program's own command line, where Qt reads
    // it first, rather than into the environment that ping and the browser would inherit.
    std::vector<char*> args(argv, argv + argc);
    QByteArray platform_option("-platform"), display_platform;
    const display::DisplayChoice choice = display::display_platform();
    if (choice.platform) {
        display_platform = *choice.platform;
        args.insert(args.begin() + std::min(argc, 1),
                    {platform_option.data(), display_platform.data()});
    }
    int app_argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    default_handler = qInstallMessageHandler(message_handler);
    starting_gui = true;
    QApplication::setApplicationName(identity::APPLICATION_NAME);
    QApplication app(app_argc, args.data());
    starting_gui = false;
    QApplication::setQuitOnLastWindowClosed(false);  // hidden in the tray is still running
    // The desktop entry task bars match the window to (its StartupWMClass is the application
    // name, the window's WM_CLASS).
    QGuiApplication::setDesktopFileName(identity::APP_ID);

    const Config config = load_config();
    Overlay overlay(config.titulo, config.hosts);
    if (choice.layer_shell) display::make_layer_surface(&overlay);
    Tray tray(&overlay, config.titulo);
    // The one way out, whoever asks: ❌, the window manager, the tray's "Salir", a signal to
    // end. The icon goes at once rather than once the tray host notices the process has gone.
    const auto quit = [&tray] {
        tray.remove_icon();
        QApplication::exit(0);
    };
    QObject::connect(&overlay, &Overlay::quit_requested, &tray, quit);
    QObject::connect(&tray, &Tray::quit_requested, &tray, quit);
    platform::on_end_request(&tray, quit);  // SIGTERM at a log-out, too
    QObject::connect(&overlay, &Overlay::minimize_requested, &tray, &Tray::minimize_to_tray);

    // Never destroyed: see end_process.
    auto* worker = new PollingWorker(
        config.hosts, std::chrono::seconds(config.intervalo),
        [](const QJsonValue& host) { return ping_safe(host); },
        on_ui_thread(&overlay, [rows = overlay.labels()](int row, const RowUpdate& update) {
            show_row_update(*rows[row], update);
        }));
    overlay.show();
    // Polling and the icon task bars and window lists show (seven sizes, antialiased) both come
    // once the window's first frame is drawn, so that neither holds it back; task bars follow
    // the icon's change at once, and the first probe's answer comes after that frame anyway.
    once_drawn(&overlay, [worker] {
        worker->start();
        QApplication::setWindowIcon(draw_app_icon());
    });
    end_process(QApplication::exec());
}

}  // namespace velmaris
