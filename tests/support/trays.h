// The trays a window hides to: a real XEmbed tray host on the X server, and the
// StatusNotifierItem tray on the session's bus.
#pragma once

#include <QJsonValue>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

namespace testkit {

// A real XEmbed tray host (trayer): a 200 by `height` panel at the top of the screen, at its left
// or right end; its icons are `height` pixels. Ready once it owns the tray selection and its
// panel shows (else the helper throws); ended with it.
class TrayHost {
public:
    enum class Side { Left, Right };
    explicit TrayHost(Side side, int height = 32);
    ~TrayHost();
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;
    QRect panel() const { return _panel; }  // where its icons show

private:
    QProcess _process;
    QRect _panel;
};

// The StatusNotifierItem tray on the session's bus, read and driven as a panel does (busctl).
namespace sni {
inline const QString WATCHER = QStringLiteral("org.kde.StatusNotifierWatcher");
// `busctl --user --json=short ARGS`'s answer: its "data".
QJsonValue busctl(const QStringList& args);
// The items registered with the watcher, as it names them.
QStringList registered_items();
struct MenuEntry {
    int id;
    QString label;
};
// The top-level entries of the item's menu (object path `menu` of `service`), in order, from
// com.canonical.dbusmenu's GetLayout.
QList<MenuEntry> menu_entries(const QString& service, const QString& menu);
// Clicks one of them.
void press_entry(const QString& service, const QString& menu, int id);
}  // namespace sni

}  // namespace testkit
