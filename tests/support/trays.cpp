/*
 * Starts a real tray panel and talks to the session's StatusNotifierItem watcher through busctl.
 * TrayHost's constructor returns only once the panel is on screen, and its destructor ends the
 * process. The sni helpers go through busctl(), which keeps just the "data" part of the printed
 * JSON.
 */
#include "trays.h"

#include "run.h"
#include "x11.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace testkit {

TrayHost::TrayHost(Side side, int height) {
    _process.start(
        QStringLiteral("trayer"),
        {"--edge", "top", "--align", side == Side::Left ? "left" : "right", "--widthtype", "pixel",
         "--width", "200", "--height", QString::number(height), "--transparent", "false"});
    if (!_process.waitForStarted(5000))
        fail(QStringLiteral("cannot start trayer: %1").arg(_process.errorString()));
    // A running process is not yet a tray: icons can dock only once the selection has an owner,
    // and the panel's place is known only once it shows.
    if (!wait_until([] { return x::tray_selection_owned(); }, std::chrono::seconds(10)))
        fail(QStringLiteral("trayer did not take the tray selection"));
    std::optional<x::Window> panel;
    if (!wait_until([&] { return (panel = x::find(QStringLiteral("^panel$"))).has_value(); },
                    std::chrono::seconds(10)))
        fail(QStringLiteral("trayer's panel did not show"));
    _panel = panel->geometry;
}

TrayHost::~TrayHost() {
    _process.kill();
    _process.waitForFinished();
}

namespace sni {

QJsonValue busctl(const QStringList& args) {
    const QString out =
        run_ok(QStringLiteral("busctl"), QStringList{"--user", "--json=short"} + args);
    return QJsonDocument::fromJson(out.toUtf8()).object().value(QLatin1String("data"));
}

QStringList registered_items() {
    QStringList names;
    for (const QJsonValue& v : busctl({"get-property", WATCHER, "/StatusNotifierWatcher", WATCHER,
                                       "RegisteredStatusNotifierItems"})
                                   .toArray())
        names << v.toString();
    return names;
}

QList<MenuEntry> menu_entries(const QString& service, const QString& menu) {
    // Asks from the root entry (0) to any depth (-1) for all properties (an empty list); -- keeps
    // -1 from being read as an option.
    const QJsonArray layout = busctl({"call", service, menu, "com.canonical.dbusmenu", "GetLayout",
                                      "iias", "0", "--", "-1", "0"})
                                  .toArray();
    QList<MenuEntry> entries;
    // The reply is a revision and the root node, itself an id, properties and children; hence [1],
    // then [2]. Each child is a variant, so its node is again under "data".
    for (const QJsonValue& child : layout[1].toArray()[2].toArray()) {
        const QJsonArray node = child.toObject().value(QLatin1String("data")).toArray();
        entries.append({node[0].toInt(), node[1]
                                             .toObject()
                                             .value(QLatin1String("label"))
                                             .toObject()
                                             .value(QLatin1String("data"))
                                             .toString()});
    }
    return entries;
}

void press_entry(const QString& service, const QString& menu, int id) {
    busctl({"call", service, menu, "com.canonical.dbusmenu", "Event", "isvu", QString::number(id),
            "clicked", "s", "", "0"});
}

}  // namespace sni

}  // namespace testkit
