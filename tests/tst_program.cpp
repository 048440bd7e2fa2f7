// The monitor as a user starts it, under a real X server with a window manager: the window
// itself, staying on top, the presses that do not drag it, and the way out (the warnings before
// the window: tst_hostile).
#include "colors.h"
#include "program.h"
#include "stand_in_ping.h"
#include "trays.h"
#include "x11.h"

#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QWidget>
#include <QtTest>

#include <signal.h>
#include <unistd.h>

#include <stdexcept>

using namespace std::chrono_literals;
namespace x = testkit::x;
namespace colors = testkit::colors;

namespace {

const QString TITLE = QStringLiteral("Monitor de Red - VELMARIS");
// Bounds on what takes moments, generous: a busy machine may take seconds over it, a fault
// never gets there.
constexpr auto SHOWS_WITHIN = 20s;  // the window, once started
constexpr auto ENDS_WITHIN = 20s;   // the program, once asked to end

// A small file's text, trimmed; empty where it is not (yet) there.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

}  // namespace

class ProgramTest : public QObject {
    Q_OBJECT
private slots:
    void no_config_empty_window_and_close();
    void exit_is_immediate_while_a_probe_runs_data();
    void exit_is_immediate_while_a_probe_runs();
    void a_signal_ignored_at_the_start_stays_ignored_data();
    void a_signal_ignored_at_the_start_stays_ignored();
    void the_end_spares_whoever_took_a_former_pings_pid();
    void passes_are_intervalo_ping_apart();
    void idle_between_passes_uses_next_to_no_cpu();
    void stays_on_top();
    void presses_that_do_not_drag_data();
    void presses_that_do_not_drag();
    void window_manager_close_ends_the_program_data();
    void window_manager_close_ends_the_program();
    void no_display_one_line();
    void platform_that_cannot_start_says_why();
    void window_icon_and_class_match_the_desktop_entry();
};

void ProgramTest::no_config_empty_window_and_close() {
    testkit::Program program({}, false);
    program.start();
    const auto window = program.window(TITLE, SHOWS_WITHIN);
    QVERIFY(window);
    QCOMPARE(window->geometry.size(), QSize(440, 56));
    QVERIFY2(!x::find(QStringLiteral("inválido|Límite"), program.process().processId()),
             "no warning");

    const auto close = testkit::screen::drawn_glyph(window->geometry, colors::CLOSE_COLOR);
    QVERIFY(close);
    QElapsedTimer clock;
    clock.start();
    x::click(*close);
    program.expect_clean_exit(ENDS_WITHIN);
    qInfo("exit took %lld ms after the press", clock.elapsed());
}

// ❌, the tray's "Salir" and a signal to end (SIGTERM at a log-out or from kill, SIGHUP, SIGINT)
// end the program at once while a probe runs, with status 0, and the ping it runs ends with it:
// a stand-in that hangs for far longer than the test (as a ping stuck resolving a name does)
// and notes its pid; the kit's stand-in outlives whatever started it only if it is left alone.
void ProgramTest::exit_is_immediate_while_a_probe_runs_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("close glyph") << QStringLiteral("close");
    QTest::newRow("Salir in the tray") << QStringLiteral("salir");
    QTest::newRow("SIGTERM") << QStringLiteral("SIGTERM");
    QTest::newRow("SIGHUP") << QStringLiteral("SIGHUP");
    QTest::newRow("SIGINT") << QStringLiteral("SIGINT");
}

