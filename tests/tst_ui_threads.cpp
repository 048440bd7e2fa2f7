// The two threads of the program together, as they run: the real window, its rows and their
// blinks on the UI thread, fed by a running polling thread whose stand-in probe answers, fails
// and errs in turns. Built for ThreadSanitizer (scripts/sanitize.sh thread), on Qt's offscreen
// platform, where Qt runs no thread of its own; in a plain build it checks the end state.
#include "polling/worker.h"
#include "window/overlay.h"
#include "window/row_view.h"
#include "window/theme.h"

#include <QApplication>
#include <QFrame>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <mutex>

using namespace velmaris;
using namespace std::chrono_literals;

namespace {

constexpr int ROWS = 20;

// Host i goes up and down with its own period, so that blinks of different rows (and the two
// blinks of one row) overlap with each other and with the probes that follow.
class FlappingProbe {
public:
    ProbeResult operator()(const QJsonValue& host) {
        const int row = host.toString().toInt();
        QThread::usleep(300);  // a probe takes a little time, like a real one
        const int call = _calls[row]++;
        ++_total;
        const int period = 1 + row % 4;
        const bool up = (call / period) % 2 == 0;
        ProbeResult result{up, up ? QStringLiteral("%1 ms").arg(call) : NO_REPLY};
        if (!up && row % 5 == 0) result.msg = PROBE_ERROR;
        std::lock_guard lock(_mutex);
        _last[row] = result;
        return result;
    }
    int total() const { return _total; }
    ProbeResult last(int row) {
        std::lock_guard lock(_mutex);
        return _last[row];
    }

private:
    int _calls[ROWS] = {};  // touched by the polling thread alone
    std::atomic<int> _total = 0;
    std::mutex _mutex;
    ProbeResult _last[ROWS];
};

QList<HostEntry> numbered_hosts() {
    QList<HostEntry> hosts;
    for (int i = 0; i < ROWS; ++i)
        hosts.append({QStringLiteral("host %1").arg(i), QJsonValue(QString::number(i))});
    return hosts;
}

}  // namespace

class UiThreadsTest : public QObject {
    Q_OBJECT
private slots:
    void rows_follow_a_running_worker();
};

void UiThreadsTest::rows_follow_a_running_worker() {
    auto overlay = std::make_unique<Overlay>(QStringLiteral("Monitor"), numbered_hosts());
    overlay->show();
    QVERIFY(QTest::qWaitForWindowExposed(overlay.get()));

    FlappingProbe probe;
    int updates = 0, blinks = 0, blinks_called_for = 0;
    const auto ui_thread = QThread::currentThread();
    bool all_on_ui_thread = true;
    // Due just after the last step of the latest blink: Qt runs due timers in the order of their
    // deadlines, so once it has run, so has every step of every blink.
    QTimer blinks_running;
    blinks_running.setSingleShot(true);
    blinks_running.setTimerType(Qt::PreciseTimer);
    blinks_running.setInterval(3 * BLINK_STEP_MS + 1);
    const auto show = [&](int row, const RowUpdate& update) {
        all_on_ui_thread &= QThread::currentThread() == ui_thread;
        ++updates;
        HostRow& labels = *overlay->labels()[row];
        show_row_update(labels, update);
        // A blink is counted from the row itself: its background takes the blink's colour now.
        if (const auto color = blink_color(update.transition)) {
            ++blinks_called_for;
            if (labels.background().name() == *color) ++blinks;
            blinks_running.start();
        }
    };
    {
        PollingWorker worker(numbered_hosts(), 2ms, std::ref(probe),
                             on_ui_thread(overlay.get(), show));
        worker.start();
        // Long enough for hundreds of blinks to overlap with probes and with each other.
        QTRY_VERIFY_WITH_TIMEOUT(updates >= 4000 && blinks_called_for >= 600, 120'000);
    }  // the worker stops and joins here; what it handed over is still queued
    QTRY_COMPARE(updates, probe.total());
    QVERIFY(all_on_ui_thread);
    QCOMPARE(blinks, blinks_called_for);  // every change the rows were told of blinked

    // Each row shows its host's last result, in its colour; every blink ends, back in BG.
    for (int row = 0; row < ROWS; ++row) {
        const HostRow& labels = *overlay->labels()[row];
        const ProbeResult last = probe.last(row);
        QCOMPARE(labels.status(), last.msg);
        QCOMPARE(labels.status_color().name(), reachability_color(last.ok));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!blinks_running.isActive(), 10'000);
    for (int row = 0; row < ROWS; ++row) QCOMPARE(overlay->labels()[row]->background().name(), BG);
}

QTEST_MAIN(UiThreadsTest)
#include "tst_ui_threads.moc"
