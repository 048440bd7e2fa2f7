// The program on XWayland in the desktops' own Wayland sessions (tests/run/with-compositor.sh):
// GNOME's mutter, KDE Plasma's KWin and sway. Input is real (XTest on the XWayland display);
// what the window does is read on the X side and, where the compositor tells it, from the
// compositor itself (a KWin script, sway's tree). The desktop is named by $VELMARIS_DESKTOP.
#include "compositors.h"
#include "kwin_view.h"
#include "program.h"
#include "stand_in_ping.h"
#include "trays.h"
#include "x11.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRasterWindow>
#include <QtTest>

using namespace std::chrono_literals;
namespace x = testkit::x;
namespace screen = testkit::screen;

namespace {

const QString TITLE = QStringLiteral("Escritorio");
const QByteArray CONFIG = R"({"titulo":"Escritorio","hosts":[{"name":"lo","ip":"127.0.0.1"}]})";
using testkit::colors::CLOSE_COLOR;
using testkit::colors::MIN_COLOR;

QString desktop() {
    return qEnvironmentVariable("VELMARIS_DESKTOP");
}

QJsonObject sway_node(const QString& x_window);

// The program on XWayland, as the session's own choice would be; a stand-in ping answers.
struct Started {
    testkit::Program program{CONFIG};
    const testkit::StandInPing ping;
    x::Window window;

    // Ended, and gone from the window manager's list, before the next case starts another: the
    // next program gets this one's X client slot and so this window's id, and mutter, when it
    // handles this window's withdrawal late (a busy machine), clears the state of whatever
    // window has that id by then, taking the next window's "above" with it.
    ~Started() {
        if (program.process().state() != QProcess::NotRunning) {
            program.process().kill();
            program.process().waitForFinished(5000);
        }
        if (window.id.isEmpty()) return;
        try {
            if (!testkit::wait_until(
                    [&] { return !x::root_windows("_NET_CLIENT_LIST").contains(window.id); }, 10s))
                qWarning("the window manager still lists the ended program's window %s",
                         qPrintable(window.id));
        } catch (const std::runtime_error&) {
            // xprop failed: reported as the case's failure already
        }
    }
};

std::unique_ptr<Started> start_program() {
    auto started = std::make_unique<Started>();
    started->program.prepend_path(started->ping.folder());
    // Left to choose, the program goes through XWayland under mutter and KWin; under sway, built
    // with the layer-shell, it would take that (tst_layer_shell): XWayland asked for there.
    if (desktop() == u"sway")
        started->program.set_env(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    else
        started->program.unset_env(QStringLiteral("QT_QPA_PLATFORM"));
    started->program.start();
    const auto window = started->program.window(TITLE, 10s);
    if (!window) return nullptr;
    started->window = *window;
    // sway maps the window first and places it afterwards: where sway shows it counts.
    if (desktop() == u"sway") {
        const bool placed = testkit::wait_until(
            [&] {
                const auto now = x::geometry(window->id);
                const QJsonObject node = sway_node(window->id);
                if (!now || node.isEmpty()) return false;
                started->window.geometry = *now;
                return testkit::rect_of(node.value(QStringLiteral("rect")).toObject()) == *now;
            },
            10s);
        if (!placed) {
            qWarning("sway does not show the window where the X server has it (%d,%d %dx%d)",
                     started->window.geometry.x(), started->window.geometry.y(),
                     started->window.geometry.width(), started->window.geometry.height());
            return nullptr;
        }
    }
    return started;
}

// A plain window of this process's own, as another program a user turns to.
class OtherWindow : public QRasterWindow {
public:
    explicit OtherWindow(const QRect& where) {
        setTitle(QStringLiteral("Otra ventana"));
        setGeometry(where);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkBlue);
    }
};

QString active_window() {
    return x::root_windows("_NET_ACTIVE_WINDOW").value(0);
}

// sway's own view of an XWayland window: its node in `swaymsg -t get_tree`.
QJsonObject sway_node(const QString& x_window) {
    return testkit::sway::node([id = x_window.toLongLong()](const QJsonObject& node) {
        return node.value(QLatin1String("window")).toInteger() == id;
    });
}

}  // namespace

class DesktopsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void shown_undecorated_at_its_size();
    void above_a_window_activated_after_it();
    void dragged_by_the_bar_by_the_pointers_distance();
    void tab_and_space_press_the_close_glyph();
    void minimised_and_restored_where_it_was();
};

void DesktopsTest::initTestCase() {
    QVERIFY2(QStringList({"mutter", "kwin", "sway"}).contains(desktop()),
             "VELMARIS_DESKTOP names the desktop: mutter, kwin or sway");
    QVERIFY2(qEnvironmentVariable("XDG_SESSION_TYPE") == u"wayland", "in a Wayland session");
}

// Its 440 by 86 pixels are all there is: no frame around it on the X side, none in the
// compositor's own view, and its title bar drawn.
void DesktopsTest::shown_undecorated_at_its_size() {
    const auto started = start_program();
    QVERIFY(started);
    const x::Window& window = started->window;
    QCOMPARE(window.geometry.size(), QSize(440, 86));
    // A reparenting window manager (KWin) holds it in a frame: one of the very same size.
    const auto outer = x::geometry(x::top_level_of(window.id));
    QVERIFY(outer);
    QCOMPARE(*outer, window.geometry);
    QVERIFY(screen::drawn_glyph(window.geometry, CLOSE_COLOR));
    if (desktop() == u"kwin") {
        testkit::kwin::View kwin;
        QVERIFY(kwin.read());
        const QJsonObject seen = kwin.window(TITLE);
        QVERIFY2(!seen.isEmpty(), qPrintable(QJsonDocument(kwin.windows).toJson()));
        QVERIFY(seen.value(QStringLiteral("noBorder")).toBool());
        QCOMPARE(testkit::rect_of(seen), window.geometry);
    } else if (desktop() == u"sway") {
        const QJsonObject node = sway_node(window.id);
        QVERIFY2(!node.isEmpty(), "sway knows the window");
        QCOMPARE(node.value(QStringLiteral("type")).toString(), QStringLiteral("floating_con"));
        // "csd": the window draws its own, so sway draws none.
        QVERIFY(
            QStringList({"none", "csd"}).contains(node.value(QStringLiteral("border")).toString()));
        QCOMPARE(testkit::rect_of(node.value(QStringLiteral("rect")).toObject()), window.geometry);
    }
}

// Another window, activated after the program's and over it, stays below it: in the X
// server's stacking (its frames' order and the window manager's own list) and in KWin's.
void DesktopsTest::above_a_window_activated_after_it() {
    const auto started = start_program();
    QVERIFY(started);
    const x::Window& window = started->window;
    OtherWindow other(window.geometry.adjusted(-40, -30, 40, 30));
    other.show();
    std::optional<x::Window> found;
    QVERIFY(testkit::wait_until(
        [&] { return (found = x::find(QStringLiteral("^Otra ventana$"))).has_value(); }, 10s));
    testkit::run_ok(QStringLiteral("xdotool"), {"windowactivate", "--sync", found->id});
    QTRY_COMPARE_WITH_TIMEOUT(active_window(), found->id, 10000);
    // Where it is now, not where it was when first found: a window manager may map a window
    // before it places it (KWin does, now and then).
    std::optional<QRect> theirs_now;
    QVERIFY2(testkit::wait_until(
                 [&] {
                     theirs_now = x::geometry(found->id);
                     return theirs_now && theirs_now->intersects(window.geometry);
                 },
                 10s),
             qPrintable(QStringLiteral("the two overlap (theirs at %1, ours at %2)")
                            .arg(QDebug::toString(theirs_now.value_or(QRect())),
                                 QDebug::toString(window.geometry))));

    const QString ours = x::top_level_of(window.id), theirs = x::top_level_of(found->id);
    const bool above = testkit::wait_until(
        [&] {
            const QStringList stacked = x::stacked_top_levels();
            return stacked.indexOf(ours) > stacked.indexOf(theirs);
        },
        5s);
    // What the window manager made of it, should it not hold: its state and its own list.
    QVERIFY2(above, qPrintable(QStringLiteral("ours %1, theirs %2; stacked %3; %4; ours: %5")
                                   .arg(ours, theirs, x::stacked_top_levels().join(u' '),
                                        testkit::run_ok(QStringLiteral("xprop"),
                                                        {"-root", "_NET_CLIENT_LIST_STACKING"}),
                                        testkit::run_ok(QStringLiteral("xprop"),
                                                        {"-id", window.id, "_NET_WM_STATE"}))
                                   .simplified()));
    const QStringList listed = x::root_windows("_NET_CLIENT_LIST_STACKING");
    QVERIFY(listed.contains(found->id));
    QVERIFY2(listed.indexOf(window.id) > listed.indexOf(found->id),
             "last in _NET_CLIENT_LIST_STACKING, the top");
    if (desktop() == u"kwin") {
        testkit::kwin::View kwin;
        QVERIFY(kwin.read());
        const QJsonObject mine = kwin.window(TITLE), another = kwin.window(other.title());
        QVERIFY2(!mine.isEmpty() && !another.isEmpty(),
                 qPrintable(QJsonDocument(kwin.windows).toJson()));
        QVERIFY(mine.value(QStringLiteral("keepAbove")).toBool());
        QVERIFY(!another.value(QStringLiteral("keepAbove")).toBool());
        QVERIFY(mine.value(QStringLiteral("layer")).toInt() >
                another.value(QStringLiteral("layer")).toInt());
        QVERIFY(mine.value(QStringLiteral("stacked")).toInt() >
                another.value(QStringLiteral("stacked")).toInt());
    }
}