void ProgramTest::exit_is_immediate_while_a_probe_runs() {
    QFETCH(QString, how);
    std::optional<testkit::TrayHost> tray_host;
    if (how == u"salir") tray_host.emplace(testkit::TrayHost::Side::Right);
    testkit::StandInPing stand_in;
    const QString pid_file = stand_in.file(QStringLiteral("ping-pid"));
    stand_in.write(QStringLiteral("echo $$ >'%1.new'; mv '%1.new' '%1'; hang").arg(pid_file));
    testkit::Program program(R"({"hosts":[{"name":"lento","ip":"127.0.0.1"}]})");
    program.prepend_path(stand_in.folder());
    program.start();
    const auto window = program.window(TITLE, SHOWS_WITHIN);
    QVERIFY(window);
    QCOMPARE(window->geometry.size(), QSize(440, 86));
    qint64 ping = 0;
    QVERIFY(testkit::wait_until(
        [&] {
            ping = contents(pid_file).toLongLong();
            return ping > 0;
        },
        SHOWS_WITHIN));
    // A failing run leaves no sleep behind; seen running, so that its end is the program's doing.
    const auto end_left_over = qScopeGuard([ping] {
        if (testkit::is_running(ping)) ::kill(static_cast<pid_t>(ping), SIGKILL);
    });
    QVERIFY(testkit::is_running(ping));

    QElapsedTimer clock;
    if (how == u"salir") {
        testkit::screen::click_glyph(window->geometry, colors::MIN_COLOR);
        QTRY_VERIFY(!x::is_viewable(window->id));
        const QRect panel = tray_host->panel();
        QTRY_COMPARE(testkit::screen::program_windows(panel).size(), 1);
        const x::Window icon = testkit::screen::program_windows(panel).first();
        const x::Window menu = testkit::screen::open_tray_menu(icon);
        clock.start();
        x::click(testkit::screen::tray_menu_item(menu, testkit::screen::MenuItem::Salir));
    } else if (how == u"close") {
        const auto close = testkit::screen::drawn_glyph(window->geometry, colors::CLOSE_COLOR);
        QVERIFY(close);
        clock.start();
        x::click(*close);
    } else {
        const int signal_number = how == u"SIGTERM" ? SIGTERM : how == u"SIGHUP" ? SIGHUP : SIGINT;
        clock.start();
        ::kill(static_cast<pid_t>(program.process().processId()), signal_number);
    }
    program.expect_clean_exit(ENDS_WITHIN);
    const qint64 took = clock.elapsed();
    qInfo("exit with a probe in flight took %lld ms", took);
    if (testkit::TIMING_CHECKED)
        QVERIFY2(took < 2000, "the running probe does not hold the exit back");
    QVERIFY2(testkit::wait_until([ping] { return !testkit::is_running(ping); }, 10s),
             "the running ping ends with the program");
}

// A signal ignored when the program was started stays ignored: `nohup velmaris-monitor &`
// outlives the terminal it was started from, and a launcher that ignores Ctrl+C for what it
// starts means it. Only ❌ and the others end it then, cleanly.
void ProgramTest::a_signal_ignored_at_the_start_stays_ignored_data() {
    QTest::addColumn<QString>("launcher");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("signal_number");
    QTest::newRow("SIGHUP under nohup") << QStringLiteral("nohup") << QStringList() << SIGHUP;
    QTest::newRow("SIGINT ignored by its launcher")
        << QStringLiteral("env") << QStringList{QStringLiteral("--ignore-signal=INT")} << SIGINT;
}

void ProgramTest::a_signal_ignored_at_the_start_stays_ignored() {
    QFETCH(QString, launcher);
    QFETCH(QStringList, arguments);
    QFETCH(int, signal_number);
    testkit::Program program({}, false);
    program.run_through(launcher, arguments);  // each execs the program: the pid stays
    program.start();
    const auto window = program.window(TITLE, SHOWS_WITHIN);
    QVERIFY(window);
    ::kill(static_cast<pid_t>(program.process().processId()), signal_number);
    // A request to end would be read at the event loop's next pass; a drag that the window
    // follows takes many passes after it. Should the window be gone the drag fails loudly, and
    // whether the program has ended says why.
    QRect moved;
    try {
        moved = testkit::screen::drag(*window, QPoint(100, 80));
    } catch (const std::runtime_error&) {
        if (program.wait_finished(ENDS_WITHIN))
            QFAIL("the program ended on a signal that was ignored when it started");
        throw;
    }
    testkit::screen::click_glyph(moved, colors::CLOSE_COLOR);
    program.expect_clean_exit(ENDS_WITHIN);
}

