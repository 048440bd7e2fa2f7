// Hiding to the tray, under a real X server with a real tray host (trayer): the icon, its menu,
// restoring the window where it was, and leaving from the menu.
#include "icon/app_image.h"
#include "identity/identity.h"
#include "tray/tray.h"
#include "window/overlay.h"

#include "colors.h"
#include "program.h"
#include "stand_in_ping.h"
#include "trays.h"
#include "x11.h"

#include <QDir>
#include <QMenu>
#include <QPixmapCache>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <optional>

#include <malloc.h>

// Qt's hooks for tools that follow objects (debuggers' Qt helpers): slot 3 is called for each
// QObject made, slot 4 for each destroyed, and slot 1 says how many slots there are.
extern quintptr Q_CORE_EXPORT qtHookData[];

using namespace std::chrono_literals;
namespace x = testkit::x;
namespace colors = testkit::colors;

namespace {

const QString TITLE = QStringLiteral("Bandeja");
// Bounds on what takes moments, generous: a busy machine may take seconds over it, a fault
// never gets there.
constexpr auto SHOWS_WITHIN = 20s;  // the window once started, a probe's result
constexpr auto ENDS_WITHIN = 20s;   // the program, once asked to end

using testkit::screen::choose_from_menu;
using testkit::screen::MenuItem;

}  // namespace

class TrayTest : public QObject {
    Q_OBJECT
private slots:
    void tray_image();
    void small_sizes_keep_the_letter_data();
    void small_sizes_keep_the_letter();
    void icon_reads_in_a_16_px_tray();
    void no_tray_host_keeps_the_window();
    void hide_restore_and_leave();
    void tray_host_goes_away_while_hidden();
    void statuses_change_while_hidden();
    void rounds_of_hiding_pile_nothing_up();
    void cleanupTestCase() { stop_tray_host(); }

private:
    void start_tray_host();
    void stop_tray_host() { _tray_host.reset(); }  // killed, as a panel that crashes
    std::optional<testkit::TrayHost> _tray_host;
    QRect _panel;
};

void TrayTest::tray_image() {
    const QImage image = velmaris::draw_app_image(64, false);
    QCOMPARE(image.size(), QSize(64, 64));
    QVERIFY(image.hasAlphaChannel());
    for (const QPoint p :
         {QPoint(0, 0), QPoint(63, 63), QPoint(2, 32), QPoint(62, 32), QPoint(8, 8)})
        QCOMPARE(qAlpha(image.pixel(p)), 0);  // outside the disc
    for (const QPoint p :
         {QPoint(32, 5), QPoint(32, 58), QPoint(5, 32), QPoint(58, 32), QPoint(45, 45)})
        QCOMPARE(image.pixelColor(p), velmaris::ICON_TEAL);
    // The black "V" starts at (18, 16): its ink lies right of and below that point.
    QRect ink;
    for (int y = 0; y < 64; ++y)
        for (int x0 = 0; x0 < 64; ++x0)
            if (image.pixelColor(x0, y) == QColor(0, 0, 0, 255)) ink |= QRect(x0, y, 1, 1);
    QVERIFY(!ink.isNull());
    QVERIFY2(ink.left() >= 18 && ink.top() >= 16 && ink.left() < 24 && ink.top() < 26,
             qPrintable(QStringLiteral("ink at %1,%2").arg(ink.left()).arg(ink.top())));
}

namespace {

// Pixels dark enough to be the "V".
int dark_pixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x0 = 0; x0 < image.width(); ++x0) {
            const QColor c = image.pixelColor(x0, y);
            count += c.alpha() > 0xc0 && c.red() < 0x40 && c.green() < 0x40 && c.blue() < 0x40;
        }
    return count;
}

}  // namespace

// The sizes trays draw the icon at are drawn for their size: the disc, and the "V" across its
// middle still a letter, two pixels wide at the least.
void TrayTest::small_sizes_keep_the_letter_data() {
    QTest::addColumn<int>("size");
    for (const int size : velmaris::identity::SMALL_ICON_SIZES)
        QTest::addRow("%d px", size) << size;
}

