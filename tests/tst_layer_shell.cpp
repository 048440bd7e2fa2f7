// The program where the compositor offers layer-shell: there it is a layer surface in the
// compositor's top layer. Under sway (wlroots), which keeps no ordinary window above another:
// read from the screen (grim, through the compositor's screencopy), driven through a virtual
// pointer (tools/wl_pointer.c: the headless seat has no pointer of its own, and XTest reaches
// XWayland's clients only) and a virtual keyboard (wtype). Under KWin, which keeps an X11
// window above too and so gets the program through XWayland unless Wayland is asked for: the
// layer surface a user gets with QT_QPA_PLATFORM=wayland, read from KWin's own view of its
// windows (a KWin script), driven through KWin's fake input (the same tool). The tray through its
// StatusNotifierItem on the session's bus. The compositor is named by $VELMARIS_DESKTOP (sway or
// kwin) and chosen once (Compositor::of_this_session).
#include "colors.h"
#include "compositors.h"
#include "kwin_view.h"
#include "program.h"
#include "stand_in_ping.h"
#include "trays.h"
#include "x11.h"

#include <LayerShellQt/Window>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRasterWindow>
#include <QtTest>

#include <signal.h>

#include <memory>

using namespace std::chrono_literals;
using testkit::sni::busctl;
using testkit::sni::WATCHER;
namespace colors = testkit::colors;

namespace {

const QString TITLE = QStringLiteral("Capa");
const QByteArray CONFIG = R"({"titulo":"Capa","hosts":[{"name":"lo","ip":"127.0.0.1"}]})";
const QSize WINDOW_SIZE{440, 86};
const QRgb WINDOW_BG = colors::rgb(colors::BG);
const QRgb COVER_COLOR = qRgb(0xff, 0x00, 0xff);
const QString COVER_TITLE = QStringLiteral("cover");
const QRgb PANEL_COLOR = qRgb(0x00, 0x80, 0xff);
constexpr int PANEL_HEIGHT = 40;

// A window of one colour, started by the test from this same program (--cover W H, --panel).
class Plain : public QRasterWindow {
public:
    explicit Plain(QRgb color) : _color(color) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor(_color));
    }

private:
    QRgb _color;
};

// An ordinary Wayland window.
int run_cover(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    Plain cover(COVER_COLOR);
    cover.setTitle(COVER_TITLE);
    cover.resize(QString::fromLatin1(argv[2]).toInt(), QString::fromLatin1(argv[3]).toInt());
    cover.show();
    return QGuiApplication::exec();
}

// Another layer surface in the top layer, as a panel is: across the top of the screen,
// reserving its height there.
int run_panel(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    Plain panel(PANEL_COLOR);
    panel.resize(1280, PANEL_HEIGHT);
    panel.winId();
    auto* layer = LayerShellQt::Window::get(&panel);
    if (!layer) return 2;
    layer->setLayer(LayerShellQt::Window::LayerTop);
    layer->setAnchors({LayerShellQt::Window::AnchorTop, LayerShellQt::Window::AnchorLeft,
                       LayerShellQt::Window::AnchorRight});
    layer->setExclusiveZone(PANEL_HEIGHT);
    layer->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityNone);
    layer->setScope(QStringLiteral("panel"));
    panel.show();
    return QGuiApplication::exec();
}

// This same program in another role, on Qt's Wayland platform (the suite's own is offscreen);
// ended with the test case.
class Helper {
public:
    explicit Helper(const QStringList& role) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        _process.setProcessEnvironment(env);
        _process.setProcessChannelMode(QProcess::ForwardedChannels);
        _process.start(QCoreApplication::applicationFilePath(), role);
        if (!_process.waitForStarted())
            throw std::runtime_error("cannot start " + role.join(u' ').toStdString());
    }
    ~Helper() {
        _process.kill();
        _process.waitForFinished();
    }

private:
    QProcess _process;
};

