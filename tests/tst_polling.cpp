// The row state table and the polling loop, driven by a scripted probe instead of ping.
#include "polling/row_state.h"
#include "polling/worker.h"

#include "timing.h"

#include <QElapsedTimer>
#include <QtTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <ctime>
#include <mutex>
#include <thread>

using namespace velmaris;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(velmaris::Transition)

namespace {

// Answers from a script per host (the last answer repeats) and records every call.
class ScriptedProbe {
public:
    struct Call {
        QString host;
        qint64 start_ms, end_ms;
    };
    explicit ScriptedProbe(QMap<QString, QList<ProbeResult>> script, int busy_ms = 20)
        : _script(std::move(script)), _busy_ms(busy_ms) {
        _clock.start();
    }
    ProbeResult operator()(const QJsonValue& host) {
        const qint64 start = _clock.elapsed();
        QThread::msleep(static_cast<unsigned long>(_busy_ms));
        std::lock_guard lock(_mutex);
        _calls.append({host.toString(), start, _clock.elapsed()});
        QList<ProbeResult>& answers = _script[host.toString()];
        return answers.size() > 1 ? answers.takeFirst() : answers.value(0);
    }
    QList<Call> calls() {
        std::lock_guard lock(_mutex);
        return _calls;
    }

private:
    std::mutex _mutex;
    QMap<QString, QList<ProbeResult>> _script;
    QList<Call> _calls;
    QElapsedTimer _clock;
    int _busy_ms;
};

const ProbeResult UP{true, QStringLiteral("1 ms")};
const ProbeResult DOWN{false, NO_REPLY};
const ProbeResult FAILED{false, PROBE_ERROR};

struct Delivery {
    int row;
    RowUpdate update;
};

class Recorder {
public:
    UpdateFn sink() {
        return [this](int row, const RowUpdate& update) {
            std::lock_guard lock(_mutex);
            _deliveries.append({row, update});
        };
    }
    QList<Delivery> deliveries() {
        std::lock_guard lock(_mutex);
        return _deliveries;
    }

private:
    std::mutex _mutex;
    QList<Delivery> _deliveries;
};

QList<HostEntry> hosts(std::initializer_list<const char*> names) {
    QList<HostEntry> out;
    for (const char* n : names)
        out.append({QStringLiteral("host %1").arg(n), QString::fromLatin1(n)});
    return out;
}

// All the process's threads together, user and system time.
std::chrono::nanoseconds process_cpu_time() {
#ifdef Q_OS_WIN
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    const auto ticks = [](const FILETIME& t) {  // 100 ns each
        return (static_cast<qint64>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return std::chrono::nanoseconds((ticks(kernel) + ticks(user)) * 100);
#else
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
#endif
}

QString transition_name(Transition t) {
    switch (t) {
        case Transition::FirstReply: return QStringLiteral("first-reply");
        case Transition::FirstFailure: return QStringLiteral("first-failure");
        case Transition::StillUp: return QStringLiteral("still-up");
        case Transition::StillDown: return QStringLiteral("still-down");
        case Transition::WentDown: return QStringLiteral("went-down");
        case Transition::CameBack: return QStringLiteral("came-back");
    }
    return {};
}

}  // namespace

class PollingTest : public QObject {
    Q_OBJECT
private slots:
    void state_table_data();
    void state_table();
    void probes_in_order_with_pause_after_each_pass();
    void no_hosts_only_sleeps();
    void transitions_as_hosts_come_and_go();
    void updates_reach_the_ui_thread_in_order();
};

void PollingTest::state_table_data() {
    QTest::addColumn<std::optional<bool>>("before");
    QTest::addColumn<ProbeResult>("result");
    QTest::addColumn<Transition>("transition");
    const std::optional<bool> unset;
    QTest::newRow("unset, reachable") << unset << UP << Transition::FirstReply;
    QTest::newRow("unset, not reachable") << unset << DOWN << Transition::FirstFailure;
    QTest::newRow("true, reachable") << std::optional(true) << UP << Transition::StillUp;
    QTest::newRow("true, error") << std::optional(true) << FAILED << Transition::WentDown;
    QTest::newRow("false, reachable") << std::optional(false) << UP << Transition::CameBack;
    QTest::newRow("false, not reachable") << std::optional(false) << DOWN << Transition::StillDown;
}

// The row shows the probe's text as it is; reachability becomes the row's last_ok.
void PollingTest::state_table() {
    QFETCH(std::optional<bool>, before);
    QFETCH(ProbeResult, result);
    QFETCH(Transition, transition);
    QCOMPARE(next_row_state(before, result), (RowUpdate{result.msg, result.ok, transition}));
}

void PollingTest::probes_in_order_with_pause_after_each_pass() {
    ScriptedProbe probe({{"a", {UP}}, {"b", {UP}}, {"c", {UP}}});
    Recorder recorder;
    const auto interval = 400ms;
    {
        PollingWorker worker(hosts({"a", "b", "c"}), interval, std::ref(probe), recorder.sink());
        worker.start();
        QTRY_VERIFY_WITH_TIMEOUT(probe.calls().size() >= 7, 5000);
    }
    const auto calls = probe.calls();
    QStringList order;
    for (const auto& c : calls) order << c.host;
    QCOMPARE(order.mid(0, 7), (QStringList{"a", "b", "c", "a", "b", "c", "a"}));

    if (testkit::TIMING_CHECKED)
        QVERIFY2(calls[0].start_ms < interval.count() / 2, "the first pass starts at once");
    for (qsizetype i = 1; i < calls.size(); ++i) {
        const qint64 gap = calls[i].start_ms - calls[i - 1].end_ms;
        QVERIFY2(gap >= 0, "probes never overlap");
        if (i % 3 == 0)
            QVERIFY2(gap >= interval.count() - 20, qPrintable(QString("pause of %1 ms").arg(gap)));
        else if (testkit::TIMING_CHECKED)
            QVERIFY2(gap < interval.count() / 2, "no pause inside a pass");
    }
    QCOMPARE(recorder.deliveries().size(), calls.size());
}

// With no hosts the thread wakes once an interval and goes back to sleep: over a wait of fifty
// intervals the whole process uses under 5 % of one core (about 1 % in a plain build, 1.5 %
// under ThreadSanitizer). A thread that spins takes all of a core it is given, in every build
// (a third of one here with each core shared by six busy threads); the main thread sleeps
// meanwhile and nothing else of the test runs.
void PollingTest::no_hosts_only_sleeps() {
    ScriptedProbe probe({});
    Recorder recorder;
    const std::chrono::milliseconds wall = 1s;
    std::chrono::nanoseconds cpu{};
    {
        PollingWorker worker({}, 20ms, std::ref(probe), recorder.sink());
        worker.start();
        const auto cpu_before = process_cpu_time();
        std::this_thread::sleep_for(wall);  // nothing must happen meanwhile: no probe, no update
        cpu = process_cpu_time() - cpu_before;
    }
    QVERIFY2(cpu < wall / 20,
             qPrintable(QStringLiteral("%1 ms of CPU time in %2 ms")
                            .arg(std::chrono::duration_cast<std::chrono::milliseconds>(cpu).count())
                            .arg(wall.count())));
    QVERIFY(probe.calls().isEmpty());
    QVERIFY(recorder.deliveries().isEmpty());
}

void PollingTest::transitions_as_hosts_come_and_go() {
    // "up" answers its first probe, goes down for two passes and comes back;
    // "down" fails from the start and stays down.
    ScriptedProbe probe({{"up", {UP, DOWN, FAILED, UP, UP}}, {"down", {DOWN}}});
    Recorder recorder;
    {
        PollingWorker worker(hosts({"up", "down"}), 10ms, std::ref(probe), recorder.sink());
        worker.start();
        QTRY_VERIFY_WITH_TIMEOUT(recorder.deliveries().size() >= 10, 5000);
    }
    QStringList up, down;
    for (const Delivery& d : recorder.deliveries().mid(0, 10)) {
        const QString line = d.update.text + u' ' + transition_name(d.update.transition);
        (d.row == 0 ? up : down) << line;
    }
    QCOMPARE(up, (QStringList{"1 ms first-reply", "Sin respuesta went-down", "Error still-down",
                              "1 ms came-back", "1 ms still-up"}));
    QStringList stays_down(4, QStringLiteral("Sin respuesta still-down"));
    stays_down.prepend(QStringLiteral("Sin respuesta first-failure"));
    QCOMPARE(down, stays_down);
}

// The updates leave the polling thread and are carried out on the UI thread, one by one in
// the order the probes ended, while polling goes on.
void PollingTest::updates_reach_the_ui_thread_in_order() {
    ScriptedProbe probe({{"a", {UP, DOWN}}, {"b", {DOWN, UP}}, {"c", {UP}}}, 1);
    QObject ui;
    QStringList seen;
    bool all_on_ui_thread = true;
    const auto ui_thread = QThread::currentThread();
    {
        PollingWorker worker(hosts({"a", "b", "c"}), 0ms, std::ref(probe),
                             on_ui_thread(&ui, [&](int row, const RowUpdate& update) {
                                 all_on_ui_thread &= QThread::currentThread() == ui_thread;
                                 seen << QStringLiteral("%1 %2").arg(row).arg(update.text);
                             }));
        worker.start();
        QTRY_VERIFY(seen.size() >= 30);
    }
    QVERIFY(all_on_ui_thread);
    const auto calls = probe.calls();
    for (int i = 0; i < 30; ++i) QCOMPARE(seen[i].left(1), QString::number(i % 3));
    QCOMPARE(seen.mid(0, 6), (QStringList{"0 1 ms", "1 Sin respuesta", "2 1 ms", "0 Sin respuesta",
                                          "1 1 ms", "2 1 ms"}));
}

QTEST_GUILESS_MAIN(PollingTest)
#include "tst_polling.moc"