void TrayTest::small_sizes_keep_the_letter() {
    QFETCH(int, size);
    const QIcon icon = velmaris::draw_app_icon();
    QVERIFY2(icon.availableSizes().contains(QSize(size, size)), "an image of its own");
    const QImage image = icon.pixmap(size).toImage();
    QCOMPARE(image.size(), QSize(size, size));
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QVERIFY(testkit::x::is_program_icon(image));  // the teal disc
    // Both arms of the "V", and its point below the middle.
    QVERIFY(dark_pixels(image) >= size * 3 / 2);
    const int middle = size / 2;
    QVERIFY(dark_pixels(image.copy(0, 0, middle, size)) > size / 2);
    QVERIFY(dark_pixels(image.copy(middle, 0, size - middle, size)) > size / 2);
    QVERIFY(dark_pixels(image.copy(0, size * 3 / 5, size, size * 2 / 5)) > 0);
}

// Seen as a tray shows it: a panel whose icons are 16 px high (as Windows at 100 % and many
// Linux panels draw them) shows the letter, not one dark pixel on a teal disc.
void TrayTest::icon_reads_in_a_16_px_tray() {
    const testkit::TrayHost host(testkit::TrayHost::Side::Left, 18);  // icons 16 px high
    testkit::Program program(R"({"titulo":"Bandeja"})");
    program.start();
    const auto window = program.window(TITLE, SHOWS_WITHIN);
    QVERIFY(window);
    testkit::screen::click_glyph(window->geometry, colors::MIN_COLOR);
    QTRY_VERIFY(!x::is_viewable(window->id));
    QList<x::Window> icons;
    QTRY_COMPARE((icons = testkit::screen::program_windows(host.panel())).size(), 1);
    QCOMPARE(icons[0].geometry.height(), 16);
    QImage shown;
    QTRY_VERIFY2(dark_pixels(shown = x::grab(icons[0].geometry)) >= 10,
                 qPrintable(QStringLiteral("%1 dark pixels").arg(dark_pixels(shown))));
}

void TrayTest::no_tray_host_keeps_the_window() {
    testkit::Program program(R"({"titulo":"Bandeja"})");
    program.start();
    const auto window = program.window(TITLE, SHOWS_WITHIN);
    QVERIFY(window);
    testkit::screen::click_glyph(window->geometry, colors::MIN_COLOR);
    // Once the window has followed a drag after the press, the program has handled the press.
    testkit::screen::drag(*window, QPoint(100, 80));
    QVERIFY2(x::is_viewable(window->id), "nothing could bring a hidden window back");
}

void TrayTest::start_tray_host() {
    _tray_host.emplace(testkit::TrayHost::Side::Right);
    _panel = _tray_host->panel();
}