// Where the monitor's window shows in a picture of the screen: the rows and columns where its
// background's colour, which nothing else on this screen has, fills more than a pointer's
// cursor could (the cursor is in the picture, and has a few pixels of that grey).
std::optional<QRect> window_in(const QImage& image) {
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

// The virtual pointer, there for the whole test case (tools/wl_pointer.c): a client sees its
// seat's pointer only once it has bound it, which it does when the pointer comes.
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

QJsonArray swaymsg_json(const QString& type) {
    return QJsonDocument::fromJson(
               testkit::run_ok(QStringLiteral("swaymsg"), {"-r", "-t", type}).toUtf8())
        .array();
}

// Where to press on the monitor's title bar: the ➖, the ❌ and a point of the bar's empty part.
struct Bar {
    QPoint minimise, close, empty;
};

// The bar read from a picture of it (its top left corner at `origin` on the screen), by the
// colours the other suites find it by: the glyphs at the middle of their ink, the empty part
// halfway between the title's last ink and the ➖; nothing until all three are drawn.
std::optional<Bar> read_bar(const QImage& shot, QPoint origin) {
    QPoint minimise_sum, close_sum;
    int minimise_n = 0, close_n = 0, title_end = -1, minimise_start = -1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb pixel = shot.pixel(x, y) & 0xffffff;
            if (pixel == (colors::rgb(colors::TITLE_COLOR) & 0xffffff))
                title_end = std::max(title_end, x);
            if (pixel == (colors::rgb(colors::MIN_COLOR) & 0xffffff)) {
                minimise_sum += QPoint(x, y), ++minimise_n;
                if (minimise_start < 0 || x < minimise_start) minimise_start = x;
            }
            if (pixel == (colors::rgb(colors::CLOSE_COLOR) & 0xffffff))
                close_sum += QPoint(x, y), ++close_n;
        }
    if (!minimise_n || !close_n || title_end < 0 || minimise_start <= title_end + 1)
        return std::nullopt;
    return Bar{origin + minimise_sum / minimise_n, origin + close_sum / close_n,
               origin + QPoint((title_end + minimise_start) / 2, velmaris::BAR_HEIGHT / 2)};
}

// The compositor the suite runs under, chosen once: where the monitor's window shows and where
// to press on it, how the program is asked to take the layer-shell, and the seat's pointer
// and keyboard (the headless seat has neither), there from the object's making on, before the
// program starts, which binds them as they come.
class Compositor {
public:
    static std::unique_ptr<Compositor> of_this_session();
    virtual ~Compositor() = default;

    virtual bool is_sway() const = 0;
    // The program started on the layer-shell, and then it is one (not a toplevel, nor an X11
    // window), as this compositor tells.
    virtual void ask_for_layer_shell(testkit::Program& program) = 0;
    virtual bool is_layer_surface(qint64 pid) = 0;
    // Where the monitor's window shows, if it does.
    virtual std::optional<QRect> shown(qint64 pid) = 0;
    // Where to press on the title bar of the window at `window`, once it is drawn.
    virtual std::optional<Bar> bar(const QRect& window) = 0;
    virtual void press_tab_and_space() = 0;
    // The size of an ordinary window that covers the monitor's corner once it is there, and
    // the check, as the compositor tells, that the monitor at `window` shows above it all the
    // same once it is active.
    virtual QSize cover_size() const = 0;
    virtual void expect_above_the_cover(qint64 pid, const QRect& window) = 0;

    Pointer& pointer() { return *_pointer; }

protected:
    void start_pointer() { _pointer.emplace(); }

private:
    std::optional<Pointer> _pointer;
};

