#include "polling/worker.h"

#include <QObject>

namespace velmaris {

UpdateFn on_ui_thread(QObject* context, std::function<void(int row, const RowUpdate&)> on_ui) {
    return [context, on_ui = std::move(on_ui)](int row, const RowUpdate& update) {
        QMetaObject::invokeMethod(
            context, [on_ui, row, update] { on_ui(row, update); }, Qt::QueuedConnection);
    };
}

PollingWorker::PollingWorker(QList<QJsonValue> hosts, std::chrono::milliseconds interval,
                             ProbeFn probe, UpdateFn deliver)
    : hosts_(std::move(hosts)),
      interval_(interval),
      probe_(std::move(probe)),
      deliver_(std::move(deliver)),
      last_ok_(static_cast<size_t>(hosts_.size())) {}

PollingWorker::~PollingWorker() {
    {
        std::lock_guard lock(stop_mutex_);
        stopping_ = true;
    }
    stop_signal_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void PollingWorker::start() {
    thread_ = std::thread([this] { worker_loop(); });
}

void PollingWorker::worker_loop() {
    do {
        for (int row = 0; row < hosts_.size(); ++row) probe_row(row);
    } while (sleep_interval());
}

void PollingWorker::probe_row(int row) {
    const ProbeResult result = probe_(hosts_[row]);
    auto& last_ok = last_ok_[static_cast<size_t>(row)];
    const RowUpdate update = next_row_state(last_ok, result);
    last_ok = update.last_ok;
    deliver_(row, update);
}

bool PollingWorker::sleep_interval() {
    std::unique_lock lock(stop_mutex_);
    return !stop_signal_.wait_for(lock, interval_, [this] { return stopping_; });
}

}  // namespace velmaris