void TrayTest::hide_restore_and_leave() {
    start_tray_host();
    // A stand-in ping whose host answers while the file "up" exists.
    const testkit::StandInPing stand_in(
        QStringLiteral("if [ -e \"$folder/up\" ]; then reply 1.5; else no_reply; touch "
                       "\"$folder/down-seen\"; fi"));
    const QString up = stand_in.file(QStringLiteral("up"));
    const QString down_seen = stand_in.file(QStringLiteral("down-seen"));
    QFile(up).open(QIODevice::WriteOnly);
    testkit::Program program(
        R"({"titulo":"Bandeja","intervalo_ping":1,"hosts":[{"name":"a","ip":"127.0.0.1"}]})");
    program.prepend_path(stand_in.folder());
    program.start();
    const auto window = program.window(TITLE, SHOWS_WITHIN);
    QVERIFY(window);
    QTRY_VERIFY(x::count_color(x::grab(window->geometry), colors::rgb(colors::OK_COLOR)) > 10);
    // Away from where it started (the screen's corner without a window manager), by hand.
    const QRect body = testkit::screen::drag(*window, QPoint(360, 250));

    // Minimise: the window goes, an icon comes.
    const auto minimise = testkit::screen::glyph_on_bar(body, colors::MIN_COLOR);
    QVERIFY(minimise);
    x::click(*minimise);
    QTRY_VERIFY(!x::is_viewable(window->id));
    QTRY_COMPARE(testkit::screen::program_windows(_panel).size(), 1);
    const x::Window icon = testkit::screen::program_windows(_panel).first();
    QCOMPARE(testkit::run("xprop", {"-id", icon.id, "WM_CLASS"}).contains("\"velmaris_monitor\""),
             true);

    // While hidden the host stops answering; polling goes on.
    QFile::remove(up);
    QVERIFY(testkit::wait_until([&] { return QFile::exists(down_seen); }, SHOWS_WITHIN));

    // Right click opens the menu; its first item restores the window where it was dragged.
    choose_from_menu(icon, MenuItem::Restaurar);
    if (QTest::currentTestFailed()) return;
    QTRY_VERIFY(x::is_viewable(window->id));
    QCOMPARE(x::geometry(window->id).value_or(QRect()), body);
    QTRY_COMPARE(testkit::screen::program_windows(_panel).size(), 0);
    QTRY_VERIFY(x::count_color(x::grab(body), colors::rgb(colors::FAIL_COLOR)) >
                10);  // the latest status
    QCOMPARE(x::count_color(x::grab(body), colors::rgb(colors::OK_COLOR)), 0);

    // Minimise again: one fresh icon; "Salir" from its menu ends the program.
    x::click(*minimise);
    QTRY_VERIFY(!x::is_viewable(window->id));
    QTRY_COMPARE(testkit::screen::program_windows(_panel).size(), 1);
    choose_from_menu(testkit::screen::program_windows(_panel).first(), MenuItem::Salir);
    if (QTest::currentTestFailed()) return;
    program.expect_clean_exit(ENDS_WITHIN);
    QTRY_VERIFY(testkit::screen::program_windows(_panel).isEmpty());
}

// A panel that crashes while the window hides behind its icon: the window comes back where it
// was dragged, since nothing else could bring it back; with a tray host again, minimise hides
// it anew.
void TrayTest::tray_host_goes_away_while_hidden() {
    start_tray_host();  // a host of its own, whatever an earlier case left
    const testkit::StandInPing stand_in;
    testkit::Program program(R"({"titulo":"Bandeja","hosts":[{"name":"a","ip":"127.0.0.1"}]})");
    program.prepend_path(stand_in.folder());
    program.start();
    const auto window = program.window(TITLE, SHOWS_WITHIN);
    QVERIFY(window);
    const QRect body = testkit::screen::drag(*window, QPoint(360, 250));
    const auto minimise = testkit::screen::drawn_glyph(body, colors::MIN_COLOR);
    QVERIFY(minimise);
    x::click(*minimise);
    QTRY_VERIFY(!x::is_viewable(window->id));
    QTRY_COMPARE(testkit::screen::program_windows(_panel).size(), 1);

    stop_tray_host();
    QTRY_VERIFY_WITH_TIMEOUT(x::is_viewable(window->id), 20000);
    QCOMPARE(x::geometry(window->id).value_or(QRect()), body);
    const QRect screen(0, 0, 1280, 1024);
    QTRY_COMPARE(testkit::screen::program_windows(screen).size(), 1);  // the window, no icon

    // The pointer comes to the glyph as a user's does: the press that hid the window had its
    // release land elsewhere, and only a motion over the window tells Qt the button is up.
    start_tray_host();
    x::mouse_move(body.center());
    x::click(*minimise);
    QTRY_VERIFY(!x::is_viewable(window->id));
    QTRY_COMPARE(testkit::screen::program_windows(_panel).size(), 1);
}

