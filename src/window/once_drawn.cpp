/*
 * Holds a callback until its window has painted or a time limit passes, whichever comes first. The
 * holder is the window's child, so a window destroyed earlier takes the unrun work with it.
 */
#include "window/once_drawn.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace velmaris {
namespace {

class OnceDrawn : public QObject {
public:
    OnceDrawn(QWidget* window, std::function<void()> work, std::chrono::milliseconds latest)
        : QObject(window), _work(std::move(work)) {
        window->installEventFilter(this);
        QTimer::singleShot(latest, this, &OnceDrawn::run);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // After this paint and its flush to the screen, not during it.
        if (event->type() == QEvent::Paint) QTimer::singleShot(0, this, &OnceDrawn::run);
        return QObject::eventFilter(watched, event);
    }

private:
    void run() {
        // Each paint and the time limit can queue a run; the first empties _work, the rest stop
        // here.
        if (!_work) return;
        parent()->removeEventFilter(this);
        std::exchange(_work, nullptr)();
    }

    std::function<void()> _work;
};

}  // namespace

void once_drawn(QWidget* window, std::function<void()> work, std::chrono::milliseconds latest) {
    new OnceDrawn(window, std::move(work), latest);
}

}  // namespace velmaris