// A ping that has ended and been reaped is no longer the program's: the kernel may hand its
// pid to any process started later, which the program's end must leave alone. In a pid
// namespace of the test's own, where the next pid can be chosen (ns_last_pid), a process takes
// the pid of the program's one ping, which answered; then the program is ended.
void ProgramTest::the_end_spares_whoever_took_a_former_pings_pid() {
    // As root the namespace is made directly, as anyone else inside a user namespace.
    const bool root = ::geteuid() == 0;
    const QStringList user_ns = root ? QStringList() : QStringList{"--user", "--map-root-user"};
    // With a /proc of its own: LeakSanitizer, which reads the program's threads there, finds
    // none of them through the machine's /proc and reports what they hold as leaked.
    const QStringList pid_ns = user_ns + QStringList{"--pid", "--fork", "--mount-proc"};
    if (QProcess::execute(QStringLiteral("unshare"), pid_ns + QStringList{"true"}) != 0)
        QSKIP("no pid namespace of the test's own here (unshare --pid failed)");
    // The pid the program started is the stand-in's watch (timeout), its body's parent.
    const testkit::StandInPing stand_in(QStringLiteral("echo $PPID >>\"$folder/pings\"; reply"));
    const QString pings = stand_in.file(QStringLiteral("pings"));
    testkit::Program program(R"({"intervalo_ping":60,"hosts":[{"name":"a","ip":"127.0.0.1"}]})");
    program.prepend_path(stand_in.folder());
    // The namespace's first process (its init) starts the program and, once it has ended,
    // notes its status and stays until the test is done looking (the namespace's processes end
    // with its init).
    const QString dir = program.folder();
    program.run_through(
        QStringLiteral("unshare"),
        pid_ns + QStringList{"--kill-child", "sh", "-c",
                             "\"$1\" & wait $!; echo $? >ended.new; mv ended.new ended; "
                             "for _ in $(seq 600); do [ -e done ] && break; sleep 0.05; done",
                             "init"});
    program.start();
    const qint64 init = testkit::first_child(program.process().processId(), 10s);
    QVERIFY2(init > 0, "the namespace's init");
    const qint64 monitor = testkit::first_child(init, 10s);
    QVERIFY2(monitor > 0, "the program inside the namespace");
    std::optional<x::Window> window;
    QVERIFY(testkit::wait_until(
        [&] { return (window = x::find(QStringLiteral("^%1$").arg(TITLE))).has_value(); }, 10s));
    // Its answer shown: the probe is over, its ping reaped.
    QTRY_COMPARE_WITH_TIMEOUT(testkit::screen::status_rows(window->geometry), 1, 10000);
    const qint64 ping = contents(pings).toLongLong();
    QVERIFY(ping > 1);

    // The taker is the next process in the namespace: the program starts none for a minute.
    QProcess taker;
    taker.setWorkingDirectory(dir);
    taker.start(QStringLiteral("nsenter"),
                QStringList{"--target", QString::number(init), "--pid"} +
                    (root ? QStringList() : QStringList{"--user"}) +
                    QStringList{"sh", "-c",
                                "echo $(($1 - 1)) >/proc/sys/kernel/ns_last_pid || exit 1; "
                                "sh -c 'echo $$ >taker; until [ -e go ]; do sleep 0.05; done; "
                                "echo alive >taker-alive' & wait $!",
                                "taker", QString::number(ping)});
    QVERIFY(taker.waitForStarted(5000));
    const auto taker_pid = [&] { return contents(dir + QStringLiteral("/taker")).toLongLong(); };
    QVERIFY2(testkit::wait_until([&] { return taker_pid() > 0; }, 10s),
             qPrintable(QStringLiteral("no process took pid %1: %2")
                            .arg(ping)
                            .arg(QString::fromUtf8(taker.readAllStandardError()))));
    QCOMPARE(taker_pid(), ping);

    ::kill(static_cast<pid_t>(monitor), SIGTERM);
    QVERIFY2(testkit::wait_until([&] { return QFile::exists(dir + QStringLiteral("/ended")); },
                                 ENDS_WITHIN),
             "the program did not end on SIGTERM");
    QCOMPARE(contents(dir + QStringLiteral("/ended")), QByteArray("0"));
    // A process killed cannot answer, even one the kernel has not yet torn down.
    QFile(dir + QStringLiteral("/go")).open(QIODevice::WriteOnly);
    QVERIFY2(testkit::wait_until(
                 [&] { return QFile::exists(dir + QStringLiteral("/taker-alive")); }, 10s),
             "the process that took a former ping's pid was killed at the program's end");
    QFile(dir + QStringLiteral("/done")).open(QIODevice::WriteOnly);
    program.expect_clean_exit(ENDS_WITHIN);
    QVERIFY(taker.waitForFinished(10000));
    QCOMPARE(taker.exitCode(), 0);
}