// Polling goes on behind the tray icon and the hidden rows follow it: the host stops answering
// while the window is hidden, then every later probe hangs, so that nothing new comes after
// Restaurar; the restored row shows the failure it learned while hidden.
void TrayTest::statuses_change_while_hidden() {
    start_tray_host();
    const testkit::StandInPing stand_in(QStringLiteral(
        "if [ -e \"$folder/up\" ]; then reply 1.5; "
        "elif [ ! -e \"$folder/down-seen\" ]; then no_reply; touch \"$folder/down-seen\"; "
        "else touch \"$folder/hanging\"; hang; fi"));
    const QString up = stand_in.file(QStringLiteral("up"));
    const QString down_seen = stand_in.file(QStringLiteral("down-seen"));
    const QString hanging = stand_in.file(QStringLiteral("hanging"));
    QFile(up).open(QIODevice::WriteOnly);
    testkit::Program program(
        R"({"titulo":"Bandeja","intervalo_ping":1,"hosts":[{"name":"a","ip":"127.0.0.1"}]})");
    program.prepend_path(stand_in.folder());
    program.start();
    const auto window = program.window(TITLE, SHOWS_WITHIN);
    QVERIFY(window);
    const QRect body = window->geometry;
    QTRY_VERIFY(x::count_color(x::grab(body), colors::rgb(colors::OK_COLOR)) > 10);
    const auto minimise = testkit::screen::drawn_glyph(body, colors::MIN_COLOR);
    QVERIFY(minimise);
    x::click(*minimise);
    QTRY_VERIFY(!x::is_viewable(window->id));
    QTRY_COMPARE(testkit::screen::program_windows(_panel).size(), 1);
    const x::Window icon = testkit::screen::program_windows(_panel).first();

    // The failing probe ran while hidden, and the next one started a pass later: its result
    // reached the hidden row by then.
    QFile::remove(up);
    QVERIFY(testkit::wait_until([&] { return QFile::exists(hanging); }, SHOWS_WITHIN));
    QVERIFY(QFile::exists(down_seen));

    choose_from_menu(icon, MenuItem::Restaurar);
    if (QTest::currentTestFailed()) return;
    QTRY_VERIFY(x::is_viewable(window->id));
    QTRY_VERIFY(x::count_color(x::grab(body), colors::rgb(colors::FAIL_COLOR)) > 10);
    QCOMPARE(x::count_color(x::grab(body), colors::rgb(colors::OK_COLOR)), 0);
    x::mouse_move(body.center());
    testkit::screen::click_glyph(body, colors::CLOSE_COLOR);
    program.expect_clean_exit(ENDS_WITHIN);
}

namespace {

std::atomic<qint64> live_objects{0};

void object_made(QObject*) {
    ++live_objects;
}
void object_destroyed(QObject*) {
    --live_objects;
}

// What this process holds now: objects, open files, threads, bytes allocated.
struct Held {
    qint64 objects = 0, files = 0, threads = 0, bytes = 0;
};

// Qt's painter spreads its fills over a thread pool (drawing the icon, the window), and each of
// a pool's threads (two objects, an eventfd) waits 30 s for more work before it ends. On a busy
// machine a fill comes while the threads there are still busy, and the pool starts more, up to
// one a core: no pile-up, but a count of that moment. With them ended (a pool starts them anew
// on need) what is left is what the rounds kept. Qt 6.4 paints through its global pool, whose
// threads are ended here (a task that never ends fails the wait); Qt 6.8 through a pool of its
// own, out of reach, whose threads end by themselves once idle for those 30 s. Either way a
// thread's end is waited for until the kernel is done with it too (Qt's threads are detached:
// their wait ends a moment before they do).
std::optional<Held> held_now() {
    // Deferred deletions first (an icon removed goes so), then whatever they set off.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    QPixmapCache::clear();  // Qt's own, bounded: each new icon's pixmaps go into it
    if (!QThreadPool::globalInstance()->waitForDone(10000)) {
        qWarning("Qt's thread pool had not finished its work after 10 s");
        return std::nullopt;
    }
    const QString pooled = QStringLiteral("Thread (pooled)");  // what Qt names them
    if (!testkit::wait_until([&] { return !testkit::thread_names().contains(pooled); }, 45s)) {
        qWarning("Qt's pooled threads were still there after 45 s");
        return std::nullopt;
    }
    const testkit::ProcessFigures figures = testkit::process_figures();
    Held held;
    held.objects = live_objects;
    held.files = figures.open_files;
    held.threads = figures.threads;
    held.bytes = static_cast<qint64>(mallinfo2().uordblks);
    return held;
}

Held grown(const Held& from, const Held& to) {
    return {to.objects - from.objects, to.files - from.files, to.threads - from.threads,
            to.bytes - from.bytes};
}

}  // namespace

