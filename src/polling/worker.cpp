#include "polling/worker.h"

#include <QObject>

#include <memory>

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
// told here that handing an update over happens before it is carried out: the two ends of one
// hand-over name the same address, that of the HandOver in the queued call.
#ifdef VELMARIS_TSAN
void handed_over(const void* at) {
    __tsan_release(const_cast<void*>(at));
}
void taken_over(const void* at) {
    __tsan_acquire(const_cast<void*>(at));
}
#else
void handed_over(const void*) {}
void taken_over(const void*) {}
#endif

using OnUi = std::function<void(int row, const RowUpdate&)>;

// One row's update on its way to the UI thread, as plain values. QMetaObject::invokeMethod
// moves it last into the call it queues, and calls it there: the move's end, on the polling
// thread, is the last write before the hand-over, and the call's start, on the UI thread, comes
// before any read of it. Move-only, so that no copy is queued in its place.
class HandOver {
public:
    HandOver(std::shared_ptr<const OnUi> on_ui, int row, RowUpdate update)
        : _on_ui(std::move(on_ui)), _row(row), _update(std::move(update)) {}
    HandOver(HandOver&& other) noexcept
        : _on_ui(std::move(other._on_ui)), _row(other._row), _update(std::move(other._update)) {
        handed_over(this);
    }
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;
    HandOver& operator=(HandOver&&) = delete;
    ~HandOver() = default;

    void operator()() const {
        taken_over(this);  // first: all of this was written on the polling thread
        (*_on_ui)(_row, _update);
    }

private:
    std::shared_ptr<const OnUi> _on_ui;
    int _row;
    RowUpdate _update;
};

}  // namespace

UpdateFn on_ui_thread(QObject* context, std::function<void(int row, const RowUpdate&)> on_ui) {
    auto shared = std::make_shared<const OnUi>(std::move(on_ui));
    return [context, shared](int row, const RowUpdate& update) {
        // Queued calls to one receiver are carried out in the order they were queued.
        QMetaObject::invokeMethod(context, HandOver(shared, row, update), Qt::QueuedConnection);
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