// sway: the screen through grim, the keyboard wtype's, held while it sleeps, and each later
// wtype types through it.
class Sway : public Compositor {
public:
    Sway() {
        if (qEnvironmentVariableIsEmpty("SWAYSOCK")) throw std::runtime_error("not in sway");
        _keyboard.start(QStringLiteral("wtype"), {"-s", "120000"});
        if (!_keyboard.waitForStarted()) throw std::runtime_error("wtype does not start");
        start_pointer();
    }
    ~Sway() override {
        _keyboard.kill();
        _keyboard.waitForFinished();
    }
    bool is_sway() const override { return true; }
    void ask_for_layer_shell(testkit::Program& program) override {
        program.unset_env(QStringLiteral("QT_QPA_PLATFORM"));  // left to choose, it takes it
    }
    bool is_layer_surface(qint64) override { return sway_node(TITLE).isEmpty(); }
    std::optional<QRect> shown(qint64) override { return window_in(screen({})); }
    // Read from the screen, by the colours of the title and the glyphs.
    std::optional<Bar> bar(const QRect& window) override {
        const QRect bar(window.topLeft(), QSize(window.width(), velmaris::BAR_HEIGHT));
        std::optional<Bar> read;
        testkit::wait_until(
            [&] { return (read = read_bar(screen(bar), bar.topLeft())).has_value(); }, 10s);
        return read;
    }
    // What the screen shows in `area` (all of it when empty).
    QImage screen(const QRect& area) {
        QStringList args;
        if (!area.isEmpty())
            args << QStringLiteral("-g")
                 << QStringLiteral("%1,%2 %3x%4")
                        .arg(area.x())
                        .arg(area.y())
                        .arg(area.width())
                        .arg(area.height());
        QProcess grim;
        grim.start(QStringLiteral("grim"), args << QStringLiteral("-"));
        if (!grim.waitForFinished(10000) || grim.exitCode() != 0)
            throw std::runtime_error("grim failed: " + grim.readAllStandardError().toStdString());
        return QImage::fromData(grim.readAllStandardOutput()).convertToFormat(QImage::Format_RGB32);
    }
    void press_tab_and_space() override {
        testkit::run_ok(QStringLiteral("wtype"), {"-k", "Tab", "-k", "space"});
    }
    QSize cover_size() const override { return {700, 500}; }  // floated to the corner below
    void expect_above_the_cover(qint64, const QRect& window) override {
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
                         shot = screen({});
                         return testkit::x::count_color(shot, COVER_COLOR) > 100000;
                     },
                     10s),
                 "the cover window shows, focused");
        QCOMPARE(window_in(shot), window);
        QCOMPARE(shot.pixel(window.right() + 10, window.center().y()) & 0xffffff,
                 COVER_COLOR & 0xffffff);  // the cover is there, beside it
    }

private:
    QProcess _keyboard;
};

