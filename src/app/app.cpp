#include "app.h"

#include "icon/app_image.h"
#include "load_config.h"
#include "platform/platform.h"
#include "polling/worker.h"
#include "tray/tray.h"
#include "window/once_drawn.h"
#include "window/overlay.h"
#include "window/row_view.h"

#include <QApplication>
#include <QEvent>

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
QString first_platform_line;  // what Qt said first while the display platform was starting

// When the display platform cannot start, Qt aborts (and dumps core) after lines of its own:
// say in one line why, and leave with a plain failure status instead. DISPLAY is to blame only
// when it is not set; otherwise Qt's own first line tells what went wrong (a platform that is
// not installed, a library missing, an X server that refused).
void message_handler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (starting_gui && first_platform_line.isEmpty())
        first_platform_line = text.section(u'\n', 0, 0).trimmed();
    if (type == QtFatalMsg && starting_gui) {
        const bool no_display = qEnvironmentVariableIsEmpty("DISPLAY") &&
                                qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        const QString why = no_display || first_platform_line.isEmpty()
                                ? QStringLiteral(" (¿está definida DISPLAY?)")
                                : QStringLiteral(": ") + first_platform_line;
        const QString line =
            QStringLiteral("velmaris-monitor: no se puede abrir la pantalla gráfica%1\n").arg(why);
        std::fputs(line.toUtf8().constData(), stderr);
        std::_Exit(EXIT_FAILURE);
    }
    if (starting_gui) return;  // the fatal message above says all that matters
    if (default_handler) default_handler(type, context, text);
}

// Ends the process at once, whatever the polling thread is doing, a running ping included:
// nothing is saved, so nothing needs to wind down.
[[noreturn]] void end_process(int status) {
    std::fflush(nullptr);
#ifdef VELMARIS_LEAK_CHECK
    // _Exit skips LeakSanitizer's check at exit: the checked build makes it here, while all
    // the program still uses is reachable. A leak ends the process with the sanitizer's status.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

// Closed by the window manager or the compositor (Alt+F4, a task list's close): the one way
// out, like the close glyph, rather than a hidden window with no icon to bring it back.
class CloseHandler : public QObject {
public:
    CloseHandler(QWidget* window, std::function<void()> on_exit)
        : QObject(window), _on_exit(std::move(on_exit)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close) return QObject::eventFilter(watched, event);
        event->ignore();
        _on_exit();
        return true;
    }

private:
    std::function<void()> _on_exit;
};

}  // namespace

void run(int argc, char** argv) {
    // The display platform chosen here goes on the program's own command line, where Qt reads
    // it first, rather than into the environment that ping and the browser would inherit.
    std::vector<char*> args(argv, argv + argc);
    QByteArray platform_option("-platform"), platform_name;
    if (const auto platform = platform::display_platform()) {
        platform_name = *platform;
        args.insert(args.begin() + std::min(argc, 1),
                    {platform_option.data(), platform_name.data()});
    }
    int app_argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    default_handler = qInstallMessageHandler(message_handler);
    starting_gui = true;
    QApplication::setApplicationName(TRAY_NAME);
    QApplication app(app_argc, args.data());
    starting_gui = false;
    QApplication::setQuitOnLastWindowClosed(false);  // hidden in the tray is still running
    // The desktop entry task bars match the window to (its StartupWMClass is the application
    // name, the window's WM_CLASS).
    QGuiApplication::setDesktopFileName(QStringLiteral("com.velmaris.monitor"));

    const Config config = load_config();
    Overlay overlay = build_overlay(config.titulo, config.hosts);
    QWidget* root = overlay.root.get();

    std::function<void()> on_exit;
    Tray tray(root, config.titulo, [&on_exit] { on_exit(); });
    on_exit = [&tray] {
        tray.stop();
        QApplication::exit(0);
    };
    QObject::connect(overlay.btn_min, &TextButton::pressed, [&tray] { tray.minimize_to_tray(); });
    QObject::connect(overlay.btn_close, &TextButton::pressed, [&on_exit] { on_exit(); });
    new CloseHandler(root, [&on_exit] { on_exit(); });

    // Never destroyed: see end_process.
    auto* worker = new PollingWorker(
        config.hosts, std::chrono::seconds(config.intervalo),
        [](const QJsonValue& host) { return ping_safe(host); },
        on_ui_thread(root, [rows = overlay.labels](int row, const RowUpdate& update) {
            show_row_update(*rows[row], update);
        }));
    root->show();
    // Polling and the icon task bars and window lists show (five sizes, antialiased) both come
    // once the window's first frame is drawn, so that neither holds it back; task bars follow
    // the icon's change at once, and the first probe's answer comes after that frame anyway.
    once_drawn(root, [worker] {
        worker->start();
        QApplication::setWindowIcon(draw_app_icon());
    });
    end_process(QApplication::exec());
}

}  // namespace velmaris
