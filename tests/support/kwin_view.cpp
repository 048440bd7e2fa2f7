/*
 * Has KWin list its own windows by loading a script into it, which sends the list back over the
 * session bus as JSON. read() puts this object on the bus, starts the script and waits until
 * report() has stored the list; find() then searches what the last read() left.
 */
#include "kwin_view.h"

#include "run.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFile>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace std::chrono_literals;

namespace testkit::kwin {

bool View::read() {
    windows = {};
    // Else the wait below would end at once on an earlier run's report.
    _reported = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Asked for once per process and kept: later reads reuse the answer, a refusal too.
    static const bool named = bus.registerService(QStringLiteral("org.velmaris.KWinView"));
    if (!named || !bus.registerObject(QStringLiteral("/"), this, QDBusConnection::ExportAllSlots))
        return false;
    // Frees the path on every return from here on, so that the next read() can register there.
    const auto unregister = qScopeGuard([&] { bus.unregisterObject(QStringLiteral("/")); });
    QTemporaryDir dir;
    QFile script(dir.filePath(QStringLiteral("report.js")));
    if (!script.open(QIODevice::WriteOnly)) return false;
    // KWin 5 names them clients, KWin 6 windows.
    script.write(R"(
const list = workspace.windowList ? workspace.windowList() : workspace.clientList();
const seen = list.map(w => ({
    caption: w.caption, pid: w.pid, keepAbove: w.keepAbove, layer: w.layer, noBorder: w.noBorder,
    skipTaskbar: w.skipTaskbar, active: w.active, hidden: w.hidden,
    x: w.frameGeometry.x, y: w.frameGeometry.y,
    width: w.frameGeometry.width, height: w.frameGeometry.height,
    stacked: w.stackingOrder}));
callDBus("org.velmaris.KWinView", "/", "org.velmaris.KWinView", "report", JSON.stringify(seen));
)");
    // Writes out what is buffered before KWin opens the file by its path.
    script.close();
    static int runs = 0;
    const QString name = QStringLiteral("velmaris-report-%1").arg(++runs);
    QDBusInterface scripting(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                             QStringLiteral("org.kde.kwin.Scripting"));
    const QDBusReply<int> id =
        scripting.call(QStringLiteral("loadScript"), script.fileName(), name);
    if (!id.isValid()) {
        qWarning() << "KWin does not load the script:" << id.error().message();
        return false;
    }
    // report() comes in as a D-Bus call to this object during the wait below; without one in 10 s
    // the script is still unloaded and read() returns false.
    scripting.call(QStringLiteral("start"));  // runs the scripts loaded and not yet run
    testkit::wait_until([&] { return _reported; }, 10s);
    scripting.call(QStringLiteral("unloadScript"), name);
    return _reported;
}

void View::report(const QString& json) {
    // Text that is no JSON array leaves the list empty, yet counts as reported.
    windows = QJsonDocument::fromJson(json.toUtf8()).array();
    _reported = true;
}

// Gives the first match in the script's order, and an empty object where none matches or the last
// read() got no report.
QJsonObject View::find(const char* key, const QJsonValue& value) const {
    for (const auto& each : windows) {
        const QJsonValue seen = each.toObject().value(QLatin1String(key));
        // Numbers come as doubles from the script's JSON.
        if (seen == value ||
            (seen.isDouble() && value.isDouble() && seen.toInteger() == value.toInteger()))
            return each.toObject();
    }
    return {};
}

}  // namespace testkit::kwin