// KWin: its own view of its windows, its screenshots (the session's KWin allows them to
// anyone), its fake input for both pointer and keyboard.
class KWin : public Compositor {
public:
    KWin() {
        if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            throw std::runtime_error("not in KWin's session");
        start_pointer();
    }
    bool is_sway() const override { return false; }
    void ask_for_layer_shell(testkit::Program& program) override {
        // Left to choose it goes through XWayland (tst_desktops); Wayland asked for, it is a
        // layer surface.
        program.set_env(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    }
    bool is_layer_surface(qint64 pid) override {
        // Left out of task bars, as KWin leaves layer surfaces, which a toplevel is not.
        testkit::kwin::View kwin;
        return kwin.read() && kwin.window_of(pid).value(QLatin1String("skipTaskbar")).toBool();
    }
    std::optional<QRect> shown(qint64 pid) override {
        testkit::kwin::View kwin;
        if (!kwin.read()) throw std::runtime_error("KWin does not report its windows");
        const QJsonObject mine = kwin.window_of(pid);
        if (mine.isEmpty() || mine.value(QLatin1String("hidden")).toBool()) return std::nullopt;
        return testkit::rect_of(mine);
    }
    // Where theme.h places them: this headless KWin gives no picture of its screen (its
    // screenshot effect does not load there). The ➖ and ❌ at their boxes' middles, the empty
    // part halfway across the least space the title leaves before the ➖.
    std::optional<Bar> bar(const QRect& window) override {
        using namespace velmaris;
        const int y = BAR_HEIGHT / 2;
        const int close_right = window.width() - CLOSE_RIGHT_SPACE;
        const int minimise_right = close_right - CLOSE_WIDTH - GLYPH_GAP;
        const int minimise_left = minimise_right - MINIMIZE_WIDTH;
        return Bar{window.topLeft() + QPoint(minimise_left + MINIMIZE_WIDTH / 2, y),
                   window.topLeft() + QPoint(close_right - CLOSE_WIDTH / 2, y),
                   window.topLeft() + QPoint(minimise_left - TITLE_GLYPH_SPACE / 2, y)};
    }
    void press_tab_and_space() override { pointer()({"key", "15", "key", "57"}); }
    // KWin places it where it likes: covering the whole screen, it covers the monitor's corner
    // too.
    QSize cover_size() const override { return {1280, 800}; }
    void expect_above_the_cover(qint64 pid, const QRect& window) override {
        // KWin activates it; the monitor is drawn above it all the same: in a higher layer,
        // later in the stacking order.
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
        const QJsonObject mine = kwin.window_of(pid);
        QVERIFY2(!mine.isEmpty(), qPrintable(QJsonDocument(kwin.windows).toJson()));
        QCOMPARE(testkit::rect_of(mine), window);
        QVERIFY(testkit::rect_of(theirs).contains(window));
        QVERIFY(mine.value(QLatin1String("layer")).toInt() >
                theirs.value(QLatin1String("layer")).toInt());
        QVERIFY(mine.value(QLatin1String("stacked")).toInt() >
                theirs.value(QLatin1String("stacked")).toInt());
    }
};

std::unique_ptr<Compositor> Compositor::of_this_session() {
    if (qEnvironmentVariable("VELMARIS_DESKTOP") == u"kwin") return std::make_unique<KWin>();
    return std::make_unique<Sway>();
}

qint64 program_pid = 0;  // the monitor's, once started

// The screen's rectangle where the window shows, whole (and at `at`, when given), once it does;
// nothing when it does not within `timeout` (saying where it shows instead).
std::optional<QRect> wait_shown(Compositor& session, std::chrono::milliseconds timeout,
                                std::optional<QPoint> at = std::nullopt) {
    std::optional<QRect> seen;
    if (testkit::wait_until(
            [&] {
                seen = session.shown(program_pid);
                return seen && seen->size() == WINDOW_SIZE && (!at || seen->topLeft() == *at);
            },
            timeout))
        return seen;
    qWarning() << "the window shows at" << seen << "rather than"
               << QRect(at.value_or(QPoint()), WINDOW_SIZE);
    return std::nullopt;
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

// Once hidden (`how`), the tray's Restaurar brings it back at `at`.
void hidden_and_restored(Compositor& session, QPoint at, const char* how) {
    QVERIFY2(testkit::wait_until([&] { return !session.shown(program_pid); }, 10s), how);
    QStringList items;
    QVERIFY(testkit::wait_until(
        [&] { return !(items = testkit::sni::registered_items()).isEmpty(); }, 10s));
    choose_from_tray_menu(items.first(), QStringLiteral("Restaurar"));
    QVERIFY2(wait_shown(session, 10s, at), "Restaurar brings it back where it was");
}

void click(Compositor& session, QPoint at) {
    session.pointer()(move_to(at) + QStringList{"down", "up"});
}

}  // namespace

class LayerShellTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void above_later_windows_hidden_and_restored();
    void dragged_where_the_pointer_goes();
    void kept_clear_of_a_panel_reserving_no_space_itself();
    void shown_again_when_its_output_goes();

private:
    // The monitor, on the layer-shell; where its window shows first, as a layer surface.
    std::optional<QRect> start(Compositor& session, testkit::Program& program);

    QProcess _watcher;
    const testkit::StandInPing _ping;  // answers at once
};

// A StatusNotifierItem tray as a panel gives one (waybar, for one): a watcher and a registered
// host, before the program starts, which looks for them once.
void LayerShellTest::initTestCase() {
    Compositor::of_this_session();  // in the session named, or a loud failure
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
}

void LayerShellTest::cleanupTestCase() {
    _watcher.kill();
    _watcher.waitForFinished();
}

