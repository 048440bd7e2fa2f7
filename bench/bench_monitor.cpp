// The monitor's own polling path, timed: the real window, the real worker and ping_safe (with
// a ping stand-in first on PATH), updates carried to the UI thread as the program does it, but
// with no pause between passes. bench_monitor HOSTS PASSES
// Prints, one per line: pass_us (each pass), latency_us (median, worst), rss_kib and threads
// (after the first pass, after the last, with the worker still running).
#include "polling/worker.h"
#include "probe/ping.h"
#include "window/overlay.h"
#include "window/row_view.h"

#include "program.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

using namespace velmaris;
using Clock = std::chrono::steady_clock;

namespace {

long long us_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration_cast<std::chrono::microseconds>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) return 2;
    const int hosts = std::atoi(argv[1]), passes = std::atoi(argv[2]);

    QList<HostEntry> entries;
    for (int i = 0; i < hosts; ++i)
        entries.append({QStringLiteral("host %1").arg(i), QStringLiteral("127.0.0.1")});
    auto overlay = std::make_unique<Overlay>(QStringLiteral("bench"), entries);
    overlay->show();

    std::mutex mutex;
    std::deque<Clock::time_point> probe_ends;  // filled by the polling thread, emptied by the UI
    std::vector<Clock::time_point> pass_ends;  // polling thread only
    std::vector<long long> latencies;          // UI thread only
    testkit::ProcessFigures first, last;       // after the first pass, after the last
    int applied = 0;

    auto probe = [&](const QJsonValue& host) {
        const ProbeResult result = ping_safe(host);
        std::lock_guard lock(mutex);
        probe_ends.push_back(Clock::now());
        return result;
    };
    auto on_ui = [&](int row, const RowUpdate& update) {
        show_row_update(*overlay->labels()[row], update);
        const auto now = Clock::now();
        {
            std::lock_guard lock(mutex);
            latencies.push_back(us_between(probe_ends.front(), now));
            probe_ends.pop_front();
        }
        if (++applied == hosts) {
            first = testkit::process_figures();
        }
        if (applied == hosts * passes) {
            last = testkit::process_figures();
            QApplication::exit();
        }
    };
    const UpdateFn to_ui = on_ui_thread(overlay.get(), on_ui);
    auto deliver = [&](int row, const RowUpdate& update) {
        if (row == hosts - 1) pass_ends.push_back(Clock::now());
        to_ui(row, update);
    };

    // Measured once the window is on screen: the figures are those of a monitor at work, not
    // of its start-up (which has a figure of its own).
    // Left by exit, not quit: quit first closes the windows, and the overlay refuses (closing it
    // only asks to end the program).
    QTimer::singleShot(300, &app, [] { QApplication::exit(); });
    QApplication::exec();
    const auto started = Clock::now();
    {
        PollingWorker worker(entries, std::chrono::milliseconds(0), probe, deliver);
        worker.start();
        QApplication::exec();
    }
    Clock::time_point previous = started;
    for (const auto& end : pass_ends) {
        std::printf("pass_us %lld\n", us_between(previous, end));
        previous = end;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("latency_us %lld %lld\n", latencies[latencies.size() / 2], latencies.back());
    std::printf("rss_kib %lld %lld\n", first.rss_kib, last.rss_kib);
    std::printf("threads %lld %lld\n", first.threads, last.threads);
    return 0;
}
