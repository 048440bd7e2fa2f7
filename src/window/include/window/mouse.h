// Dragging the overlay by its title bar (the glyphs and the credits act on a press of their own).
#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace velmaris {

class TitleBar;

// How a drag by the bar moves the window: the program follows the pointer itself, or, where
// clients cannot place their windows (Wayland), the compositor moves it.
enum class DragMode { FollowPointer, SystemMove };
DragMode drag_mode(const QString& platform_name);

// Drags `window` by a press on the empty part of `bar` (not on its title or a glyph).
class DragHandler : public QObject {
    Q_OBJECT
public:
    DragHandler(TitleBar* bar, QWidget* window);

signals:
    // A press asked the compositor to move the window; `accepted` is its answer.
    void system_move_requested(bool accepted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start_move(QPoint pointer);
    void do_move(QPoint pointer);

    TitleBar* _bar;
    QWidget* _window;
    bool _dragging = false;
    int _drag_x = 0;  // pointer position inside the bar at the press
    int _drag_y = 0;
};

}  // namespace velmaris
