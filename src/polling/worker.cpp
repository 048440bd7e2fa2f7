#include "polling/worker.h"

#include <QObject>

namespace velmaris {

UpdateFn on_ui_thread(QObject* context, std::function<void(int row, const RowUpdate&)> on_ui) {
    return [context, on_ui = std::move(on_ui)](int row, const RowUpdate& update) {
        QMetaObject::invokeMethod(
            context, [on_ui, row, update] { on_ui(row, update); }, Qt::QueuedConnection);
    };
}

PollingWorker::PollingWorker(QList<HostEntry> hosts, std::chrono::milliseconds interval,
                             ProbeFn probe, UpdateFn deliver)
    : _hosts(std::move(hosts)),
      _interval(interval),
      _probe(std::move(probe)),
      _deliver(std::move(deliver)),
      _last_ok(static_cast<size_t>(_hosts.size())) {}

PollingWorker::~PollingWorker() {
    {
        std::lock_guard lock(_stop_mutex);
        _stopping = true;
    }
    _stop_signal.notify_all();
    if (_thread.joinable()) _thread.join();
}

void PollingWorker::start() {
    _thread = std::thread([this] { worker_loop(); });
}

void PollingWorker::worker_loop() {
    do {
        for (int row = 0; row < _hosts.size(); ++row) probe_row(row);
    } while (sleep_interval());
}

void PollingWorker::probe_row(int row) {
    const ProbeResult result = _probe(_hosts[row].ip);
    auto& last_ok = _last_ok[static_cast<size_t>(row)];
    const RowUpdate update = next_row_state(last_ok, result);
    last_ok = update.reachable;
    _deliver(row, update);
}

bool PollingWorker::sleep_interval() {
    std::unique_lock lock(_stop_mutex);
    return !_stop_signal.wait_for(lock, _interval, [this] { return _stopping; });
}

}  // namespace velmaris
