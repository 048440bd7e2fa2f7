// A long run of the real program: 20 hosts behind a stand-in ping that answers, fails and hangs
// in turns. Memory, threads and open files must stay flat, every row must still follow its
// host, and the window must still answer to drag, tray and exit. Run by scripts/soak.sh.
#include "program.h"
#include "stand_in_ping.h"
#include "trays.h"
#include "x11.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

#include <algorithm>

using namespace std::chrono_literals;
namespace x = testkit::x;
namespace screen = testkit::screen;

namespace {

struct Sample {
    qint64 seconds;
    qint64 rss_kib, threads, fds;
    long probes = 0;
};

Sample sample(qint64 pid, qint64 seconds) {
    const testkit::ProcessFigures figures = testkit::process_figures(pid);
    return {seconds, figures.rss_kib, figures.threads, figures.open_files};
}

}  // namespace

class Soak : public QObject {
    Q_OBJECT
private slots:
    void soak();
};

void Soak::soak() {
    const int minutes = qEnvironmentVariableIntValue("SOAK_MINUTES") > 0
                            ? qEnvironmentVariableIntValue("SOAK_MINUTES")
                            : 30;
    const testkit::TrayHost tray_host(testkit::TrayHost::Side::Right);

    // The stand-in: in "cycle" mode host i (127.0.0.i) walks a cycle of 100 probes from its own
    // offset (5 i): in each ten, six answers and four failures, and once in the hundred a hang
    // (until the probe's time limit ends it). So every pass holds answers and failures, and one
    // pass in five a single hang. "up" and "down" fix every host's answer.
    testkit::StandInPing ping;
    const QString mode = ping.file(QStringLiteral("mode"));
    auto set_mode = [&](const char* m) {
        QFile f(mode);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(m);
    };
    set_mode("cycle");
    // Each reply's time is another, so that the status is drawn anew.
    ping.write(QStringLiteral(R"(
for ip; do :; done; m=$(cat "$folder/mode")  # the address is the last argument
n=$(cat "$folder/count-$ip" 2>/dev/null || echo 0); echo $((n + 1)) > "$folder/count-$ip"
p=$(((n + 5 * ${ip##*.}) % 100))
case $m in up) reply 0.$((n % 9 + 1)) ;; down) no_reply ;;
  *) if [ $p -eq 99 ]; then hang; fi
     case $((p % 10)) in [0-5]) reply 0.$((n % 9 + 1)) ;; *) no_reply ;; esac ;;
esac
)"));
    // Probes run so far: the stand-in's counts added up.
    const auto probes = [&] {
        long total = 0;
        for (const QString& name : QDir(ping.folder()).entryList({QStringLiteral("count-*")})) {
            QFile count(ping.file(name));
            if (count.open(QIODevice::ReadOnly)) total += count.readAll().trimmed().toLong();
        }
        return total;
    };

    QByteArray hosts;
    for (int i = 1; i <= 20; ++i)
        hosts += QStringLiteral("%1{\"name\":\"h%2\",\"ip\":\"127.0.0.%2\"}")
                     .arg(i > 1 ? "," : "")
                     .arg(i)
                     .toUtf8();
    testkit::Program program(R"({"titulo":"Soak","intervalo_ping":1,"hosts":[)" + hosts + "]}");
    program.prepend_path(ping.folder());
    program.start();
    const qint64 pid = program.process().processId();
    const auto window = program.window(QStringLiteral("Soak"), 10s);
    QVERIFY(window);

    QList<Sample> samples;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < minutes * 60'000LL) {
        samples.append(sample(pid, clock.elapsed() / 1000));
        Sample& s = samples.last();
        s.probes = probes();
        qInfo("%4llds  rss %lld KiB  threads %lld  fds %lld  probes %ld", s.seconds, s.rss_kib,
              s.threads, s.fds, s.probes);
        QTest::qWait(30'000);
        QVERIFY(program.process().state() == QProcess::Running);
    }
    const long run_probes = probes();
    // A pass with a hang lasts its 20 s, the others about a second: well over 500 probes in three
    // minutes, unless polling stalls.
    const long least = 500L * minutes / 3;
    qInfo("%ld probes in %d minutes (at least %ld)", run_probes, minutes, least);
    QVERIFY2(run_probes >= least, "polling keeps going through hangs");

    // Every row follows its host: all up, then all down. A hang in flight may take its time.
    set_mode("up");
    QTRY_COMPARE_WITH_TIMEOUT(screen::status_rows(window->geometry, {testkit::colors::OK_COLOR}),
                              20, 60'000);
    // The last figures, with no ping hanging: a ping in flight holds a few descriptors of its
    // own for as long as it runs, so the fewest of several quick looks counts.
    Sample last = sample(pid, clock.elapsed() / 1000);
    for (int look = 0; look < 20; ++look) {
        QTest::qWait(50);
        const Sample now = sample(pid, clock.elapsed() / 1000);
        last.fds = std::min(last.fds, now.fds);
        last.threads = std::min(last.threads, now.threads);
        last.rss_kib = std::min(last.rss_kib, now.rss_kib);
    }
    last.probes = probes();
    set_mode("down");
    QTRY_COMPARE_WITH_TIMEOUT(screen::status_rows(window->geometry, {testkit::colors::FAIL_COLOR}),
                              20, 60'000);

    // Drag by the bar's empty part.
    const QRect moved = screen::drag(*window, QPoint(80, 100));

    // Tray and back.
    screen::click_glyph(moved, testkit::colors::MIN_COLOR);
    QTRY_VERIFY(!x::is_viewable(window->id));
    QList<x::Window> icons;
    QTRY_VERIFY((icons = screen::program_windows(tray_host.panel())).size() == 1);
    screen::choose_from_menu(icons.first(), screen::MenuItem::Restaurar);
    QTRY_COMPARE(x::geometry(window->id), std::optional(moved));
    QTRY_VERIFY(x::is_viewable(window->id));

    // Exit.
    screen::click_glyph(moved, testkit::colors::CLOSE_COLOR);
    program.expect_clean_exit(5s);

    // Flat: against the sample after the first minute, once caches have filled (a ping may
    // have been in flight then, so the descriptors may not be more than then).
    const Sample settled = samples.size() > 2 ? samples[2] : samples.first();
    qInfo("settled: rss %lld KiB threads %lld fds %lld; end: rss %lld KiB threads %lld fds %lld",
          settled.rss_kib, settled.threads, settled.fds, last.rss_kib, last.threads, last.fds);
    QVERIFY2(last.rss_kib - settled.rss_kib < 1024, "memory stays flat");
    QCOMPARE(last.threads, settled.threads);
    QVERIFY2(last.fds <= settled.fds, "open files stay flat");
}

QTEST_MAIN(Soak)
#include "soak.moc"
