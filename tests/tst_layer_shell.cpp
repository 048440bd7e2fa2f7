// The program where the compositor offers layer-shell: there it is a layer surface in the
// compositor's top layer. Under sway (wlroots), which keeps no ordinary window above another:
// read from the screen (grim, through the compositor's screencopy), driven through a virtual
// pointer (tools/wl_pointer.c: the headless seat has no pointer of its own, and XTest reaches
// XWayland's clients only) and a virtual keyboard (wtype). Under KWin, which keeps an X11
// window above too and so gets the program through XWayland unless Wayland is asked for: the
// layer surface a user gets with QT_QPA_PLATFORM=wayland, read from KWin's own view of its
// windows (a KWin script), driven through KWin's fake input (the same tool). The tray through
// its StatusNotifierItem on the session's bus. The compositor is named by $VELMARIS_DESKTOP:
// sway or kwin.
#include "kwin_view.h"
#include "testkit.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRasterWindow>
#include <QtTest>

using namespace std::chrono_literals;
using testkit::sni::busctl;
using testkit::sni::WATCHER;

namespace {

const QString TITLE = QStringLiteral("Capa");
const QByteArray CONFIG = R"({"titulo":"Capa","hosts":[{"name":"lo","ip":"127.0.0.1"}]})";
const QSize WINDOW_SIZE{440, 86};
const QRgb WINDOW_BG = qRgb(0x20, 0x20, 0x20);
const QRgb COVER_COLOR = qRgb(0xff, 0x00, 0xff);
const QString COVER_TITLE = QStringLiteral("cover");

bool under_kwin() {
    return qEnvironmentVariable("VELMARIS_DESKTOP") == u"kwin";
}

// An ordinary Wayland window of one colour, started by the test from this same program.
class Cover : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor(COVER_COLOR));
    }
};

int run_cover(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    Cover cover;
    cover.setTitle(COVER_TITLE);
    // sway floats it to the screen's corner; KWin places it where it likes: there it covers
    // the whole screen, the monitor's corner too.
    if (under_kwin())
        cover.resize(1280, 800);
    else
        cover.resize(700, 500);
    cover.show();
    return QGuiApplication::exec();
}

QImage screenshot() {
    QProcess grim;
    grim.start(QStringLiteral("grim"), {QStringLiteral("-")});
    if (!grim.waitForFinished(10000) || grim.exitCode() != 0)
        throw std::runtime_error("grim failed: " + grim.readAllStandardError().toStdString());
    return QImage::fromData(grim.readAllStandardOutput()).convertToFormat(QImage::Format_RGB32);
}

// Where the monitor's window shows: the rows and columns where its background's colour, which
// nothing else on this screen has, fills more than a pointer's cursor could (the cursor is in
// the picture, and has a few pixels of that grey).
std::optional<QRect> shown_window(const QImage& image) {
    QList<int> in_row(image.height()), in_column(image.width());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xffffff) == (WINDOW_BG & 0xffffff)) ++in_row[y], ++in_column[x];
    }
    const auto span = [](const QList<int>& counts,
                         int least) -> std::optional<std::pair<int, int>> {
        const auto first =
            std::find_if(counts.cbegin(), counts.cend(), [least](int n) { return n >= least; });
        if (first == counts.cend()) return std::nullopt;
        const auto last =
            std::find_if(counts.crbegin(), counts.crend(), [least](int n) { return n >= least; });
        return std::pair(int(first - counts.cbegin()), int(counts.crend() - last - 1));
    };
    const auto rows = span(in_row, 100), columns = span(in_column, 40);
    if (!rows || !columns) return std::nullopt;
    return QRect(QPoint(columns->first, rows->first), QPoint(columns->second, rows->second));
}

qint64 program_pid = 0;  // the monitor's, once started

// Under KWin: the monitor's window as KWin shows it, if it does.
std::optional<QRect> kwin_shown_window() {
    testkit::kwin::View kwin;
    if (!kwin.read()) throw std::runtime_error("KWin does not report its windows");
    const QJsonObject mine = kwin.window_of(program_pid);
    if (mine.isEmpty() || mine.value(QLatin1String("hidden")).toBool()) return std::nullopt;
    return testkit::rect_of(mine);
}