// A drag by the bar's empty part moves the window by the pointer's distance, there and back,
// as the X server and KWin see it.
void DesktopsTest::dragged_by_the_bar_by_the_pointers_distance() {
    const auto started = start_program();
    QVERIFY(started);
    x::Window window = started->window;
    for (const QPoint by : {QPoint(-150, 120), QPoint(150, -120)}) {
        window.geometry = screen::drag(window, by);
        if (desktop() == u"kwin") {
            testkit::kwin::View kwin;
            QVERIFY(kwin.read());
            QCOMPARE(testkit::rect_of(kwin.window(TITLE)), window.geometry);
        }
    }
}

// The keyboard reaches the window the desktop gave the focus: Tab twice goes to ❌, and Space
// presses it, so the program ends.
void DesktopsTest::tab_and_space_press_the_close_glyph() {
    const auto started = start_program();
    QVERIFY(started);
    QTRY_COMPARE_WITH_TIMEOUT(active_window(), started->window.id, 10000);
    QVERIFY(screen::drawn_glyph(started->window.geometry, CLOSE_COLOR));
    x::key(QStringLiteral("Tab"));
    x::key(QStringLiteral("Tab"));
    x::key(QStringLiteral("space"));
    started->program.expect_clean_exit(10s);
}

// ➖ hides it behind its icon in an XEmbed tray (trayer, on XWayland); the icon's Restaurar
// brings it back where it was, to the X server and to the compositor.
void DesktopsTest::minimised_and_restored_where_it_was() {
    const testkit::TrayHost host(testkit::TrayHost::Side::Left);
    const auto started = start_program();
    QVERIFY(started);
    const x::Window& window = started->window;
    const QRect was = window.geometry;
    screen::click_glyph(was, MIN_COLOR);
    QTRY_VERIFY_WITH_TIMEOUT(!x::is_viewable(window.id), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(screen::program_windows(host.panel()).size(), 1, 10000);
    const x::Window icon = screen::program_windows(host.panel()).first();
    if (desktop() == u"sway") QTRY_VERIFY_WITH_TIMEOUT(sway_node(window.id).isEmpty(), 5000);

    screen::choose_from_menu(icon, screen::MenuItem::Restaurar);
    QTRY_VERIFY_WITH_TIMEOUT(x::is_viewable(window.id), 10000);
    QCOMPARE(x::geometry(window.id), was);
    if (desktop() == u"kwin") {
        testkit::kwin::View kwin;
        QVERIFY(kwin.read());
        QCOMPARE(testkit::rect_of(kwin.window(TITLE)), was);
    } else if (desktop() == u"sway") {
        QTRY_VERIFY_WITH_TIMEOUT(!sway_node(window.id).isEmpty(), 5000);
        QCOMPARE(testkit::rect_of(sway_node(window.id).value(QStringLiteral("rect")).toObject()),
                 was);
    }
}

QTEST_MAIN(DesktopsTest)
#include "tst_desktops.moc"
