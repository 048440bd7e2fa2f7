// The kit's own promises that the suites lean on: a stand-in ping answers as the program reads
// it and never outlives its bound, its starter or the test that wrote it; /proc is read right.
#include "probe/ping.h"

#include "program.h"
#include "stand_in_ping.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <signal.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace std::chrono_literals;
using namespace velmaris;

namespace {

// The pid a stand-in's body wrote to `file`, once it did; 0 if it did not within 10 s.
qint64 written_pid(const QString& file) {
    qint64 pid = 0;
    testkit::wait_until(
        [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) && (pid = f.readAll().trimmed().toLongLong()) > 0;
        },
        10s);
    return pid;
}

// Waits (a minute at most, a bound far past what is asked) for `pid` to be gone.
bool ends(qint64 pid) {
    return testkit::wait_until([&] { return !testkit::is_running(pid); }, 60s);
}

}  // namespace

class TestkitTest : public QObject {
    Q_OBJECT
private slots:
    void stand_in_answers_as_the_program_reads_it_data();
    void stand_in_answers_as_the_program_reads_it();
    void stand_in_ends_within_its_bound_data();
    void stand_in_ends_within_its_bound();
    void stand_in_ends_when_its_starter_kills_it();
    void stand_in_runs_end_with_it();
    void figures_follow_what_a_process_holds();
    void a_process_named_with_parentheses();
};

// Through the program's own probe, from PATH, as the suites' programs run it.
void TestkitTest::stand_in_answers_as_the_program_reads_it_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("shown");
    QTest::newRow("reply") << "reply" << true << "0.5 ms";
    QTest::newRow("reply in 14 ms") << "reply 14" << true << "14 ms";
    QTest::newRow("no reply") << "no_reply" << false << NO_REPLY;
    QTest::newRow("arguments passed on") << R"([ "$5" = 10.0.0.7 ] && reply 2)" << true << "2 ms";
}

void TestkitTest::stand_in_answers_as_the_program_reads_it() {
    QFETCH(QString, body);
    QFETCH(bool, ok);
    QFETCH(QString, shown);
    const testkit::StandInPing ping(body);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(ping.folder()) + ':' + path);
    const ProbeResult result = ping_safe(QStringLiteral("10.0.0.7"));
    qputenv("PATH", path);
    QCOMPARE(result, (ProbeResult{ok, shown}));
}

// Whatever its body waits for, and whatever it started, a run ends at its bound (1 s here).
void TestkitTest::stand_in_ends_within_its_bound_data() {
    QTest::addColumn<QString>("body");
    QTest::newRow("hangs") << "hang";
    QTest::newRow("waits for a file never made") << "wait_for never";
    QTest::newRow("a loop of its own") << "while :; do sleep 0.05; done";
    QTest::newRow("a child left behind") << "sleep 600 & echo $! >child; wait";
}