// The monitor's window where it shows: on the screen (sway), in KWin's view (KWin).
std::optional<QRect> shown() {
    return under_kwin() ? kwin_shown_window() : shown_window(screenshot());
}

// The screen's rectangle where the window shows once it is there (and whole), or nothing.
std::optional<QRect> wait_shown(std::chrono::milliseconds timeout,
                                std::optional<QPoint> at = std::nullopt) {
    std::optional<QRect> seen;
    if (!testkit::wait_until(
            [&] {
                seen = shown();
                return seen && seen->size() == WINDOW_SIZE && (!at || seen->topLeft() == *at);
            },
            timeout))
        qWarning() << "the window shows at" << seen << "rather than"
                   << QRect(at.value_or(QPoint()), WINDOW_SIZE);
    return seen;
}

// The virtual pointer, there for the whole test (tools/wl_pointer.c): a client sees its seat's
// pointer only once it has bound it, which it does when the pointer comes.
class Pointer {
public:
    Pointer() {
        _tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _tool.start(QStringLiteral(VELMARIS_WL_POINTER), {"1280", "800"});
        answer("ready");
    }
    ~Pointer() {
        _tool.closeWriteChannel();
        if (!_tool.waitForFinished(5000)) _tool.kill();
    }
    // Sends the steps at once; returns once the compositor has read them.
    void operator()(const QStringList& steps) {
        _tool.write((steps.join(u' ') + u'\n').toUtf8());
        answer("ok");
    }

private:
    void answer(const QByteArray& expected) {
        while (!_tool.canReadLine())
            if (!_tool.waitForReadyRead(10000))
                throw std::runtime_error("wl-pointer did not answer (" + expected.toStdString() +
                                         ")");
        const QByteArray line = _tool.readLine().trimmed();
        if (line != expected) throw std::runtime_error("wl-pointer: " + line.toStdString());
    }
    QProcess _tool;
};

QStringList move_to(QPoint p) {
    return {QStringLiteral("move"), QString::number(p.x()), QString::number(p.y())};
}

// The node of sway's tree named `name`.
QJsonObject sway_node(const QString& name) {
    return testkit::sway::node([&name](const QJsonObject& node) {
        return node.value(QLatin1String("name")).toString() == name;
    });
}

void choose_from_tray_menu(const QString& item, const QString& label) {
    // Qt registers its item by its bus name alone: the item is at the protocol's own path.
    const QString service = item.section(u'/', 0, 0);
    const QString path =
        item.contains(u'/') ? u'/' + item.section(u'/', 1) : QStringLiteral("/StatusNotifierItem");
    const QString menu =
        busctl({"get-property", service, path, "org.kde.StatusNotifierItem", "Menu"}).toString();
    for (const testkit::sni::MenuEntry& entry : testkit::sni::menu_entries(service, menu))
        if (entry.label == label) return testkit::sni::press_entry(service, menu, entry.id);
    throw std::runtime_error("the tray menu has no " + label.toStdString());
}

// The seat's pointer and keyboard (the headless seat has neither), there before the program
// starts, which binds them as they come. Under sway the keyboard is wtype's, held while it
// sleeps, and each later wtype types through it; KWin's fake input gives both.
class Seat {
public:
    Seat() {
        if (!under_kwin()) {
            _keyboard.start(QStringLiteral("wtype"), {"-s", "120000"});
            if (!_keyboard.waitForStarted()) throw std::runtime_error("wtype does not start");
        }
        pointer.emplace();
    }
    ~Seat() {
        pointer.reset();
        _keyboard.kill();
        _keyboard.waitForFinished();
    }
    void press_tab_and_space() {
        if (under_kwin())
            (*pointer)({"key", "15", "key", "57"});
        else
            testkit::run_ok(QStringLiteral("wtype"), {"-k", "Tab", "-k", "space"});
    }

    std::optional<Pointer> pointer;

private:
    QProcess _keyboard;
};

