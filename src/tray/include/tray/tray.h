// Hiding the monitor behind a tray icon whose menu brings it back ("Restaurar") or ends it
// ("Salir"). Polling goes on meanwhile.
#pragma once

#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QObject>
#include <QString>

#include <memory>

class QSystemTrayIcon;
class QWidget;

namespace velmaris {

inline const QString TRAY_NAME = QStringLiteral("velmaris_monitor");

// 64 by 64: a teal disc with a black "V", on transparency.
QImage make_tray_image();
// The tray's icon: that image, and the sizes trays draw it at (16 to 48 px), each drawn for its
// size, so that a tray never scales the 64 px image down until the "V" is gone.
QIcon make_tray_icon();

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
