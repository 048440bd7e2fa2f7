// The polling loop: probes every host in turn, forever, on one thread of its own.
#pragma once

#include "config/config.h"
#include "polling/row_state.h"
#include "probe/ping.h"

#include <QJsonValue>
#include <QList>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QObject;

namespace velmaris {

// Blocks until the probe of one address has ended.
using ProbeFn = std::function<ProbeResult(const QJsonValue& host)>;
// Receives each row's update on the polling thread; it must hand widget work to the UI thread.
using UpdateFn = std::function<void(int row, const RowUpdate& update)>;

// An UpdateFn that runs `on_ui` on the thread of `context` (the UI thread), in the order the
// updates came: widgets are only ever touched there. Call it on that thread. `context` must
// outlive the worker that calls it (updates already posted go with `context`, those posted
// after it would reach a deleted receiver): the program never destroys its window, and a test
// ends its worker first.
UpdateFn on_ui_thread(QObject* context, std::function<void(int row, const RowUpdate&)> on_ui);

class PollingWorker {
public:
    PollingWorker(QList<HostEntry> hosts, std::chrono::milliseconds interval, ProbeFn probe,
                  UpdateFn deliver);
    // Stops and joins: only for owners that can wait for a probe to end. The program itself
    // never destroys its worker; the process simply ends with the thread running.
    ~PollingWorker();
    PollingWorker(const PollingWorker&) = delete;
    PollingWorker& operator=(const PollingWorker&) = delete;

    void start();

private:
    void worker_loop();
    void probe_row(int row);
    bool sleep_interval();  // false when asked to stop

    const QList<HostEntry> _hosts;
    const std::chrono::milliseconds _interval;
    const ProbeFn _probe;
    const UpdateFn _deliver;
    std::vector<std::optional<bool>> _last_ok;  // per host; only the polling thread touches it

    std::mutex _stop_mutex;
    std::condition_variable _stop_signal;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace velmaris