std::optional<QRect> LayerShellTest::start(Compositor& session, testkit::Program& program) {
    program.prepend_path(_ping.folder());
    session.ask_for_layer_shell(program);
    program.start();
    program_pid = program.process().processId();
    const auto first = wait_shown(session, 20s);
    if (!first || !session.is_layer_surface(program_pid)) return std::nullopt;
    return first;
}

void LayerShellTest::above_later_windows_hidden_and_restored() {
    const auto session = Compositor::of_this_session();
    testkit::Program program(CONFIG);
    const auto first = start(*session, program);
    QVERIFY2(first, "the window shows, whole, a layer surface");
    // An ordinary window opened after it, over it, and activated: the monitor stays above it.
    const QSize cover_size = session->cover_size();
    const Helper cover({QStringLiteral("--cover"), QString::number(cover_size.width()),
                        QString::number(cover_size.height())});
    session->expect_above_the_cover(program_pid, *first);
    if (QTest::currentTestFailed()) return;

    // ➖ hides it to the tray, Restaurar brings it back where it was, above the cover still.
    auto bar = session->bar(*first);
    QVERIFY2(bar, "the title, ➖ and ❌ drawn on the bar");
    click(*session, bar->minimise);
    hidden_and_restored(*session, first->topLeft(), "➖ hides it");
    if (QTest::currentTestFailed()) return;

    // A click on the bar gives it the keyboard: Tab goes to ➖, Space presses it.
    QVERIFY(bar = session->bar(*first));
    click(*session, bar->empty);
    session->press_tab_and_space();
    hidden_and_restored(*session, first->topLeft(), "Tab and Space hide it");
    if (QTest::currentTestFailed()) return;

    // ❌, by the pointer: the program ends.
    QVERIFY(bar = session->bar(*first));
    click(*session, bar->close);
    program.expect_clean_exit(20s);
}

// Dragged by the bar's empty part, in even steps sent as fast as they go: the window ends where
// the pointer took it, no further and no nearer, and comes back from the tray there.
void LayerShellTest::dragged_where_the_pointer_goes() {
    const auto session = Compositor::of_this_session();
    Pointer& pointer = session->pointer();
    testkit::Program program(CONFIG);
    const auto first = start(*session, program);
    QVERIFY2(first, "the window shows, whole, a layer surface");
    const auto bar = session->bar(*first);
    QVERIFY2(bar, "the title, ➖ and ❌ drawn on the bar");
    const QPoint grab = bar->empty, by(230, 170);
    // Halfway, the button still down, it is there already: each move shows at once, not at
    // the next frame something else asks for, nor at the release; and the pause there, as a
    // hand makes, leaves the rest of the drag to go on from where it is.
    const QPoint halfway = grab + by / 2;
    pointer(move_to(grab) + QStringList{"down", "glide"} + move_to(halfway).mid(1) +
            QStringList{"20"});
    QVERIFY2(wait_shown(*session, 10s, first->topLeft() + by / 2),
             "halfway, the button still down, the window is there already");
    pointer(QStringList{"glide"} + move_to(grab + by).mid(1) + QStringList{"20", "up"});
    const auto dragged = wait_shown(*session, 10s, first->topLeft() + by);
    QVERIFY2(dragged, "the window ends where the pointer took it");

    const auto moved_bar = session->bar(*dragged);
    QVERIFY(moved_bar);
    click(*session, moved_bar->minimise);
    hidden_and_restored(*session, dragged->topLeft(), "➖ hides it");
}