// After each pass the program waits intervalo_ping seconds: a stand-in ping notes when it runs
// (one host, so one run a pass), and the runs are that far apart, never nearer. Over those
// passes nothing is written back: its folder holds config.json alone, as it was.
void ProgramTest::passes_are_intervalo_ping_apart() {
    const testkit::StandInPing stand_in(QStringLiteral("date +%s.%N >>\"$folder/runs\"; reply"));
    const QString runs = stand_in.file(QStringLiteral("runs"));
    const QByteArray config = R"({"intervalo_ping":2,"hosts":[{"name":"lo","ip":"127.0.0.1"}]})";
    testkit::Program program(config);
    program.prepend_path(stand_in.folder());
    program.start();
    QVERIFY(program.window(TITLE, SHOWS_WITHIN));
    QList<double> at;
    QVERIFY(testkit::wait_until(
        [&] {
            QFile file(runs);
            at.clear();
            if (file.open(QIODevice::ReadOnly))
                for (const QByteArray& line : file.readAll().split('\n'))
                    if (!line.isEmpty()) at << line.toDouble();
            return at.size() >= 4;
        },
        20s));
    for (qsizetype i = 1; i < at.size(); ++i) {
        const double gap = at[i] - at[i - 1];
        QVERIFY2(gap >= 1.95,
                 qPrintable(QStringLiteral("pass %1 came %2 s after the last").arg(i).arg(gap)));
        if (testkit::TIMING_CHECKED)
            QVERIFY2(
                gap < 3.5,
                qPrintable(QStringLiteral("pass %1 came %2 s after the last").arg(i).arg(gap)));
    }
    const QDir folder(program.folder());
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("config.json")});
    QFile file(folder.filePath(QStringLiteral("config.json")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), config);
}

// Between passes nothing is to be done: every host has answered, the next pass is a minute
// away, and the whole program (the polling thread, the UI thread, any other) rests. Watched
// for a fixed time, since what is shown is that it does not work.
void ProgramTest::idle_between_passes_uses_next_to_no_cpu() {
    const testkit::StandInPing stand_in(QStringLiteral("echo x >>\"$folder/runs\"; reply"));
    const QString runs = stand_in.file(QStringLiteral("runs"));
    testkit::Program program(R"({"intervalo_ping":60,"hosts":[{"name":"a","ip":"127.0.0.1"},)"
                             R"({"name":"b","ip":"127.0.0.2"},{"name":"c","ip":"127.0.0.3"}]})");
    program.prepend_path(stand_in.folder());
    program.start();
    const auto window = program.window(TITLE, SHOWS_WITHIN);
    QVERIFY(window);
    // The first pass over, its answers drawn.
    QTRY_COMPARE_WITH_TIMEOUT(testkit::screen::status_rows(window->geometry), 3, 10000);
    QFile file(runs);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count('\n'), 3);

    const qint64 pid = program.process().processId();
    const double before = testkit::process_figures(pid).cpu_seconds;
    QTest::qWait(3000);
    const double used = testkit::process_figures(pid).cpu_seconds - before;
    qInfo("%.2f s of CPU in 3 s between passes", used);
    // A thread that spins uses all 3 s; one that rests, a clock tick or two.
    QVERIFY2(used < 0.1, qPrintable(QStringLiteral("%1 s of CPU in 3 s idle").arg(used)));
    testkit::screen::click_glyph(window->geometry, colors::CLOSE_COLOR);
    program.expect_clean_exit(ENDS_WITHIN);
}

// A window opened later over the monitor does not cover it.
void ProgramTest::stays_on_top() {
    testkit::Program program({}, false);
    program.start();
    const auto window = program.window(TITLE, SHOWS_WITHIN);
    QVERIFY(window);
    // Drawn before it is covered: its fonts load at its first paint, after it is mapped.
    const auto drawn = [&window] {
        const QImage shot = x::grab(window->geometry);
        return x::count_color(shot, colors::rgb(colors::BG)) > shot.width() * shot.height() / 2;
    };
    QTRY_VERIFY(drawn());

    QWidget cover;
    cover.setWindowTitle(QStringLiteral("cover"));
    cover.setStyleSheet(QStringLiteral("background: #0000ff"));
    cover.setGeometry(QRect(window->geometry.topLeft() - QPoint(50, 50), QSize(600, 300)));
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    cover.raise();
    cover.activateWindow();
    // Once the cover shows on screen around the monitor, the stacking is settled.
    const QRect around(cover.geometry().topLeft(), QSize(600, 40));
    QTRY_VERIFY(x::count_color(x::grab(around), QColor("#0000ff").rgb()) > 1000);

    QVERIFY2(drawn(), "the monitor still shows over the later window");
    QCOMPARE(x::count_color(x::grab(window->geometry), QColor("#0000ff").rgb()), 0);
}

