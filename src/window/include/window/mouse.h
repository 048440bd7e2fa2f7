// Mouse handling of the overlay: every action fires on the press of the left button.
#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

class QWidget;

namespace velmaris {

// Calls `action` when the left button is pressed on the watched widget.
class PressHandler : public QObject {
    Q_OBJECT
public:
    PressHandler(QWidget* target, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> _action;
};

// How a drag by the bar moves the window: the program follows the pointer itself, or, where
// clients cannot place their windows (Wayland), the compositor moves it.
enum class DragMode { FollowPointer, SystemMove };
DragMode drag_mode(const QString& platform_name);

// Drags `window` by a press on the empty part of `bar` (not on a label inside it).
class DragHandler : public QObject {
    Q_OBJECT
public:
    DragHandler(QWidget* bar, QWidget* window);

signals:
    // A press asked the compositor to move the window; `accepted` is its answer.
    void system_move_requested(bool accepted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start_move(QPoint pointer);
    void do_move(QPoint pointer);

    QWidget* _bar;
    QWidget* _window;
    bool _dragging = false;
    int _drag_x = 0;  // pointer position inside the bar at the press
    int _drag_y = 0;
};

}  // namespace velmaris
