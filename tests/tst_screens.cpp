// Monitors that come and go while the program runs: a real X server (wide, tests/run/with-x.sh
// --wide) whose RandR monitors the test lays out and changes with xrandr, as a laptop with a
// second monitor at its right that is unplugged, or whose resolution is lowered. Run with
// openbox and with no window manager. The window's bar must stay where the user can grab it.
#include "program.h"
#include "trays.h"
#include "x11.h"

#include <QtTest>

using namespace std::chrono_literals;
namespace x = testkit::x;
namespace screen = testkit::screen;

namespace {

const QRect LAPTOP(0, 0, 1280, 800), SECOND(1280, 0, 1280, 1024);
const QByteArray CONFIG =
    R"({"titulo":"Pantallas","intervalo_ping":3600,"hosts":[{"name":"a","ip":"127.0.0.1"}]})";

void set_monitor(const char* name, const QRect& r, const char* output) {
    testkit::run_ok(QStringLiteral("xrandr"),
                    {"--setmonitor", name,
                     QStringLiteral("%1/%2x%3/%4+%5+%6")
                         .arg(r.width())
                         .arg(r.width() * 254 / 960)  // 96 dpi, in millimetres
                         .arg(r.height())
                         .arg(r.height() * 254 / 960)
                         .arg(r.x())
                         .arg(r.y()),
                     output});
}

// The laptop takes the X screen's own output; the second monitor is a monitor of its own.
// Whatever an earlier test left goes first (a monitor is replaced only that way).
void laptop_and_second() {
    for (const char* name : {"second", "laptop"})
        testkit::run(QStringLiteral("xrandr"), {"--delmonitor", name});
    set_monitor("laptop", LAPTOP, "screen");
    set_monitor("second", SECOND, "none");
}

void unplug_second() {
    testkit::run_ok(QStringLiteral("xrandr"), {"--delmonitor", "second"});
}

bool wholly_on(const QString& id, const QRect& monitor) {
    const auto at = x::geometry(id);
    return at && monitor.contains(*at);
}

}  // namespace

class ScreensTest : public QObject {
    Q_OBJECT
private slots:
    void init() { laptop_and_second(); }
    void shown_on_a_monitor_that_goes_away();
    void hidden_on_a_monitor_that_goes_away();
    void dragged_partly_off_then_the_screen_shrinks();
};

void ScreensTest::shown_on_a_monitor_that_goes_away() {
    testkit::Program program(CONFIG);
    program.start();
    const auto window = program.window(QStringLiteral("Pantallas"), 10s);
    QVERIFY(window);
    const QRect there = screen::drag(*window, QPoint(1700, 300) - window->geometry.topLeft());
    QVERIFY(SECOND.contains(there));

    unplug_second();
    QTRY_VERIFY2_WITH_TIMEOUT(wholly_on(window->id, LAPTOP), "back on the laptop", 10'000);
    // The least move: to the laptop's right edge, at the same height.
    QCOMPARE(x::geometry(window->id)->topRight().x(), LAPTOP.right());
    QCOMPARE(x::geometry(window->id)->top(), there.top());
    QVERIFY(x::is_viewable(window->id));
}

void ScreensTest::hidden_on_a_monitor_that_goes_away() {
    const testkit::TrayHost tray_host(testkit::TrayHost::Side::Left);

    testkit::Program program(CONFIG);
    program.start();
    const auto window = program.window(QStringLiteral("Pantallas"), 10s);
    QVERIFY(window);
    const QRect there = screen::drag(*window, QPoint(1700, 300) - window->geometry.topLeft());
    screen::click_glyph(there, testkit::colors::MIN_COLOR);
    QTRY_VERIFY(!x::is_viewable(window->id));

    // The program hears of it while its window is hidden: the click that opens the tray's menu
    // reaches it after the monitor change, on the same connection to the X server.
    unplug_second();
    QList<x::Window> icons;
    QTRY_VERIFY((icons = screen::program_windows(tray_host.panel())).size() == 1);
    screen::choose_from_menu(icons.first(), screen::MenuItem::Restaurar);
    QTRY_VERIFY(x::is_viewable(window->id));
    QTRY_VERIFY2_WITH_TIMEOUT(wholly_on(window->id, LAPTOP), "restored onto the laptop", 10'000);
}

// A window the user pushed partly off the screen stays exactly there while a grabbable part
// of its bar is on it (negative positions too), and is brought back once that part is gone.
void ScreensTest::dragged_partly_off_then_the_screen_shrinks() {
    testkit::Program program(CONFIG);
    program.start();
    const auto window = program.window(QStringLiteral("Pantallas"), 10s);
    QVERIFY(window);
    unplug_second();
    const QRect left = screen::drag(*window, QPoint(-200, 300) - window->geometry.topLeft());
    testkit::run_ok(QStringLiteral("xrandr"), {"--delmonitor", "laptop"});
    set_monitor("laptop", QRect(0, 0, 1024, 768), "screen");
    QTest::qWait(1000);  // the program hears of it; nothing must move
    QCOMPARE(x::geometry(window->id), std::optional(left));

    // Less than the window on the screen, but enough of the bar: still grabbable, still there.
    const QRect right = screen::drag(*window, QPoint(1024 - 270, 300) - left.topLeft());
    testkit::run_ok(QStringLiteral("xrandr"), {"--delmonitor", "laptop"});
    set_monitor("laptop", QRect(0, 0, 1024, 768), "screen");
    QTest::qWait(1000);  // the program hears of it; nothing must move
    QCOMPARE(x::geometry(window->id), std::optional(right));
    testkit::run_ok(QStringLiteral("xrandr"), {"--delmonitor", "laptop"});
    set_monitor("laptop", QRect(0, 0, 800, 600), "screen");
    QTRY_VERIFY2_WITH_TIMEOUT(wholly_on(window->id, QRect(0, 0, 800, 600)), "pulled back", 10'000);
    QCOMPARE(x::geometry(window->id)->topRight().x(), 799);
}

QTEST_MAIN(ScreensTest)
#include "tst_screens.moc"