// Once hidden (`how`), the tray's Restaurar brings it back at `at`.
void hidden_and_restored(QPoint at, const char* how) {
    QVERIFY2(testkit::wait_until([] { return !shown(); }, 5s), how);
    QStringList items;
    QVERIFY(testkit::wait_until(
        [&] { return !(items = testkit::sni::registered_items()).isEmpty(); }, 5s));
    choose_from_tray_menu(items.first(), QStringLiteral("Restaurar"));
    const auto restored = wait_shown(5s, at);
    QVERIFY(restored);
    QCOMPARE(restored->topLeft(), at);
}

}  // namespace

class LayerShellTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void above_later_windows_hidden_and_restored();
    void dragged_where_the_pointer_goes();

private:
    // The monitor, left to choose its way; where its window shows first, as a layer surface.
    std::optional<QRect> start(testkit::Program& program);

    QProcess _watcher;
    QTemporaryDir _bin;
};

// A StatusNotifierItem tray as a panel gives one (waybar, for one): a watcher and a registered
// host, before the program starts, which looks for them once. A stand-in ping answers at once.
void LayerShellTest::initTestCase() {
    QVERIFY2(under_kwin() ? !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                          : !qEnvironmentVariableIsEmpty("SWAYSOCK"),
             "in sway's session, or KWin's with VELMARIS_DESKTOP=kwin");
    _watcher.start(QStringLiteral("status-notifier-watcher"), {});
    QVERIFY(_watcher.waitForStarted());
    QVERIFY(testkit::wait_until(
        [] {
            return busctl({"call", "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", "s", WATCHER})
                .toArray()
                .first()
                .toBool();
        },
        10s));
    testkit::run_ok(QStringLiteral("busctl"),
                    {"--user", "call", WATCHER, "/StatusNotifierWatcher", WATCHER,
                     "RegisterStatusNotifierHost", "s", "org.kde.StatusNotifierHost-test"});
    testkit::write_script(_bin.path(), QStringLiteral("ping"),
                          QStringLiteral("echo 'icmp_seq=1 ttl=64 time=0.5 ms'\n"));
}

void LayerShellTest::cleanupTestCase() {
    _watcher.kill();
    _watcher.waitForFinished();
}

