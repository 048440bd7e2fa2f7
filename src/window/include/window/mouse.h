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

// Drags `window` by a press on the empty part of `bar` (not on a label inside it).
class DragHandler : public QObject {
    Q_OBJECT
public:
    DragHandler(QWidget* bar, QWidget* window);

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
