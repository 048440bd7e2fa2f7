#include "tray/tray.h"

#include "icon/app_image.h"
#include "tray_host_watch.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QWidget>

namespace velmaris {

Tray::Tray(QWidget* window, QString title, QObject* parent)
    : QObject(parent), _window(window), _title(std::move(title)) {
    _menu.addAction(QStringLiteral("Restaurar"), this, &Tray::on_restore);
    _menu.addAction(QStringLiteral("Salir"), this, &Tray::quit_requested);
}

Tray::~Tray() = default;

void Tray::minimize_to_tray() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    if (!_host_watch) watch_tray_host();
    _window->hide();
    remove_icon();
    _tray_icon = std::make_unique<QSystemTrayIcon>(draw_app_icon());
    _tray_icon->setToolTip(_title);
    _tray_icon->setContextMenu(&_menu);
    _tray_icon->show();
}

// A panel that crashes or quits takes the icon with it: nothing could bring the window back,
// so it comes back by itself, as where no tray was there to begin with. Watched from the first
// minimise on, so that start-up does not pay for it.
void Tray::watch_tray_host() {
    _host_watch = new TrayHostWatch(this);
    connect(_host_watch, &TrayHostWatch::host_changed, this, [this](bool present) {
        if (!present && _tray_icon) on_restore();
    });
}

void Tray::remove_icon() {
    if (!_tray_icon) return;
    _tray_icon->hide();
    // The icon may be dispatching the menu action that removes it.
    _tray_icon.release()->deleteLater();
}

void Tray::on_restore() {
    remove_icon();
    _window->show();
    _window->raise();
}

}  // namespace velmaris