void TestkitTest::stand_in_ends_within_its_bound() {
    QFETCH(QString, body);
    const testkit::StandInPing ping(QStringLiteral("echo $$ >pid; ") + body, 1s);
    QProcess run;
    run.setWorkingDirectory(ping.folder());
    run.start(ping.file(QStringLiteral("ping")), {});
    const qint64 pid = written_pid(ping.file(QStringLiteral("pid")));
    QVERIFY2(pid > 0, "the stand-in's body did not start");
    QVERIFY2(run.waitForFinished(60'000),
             "the stand-in still runs a minute after its bound of 1 s");
    QVERIFY2(ends(pid), "its body still runs a minute after its bound of 1 s");
    if (QFile::exists(ping.file(QStringLiteral("child"))))
        QVERIFY2(ends(written_pid(ping.file(QStringLiteral("child")))),
                 "what it started still runs a minute after its bound of 1 s");
}

// The program ends a ping it gave up on by killing that process alone (SIGKILL): the body goes
// with it, long before its bound.
void TestkitTest::stand_in_ends_when_its_starter_kills_it() {
    const testkit::StandInPing ping(QStringLiteral("echo $$ >pid; hang"), 3600s);
    QProcess run;
    run.setWorkingDirectory(ping.folder());
    run.start(ping.file(QStringLiteral("ping")), {});
    const qint64 pid = written_pid(ping.file(QStringLiteral("pid")));
    QVERIFY2(pid > 0, "the stand-in's body did not start");
    run.kill();
    QVERIFY(run.waitForFinished(10'000));
    QVERIFY2(ends(pid), "the body of a killed stand-in still runs a minute after");
}

// A run still going when the test's stand-in ends (a test that failed, the program killed
// mid-probe) ends with it: nothing is left behind.
void TestkitTest::stand_in_runs_end_with_it() {
    qint64 pid = 0;
    {
        const testkit::StandInPing ping(QStringLiteral("echo $$ >pid; hang"), 3600s);
        // Not holding this test's output: a run left behind would keep its reader waiting.
        QProcess detached;
        detached.setProgram(ping.file(QStringLiteral("ping")));
        detached.setWorkingDirectory(ping.folder());
        detached.setStandardOutputFile(QProcess::nullDevice());
        detached.setStandardErrorFile(QProcess::nullDevice());
        QVERIFY(detached.startDetached());
        pid = written_pid(ping.file(QStringLiteral("pid")));
        QVERIFY2(pid > 0, "the stand-in's body did not start");
    }
    QVERIFY2(!testkit::is_running(pid), "a run outlives the stand-in that the test wrote");
}

// Each figure moves with what it counts, as /proc shows it; a field read from the wrong place
// would not.
void TestkitTest::figures_follow_what_a_process_holds() {
    const testkit::ProcessFigures before = testkit::process_figures();
    QVERIFY(before.rss_kib > 0 && before.threads >= 1 && before.open_files >= 3);

    std::vector<std::unique_ptr<QFile>> files;
    for (int i = 0; i < 20; ++i) {
        files.push_back(std::make_unique<QFile>(QStringLiteral("/dev/null")));
        QVERIFY(files.back()->open(QIODevice::ReadOnly));
    }
    QCOMPARE(testkit::process_figures().open_files - before.open_files, 20);
    files.clear();
    QCOMPARE(testkit::process_figures().open_files, before.open_files);

    QThread thread;
    thread.start();
    QCOMPARE(testkit::process_figures().threads - before.threads, 1);
    thread.quit();
    thread.wait();

    const size_t size = 64 << 20;
    const std::unique_ptr<char[]> block(new char[size]);
    std::fill(block.get(), block.get() + size, char(1));  // touched, so resident
    const qint64 grown = testkit::process_figures().rss_kib - before.rss_kib;
    QVERIFY2(grown >= 60 << 10, qPrintable(QStringLiteral("%1 KiB more").arg(grown)));

    // CPU time: it grows while the process works (a tenth of a second here), in seconds.
    volatile quint64 work = 0;
    QVERIFY2(testkit::wait_until(
                 [&] {
                     for (int i = 0; i < 1'000'000; ++i) work = work + 1;
                     return testkit::process_figures().cpu_seconds >= before.cpu_seconds + 0.1;
                 },
                 60s),
             "no CPU time counted over a minute of work");
    QVERIFY(testkit::process_figures().cpu_seconds < before.cpu_seconds + 120);
}

// /proc/PID/stat names the command in parentheses, which may hold spaces and parentheses of its
// own: this one reads as a zombie ("Z") to a reader that stops at its first ')'.
void TestkitTest::a_process_named_with_parentheses() {
    QTemporaryDir dir;
    const QString named = dir.filePath(QStringLiteral("x) Z (y"));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), named));
    QProcess sleeping;
    sleeping.start(named, {QStringLiteral("600")});
    QVERIFY(sleeping.waitForStarted());
    const qint64 pid = sleeping.processId();
    QVERIFY(testkit::is_running(pid));
    QCOMPARE(testkit::process_figures(pid).threads, 1);
    bool listed = false;
    for (const testkit::ProcessEntry& process : testkit::running_processes())
        listed |= process.pid == pid && process.arguments == QByteArrayList{named.toUtf8(), "600"};
    QVERIFY(listed);
    sleeping.kill();
    QVERIFY(sleeping.waitForFinished());
    QVERIFY(!testkit::is_running(pid));
}

QTEST_GUILESS_MAIN(TestkitTest)
#include "tst_testkit.moc"