// Only a press of the left button on the bar's empty part drags the window: a press of
// another button there, or one on the title or a glyph, then a move, leaves it where it was;
// so does another button pressed on the empty part while the left is held since a press on the
// title. `at` is the colour of what is pressed, empty for the bar's empty part.
void ProgramTest::presses_that_do_not_drag_data() {
    QTest::addColumn<QString>("at");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("left_held");
    const QString empty, title = colors::TITLE_COLOR, minimise = colors::MIN_COLOR,
                         close = colors::CLOSE_COLOR;
    QTest::newRow("left on the title") << title << 1 << false;
    QTest::newRow("left on the minimise glyph, no tray") << minimise << 1 << false;
    QTest::newRow("right on the empty part") << empty << 3 << false;
    QTest::newRow("middle on the empty part") << empty << 2 << false;
    QTest::newRow("right on the close glyph") << close << 3 << false;
    QTest::newRow("middle on the close glyph") << close << 2 << false;
    QTest::newRow("right on the empty part, the left held") << empty << 3 << true;
    QTest::newRow("middle on the empty part, the left held") << empty << 2 << true;
}

void ProgramTest::presses_that_do_not_drag() {
    QFETCH(QString, at);
    QFETCH(int, button);
    QFETCH(bool, left_held);
    testkit::Program program(R"({"titulo":"Arrastre"})");  // a short title: a wide empty part
    program.start();
    const auto window = program.window(QStringLiteral("Arrastre"), SHOWS_WITHIN);
    QVERIFY(window);
    const QRect start = testkit::screen::drag(*window, QPoint(150, 100));  // settled there
    const auto title = testkit::screen::drawn_glyph(start, colors::TITLE_COLOR);
    QVERIFY(title);
    std::optional<QPoint> press = testkit::screen::empty_on_bar(start);
    if (!at.isEmpty()) QVERIFY(press = testkit::screen::drawn_glyph(start, at));

    if (left_held) {
        x::mouse_move(*title);
        x::mouse_down(1);
    }
    x::mouse_move(*press);
    x::mouse_down(button);
    for (int step = 1; step <= 5; ++step) x::mouse_move(*press + QPoint(30 * step, 20 * step));
    x::mouse_up(button);
    if (left_held) x::mouse_up(1);

    // A left drag after it: once the window has followed that one, the program has handled
    // every event before it, and the window moved by that drag alone.
    const QPoint by(-100, 80);
    QCOMPARE(testkit::screen::drag(*window, by), start.translated(by));
}

// The window manager's close, by Alt+F4 or from a task list (_NET_CLOSE_WINDOW), is the same
// way out as ❌, not a hidden window that nothing could bring back.
void ProgramTest::window_manager_close_ends_the_program_data() {
    QTest::addColumn<bool>("by_key");
    QTest::newRow("Alt+F4") << true;
    QTest::newRow("a task list's close") << false;
}

void ProgramTest::window_manager_close_ends_the_program() {
    QFETCH(bool, by_key);
    testkit::Program program({}, false);
    program.start();
    const auto window = program.window(TITLE, SHOWS_WITHIN);
    QVERIFY(window);
    if (by_key) {
        testkit::run_ok(QStringLiteral("xdotool"), {"windowactivate", "--sync", window->id});
        x::key(QStringLiteral("alt+F4"));
        // On a busy machine openbox now and then misses the first Alt+F4 after an activation
        // (5 of 40 runs with the other cores loaded; the second press reached it every time):
        // one more press then, so that a lost key is told apart from a program that ignores the
        // close (which the task list's row, with no key involved, catches on its first try).
        if (!program.wait_finished(5s) && x::is_viewable(window->id)) {
            qWarning("Alt+F4 missed once; pressed again");
            x::key(QStringLiteral("alt+F4"));
        }
    } else {
        // The window manager closes only the windows it manages, which it lists.
        QVERIFY2(testkit::wait_until(
                     [&] { return x::root_windows("_NET_CLIENT_LIST").contains(window->id); },
                     SHOWS_WITHIN),
                 "the window manager manages the window");
        x::close_through_window_manager(window->id);
    }
    if (!program.wait_finished(ENDS_WITHIN))
        QFAIL(qPrintable(
            QStringLiteral("the close did not end the program; its window %1 %2; the active "
                           "window: %3; the focus: %4")
                .arg(window->id,
                     x::is_viewable(window->id) ? QStringLiteral("shown") : QStringLiteral("gone"),
                     testkit::run(QStringLiteral("xprop"), {"-root", "_NET_ACTIVE_WINDOW"})
                         .trimmed(),
                     testkit::run(QStringLiteral("xdotool"), {"getwindowfocus", "-f"}).trimmed())));
    program.expect_clean_exit(ENDS_WITHIN);
}

