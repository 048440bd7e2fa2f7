// The tray as KDE Plasma, GNOME's AppIndicator, XFCE and LXQt show it: a StatusNotifierItem on
// a private session bus (a real watcher and a registered host, no XEmbed tray), read and
// pressed through D-Bus as a panel does, with busctl.
#include "program.h"
#include "stand_in_ping.h"
#include "trays.h"
#include "x11.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <csignal>

using namespace std::chrono_literals;
using testkit::sni::busctl;
using testkit::sni::menu_entries;
using testkit::sni::MenuEntry;
using testkit::sni::press_entry;
namespace x = testkit::x;

namespace {

const QString TITLE = QStringLiteral("Bandeja SNI");

}  // namespace

class SniTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void item_tooltip_menu_restore_and_leave();
    void watcher_gone_brings_the_window_back();

private:
    // Starts the monitor, drags it away from where it started (the screen's corner without a
    // window manager) and hides it into the tray: its one item's bus name.
    QString start_and_minimise(testkit::Program& program, x::Window& window);
    const testkit::StandInPing _ping;
    QProcess _watcher;  // the one started after the runner's was ended
};

void SniTest::initTestCase() {
    QCOMPARE(testkit::sni::registered_items(), QStringList{});
}

QString SniTest::start_and_minimise(testkit::Program& program, x::Window& window) {
    program.prepend_path(_ping.folder());
    program.start();
    const auto found = program.window(TITLE, 10s);
    if (!found) return {};
    window = *found;
    window.geometry = testkit::screen::drag(window, QPoint(360, 250));
    testkit::screen::click_glyph(window.geometry, testkit::colors::MIN_COLOR);
    QStringList registered;
    testkit::wait_until([&] { return !(registered = testkit::sni::registered_items()).isEmpty(); },
                        10s);
    return registered.value(0);
}

void SniTest::item_tooltip_menu_restore_and_leave() {
    testkit::Program program(R"({"titulo":"Bandeja SNI","hosts":[{"name":"a","ip":"127.0.0.1"}]})");
    x::Window window;
    const QString item = start_and_minimise(program, window);
    QVERIFY(!item.isEmpty());
    QTRY_VERIFY(!x::is_viewable(window.id));
    QCOMPARE(testkit::sni::registered_items().size(), 1);

    const QString path = QStringLiteral("/StatusNotifierItem");
    const QJsonArray tooltip =
        busctl({"get-property", item, path, "org.kde.StatusNotifierItem", "ToolTip"}).toArray();
    QCOMPARE(tooltip[2].toString(), TITLE);
    const QString menu =
        busctl({"get-property", item, path, "org.kde.StatusNotifierItem", "Menu"}).toString();
    QList<MenuEntry> entries = menu_entries(item, menu);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].label, QStringLiteral("Restaurar"));
    QCOMPARE(entries[1].label, QStringLiteral("Salir"));

    // "Restaurar": the window where it was dragged, and the item gone.
    press_entry(item, menu, entries[0].id);
    QTRY_VERIFY(x::is_viewable(window.id));
    QCOMPARE(x::geometry(window.id).value_or(QRect()), window.geometry);
    QTRY_COMPARE(testkit::sni::registered_items(), QStringList{});

    // Minimise again: one fresh item; "Salir" ends the program. The pointer comes to the glyph
    // as a user's does: the press that hid the window had its release land elsewhere, and only
    // a motion over the window tells Qt that the button is up again.
    x::mouse_move(window.geometry.center());
    testkit::screen::click_glyph(window.geometry, testkit::colors::MIN_COLOR);
    QStringList again;
    QTRY_VERIFY((again = testkit::sni::registered_items()).size() == 1);
    const QString second_menu =
        busctl({"get-property", again[0], path, "org.kde.StatusNotifierItem", "Menu"}).toString();
    entries = menu_entries(again[0], second_menu);
    QCOMPARE(entries.size(), 2);
    press_entry(again[0], second_menu, entries[1].id);
    program.expect_clean_exit(5s);
}

// A panel that crashes takes the watcher with it: the window comes back where it was dragged.
void SniTest::watcher_gone_brings_the_window_back() {
    testkit::Program program(R"({"titulo":"Bandeja SNI"})");
    x::Window window;
    QVERIFY(!start_and_minimise(program, window).isEmpty());
    QTRY_VERIFY(!x::is_viewable(window.id));
    const int watcher = qEnvironmentVariableIntValue("VELMARIS_SNI_WATCHER_PID");
    QVERIFY(watcher > 0);
    QCOMPARE(::kill(watcher, SIGTERM), 0);
    QTRY_VERIFY_WITH_TIMEOUT(x::is_viewable(window.id), 5000);
    QCOMPARE(x::geometry(window.id).value_or(QRect()), window.geometry);

    // The tray as the runner made it, a watcher and a registered host, for whatever runs next.
    // The host is registered as soon as the new watcher answers.
    _watcher.start(QStringLiteral("status-notifier-watcher"), {});
    QVERIFY(_watcher.waitForStarted(5000));
    QVERIFY(testkit::wait_until(
        [] {
            QProcess call;
            call.start(QStringLiteral("busctl"),
                       {"--user", "call", "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                        "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierHost", "s",
                        "org.kde.StatusNotifierHost-test"});
            return call.waitForFinished(5000) && call.exitCode() == 0;
        },
        10s));
}

QTEST_MAIN(SniTest)
#include "tst_sni.moc"
