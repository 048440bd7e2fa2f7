/*
 * Moves a window by its bar, through an event filter on that bar. A left press where the bar
 * allows dragging either hands the move to the compositor or records the pointer's place in the
 * bar. In the second case, moves shift the window by the pointer's distance from that place until
 * the left button is released.
 */
#include "window/mouse.h"

#include "window/title_bar.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace velmaris {

// A prefix test, so wayland-egl counts as well as wayland.
DragMode drag_mode(const QString& platform_name) {
    return platform_name.startsWith(QLatin1String("wayland")) ? DragMode::SystemMove
                                                              : DragMode::FollowPointer;
}

DragHandler::DragHandler(TitleBar* bar, QWidget* window)
    : QObject(bar), _bar(bar), _window(window) {
    bar->installEventFilter(this);
}

bool DragHandler::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
        case QEvent::MouseButtonPress:
            // Only the bar's own background starts a drag, not the title or a glyph.
            _dragging =
                mouse->button() == Qt::LeftButton && _bar->drags_at(mouse->position().toPoint());
            if (_dragging && drag_mode(QGuiApplication::platformName()) == DragMode::SystemMove) {
                // Cleared whatever the compositor answers, so later move events do not shift the
                // window too.
                _dragging = false;
                emit system_move_requested(_window->windowHandle()->startSystemMove());
            }
            if (_dragging) start_move(mouse->position().toPoint());
            break;
        case QEvent::MouseMove:
            if (_dragging && (mouse->buttons() & Qt::LeftButton))
                do_move(mouse->position().toPoint());
            break;
        case QEvent::MouseButtonRelease:
            if (mouse->button() == Qt::LeftButton) _dragging = false;
            break;
        default: break;
    }
    // QObject's own filter returns false, so the bar still receives the events handled here.
    return QObject::eventFilter(watched, event);
}

void DragHandler::start_move(QPoint pointer) {
    _drag_x = pointer.x();
    _drag_y = pointer.y();
}

void DragHandler::do_move(QPoint pointer) {
    // Pressed at x 50 and now at 57, a window at 200 goes to 207.
    _window->move(_window->x() + pointer.x() - _drag_x, _window->y() + pointer.y() - _drag_y);
}

}  // namespace velmaris