std::optional<QRect> LayerShellTest::start(testkit::Program& program) {
    program.prepend_path(_bin.path());
    // Left to choose, the program takes the layer-shell under sway; under KWin it goes through
    // XWayland (tst_desktops) unless Wayland is asked for, as here.
    if (under_kwin())
        program.set_env(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    else
        program.unset_env(QStringLiteral("QT_QPA_PLATFORM"));  // this test's own is offscreen
    program.start();
    program_pid = program.process().processId();
    const auto first = wait_shown(10s);
    if (!first || first->size() != WINDOW_SIZE) return std::nullopt;
    // A layer surface, not a toplevel (nor an X11 window): none in sway's tree; in KWin's
    // view, left out of task bars, as KWin leaves layer surfaces, which a toplevel is not.
    if (under_kwin()) {
        testkit::kwin::View kwin;
        if (!kwin.read() ||
            !kwin.window_of(program_pid).value(QLatin1String("skipTaskbar")).toBool())
            return std::nullopt;
    } else if (!sway_node(TITLE).isEmpty()) {
        return std::nullopt;
    }
    return first;
}

void LayerShellTest::above_later_windows_hidden_and_restored() {
    Seat seat;
    Pointer& pointer = *seat.pointer;
    testkit::Program program(CONFIG);
    const auto first = start(program);
    QVERIFY2(first, "the window shows, whole, a layer surface");

    // An ordinary window opened after it, over it, and activated: the monitor stays above it.
    QProcess cover;
    QProcessEnvironment cover_env = QProcessEnvironment::systemEnvironment();
    cover_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    cover.setProcessEnvironment(cover_env);
    cover.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--cover")});
    QVERIFY(cover.waitForStarted());
    const auto cleanup_cover = qScopeGuard([&cover] {
        cover.kill();
        cover.waitForFinished();
    });
    if (under_kwin()) {
        // KWin activates it, over the monitor's corner; the monitor is drawn above it all the
        // same: in a higher layer, later in the stacking order.
        testkit::kwin::View kwin;
        QJsonObject theirs;
        QVERIFY2(testkit::wait_until(
                     [&] {
                         if (!kwin.read()) return false;
                         theirs = kwin.window(COVER_TITLE);
                         return theirs.value(QLatin1String("active")).toBool();
                     },
                     10s),
                 "the cover window shows, active");
        const QJsonObject mine = kwin.window_of(program_pid);
        QVERIFY2(!mine.isEmpty(), qPrintable(QJsonDocument(kwin.windows).toJson()));
        QCOMPARE(testkit::rect_of(mine), *first);
        QVERIFY(testkit::rect_of(theirs).contains(*first));
        QVERIFY(mine.value(QLatin1String("layer")).toInt() >
                theirs.value(QLatin1String("layer")).toInt());
        QVERIFY(mine.value(QLatin1String("stacked")).toInt() >
                theirs.value(QLatin1String("stacked")).toInt());
    } else {
        QVERIFY(testkit::wait_until([] { return !sway_node(COVER_TITLE).isEmpty(); }, 10s));
        // A floating window, over the monitor's corner.
        testkit::run_ok(QStringLiteral("swaymsg"),
                        {QStringLiteral("[title=\"^%1$\"] floating enable, move position 0 0")
                             .arg(COVER_TITLE)});
        QImage shot;
        QVERIFY2(testkit::wait_until(
                     [&] {
                         const QJsonObject node = sway_node(COVER_TITLE);
                         if (!node.value(QLatin1String("focused")).toBool()) return false;
                         shot = screenshot();
                         return testkit::x::count_color(shot, COVER_COLOR) > 100000;
                     },
                     10s),
                 "the cover window shows, focused");
        QCOMPARE(shown_window(shot), first);
        QCOMPARE(shot.pixel(first->right() + 10, first->center().y()) & 0xffffff,
                 COVER_COLOR & 0xffffff);  // the cover is there, beside it
    }

    // ➖ hides it to the tray, Restaurar brings it back where it was, above the cover still.
    const QPoint minimize = first->topLeft() + QPoint(407, 15);
    pointer(move_to(minimize) + QStringList{"down", "up"});
    hidden_and_restored(first->topLeft(), "➖ hides it");
    if (QTest::currentTestFailed()) return;

    // A click on the bar gives it the keyboard: Tab goes to ➖, Space presses it.
    pointer(move_to(first->topLeft() + QPoint(250, 15)) + QStringList{"down", "up"});
    seat.press_tab_and_space();
    hidden_and_restored(first->topLeft(), "Tab and Space hide it");
    if (QTest::currentTestFailed()) return;

    // ❌, by the pointer: the program ends.
    pointer(move_to(first->topLeft() + QPoint(WINDOW_SIZE.width() - 6 - 5, 15)) +
            QStringList{"down", "up"});
    QVERIFY(program.wait_finished(10s));
    QCOMPARE(program.process().exitCode(), 0);
}

// Dragged by the bar's empty part, in even steps sent as fast as they go: the window ends where
// the pointer took it, no further and no nearer, and comes back from the tray there.
void LayerShellTest::dragged_where_the_pointer_goes() {
    Seat seat;
    Pointer& pointer = *seat.pointer;
    testkit::Program program(CONFIG);
    const auto first = start(program);
    QVERIFY2(first, "the window shows, whole, a layer surface");
    const QPoint grab = first->topLeft() + QPoint(250, 15), by(230, 170);
    // Halfway, the button still down, it is there already: each move shows at once, not at
    // the next frame something else asks for; and the pause there, as a hand makes, leaves
    // the rest of the drag to go on from where it is.
    const QPoint halfway = grab + by / 2;
    pointer(move_to(grab) + QStringList{"down", "glide"} + move_to(halfway).mid(1) +
            QStringList{"20"});
    QVERIFY(wait_shown(1s, first->topLeft() + by / 2));
    pointer(QStringList{"glide"} + move_to(grab + by).mid(1) + QStringList{"20", "up"});
    const auto dragged = wait_shown(5s, first->topLeft() + by);
    QVERIFY(dragged);
    QCOMPARE(dragged->topLeft(), first->topLeft() + by);

    pointer(move_to(dragged->topLeft() + QPoint(407, 15)) + QStringList{"down", "up"});
    hidden_and_restored(dragged->topLeft(), "➖ hides it");
}

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--cover") == 0) return run_cover(argc, argv);
    QCoreApplication app(argc, argv);
    LayerShellTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_layer_shell.moc"