// Many rounds of ➖ and "Restaurar" pile nothing up: the window and the tray as the program
// makes them, in this process, where every QObject (timers, actions, widgets, icons, watches)
// is counted as it is made and destroyed. Qt makes some things on first need (threads, caches),
// so the growth over many rounds is held against that over a few, after rounds to warm up: a
// leak grows with the rounds, that noise does not. Memory is held in plain builds only
// (sanitizers keep freed memory back).
void TrayTest::rounds_of_hiding_pile_nothing_up() {
    if (qtHookData[1] <= 4) QSKIP("this Qt has no object hooks");
    start_tray_host();
    qtHookData[3] = reinterpret_cast<quintptr>(&object_made);
    qtHookData[4] = reinterpret_cast<quintptr>(&object_destroyed);
    const auto unhook = qScopeGuard([] { qtHookData[3] = qtHookData[4] = 0; });

    velmaris::Overlay window(TITLE, {{QStringLiteral("a"), QStringLiteral("127.0.0.1")}});
    velmaris::Tray tray(&window, TITLE);
    connect(&window, &velmaris::Overlay::minimize_requested, &tray,
            &velmaris::Tray::minimize_to_tray);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The icon is a window of its own while shown; the menu is the tray's one menu.
    const auto icon_shown = [&window] {
        const QWidgetList shown = QApplication::topLevelWidgets();
        return std::any_of(shown.cbegin(), shown.cend(), [&window](const QWidget* w) {
            return w != &window && w->isVisible() && !qobject_cast<const QMenu*>(w);
        });
    };
    const auto round = [&] {
        emit window.btn_min()->pressed();  // ➖
        QTRY_VERIFY(!window.isVisible());
        QTRY_VERIFY(icon_shown());
        QMenu* menu = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w)) menu = m;
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 2);
        menu->actions().first()->trigger();  // "Restaurar"
        QTRY_VERIFY(window.isVisible());
        QTRY_VERIFY(!icon_shown());
    };
    const auto rounds = [&](int count) {
        for (int i = 0; i < count && !QTest::currentTestFailed(); ++i) round();
        return held_now();
    };
    // A round takes a few milliseconds.
    const std::optional<Held> warm = rounds(100);
    const std::optional<Held> few = rounds(25);
    const std::optional<Held> many = rounds(250);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(warm && few && many, "nothing left to count while Qt's thread pool works on");
    const Held over_few = grown(*warm, *few), over_many = grown(*few, *many);
    const QString growth =
        QStringLiteral(
            "over 25 rounds and over 250 more: %1 and %2 objects, %3 and %4 files, "
            "%5 and %6 threads, %7 and %8 bytes")
            .arg(over_few.objects)
            .arg(over_many.objects)
            .arg(over_few.files)
            .arg(over_many.files)
            .arg(over_few.threads)
            .arg(over_many.threads)
            .arg(over_few.bytes)
            .arg(over_many.bytes);
    qInfo("%s", qPrintable(growth));
    // One thing more a round is 250 more; what Qt starts on need, a few at most, once.
    const auto at_most = [](qint64 few_rounds, qint64 slack) {
        return std::max<qint64>(few_rounds, 0) + slack;
    };
    QVERIFY2(over_many.objects <= at_most(over_few.objects, 3), qPrintable(growth));
    QVERIFY2(over_many.files <= at_most(over_few.files, 3), qPrintable(growth));
    QVERIFY2(over_many.threads <= at_most(over_few.threads, 3), qPrintable(growth));
    // A kilobyte a round at most (about 400 bytes are seen here, a leak of Qt's or a table
    // still growing): an icon kept, with its pixmaps, is far more.
    if (testkit::TIMING_CHECKED) QVERIFY2(over_many.bytes <= 250 * 1024, qPrintable(growth));
}

QTEST_MAIN(TrayTest)
#include "tst_tray.moc"
