#include "polling/worker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#if defined(__SANITIZE_THREAD__)
#define VELMARIS_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMARIS_TSAN 1
#endif
#endif
#ifdef VELMARIS_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace velmaris {

namespace {

// ThreadSanitizer cannot see the locks of Qt's event queue (Qt is not built with it), so it is
// told here that posting an update happens before its delivery: the two ends of one hand-over
// name the same address, the event's own. A posted event of the program's own, rather than a
// functor queued with QMetaObject::invokeMethod, because that address must be one the program
// allocates and frees itself: a queued functor lives in Qt's slot object, whose freeing on the
// UI thread ThreadSanitizer then reports against the next call's writes on the polling thread
// (seen in tst_ui_threads under ThreadSanitizer: in one CI run of the two it was tried in, and
// in one of ten runs of that suite alone; with the posted event, in none).
#ifdef VELMARIS_TSAN
void handed_over(void* event) {
    __tsan_release(event);
}
void taken_over(void* event) {
    __tsan_acquire(event);
}
#else
void handed_over(void*) {}
void taken_over(void*) {}
#endif

const QEvent::Type ROW_UPDATE_EVENT = static_cast<QEvent::Type>(QEvent::registerEventType());

struct RowUpdateEvent : QEvent {
    RowUpdateEvent(int row_, RowUpdate update_)
        : QEvent(ROW_UPDATE_EVENT), row(row_), update(std::move(update_)) {}
    const int row;
    const RowUpdate update;
};

// Lives on the UI thread (a child of the context) and carries out the updates posted to it.
class RowUpdateReceiver : public QObject {
public:
    RowUpdateReceiver(QObject* context, std::function<void(int, const RowUpdate&)> on_ui)
        : QObject(context), _on_ui(std::move(on_ui)) {}

    bool event(QEvent* event) override {
        taken_over(event);  // first: even its type was written on the polling thread
        if (event->type() != ROW_UPDATE_EVENT) return QObject::event(event);
        const auto* update = static_cast<const RowUpdateEvent*>(event);
        _on_ui(update->row, update->update);
        return true;
    }

private:
    const std::function<void(int, const RowUpdate&)> _on_ui;
};

}  // namespace

UpdateFn on_ui_thread(QObject* context, std::function<void(int row, const RowUpdate&)> on_ui) {
    auto* receiver = new RowUpdateReceiver(context, std::move(on_ui));
    return [receiver](int row, const RowUpdate& update) {
        auto* event = new RowUpdateEvent(row, update);
        handed_over(event);
        // Posted events to one receiver are delivered in the order they were posted.
        QCoreApplication::postEvent(receiver, event);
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
