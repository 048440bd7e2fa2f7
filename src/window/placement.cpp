#include "window/placement.h"

#include "display/layer_shell.h"
#include "window/title_bar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace velmaris {
namespace {

bool grabbable_on(const QRect& grab_area, const QRect& screen) {
    const QRect on_screen = grab_area.intersected(screen);
    return on_screen.width() >= std::min(GRAB_SIZE.width(), grab_area.width()) &&
           on_screen.height() >= std::min(GRAB_SIZE.height(), grab_area.height());
}

// The nearest place where `window` lies wholly on `screen`.
QPoint moved_onto(const QRect& window, const QRect& screen) {
    const int x =
        std::max(screen.left(), std::min(window.left(), screen.right() - window.width() + 1));
    const int y =
        std::max(screen.top(), std::min(window.top(), screen.bottom() - window.height() + 1));
    return {x, y};
}

qint64 squared_distance(QPoint a, QPoint b) {
    const qint64 dx = a.x() - b.x(), dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

}  // namespace

std::optional<QPoint> rescued_position(const QRect& window, const QRect& grab_area,
                                       const QList<QRect>& screens) {
    if (screens.isEmpty()) return std::nullopt;
    for (const QRect& screen : screens)
        if (grabbable_on(grab_area, screen)) return std::nullopt;
    std::optional<QPoint> best;
    qint64 best_distance = std::numeric_limits<qint64>::max();
    for (const QRect& screen : screens) {
        const QPoint to = moved_onto(window, screen);
        if (const qint64 d = squared_distance(to, window.topLeft()); d < best_distance) {
            best = to;
            best_distance = d;
        }
    }
    return best;
}

namespace {

class ReachKeeper : public QObject {
public:
    ReachKeeper(QWidget* window, TitleBar* bar) : QObject(window), _window(window), _bar(bar) {
        window->installEventFilter(this);
        _check.setSingleShot(true);
        // Once the windowing system has reported all of a change (a monitor going away moves
        // the window's screen, then the geometries), not at each step.
        _check.setInterval(0);
        connect(&_check, &QTimer::timeout, this, &ReachKeeper::check);
        for (QScreen* screen : QGuiApplication::screens()) watch(screen);
        connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            watch(screen);
            _check.start();
        });
        connect(qApp, &QGuiApplication::screenRemoved, &_check, qOverload<>(&QTimer::start));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Once shown: where the title ends is measured when it is drawn, not before.
        if (event->type() == QEvent::Show) _check.start();
        return QObject::eventFilter(watched, event);
    }

private:
    void watch(QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, &_check, qOverload<>(&QTimer::start));
    }

    void check() {
        if (!_window->isVisible()) return;  // checked again when it is shown
        const QPoint bar_origin = _bar->mapToGlobal(QPoint(0, 0));
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens())
            screens << screen->availableGeometry();
        // A bar wholly on a screen can be grabbed anywhere: then where its title ends, which
        // takes the title's font to measure, need not be known before the window is drawn.
        const QRect bar(bar_origin, _bar->size());
        if (std::any_of(screens.cbegin(), screens.cend(),
                        [&bar](const QRect& screen) { return screen.contains(bar); }))
            return;
        // The bar's own background between the title and the first glyph, on screen.
        const QRect grab_area = _bar->empty_rect().translated(bar_origin);
        const QRect window = _window->frameGeometry();
        if (const auto to = rescued_position(window, grab_area, screens))
            display::move_window(_window, *to);
    }

    QWidget* _window;
    TitleBar* _bar;
    QTimer _check;
};

}  // namespace

void keep_reachable(QWidget* window, TitleBar* bar) {
    new ReachKeeper(window, bar);
}

}  // namespace velmaris
