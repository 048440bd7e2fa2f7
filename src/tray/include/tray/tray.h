// Hiding the monitor behind a tray icon whose menu brings it back ("Restaurar") or ends it
// ("Salir"). Polling goes on meanwhile.
#pragma once

#include <QMenu>
#include <QObject>
#include <QString>

#include <memory>

class QSystemTrayIcon;
class QWidget;

namespace velmaris {

class TrayHostWatch;

// The tray hides `window` behind its icon and brings it back itself; ending the program is
// for whoever owns the tray to do on quit_requested.
class Tray : public QObject {
    Q_OBJECT
public:
    Tray(QWidget* window, QString title, QObject* parent = nullptr);
    ~Tray() override;

    // Hides the window and shows a fresh icon; where no tray is available the window stays,
    // since nothing could bring it back.
    void minimize_to_tray();
    // Removes the icon shown, if any; removing one already removed is fine.
    void remove_icon();

signals:
    void quit_requested();  // "Salir"

private:
    void on_restore();  // "Restaurar", or the tray host gone with the icon
    void watch_tray_host();

    QWidget* _window;
    QString _title;
    QMenu _menu;
    std::unique_ptr<QSystemTrayIcon> _tray_icon;  // while the window hides behind it
    TrayHostWatch* _host_watch = nullptr;
};

}  // namespace velmaris
