// The program in a Wayland session (a headless weston): on XWayland where it is there, so that
// the window stays on top and can be moved; as a Wayland client where the user asks for one or
// no XWayland exists. Pointer input cannot be injected there; the drag's choice is tested in
// tst_wayland_window.
#include "program.h"
#include "stand_in_ping.h"
#include "x11.h"

#include <QRegularExpression>
#include <QtTest>

using namespace std::chrono_literals;
namespace x = testkit::x;

namespace {

const QString TITLE = QStringLiteral("Wayland");
const QByteArray CONFIG = R"({"titulo":"Wayland","hosts":[{"name":"lo","ip":"127.0.0.1"}]})";

// A stand-in ping that leaves a mark that it ran (the display platform it inherited, if any)
// and answers once the file "go" exists.
const QString ANSWERING_PING = QStringLiteral(
    R"(echo "${QT_QPA_PLATFORM-none}" >"$folder/ran"; wait_for "$folder/go"; reply)");

// The program answered by it, on the platform of its own choice; at once unless `gated`.
void answer_through(testkit::Program& program, const testkit::StandInPing& ping,
                    bool gated = false) {
    if (!gated) QFile(ping.file(QStringLiteral("go"))).open(QIODevice::WriteOnly);
    program.prepend_path(ping.folder());
    program.unset_env(QStringLiteral("QT_QPA_PLATFORM"));  // this test's own is offscreen
}

}  // namespace

class WaylandTest : public QObject {
    Q_OBJECT
private slots:
    void on_xwayland_when_it_is_there();
    void wayland_client_when_chosen_or_alone();
};

// Weston's own X11 window manager knows no "above" (it offers only fullscreen and maximised)
// and rewrites _NET_WM_STATE when the window maps, so what counts is what the program asks of
// it: read from the X protocol itself, through xtrace.
void WaylandTest::on_xwayland_when_it_is_there() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("this session has no XWayland");
    testkit::Program program(CONFIG);
    const testkit::StandInPing ping(ANSWERING_PING);
    answer_through(program, ping);
    // xtrace's display: the first one from here that no X server (or proxy) holds.
    int free_display = 100 + static_cast<int>(QCoreApplication::applicationPid() % 100);
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(free_display)) ||
           QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(free_display)))
        ++free_display;
    const QString proxy = QStringLiteral(":%1").arg(free_display);
    const QString log = ping.file(QStringLiteral("x11.log"));
    program.run_through(QStringLiteral("xtrace"),
                        {"-n", "-D", proxy, "-d", qEnvironmentVariable("DISPLAY"), "-o", log, "--",
                         "env", "DISPLAY=" + proxy});
    program.start();
    std::optional<x::Window> window;  // an X11 window, on XWayland's display
    QVERIFY(testkit::wait_until([&] { return (window = x::find("^Wayland$")).has_value(); }, 10s));
    QCOMPARE(window->geometry.size(), QSize(440, 86));

    QFile trace(log);
    QVERIFY(trace.open(QIODevice::ReadOnly));
    const QString requests = QString::fromUtf8(trace.readAll());
    const QString id =
        QStringLiteral("0x%1").arg(window->id.toULongLong(), 8, 16, QLatin1Char('0'));
    const QRegularExpression above(
        QStringLiteral(
            R"(ChangeProperty [^\n]*window=%1 property=\S*"_NET_WM_STATE"\) [^\n]*"_NET_WM_STATE_ABOVE")")
            .arg(id));
    const QRegularExpression map(QStringLiteral("MapWindow window=%1").arg(id));
    const auto asked = above.match(requests), mapped = map.match(requests);
    QVERIFY2(asked.hasMatch(), "the window asks to stay above the others");
    QVERIFY(mapped.hasMatch());
    QVERIFY2(asked.capturedStart() < mapped.capturedStart(), "before it is mapped");

    // XWayland is this program's own choice: what it starts (ping, the browser of the credits
    // link) runs on what the session offers, not on X11 forced upon it.
    QFile ran(ping.file(QStringLiteral("ran")));
    QVERIFY(testkit::wait_until([&] { return ran.size() > 0; }, 10s));
    QVERIFY(ran.open(QIODevice::ReadOnly));
    QCOMPARE(ran.readAll().trimmed(), QByteArray("none"));
}

// Qt's own trace of the Wayland protocol shows what the program asks of the compositor: a
// toplevel with the title, 440 by 86 pixels; and no X11 window appears.
void WaylandTest::wayland_client_when_chosen_or_alone() {
    testkit::Program program(CONFIG);
    const testkit::StandInPing ping(ANSWERING_PING);
    answer_through(program, ping, true);
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        program.set_env(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    program.set_env(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
    program.start();
    QByteArray trace;
    auto saw = [&](const char* pattern) {
        return QRegularExpression(QLatin1String(pattern))
            .match(QString::fromUtf8(trace))
            .hasMatch();
    };
    QVERIFY(testkit::wait_until(
        [&] {
            trace += program.process().readAllStandardError();
            return saw(R"(xdg_toplevel[@#]\d+\.set_title\("Wayland"\))") &&
                   saw(R"(xdg_surface[@#]\d+\.set_window_geometry\(0, 0, 440, 86\))");
        },
        10s));
    // The first probe's status is drawn: a new frame once the stand-in answers. Until it does,
    // the frames of the window's first showing are read to their end (no output for 300 ms).
    QVERIFY(testkit::wait_until([&] { return QFile::exists(ping.file("ran")); }, 10s));
    for (qsizetype seen = -1; seen != trace.size();) {
        seen = trace.size();
        QTest::qWait(300);
        trace += program.process().readAllStandardError();
    }
    const qsizetype before = trace.size();
    QFile(ping.file(QStringLiteral("go"))).open(QIODevice::WriteOnly);
    QVERIFY(testkit::wait_until(
        [&] {
            trace += program.process().readAllStandardError();
            return trace.indexOf("wl_surface", before) >= 0 &&
                   trace.indexOf(".commit()", before) >= 0;
        },
        10s));
    QCOMPARE(program.process().state(), QProcess::Running);
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        QVERIFY(!x::find(QStringLiteral("^Wayland$"), program.process().processId()));
}

QTEST_GUILESS_MAIN(WaylandTest)
#include "tst_wayland.moc"
