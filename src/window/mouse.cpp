#include "window/mouse.h"

#include <QMouseEvent>
#include <QWidget>

namespace velmaris {

PressHandler::PressHandler(QWidget* target, std::function<void()> action)
    : QObject(target), action_(std::move(action)) {
    target->installEventFilter(this);
}

bool PressHandler::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        action_();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

DragHandler::DragHandler(QWidget* bar, QWidget* window) : QObject(bar), bar_(bar), window_(window) {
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
            // A press on the title label propagates to the bar too: only the bar's own
            // background starts a drag.
            dragging_ = mouse->button() == Qt::LeftButton &&
                        bar_->childAt(mouse->position().toPoint()) == nullptr;
            if (dragging_) start_move(mouse->position().toPoint());
            break;
        case QEvent::MouseMove:
            if (dragging_ && (mouse->buttons() & Qt::LeftButton))
                do_move(mouse->position().toPoint());
            break;
        case QEvent::MouseButtonRelease:
            if (mouse->button() == Qt::LeftButton) dragging_ = false;
            break;
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

void DragHandler::start_move(QPoint pointer) {
    _drag_x = pointer.x();
    _drag_y = pointer.y();
}

void DragHandler::do_move(QPoint pointer) {
    window_->move(window_->x() + pointer.x() - _drag_x, window_->y() + pointer.y() - _drag_y);
}

}  // namespace velmaris