// A start that cannot open the display ends at once, with a failing status and one line about
// the display; `err` is that line.
static void expect_one_line_failure(testkit::Program& program, QString& err) {
    QVERIFY(program.wait_finished(ENDS_WITHIN));
    QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
    QVERIFY(program.process().exitCode() != 0);
    err = QString::fromUtf8(program.process().readAllStandardError());
    QCOMPARE(err.count(u'\n'), 1);
    QVERIFY2(err.contains(QStringLiteral("pantalla")), qPrintable(err));
}

void ProgramTest::no_display_one_line() {
    testkit::Program program({}, false);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    program.process().setProcessEnvironment(env);
    program.process().start();
    QString err;
    expect_one_line_failure(program, err);
    QCOMPARE(err, QStringLiteral(
                      "velmaris-monitor: no se puede abrir la pantalla gráfica (¿está definida "
                      "DISPLAY?)\n"));
}

// DISPLAY is set and the X server is there, but the platform asked for cannot start: the line
// says what Qt said, not that DISPLAY may be unset.
void ProgramTest::platform_that_cannot_start_says_why() {
    testkit::Program program({}, false);
    program.set_env(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("nonexistent"));
    program.start();
    QString err;
    expect_one_line_failure(program, err);
    if (QTest::currentTestFailed()) return;
    QVERIFY2(err.contains(QStringLiteral("\"nonexistent\"")), qPrintable(err));
    QVERIFY2(!err.contains(QStringLiteral("DISPLAY")), qPrintable(err));
}

// Task bars and window lists show the program's own icon (the teal disc, as X11 carries it in
// _NET_WM_ICON), and a dock matches the window to its desktop entry by WM_CLASS.
void ProgramTest::window_icon_and_class_match_the_desktop_entry() {
    testkit::Program program({}, false);
    program.start();
    const auto window = program.window(TITLE, SHOWS_WITHIN);
    QVERIFY(window);
    QList<int> sizes;
    bool ours = false;
    // Drawn once the window is up: it follows within moments.
    testkit::wait_until(
        [&] {
            sizes.clear();
            ours = true;
            for (const QImage& icon : x::window_icons(window->id)) {
                sizes << icon.width();
                ours &= x::is_program_icon(icon);
            }
            return ours && sizes.contains(64);
        },
        SHOWS_WITHIN);
    QVERIFY2(sizes.contains(16) && sizes.contains(32) && sizes.contains(64),
             qPrintable(QStringLiteral("%1 icons").arg(sizes.size())));
    QVERIFY2(ours, "every size shows the program's own disc");

    const QString wm_class =
        testkit::run_ok(QStringLiteral("xprop"), {"-id", window->id, "WM_CLASS"});
    QFile desktop(QStringLiteral(VELMARIS_DESKTOP_FILE));
    QVERIFY(desktop.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(desktop.readAll());
    const QRegularExpression startup(QStringLiteral("^StartupWMClass=(.+)$"),
                                     QRegularExpression::MultilineOption);
    const auto match = startup.match(entry);
    QVERIFY2(match.hasMatch(), "the desktop entry names the window's class");
    QVERIFY2(wm_class.contains(QStringLiteral("\"%1\"").arg(match.captured(1).trimmed())),
             qPrintable(wm_class));
    testkit::screen::click_glyph(window->geometry, colors::CLOSE_COLOR);
    program.expect_clean_exit(ENDS_WITHIN);
}

QTEST_MAIN(ProgramTest)
#include "tst_program.moc"