// Another layer surface in the same layer, a panel across the top that reserves its height:
// the monitor is kept clear of it, and reserves no space itself, so that ordinary windows keep
// the rest of the screen (sway's workspace is the screen less the panel alone).
void LayerShellTest::kept_clear_of_a_panel_reserving_no_space_itself() {
    const auto session = Compositor::of_this_session();
    if (!session->is_sway()) QSKIP("sway's workspaces tell the space kept for windows");
    const auto workspace = [] {
        const QJsonArray spaces = swaymsg_json(QStringLiteral("get_workspaces"));
        return spaces.isEmpty()
                   ? QRect()
                   : testkit::rect_of(
                         spaces.first().toObject().value(QLatin1String("rect")).toObject());
    };
    const QRect whole = workspace();
    const Helper panel({"--panel"});
    QVERIFY2(
        testkit::wait_until([&] { return workspace().top() == whole.top() + PANEL_HEIGHT; }, 10s),
        "the panel reserves its height");
    testkit::Program program(CONFIG);
    const auto first = start(*session, program);
    QVERIFY2(first, "the window shows, whole, a layer surface");
    QVERIFY2(first->top() >= whole.top() + PANEL_HEIGHT,
             qPrintable(QStringLiteral("the window shows at %1,%2, over the panel")
                            .arg(first->x())
                            .arg(first->y())));
    QCOMPARE(workspace(), whole.adjusted(0, PANEL_HEIGHT, 0, 0));
    const auto bar = session->bar(*first);
    QVERIFY(bar);
    click(*session, bar->close);
    program.expect_clean_exit(20s);
}

// Its screen comes and goes: another output added leaves the window where it shows; its own
// output taken away, unplugged or disabled (a laptop's lid shut beside a monitor), the window
// shows again, whole, on the one left, and the program goes on; and so it does on an output
// that comes after the last one went. sway's outputs made for this; the newest stays the
// session's one output afterwards (sway 1.10 shows nothing to grim on an output disabled and
// enabled again).
void LayerShellTest::shown_again_when_its_output_goes() {
    const auto session = Compositor::of_this_session();
    if (!session->is_sway()) QSKIP("outputs made and taken away through swaymsg");
    const auto outputs = [](bool active_only) {
        QStringList names;
        for (const QJsonValue& value : swaymsg_json(QStringLiteral("get_outputs"))) {
            const QJsonObject output = value.toObject();
            if (!active_only || output.value(QLatin1String("active")).toBool())
                names << output.value(QLatin1String("name")).toString();
        }
        return names;
    };
    const auto newest_alone = qScopeGuard([&] {
        const QStringList names = outputs(false);
        for (const QString& name : names.mid(0, names.size() - 1))
            testkit::run(QStringLiteral("swaymsg"), {"output", name, "unplug"});
    });
    testkit::Program program(CONFIG);
    auto shown = start(*session, program);
    QVERIFY2(shown, "the window shows, whole, a layer surface");
    for (const char* how : {"unplug", "disable"}) {
        const QStringList before = outputs(true);
        QCOMPARE(before.size(), 1);
        testkit::run_ok(QStringLiteral("swaymsg"), {"create_output"});
        QCOMPARE(outputs(true).size(), 2);
        QVERIFY2(wait_shown(*session, 20s, shown->topLeft()),
                 "where it was, once an output is added");
        testkit::run_ok(QStringLiteral("swaymsg"), {"output", before.first(), how});
        shown = wait_shown(*session, 20s);
        QVERIFY2(shown, qPrintable(QStringLiteral("shown again after its output's %1").arg(how)));
        QCOMPARE(program.process().state(), QProcess::Running);
    }
    const QStringList last = outputs(true);
    QCOMPARE(last.size(), 1);
    testkit::run_ok(QStringLiteral("swaymsg"), {"output", last.first(), "disable"});
    QCOMPARE(outputs(true).size(), 0);
    testkit::run_ok(QStringLiteral("swaymsg"), {"create_output"});
    QVERIFY2(wait_shown(*session, 20s), "shown again on an output that came after the last went");
    QCOMPARE(program.process().state(), QProcess::Running);
    // Ended cleanly; it has said what Qt says while no output is there ("creating placeholder
    // screen").
    ::kill(static_cast<pid_t>(program_pid), SIGTERM);
    QVERIFY(program.wait_finished(20s));
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.process().exitCode(), 0);
}

int main(int argc, char** argv) {
    if (argc > 3 && qstrcmp(argv[1], "--cover") == 0) return run_cover(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--panel") == 0) return run_panel(argc, argv);
    QCoreApplication app(argc, argv);
    LayerShellTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_layer_shell.moc"
